#include "platform/speech.h"
#include "platform/sound.h"
#include "shell/log.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QRegularExpression>
#include <QTextToSpeech>
#include <QVoice>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <espeak-ng/speak_lib.h>
#include <libspeechd.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

// Runs a notice on the UI thread, whichever thread the engine called from.
void OnUiThread(std::function<void()> notice)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(notice), Qt::QueuedConnection);
}

// ---- The word library.
int g_libraryRate = 0;           // sample rate; 0 until the library has started
QByteArray* g_synthInto = nullptr;

int SynthCallback(short* wav, int count, espeak_EVENT*)
{
    if (g_synthInto && wav && count > 0)
        g_synthInto->append(reinterpret_cast<const char*>(wav), qsizetype(count) * 2);
    return 0;
}

int ToScale(int value, int low, int high)
{
    return low + std::clamp(value, 0, 255) * (high - low) / 255;
}

// ---- The voice control.
SPDConnection* g_control = nullptr;
int g_controlMode = 0;
bool g_controlSpeaking = false;
std::function<void()> g_controlStarted;
std::function<void()> g_controlStopped;
const char* const kSymbolicVoices[] = {"MALE1", "MALE2", "MALE3", "FEMALE1", "FEMALE2", "FEMALE3",
                                       "CHILD_MALE", "CHILD_FEMALE"};

// The probe that decides whether the service can speak here: 1 once its line ended, -1 when
// the service could not be reached or refused the line, -2 when the service wrote in its log
// that its sound output cannot be opened.
struct ControlProbe {
    std::mutex lock;
    std::condition_variable changed;
    int result = 0;
    SPDConnection* connection = nullptr;
    void Finish(int r)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (result == 0)
                result = r;
        }
        changed.notify_all();
    }
};
std::atomic<ControlProbe*> g_probe {nullptr};   // set while the probe runs
constexpr auto kProbeWait = std::chrono::seconds(8);
constexpr auto kServiceLogPoll = std::chrono::milliseconds(5);
constexpr auto kServiceStartPoll = std::chrono::milliseconds(5);
// Where the service's client library starts it from.
constexpr char kServiceProgram[] = "/usr/bin/speech-dispatcher";
std::atomic<VoiceControlVerdict> g_verdict {VoiceControlVerdict::Pending};

void ControlNotice(size_t, size_t, SPDNotificationType type)
{
    if (ControlProbe* probe = g_probe) {
        if (type == SPD_EVENT_END || type == SPD_EVENT_CANCEL)
            probe->Finish(1);
        return;
    }
    // The service's own thread: hand the news to the UI thread.
    OnUiThread([type] {
        if (type == SPD_EVENT_BEGIN) {
            if (g_controlStarted)
                g_controlStarted();
        } else if (type == SPD_EVENT_END || type == SPD_EVENT_CANCEL) {
            g_controlSpeaking = false;
            if (g_controlStopped)
                g_controlStopped();
        }
    });
}

// ---- The voice pair.
std::unique_ptr<QTextToSpeech> g_voices[2];
bool g_voiceSpeaking[2] {};
// A voice heeds its engine's start and end news only while a line of its own is under way: some
// engines tell every voice of the process about every line.
bool g_voiceLine[2] {};
std::function<void(int)> g_voiceStarted;
std::function<void(int)> g_voiceEnded;
constexpr char kVoiceEngine[] = "flite";

// The engine gives up with a playback error on some lines at some rates: its last piece of sound
// comes out empty, which its audio output takes for a failed write, and the line is cut off at
// its start. How long the line comes out decides it, so the line is said again a shade faster or
// slower. Each nudge stays under half a speed step: the speeds keep their order.
constexpr double kRateNudges[] = {0.02, -0.02, 0.04, -0.04, 0.01, -0.01, 0.03, -0.03};
struct VoicePairLine {
    QString text;
    double rate = 0;
    int nudgesTried = 0;
    unsigned serial = 0;   // a new line or a purge makes a pending retry stale
    bool retryPending = false;
};
VoicePairLine g_voiceLineSaid[2];

