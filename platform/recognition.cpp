/*
 * Turns sound into recognised words on a worker thread and reports them to the thread that owns
 * the Recogniser. Start picks a sound source, loads the decoder library, model and grammar, and
 * launches the thread only once all of that has succeeded. The thread reads the source in chunks
 * and uses one running decode merely to notice where speech begins and ends, then decodes each
 * collected stretch again in one piece. Results travel back as queued calls, and Stop ends and
 * joins the thread before the decoder and source are freed. The capture file path is shared state
 * behind a mutex and is read when a start or an availability check begins.
 */
#include "platform/recognition.h"

#include "shell/log.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <alsa/asoundlib.h>
#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <pocketsphinx.h>
#include <thread>
#include <type_traits>
#include <vector>

namespace platform {

namespace {

const char kModelFolder[] = CORVANE_SPHINX_MODELDIR "/en-us/en-us";
const char kDictionary[] = CORVANE_SPHINX_MODELDIR "/en-us/cmudict-en-us.dict";
const char kCaptureDevice[] = "default";
constexpr int kChunkSamples = 1024;                    // 64 ms a read
constexpr int kPreRollSamples = kRecognitionRate / 2;  // the start of a word comes before the detector notices it
constexpr int kDeviceWaitMs = 100;                     // how often a silent device looks at the stop flag
// Half a second is 8000 samples, nearly eight reads; it cushions the time in which the loop
// decodes an utterance and does not read the device.
constexpr unsigned kDeviceLatencyUs = 500000;

QMutex g_fileLock;
QString g_captureFile;

QString CaptureFile()
{
    QMutexLocker lock(&g_fileLock);
    return g_captureFile;
}

// Replaces ALSA's own error printing for the whole process; failures are reported through return
// codes instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Where the samples come from: the microphone, or a WAV file read through the same loop.
class Source {
public:
    virtual ~Source() = default;
    // Fills up to n samples; 0 at the end, -1 on a failure; waits at most a moment for the device.
    virtual int Read(qint16* out, int n) = 0;
};

class DeviceSource : public Source {
public:
    ~DeviceSource() override
    {
        if (pcm_)
            snd_pcm_close(pcm_);
    }
    // error may be null, as CaptureAvailable passes it. After a failure pcm_ is null again, so the
    // destructor does not close the handle a second time.
    bool Open(QString* error)
    {
        snd_lib_error_set_handler(QuietAlsa);
        int rc = snd_pcm_open(&pcm_, kCaptureDevice, SND_PCM_STREAM_CAPTURE, 0);
        // One channel at the recognition rate; the 1 after the rate lets ALSA resample when the
        // hardware runs at another one.
        if (rc >= 0)
            rc = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                    kRecognitionRate, 1, kDeviceLatencyUs);
        if (rc < 0) {
            if (error)
                *error = QString("no microphone: %1").arg(snd_strerror(rc));
            if (pcm_)
                snd_pcm_close(pcm_);
            pcm_ = nullptr;
            return false;
        }
        return true;
    }
    int Read(qint16* out, int n) override
    {
        const int ready = snd_pcm_wait(pcm_, kDeviceWaitMs);
        if (ready == 0)
            return kNothingYet;
        // A failed wait takes the same path as a failed read, so both get the recovery below.
        snd_pcm_sframes_t got = ready < 0 ? ready : snd_pcm_readi(pcm_, out, snd_pcm_uframes_t(n));
        if (got == -EAGAIN)
            return kNothingYet;
        // An overrun or a suspend can be recovered from: the caller then simply asks again.
        // Anything else becomes -1 and ends the capture.
        if (got < 0)
            got = snd_pcm_recover(pcm_, int(got), 1) < 0 ? -1 : kNothingYet;
        return int(got);
    }
    // A third outcome beside 0 and -1. It is negative too, so a caller has to test for it before
    // testing for failure.
    static constexpr int kNothingYet = -2;

private:
    snd_pcm_t* pcm_ = nullptr;
};

class FileSource : public Source {
public:
    // Loads all samples into memory, so Read never waits. Unlike the device's Open, this one needs
    // a non-null error.
    bool Open(const QString& path, QString* error)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = "capture file cannot be read: " + path;
            return false;
        }
        const QByteArray all = f.readAll();
        // RIFF chunks: the format must be plain 16-bit mono PCM at the recognition rate.
        if (all.size() < 12 || !all.startsWith("RIFF") || all.mid(8, 4) != "WAVE") {
            *error = "capture file is not a WAV file: " + path;
            return false;
        }
        bool formatOk = false;
        qsizetype at = 12;
        while (at + 8 <= all.size()) {
            const QByteArray id = all.mid(at, 4);
            quint32 size = 0;
            std::memcpy(&size, all.constData() + at + 4, 4);
            const qsizetype body = at + 8;
            // A chunk that claims more than the file holds is cut to what is there: with 56 bytes
            // left, a claimed 4000 becomes 56, or 28 samples. This keeps the copies below inside
            // the buffer.
            if (size > quint32(all.size() - body))
                size = quint32(all.size() - body);
            // Sixteen bytes cover the last field read here, the sample width at offset 14.
            if (id == "fmt " && size >= 16) {
                quint16 format, channels, bits;
                quint32 rate;
                std::memcpy(&format, all.constData() + body, 2);
                std::memcpy(&channels, all.constData() + body + 2, 2);
                std::memcpy(&rate, all.constData() + body + 4, 4);
                std::memcpy(&bits, all.constData() + body + 14, 2);
                formatOk = format == 1 && channels == 1 && rate == quint32(kRecognitionRate) && bits == 16;
            } else if (id == "data") {
                // The format chunk has to come before the sound, or the samples would be taken
                // unchecked.
                if (!formatOk)
                    break;
                // An odd last byte is dropped: 7 bytes give 3 samples.
                samples_.resize(size / 2);
                std::memcpy(samples_.data(), all.constData() + body, samples_.size() * 2);
                return true;
            }
            // Chunks are padded to an even length: a body at 20 with size 5 puts the next header
            // at 26.
            at = body + size + (size & 1);
        }
        *error = "capture file is not 16 kHz mono 16-bit sound: " + path;
        return false;
    }
    int Read(qint16* out, int n) override
    {
        // at_ never passes the end, so the subtraction cannot wrap. 2500 samples come out as 1024,
        // 1024, 452 and then 0, which ends the loop.
        const int k = int(std::min<size_t>(size_t(n), samples_.size() - at_));
        std::memcpy(out, samples_.data() + at_, size_t(k) * 2);
        at_ += size_t(k);
        return k;
    }