void EndVoiceLine(int v)
{
    g_voiceSpeaking[v] = false;
    g_voiceLine[v] = false;
    if (g_voiceEnded)
        g_voiceEnded(v);
}

// Says the voice's line again at the next nudged rate the engine takes; false when none is left.
bool SayLineAgain(int v)
{
    VoicePairLine& line = g_voiceLineSaid[v];
    while (line.nudgesTried < int(std::size(kRateNudges))) {
        const double rate = line.rate + kRateNudges[line.nudgesTried++];
        if (rate < -1.0 || rate > 1.0)
            continue;
        qCDebug(lcPlatform) << "voice pair line said again at rate" << rate;
        const unsigned serial = line.serial;
        line.retryPending = true;
        // Out of the engine's own notice, so the engine has finished with the line it gave up on.
        QMetaObject::invokeMethod(g_voices[v].get(), [v, rate, serial] {
            if (!g_voices[v] || !g_voiceLine[v] || g_voiceLineSaid[v].serial != serial)
                return;
            g_voices[v]->setRate(rate);
            g_voices[v]->say(g_voiceLineSaid[v].text);
        }, Qt::QueuedConnection);
        return true;
    }
    return false;
}

// The engines are plugins looked for on disk; the answer does not change while the program runs.
bool VoicePairEngineInstalled()
{
    static const bool installed = QTextToSpeech::availableEngines().contains(kVoiceEngine);
    return installed;
}

} // namespace

bool WordLibraryLoad()
{
    static const bool loaded = [] {
        // Synchronous output: the samples come back before the call returns, on this thread,
        // and are then played on the sound mixer like any other sound.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (rate <= 0) {
            qCDebug(lcPlatform) << "word library not started";
            return false;
        }
        g_libraryRate = rate;
        espeak_SetSynthCallback(SynthCallback);
        std::atexit([] { espeak_Terminate(); });
        return true;
    }();
    return loaded;
}

bool WordLibraryOpenVoice()
{
    if (!WordLibraryLoad())
        return false;
    return espeak_SetVoiceByName("en-us") == EE_OK || espeak_SetVoiceByName("en") == EE_OK;
}

void WordLibraryPurge()
{
    StopSpeechSamples();
}

int WordLibraryVolume()
{
    if (!WordLibraryLoad())
        return 0;
    return std::clamp(espeak_GetParameter(espeakVOLUME, 1) * 255 / 200, 0, 255);
}

void WordLibrarySet(int pitch, int tempo, int volume)
{
    if (!WordLibraryLoad())
        return;
    espeak_SetParameter(espeakPITCH, ToScale(pitch, 0, 100), 0);
    espeak_SetParameter(espeakRATE, ToScale(tempo, 100, 220), 0);
    espeak_SetParameter(espeakVOLUME, ToScale(volume, 0, 200), 0);
}

QByteArray WordLibrarySynthesise(const QString& text, int* rate)
{
    QByteArray samples;
    *rate = g_libraryRate;
    if (!WordLibraryLoad() || text.isEmpty())
        return samples;
    const QByteArray utf8 = text.toUtf8();
    g_synthInto = &samples;
    const espeak_ERROR result = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    g_synthInto = nullptr;
    if (result != EE_OK)
        samples.clear();
    return samples;
}

bool WordLibrarySpeak(const QString& text, std::function<void()> ended)
{
    if (text.isEmpty()) {
        StopSpeechSamples();
        return false;
    }
    int rate = 0;
    const QByteArray samples = WordLibrarySynthesise(text, &rate);
    return PlaySpeechSamples(samples, rate, std::move(ended));
}