private:
    std::vector<qint16> samples_;
    size_t at_ = 0;
};

} // namespace

bool RecogniserInstalled()
{
    return QFileInfo(QString(kModelFolder) + "/mdef").isFile() && QFileInfo(QString(kDictionary)).isFile();
}

// Opens the microphone for a moment and closes it on return. For a capture file only its existence
// is checked; its format is checked in Start.
bool CaptureAvailable()
{
    if (!CaptureFile().isEmpty())
        return QFileInfo(CaptureFile()).isFile();
    DeviceSource device;
    return device.Open(nullptr);
}

// A recogniser already running keeps the source it opened; the new path counts from the next
// Start.
void UseCaptureFile(const QString& wavPath)
{
    QMutexLocker lock(&g_fileLock);
    g_captureFile = wavPath;
}

namespace {

// The decoder's library is loaded when listening first starts, not with the program: it brings
// a stack of numerical libraries with it that a player who never talks to the game need not
// carry.
struct DecoderLibrary {
    // decltype takes only the types from the header, so these pointers create no link-time need
    // for the library.
    decltype(&cmd_ln_init) CmdLnInit = nullptr;
    decltype(&cmd_ln_free_r) CmdLnFree = nullptr;
    decltype(&ps_args) Args = nullptr;
    decltype(&ps_init) Init = nullptr;
    decltype(&ps_free) Free = nullptr;
    decltype(&ps_add_word) AddWord = nullptr;
    decltype(&ps_set_jsgf_string) SetJsgfString = nullptr;
    decltype(&ps_set_search) SetSearch = nullptr;
    decltype(&ps_start_utt) StartUtt = nullptr;
    decltype(&ps_process_raw) ProcessRaw = nullptr;
    decltype(&ps_end_utt) EndUtt = nullptr;
    decltype(&ps_get_hyp) GetHyp = nullptr;
    decltype(&ps_get_in_speech) GetInSpeech = nullptr;
    // True only when every pointer above was found; Start checks it before the first call through
    // them.
    bool Loaded = false;
};

const DecoderLibrary& Decoder()
{
    // Runs once, and a failure is remembered as well: a library installed later is noticed only by
    // a new process. The handle is never closed, so the pointers stay valid.
    static const DecoderLibrary library = [] {
        DecoderLibrary l;
        void* handle = dlopen(CORVANE_SPHINX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            qCInfo(lcPlatform) << "speech decoder not loaded:" << dlerror();
            return l;
        }
        // The library and those it needs are searched: the configuration calls live in the one
        // it needs.
        auto find = [handle](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
            return entry != nullptr;
        };
        l.Loaded = find(l.CmdLnInit, "cmd_ln_init") && find(l.CmdLnFree, "cmd_ln_free_r") && find(l.Args, "ps_args")
                   && find(l.Init, "ps_init") && find(l.Free, "ps_free") && find(l.AddWord, "ps_add_word")
                   && find(l.SetJsgfString, "ps_set_jsgf_string") && find(l.SetSearch, "ps_set_search")
                   && find(l.StartUtt, "ps_start_utt") && find(l.ProcessRaw, "ps_process_raw")
                   && find(l.EndUtt, "ps_end_utt") && find(l.GetHyp, "ps_get_hyp")
                   && find(l.GetInSpeech, "ps_get_in_speech");
        if (!l.Loaded)
            qCInfo(lcPlatform) << "speech decoder incomplete";
        return l;
    }();
    return library;
}

} // namespace