namespace {

// The service's own log, where it says when its sound output fails; it lies beside its socket
// unless the service was told otherwise. Empty when the service is not reached by a socket.
QString ServiceLogFile()
{
    char* error = nullptr;
    SPDConnectionAddress* address = spd_get_default_address(&error);
    free(error);
    QString log;
    if (address && address->method == SPD_METHOD_UNIX_SOCKET && address->unix_socket_name)
        log = QFileInfo(QString::fromLocal8Bit(address->unix_socket_name)).absolutePath()
              + "/log/speech-dispatcher.log";
    if (address)
        SPDConnectionAddress__free(address);
    return log;
}

// Reads what the service adds to its log from offset on, until the probe has its answer or
// runs out of time. A service whose sound output failed never ends a line, so the trial line
// would otherwise be waited for to the end of the time allowed.
void WatchServiceLog(ControlProbe& probe, const QString& path, qint64 offset,
                     std::chrono::steady_clock::time_point deadline)
{
    QFile log(path);
    QByteArray seen;
    std::unique_lock<std::mutex> hold(probe.lock);
    while (probe.result == 0 && std::chrono::steady_clock::now() < deadline) {
        hold.unlock();
        // Only a regular file is read: opening a pipe could wait for ever.
        if (log.isOpen() || (QFileInfo(path).isFile() && log.open(QIODevice::ReadOnly))) {
            if (log.size() < offset)
                offset = 0; // the log was started again
            if (log.seek(offset)) {
                const QByteArray added = log.read(1 << 20);
                offset += added.size();
                // The end of what was read before, so a line written in two pieces is still found.
                seen = seen.right(256) + added;
                if (SpeechServiceLogSaysSilent(seen)) {
                    qCDebug(lcPlatform) << "the speech service has no sound output";
                    probe.Finish(-2);
                    return;
                }
            }
        }
        hold.lock();
        probe.changed.wait_for(hold, kServiceLogPoll, [&] { return probe.result != 0; });
    }
}

bool SocketAnswers(const QByteArray& path)
{
    sockaddr_un address {};
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answers;
}

// Starts the service for its usual socket when nothing answers there, with the command and
// arguments its client library would use, but by a spawn that does not copy this process:
// copying a process of this size holds its memory map for milliseconds, and the window's thread
// stalls on its next page fault meanwhile. Returns once the socket answers, the service has
// ended (it may refuse to start, as when it is told not to start on request) or the deadline
// passes; the connection that follows then starts it the library's own way, if at all.
void StartServiceUnlessRunning(std::chrono::steady_clock::time_point deadline)
{
    char* error = nullptr;
    SPDConnectionAddress* address = spd_get_default_address(&error);
    free(error);
    if (!address)
        return;
    const QByteArray socketPath = address->method == SPD_METHOD_UNIX_SOCKET && address->unix_socket_name
                                      ? QByteArray(address->unix_socket_name)
                                      : QByteArray();
    SPDConnectionAddress__free(address);
    if (socketPath.isEmpty() || SocketAnswers(socketPath) || ::access(kServiceProgram, X_OK) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const char* const argv[] = {kServiceProgram, "--spawn", "--communication-method", "unix_socket",
                                "--socket-path", socketPath.constData(), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, kServiceProgram, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return;
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    // The service stays this process's child for its whole life; it is reaped when it ends.
    std::thread([pid, ended] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        *ended = true;
    }).detach();
    while (!*ended && std::chrono::steady_clock::now() < deadline && !SocketAnswers(socketPath))
        std::this_thread::sleep_for(kServiceStartPoll);
}

// The probe's own thread: reaches the service and asks it for the trial line.
void RunControlProbe(ControlProbe& probe, std::chrono::steady_clock::time_point deadline)
{
    StartServiceUnlessRunning(deadline);
    SPDConnection* c = spd_open("corvane", "main", nullptr, SPD_MODE_THREADED);
    if (!c) {
        probe.Finish(-1);
        return;
    }
    c->callback_begin = ControlNotice;
    c->callback_end = ControlNotice;
    c->callback_cancel = ControlNotice;
    spd_set_notification_on(c, SPD_BEGIN);
    spd_set_notification_on(c, SPD_END);
    spd_set_notification_on(c, SPD_CANCEL);
    {
        std::lock_guard<std::mutex> hold(probe.lock);
        probe.connection = c;
    }
    // Only what the service writes from the trial line on counts.
    const QString log = ServiceLogFile();
    const qint64 offset = log.isEmpty() ? 0 : QFileInfo(log).size();
    if (spd_set_volume(c, -100) != 0 || spd_say(c, SPD_TEXT, "ok") < 0) {
        probe.Finish(-1);
        return;
    }
    if (!log.isEmpty())
        WatchServiceLog(probe, log, offset, deadline);
}

// Made once, never freed: a hung probe thread may still touch it while the process ends.
ControlProbe& TheProbe()
{
    static ControlProbe* const probe = new ControlProbe;
    return *probe;
}

std::once_flag g_probeStarted;
std::atomic<bool> g_probeUnderWay {false};
std::atomic<bool> g_controlAnswered {false};
std::chrono::steady_clock::time_point g_probeDeadline;
std::function<void()> g_controlAnswerNotice;   // UI thread only

void StartControlProbe()
{
    std::call_once(g_probeStarted, [] {
        ControlProbe& probe = TheProbe();
        g_probe = &probe;
        g_probeDeadline = std::chrono::steady_clock::now() + kProbeWait;
        g_probeUnderWay = true;
        std::thread([&probe, deadline = g_probeDeadline] { RunControlProbe(probe, deadline); }).detach();
    });
}

} // namespace

bool VoiceControlOpen()
{
    // A service whose sound output cannot start takes a line but never ends it, and soon stops
    // answering at all; calls into it would then hang the game. So it is reached, and asked to
    // say a short line at its lowest volume, on a thread of its own: only a service that ends
    // that line in time counts as present. One that does not is never called again.
    static const bool usable = [] {
        StartControlProbe();
        ControlProbe& probe = TheProbe();
        std::unique_lock<std::mutex> hold(probe.lock);
        // The time allowed runs from the probe's start, wherever it was started from.
        const bool ended = probe.changed.wait_until(hold, g_probeDeadline, [&] { return probe.result != 0; })
                           && probe.result == 1;
        if (!ended) {
            // The connection, if any, is left alone: closing it could hang as well.
            qCDebug(lcPlatform) << "speech service not usable here";
            g_verdict = probe.result == 0    ? VoiceControlVerdict::TimedOut
                        : probe.result == -2 ? VoiceControlVerdict::NoSoundOutput
                                             : VoiceControlVerdict::Refused;
            g_controlAnswered = true;
            return false;
        }
        g_verdict = VoiceControlVerdict::Spoke;
        g_control = probe.connection;
        hold.unlock();
        g_probe = nullptr;
        spd_set_volume(g_control, 100);
        // The connection has a thread of its own, which must end before the process does.
        std::atexit([] {
            if (g_control) {
                spd_close(g_control);
                g_control = nullptr;
            }
        });
        g_controlAnswered = true;
        return true;
    }();
    return usable && g_control;
}

bool SpeechServiceLogSaysSilent(const QByteArray& logText)
{
    // The first when its sound output would not open; the second for each line after that.
    return logText.contains("Opening audio failed") || logText.contains("Audio event but server audio not set up");
}

VoiceControlVerdict VoiceControlAnswer()
{
    return g_verdict;
}

bool VoiceControlProbeUnderWay()
{
    return g_probeUnderWay && !g_controlAnswered;
}

void VoiceControlWhenAnswered(std::function<void()> notice)
{
    if (g_controlAnswered) {
        if (notice)
            notice();
        return;
    }
    g_controlAnswerNotice = std::move(notice);
}

QStringList VoiceControlModes()
{
    QStringList modes;
    if (!VoiceControlOpen())
        return modes;
    if (char** voices = spd_list_voices(g_control)) {
        for (int i = 0; voices[i]; ++i)
            modes << QString::fromUtf8(voices[i]);
        free_spd_symbolic_voices(voices);
    }
    return modes;
}

int VoiceControlMode()
{
    return g_controlMode;
}

bool VoiceControlSetMode(int mode)
{
    const QStringList modes = VoiceControlModes();
    if (mode < 1 || mode > modes.size())
        return false;
    for (int type = 0; type < int(std::size(kSymbolicVoices)); ++type) {
        if (modes[mode - 1] == kSymbolicVoices[type]) {
            if (spd_set_voice_type(g_control, SPDVoiceType(SPD_MALE1 + type)) != 0)
                return false;
            g_controlMode = mode;
            return true;
        }
    }
    return false;
}

VoiceModeRanges VoiceControlRanges()
{
    // The service's settings run from -100 to 100 around a middle of 0; its volume starts at
    // the top of its range.
    return {0, 100, -100, 0, 100, -100, 1000, 1000, -1000};
}

bool VoiceControlSpeak(const QString& taggedText)
{
    if (!VoiceControlOpen())
        return false;
    static const QRegularExpression tag(R"(^\\(vol|pit|spd)=(-?\d+)\\)");
    QString text = taggedText;
    for (QRegularExpressionMatch m = tag.match(text); m.hasMatch(); m = tag.match(text)) {
        const int value = m.captured(2).toInt();
        if (m.captured(1) == "vol")
            spd_set_volume(g_control, std::clamp(value / 10, -100, 100));
        else if (m.captured(1) == "pit")
            spd_set_voice_pitch(g_control, std::clamp(value, -100, 100));
        else
            spd_set_voice_rate(g_control, std::clamp(value, -100, 100));
        text.remove(0, m.capturedLength());
    }
    text.remove("\\emp\\");
    if (spd_say(g_control, SPD_TEXT, text.toUtf8().constData()) < 0)
        return false;
    g_controlSpeaking = true;
    return true;
}

void VoiceControlStop()
{
    if (g_control)
        spd_cancel(g_control);
}

bool VoiceControlSpeaking()
{
    return g_control && g_controlSpeaking;
}

void VoiceControlEvents(std::function<void()> started, std::function<void()> stopped)
{
    g_controlStarted = std::move(started);
    g_controlStopped = std::move(stopped);
}

std::jthread WarmSpeechEngines(bool soundOutput)
{
    if (!soundOutput)
        return {};
    // The speech service's trial line may take seconds, or never end: its answer is waited for
    // on a thread of its own, which then tells the UI thread, and the start goes on meanwhile.
    StartControlProbe();
    std::thread([] {
        VoiceControlOpen();
        OnUiThread([] {
            if (auto notice = std::exchange(g_controlAnswerNotice, nullptr))
                notice();
        });
    }).detach();
    return std::jthread([] {
        WordLibraryLoad();
        VoicePairEngineInstalled();
    });
}

bool VoicePairCreate()
{
    if (VoicePairCreated())
        return true;
    if (!VoicePairEngineInstalled())
        return false;
    // The voices are let go while the application still exists; after it they cannot be.
    static const bool releaseRegistered = (qAddPostRoutine([] {
        g_voices[0].reset();
        g_voices[1].reset();
    }), true);
    Q_UNUSED(releaseRegistered);
    // The engine speaks only on the default audio output and refuses to work without one, but
    // only after it has loaded every voice it has (megabytes, kept for the life of the
    // process); asked first, the same answer costs nothing.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        qCDebug(lcPlatform) << "voice pair unusable: no audio output";
        return false;
    }
    for (int v = 0; v < 2; ++v) {
        auto voice = std::make_unique<QTextToSpeech>(kVoiceEngine);
        // An engine that already knows it has no output cannot speak here.
        if (voice->state() == QTextToSpeech::Error || !voice->errorString().isEmpty()) {
            qCDebug(lcPlatform) << "voice pair unusable:" << voice->errorString();
            g_voices[0].reset();
            return false;
        }
        QObject::connect(voice.get(), &QTextToSpeech::stateChanged, voice.get(), [v](QTextToSpeech::State s) {
            if (!g_voiceLine[v])
                return;
            if (s == QTextToSpeech::Speaking) {
                g_voiceLineSaid[v].retryPending = false;
                g_voiceSpeaking[v] = true;
                if (g_voiceStarted)
                    g_voiceStarted(v);
            } else if (s == QTextToSpeech::Ready && g_voiceSpeaking[v] && !g_voiceLineSaid[v].retryPending) {
                EndVoiceLine(v);
            }
            // An error is followed by its reason (errorOccurred), which decides.
        });
        // The line that is given up on stops its audio too: that news comes before the line said
        // again starts, and is passed over while the retry is pending.
        QObject::connect(voice.get(), &QTextToSpeech::errorOccurred, voice.get(),
                         [v](QTextToSpeech::ErrorReason reason, const QString& text) {
            if (!g_voiceLine[v] || !g_voiceSpeaking[v])
                return;
            qCDebug(lcPlatform) << "voice pair error" << text;
            if (reason != QTextToSpeech::ErrorReason::Playback || !SayLineAgain(v)) {
                g_voiceLineSaid[v].retryPending = false;
                EndVoiceLine(v);
            }
        });
        g_voices[v] = std::move(voice);
    }
    return true;
}