// Start uses the decoder before the thread exists, the thread alone while it runs, and the
// destructor after the join. The destructor does not join, so a running thread must be joined
// first.
struct Recogniser::Worker {
    ps_decoder_t* decoder = nullptr;
    std::unique_ptr<Source> source;
    std::thread thread;
    std::atomic<bool> stop {false};

    ~Worker()
    {
        if (decoder)
            Decoder().Free(decoder);
    }

    // The words of one stretch of sound, decoded as a whole so that the model's normalisation
    // sees all of it.
    QString Decode(const std::vector<qint16>& sound)
    {
        // The decoder holds one utterance at a time, so the running one must have been ended
        // before this.
        Decoder().StartUtt(decoder);
        Decoder().ProcessRaw(decoder, sound.data(), sound.size(), FALSE, TRUE);
        Decoder().EndUtt(decoder);
        qint32 score = 0;
        const char* hyp = Decoder().GetHyp(decoder, &score);
        // The text belongs to the decoder and is copied here; no hypothesis gives an empty string,
        // which is not reported.
        return hyp ? QString::fromUtf8(hyp).simplified() : QString();
    }

    void Run(Recogniser* owner)
    {
        std::vector<qint16> chunk(kChunkSamples);
        std::vector<qint16> before; // the last moment of sound before speech began
        std::vector<qint16> utterance;
        bool speaking = false;
        QString endReason = "end of sound";
        // The signal is emitted on the owner's thread, and Qt drops a call still queued when the
        // owner is destroyed.
        auto hand = [owner](const QString& words) {
            if (!words.isEmpty())
                QMetaObject::invokeMethod(owner, [owner, words] { emit owner->Recognition(words); },
                                          Qt::QueuedConnection);
        };
        // Order matters: the running utterance closes before Decode opens its own, and a new one
        // opens afterwards for the detector. The old pre-roll is cleared so that it cannot lead
        // the next utterance.
        auto finish = [&] {
            Decoder().EndUtt(decoder);
            hand(Decode(utterance));
            utterance.clear();
            before.clear();
            speaking = false;
            Decoder().StartUtt(decoder);
        };
        Decoder().StartUtt(decoder);
        while (!stop) {
            const int n = source->Read(chunk.data(), kChunkSamples);
            if (n == DeviceSource::kNothingYet)
                continue;
            if (n <= 0) {
                if (n < 0)
                    endReason = "the microphone stopped";
                break;
            }
            // The running decode only finds where speech starts and ends.
            Decoder().ProcessRaw(decoder, chunk.data(), size_t(n), FALSE, FALSE);
            const bool inSpeech = Decoder().GetInSpeech(decoder);
            if (!speaking) {
                before.insert(before.end(), chunk.begin(), chunk.begin() + n);
                // Keeps the newest half second: 8000 samples held plus 1024 new make 9024, and the
                // oldest 1024 go.
                if (before.size() > size_t(kPreRollSamples))
                    before.erase(before.begin(), before.end() - kPreRollSamples);
                if (inSpeech) {
                    speaking = true;
                    // The pre-roll already contains the current chunk, so it is not appended
                    // again.
                    utterance = before;
                }
            } else {
                utterance.insert(utterance.end(), chunk.begin(), chunk.begin() + n);
                if (!inSpeech)
                    finish();
            }
        }
        Decoder().EndUtt(decoder);
        // A file that ends in mid-speech still yields its last words, queued ahead of
        // CaptureEnded. After a requested stop neither is sent.
        if (speaking && !stop)
            hand(Decode(utterance));
        if (!stop)
            QMetaObject::invokeMethod(owner, [owner, endReason] { emit owner->CaptureEnded(endReason); },
                                      Qt::QueuedConnection);
    }
};