bool VoicePairCreated()
{
    return g_voices[0] && g_voices[1];
}

QStringList VoicePairVoices()
{
    QStringList names;
    if (!VoicePairCreated())
        return names;
    for (const QVoice& v : g_voices[0]->availableVoices())
        names << v.name();
    return names;
}

bool VoicePairSpeak(int voice, int voiceIndex, int rate, int volume, const QString& markup)
{
    if (!VoicePairCreated() || voice < 0 || voice > 1)
        return false;
    QTextToSpeech& tts = *g_voices[voice];
    const QList<QVoice> installed = tts.availableVoices();
    if (voiceIndex < 0 || voiceIndex >= installed.size())
        return false;
    ++g_voiceLineSaid[voice].serial;
    tts.stop();
    tts.setVoice(installed[voiceIndex]);
    tts.setRate(std::clamp(rate, -10, 10) / 10.0);
    tts.setVolume(std::clamp(volume, 0, 100) / 100.0);
    static const QRegularExpression pitch(R"re(^<pitch absmiddle="(-?\d+)">)re");
    QString text = markup;
    const QRegularExpressionMatch m = pitch.match(text);
    tts.setPitch(m.hasMatch() ? std::clamp(m.captured(1).toInt(), -10, 10) / 10.0 : 0.0);
    if (m.hasMatch())
        text.remove(0, m.capturedLength());
    static const QRegularExpression element(R"(</?[A-Za-z][^>]*>)");
    text.remove(element);
    // What is left is plain text: escaped characters are spoken as themselves.
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'").replace("&amp;", "&");
    if (text.trimmed().isEmpty())
        return true; // an empty text only purges
    // Marked speaking at once, so an end that comes before the start notice still counts.
    g_voiceSpeaking[voice] = true;
    g_voiceLine[voice] = true;
    g_voiceLineSaid[voice] = {text, tts.rate(), 0, g_voiceLineSaid[voice].serial, false};
    tts.say(text);
    return tts.state() != QTextToSpeech::Error;
}

void VoicePairPurge(int voice)
{
    if (VoicePairCreated() && voice >= 0 && voice <= 1) {
        ++g_voiceLineSaid[voice].serial;
        g_voices[voice]->stop();
        // A line waiting to be said again is not playing: the engine has no end of its own to tell.
        if (std::exchange(g_voiceLineSaid[voice].retryPending, false) && g_voiceSpeaking[voice])
            EndVoiceLine(voice);
    }
}

void VoicePairRelease()
{
    for (int v = 0; v < 2; ++v)
        if (g_voices[v]) {
            ++g_voiceLineSaid[v].serial;
            g_voices[v]->stop();
        }
}

void VoicePairEvents(std::function<void(int)> started, std::function<void(int)> ended)
{
    g_voiceStarted = std::move(started);
    g_voiceEnded = std::move(ended);
}

} // namespace platform