Recogniser::Recogniser() = default;

Recogniser::~Recogniser()
{
    Stop();
}

// Ends any earlier run first, even if this start then fails. error must not be null. Until the end
// everything belongs to the local worker, so an early return frees it all.
bool Recogniser::Start(const QString& jsgf, const QList<Pronunciation>& extra, QString* error)
{
    Stop();
    QString reason;
    auto w = std::make_unique<Worker>();
    const QString file = CaptureFile();
    if (!file.isEmpty()) {
        auto source = std::make_unique<FileSource>();
        if (!source->Open(file, &reason)) {
            *error = reason;
            return false;
        }
        w->source = std::move(source);
    } else {
        auto source = std::make_unique<DeviceSource>();
        if (!source->Open(&reason)) {
            *error = reason;
            return false;
        }
        w->source = std::move(source);
    }
    if (!RecogniserInstalled()) {
        *error = "the speech model is not installed";
        return false;
    }
    if (!Decoder().Loaded) {
        *error = "the speech decoder is not installed";
        return false;
    }
    cmd_ln_t* config = Decoder().CmdLnInit(nullptr, Decoder().Args(), TRUE, "-hmm", kModelFolder, "-dict", kDictionary,
                                   "-logfn", "/dev/null", nullptr);
    if (!config) {
        *error = "the speech model cannot be read";
        return false;
    }
    w->decoder = Decoder().Init(config);
    Decoder().CmdLnFree(config); // the decoder keeps its own reference
    if (!w->decoder) {
        *error = "the speech model cannot be read";
        return false;
    }
    // Added before the grammar is set, so that the grammar can use these words. A refused one is
    // logged and the start goes on.
    for (const auto& [word, phones] : extra) {
        if (Decoder().AddWord(w->decoder, word.toUtf8().constData(), phones.toUtf8().constData(), TRUE) < 0)
            qCInfo(lcPlatform) << "pronunciation not taken:" << word << phones;
    }
    const QByteArray grammar = jsgf.toUtf8();
    if (Decoder().SetJsgfString(w->decoder, "commands", grammar.constData()) < 0
        || Decoder().SetSearch(w->decoder, "commands") < 0) {
        *error = "the grammar is not valid for the recogniser";
        return false;
    }
    // The thread reaches its worker through w_, so w_ must be set before the thread starts.
    w_ = std::move(w);
    w_->thread = std::thread([this] { w_->Run(this); });
    return true;
}

// Raises the flag, joins, then frees; a decode under way is finished first. It must not be called
// on the worker thread, which would join itself. Words already queued may still arrive afterwards.
void Recogniser::Stop()
{
    if (!w_)
        return;
    w_->stop = true;
    if (w_->thread.joinable())
        w_->thread.join();
    w_.reset();
}

// Stays true after capture has ended by itself, until Stop is called or a new Start replaces the
// worker.
bool Recogniser::Running() const
{
    return w_ != nullptr;
}

} // namespace platform
