#include "platform/sound.h"
#include "shell/log.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {
namespace {
constexpr int kChannels = 16;
constexpr int kSpeechChannel = 0;   // reserved: effects never take it
constexpr int kChunkBuffer = 1024;

quint32 g_waveVolume = 0xFFFFFFFFu;
int g_warningSounds = 0;

// The audio part of SDL, started once and kept for the life of the process.
bool AudioDriverStarted()
{
    static const bool started = [] {
        // Qt handles the process's signals; SDL must not take them over.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            qCDebug(lcPlatform) << "no audio driver:" << SDL_GetError();
            return false;
        }
        std::atexit(SDL_Quit);
        qCDebug(lcPlatform) << "audio driver" << SDL_GetCurrentAudioDriver();
        return true;
    }();
    return started;
}

} // namespace

QString AudioDriverName()
{
    return AudioDriverStarted() ? QString::fromLatin1(SDL_GetCurrentAudioDriver()) : QString();
}

namespace {

int SDLCALL SoundFontReadable(const char* path, void*)
{
    const QFileInfo file(QString::fromLocal8Bit(path));
    return file.isFile() && file.isReadable() ? 1 : 0;
}

// What plays on each channel; a chunk is freed only once its channel has stopped, on the UI
// thread, because the driver's thread reads it while it plays.
std::array<Mix_Chunk*, kChannels> g_chunks {};
std::array<QString, kChannels> g_chunkFiles;
std::function<void()> g_speechEnded;
std::atomic<int> g_speechGeneration {0};

void ApplyWaveVolume();
void FreeStoppedChunks();

void SDLCALL ChannelFinished(int channel)
{
    // Runs on the driver's thread (or inside a halt on the UI thread): only hand the news on,
    // to the application object as the core knows it: at the end of the program the driver's
    // thread can still run while the widget layer of that object is already gone.
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app)
        return;
    // A sound that has ended is let go at once rather than at the next one: a spoken line
    // holds its whole decoded wave.
    if (channel != kSpeechChannel) {
        QMetaObject::invokeMethod(app, [] { FreeStoppedChunks(); }, Qt::QueuedConnection);
        return;
    }
    const int generation = g_speechGeneration.load();
    QMetaObject::invokeMethod(app, [generation] {
        FreeStoppedChunks();
        if (generation != g_speechGeneration.load() || !g_speechEnded)
            return;
        auto ended = std::move(g_speechEnded);
        g_speechEnded = nullptr;
        ended();
    }, Qt::QueuedConnection);
}

std::atomic<bool> g_musicEnded {false};
void SDLCALL MusicFinished()
{
    g_musicEnded = true;
}

// The mixer, opened once on the first sound and kept open: effects, speech and music share it.
// The MIDI decoder is only loaded when asked for before the mixer opens.
bool MixerOpen()
{
    static const bool open = [] {
        if (!AudioDriverStarted() || SDL_GetNumAudioDevices(0) <= 0)
            return false;
        Mix_Init(MIX_INIT_MID | MIX_INIT_MP3);
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkBuffer) != 0) {
            qCDebug(lcPlatform) << "mixer not opened:" << Mix_GetError();
            return false;
        }
        Mix_AllocateChannels(kChannels);
        Mix_ReserveChannels(kSpeechChannel + 1);
        Mix_ChannelFinished(ChannelFinished);
        Mix_HookMusicFinished(MusicFinished);
        std::atexit([] {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            Mix_CloseAudio();
        });
        ApplyWaveVolume();
        return true;
    }();
    return open;
}

void FreeStoppedChunks()
{
    for (int ch = 0; ch < kChannels; ++ch) {
        if (g_chunks[ch] && !Mix_Playing(ch)) {
            Mix_FreeChunk(g_chunks[ch]);
            g_chunks[ch] = nullptr;
            g_chunkFiles[ch].clear();
        }
    }
}

// Plays a loaded chunk on a free effect channel (or the given one); waits for its end when asked.
int PlayChunk(Mix_Chunk* chunk, int channel, bool untilEnd, const QString& file)
{
    const int ch = Mix_PlayChannel(channel, chunk, 0);
    if (ch < 0) {
        Mix_FreeChunk(chunk);
        return -1;
    }
    g_chunks[ch] = chunk;
    g_chunkFiles[ch] = file;
    if (untilEnd) {
        while (Mix_Playing(ch))
            SDL_Delay(5);
    }
    return ch;
}

QString ErrorText()
{
    return QString::fromLocal8Bit(Mix_GetError());
}

void ApplyWaveVolume()
{
    // The mixer has one volume for all effects: the mean of the two channels, 0 to 128.
    const quint32 left = g_waveVolume & 0xFFFFu;
    const quint32 right = g_waveVolume >> 16;
    Mix_MasterVolume(int((left + right) / 2 * MIX_MAX_VOLUME / 0xFFFFu));
}

// A little-endian wave image of 16-bit mono samples.
QByteArray WaveImage(const QByteArray& samples, int rate)
{
    QByteArray out;
    auto put32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    auto put16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    out.append("RIFF");
    put32(quint32(36 + samples.size()));
    out.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(quint32(rate));
    put32(quint32(rate * 2));
    put16(2);
    put16(16);
    out.append("data");
    put32(quint32(samples.size()));
    out.append(samples);
    return out;
}

Mix_Chunk* ChunkFromImage(const QByteArray& image)
{
    SDL_RWops* rw = SDL_RWFromConstMem(image.constData(), int(image.size()));
    return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}

// The program's warning chime: a short bell-like tone that dies away.
QByteArray ChimeImage()
{
    constexpr int rate = 22050;
    constexpr int count = rate * 18 / 100;
    QByteArray samples(count * 2, '\0');
    auto* out = reinterpret_cast<qint16*>(samples.data());
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double v = (std::sin(2 * M_PI * 880 * t) + 0.4 * std::sin(2 * M_PI * 1760 * t)) * std::exp(-t * 18);
        out[i] = qint16(v * 9000);
    }
    return WaveImage(samples, rate);
}

// Music state: the one track, and a clock for decoders that cannot tell their position.
Mix_Music* g_music = nullptr;
qint32 g_musicLength = -1;
QElapsedTimer g_musicClock;
qint64 g_musicClockBase = 0;   // ms played before the clock last started
bool g_musicPaused = false;

// Reads a big-endian number, or a MIDI variable-length number, from a byte stream.
struct Bytes {
    const QByteArray& data;
    qsizetype at;
    qsizetype end;
    bool ok = true;
    quint32 Big(int n)
    {
        quint32 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | Byte();
        return v;
    }
    quint8 Byte()
    {
        if (at >= end) {
            ok = false;
            return 0;
        }
        return quint8(data[at++]);
    }
    quint32 Variable()
    {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) {
            const quint8 b = Byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return v;
        }
        ok = false;
        return v;
    }
};
} // namespace

int WaveOutCountFrom(bool driverStarted, int listedDevices)
{
    return driverStarted && listedDevices > 0 ? listedDevices : 0;
}

int MidiOutCountFrom(const QStringList& musicDecoders, bool soundFontFound)
{
    return soundFontFound && musicDecoders.contains("MIDI", Qt::CaseInsensitive) ? 1 : 0;
}

int WaveOutDeviceCount()
{
    const bool started = AudioDriverStarted();
    return WaveOutCountFrom(started, started ? SDL_GetNumAudioDevices(0) : 0);
}

int MidiOutDeviceCount()
{
    // Music plays through the audio output; without one the mixer is not asked at all.
    static const int count = [] {
        if (WaveOutDeviceCount() <= 0 || !MixerOpen())
            return 0;
        QStringList decoders;
        for (int i = 0; i < Mix_GetNumMusicDecoders(); ++i)
            decoders << QString::fromLatin1(Mix_GetMusicDecoder(i));
        const bool soundFont = Mix_EachSoundFont(SoundFontReadable, nullptr) != 0;
        qCDebug(lcPlatform) << "music decoders" << decoders << "soundfont" << soundFont;
        return MidiOutCountFrom(decoders, soundFont);
    }();
    return count;
}

bool PlayWaveFile(const QString& file, bool untilEnd)
{
    if (file.trimmed().isEmpty() || !MixerOpen())
        return false;
    FreeStoppedChunks();
    // Only a regular file is opened: a pipe under an effect's name would keep the window's thread
    // waiting for a writer for ever.
    Mix_Chunk* chunk = QFileInfo(file).isFile() ? Mix_LoadWAV(QFile::encodeName(file).constData()) : nullptr;
    if (!chunk) {
        qCDebug(lcPlatform) << "effect not played:" << file << ErrorText();
        return false;
    }
    return PlayChunk(chunk, -1, untilEnd, file) >= 0;
}

bool PlayWaveImageIfQuiet(const QByteArray& image)
{
    if (!MixerOpen() || Mix_Playing(-1) > 0)
        return false;
    FreeStoppedChunks();
    Mix_Chunk* chunk = ChunkFromImage(image);
    if (!chunk)
        return false;
    return PlayChunk(chunk, -1, true, QString()) >= 0;
}

bool SoundPlaying()
{
    return MixerOpen() && Mix_Playing(-1) > 0;
}

QString WaveFilePlaying()
{
    if (!MixerOpen())
        return QString();
    for (int ch = kSpeechChannel + 1; ch < kChannels; ++ch)
        if (Mix_Playing(ch) && !g_chunkFiles[ch].isEmpty())
            return g_chunkFiles[ch];
    return QString();
}

bool PlaySpeechSamples(const QByteArray& samples, int rate, std::function<void()> ended)
{
    if (samples.isEmpty() || rate <= 0 || !MixerOpen())
        return false;
    StopSpeechSamples();
    FreeStoppedChunks();
    Mix_Chunk* chunk = ChunkFromImage(WaveImage(samples, rate));
    if (!chunk)
        return false;
    ++g_speechGeneration;
    g_speechEnded = std::move(ended);
    if (PlayChunk(chunk, kSpeechChannel, false, QString()) < 0) {
        g_speechEnded = nullptr;
        return false;
    }
    return true;
}

void StopSpeechSamples()
{
    if (MixerOpen() && Mix_Playing(kSpeechChannel))
        Mix_HaltChannel(kSpeechChannel);
}

bool SpeechSamplesPlaying()
{
    return MixerOpen() && Mix_Playing(kSpeechChannel) > 0;
}

bool MusicOpen(const QString& file, QString* error)
{
    MusicClose();
    if (!MixerOpen()) {
        *error = "There is no sound output.";
        return false;
    }
    // A track that is not there reaches here as an empty name; it is refused before any open is
    // asked of it, so nothing is written to the standard error.
    if (file.isEmpty()) {
        *error = "There is no music file.";
        return false;
    }
    // The MIDI decoder and the length count both take the whole file into memory, on the window's
    // thread: a MIDI file beyond any real song's size is refused before either reads it.
    {
        QFile probe(file);
        if (probe.open(QIODevice::ReadOnly) && probe.peek(4) == "MThd" && probe.size() > kMidiFileLimit) {
            *error = "The MIDI file is too large.";
            return false;
        }
    }
    // The format is taken from the file's content, not its name, so a misnamed file still plays.
    SDL_RWops* rw = SDL_RWFromFile(QFile::encodeName(file).constData(), "rb");
    g_music = rw ? Mix_LoadMUSType_RW(rw, MUS_NONE, 1) : nullptr;
    if (!g_music) {
        *error = ErrorText();
        return false;
    }
    const double seconds = Mix_MusicDuration(g_music);
    g_musicLength = seconds > 0 ? qint32(std::lround(seconds * 1000)) : -1;
    if (g_musicLength < 0 && Mix_GetMusicType(g_music) == MUS_MID) {
        QFile midi(file);
        if (midi.open(QIODevice::ReadOnly))
            g_musicLength = MidiFileLength(midi);
        // A standard MIDI file whose length cannot be counted is broken or not music; played, it
        // could end at once and be opened again at each look of the timer.
        if (g_musicLength < 0 && midi.seek(0) && midi.peek(4) == "MThd") {
            MusicClose();
            *error = "The MIDI file cannot be read.";
            return false;
        }
    }
    // The music timer moves on when a track has played its length: a track of no length would
    // be opened again at once, again and again, so it counts as one that cannot be played.
    if (g_musicLength >= 0 && g_musicLength < kShortestMusic) {
        MusicClose();
        *error = "The music file holds no music.";
        return false;
    }
    return true;
}

void MusicClose()
{
    if (!g_music)
        return;
    Mix_HaltMusic();
    Mix_FreeMusic(g_music);
    g_music = nullptr;
    g_musicLength = -1;
    g_musicPaused = false;
}

qint32 MusicLength()
{
    return g_music ? g_musicLength : -1;
}

bool MusicPlay(qint32 from, QString* error)
{
    if (!g_music) {
        *error = "The music file is not open.";
        return false;
    }
    if (g_musicPaused && Mix_PausedMusic()) {
        // Some decoders cannot seek: a paused track goes on from where it stopped.
        Mix_ResumeMusic();
        g_musicPaused = false;
        g_musicClock.start();
        return true;
    }
    g_musicEnded = false;
    g_musicPaused = false;
    if (Mix_PlayMusic(g_music, 0) != 0) {
        *error = ErrorText();
        return false;
    }
    g_musicClockBase = 0;
    if (from > 0 && Mix_SetMusicPosition(from / 1000.0) == 0)
        g_musicClockBase = from;
    g_musicClock.start();
    return true;
}

bool MusicPause(QString* error)
{
    if (!g_music || !Mix_PlayingMusic()) {
        *error = "The music is not playing.";
        return false;
    }
    Mix_PauseMusic();
    if (!g_musicPaused)
        g_musicClockBase += g_musicClock.elapsed();
    g_musicPaused = true;
    return true;
}

bool MusicStop(QString* error)
{
    if (!g_music) {
        *error = "The music file is not open.";
        return false;
    }
    Mix_HaltMusic();
    g_musicPaused = false;
    return true;
}

qint32 MusicPosition()
{
    if (!g_music)
        return -1;
    if (g_musicEnded && g_musicLength >= 0)
        return g_musicLength;
    const double seconds = Mix_GetMusicPosition(g_music);
    if (seconds >= 0)
        return qint32(std::lround(seconds * 1000));
    const qint64 played = g_musicClockBase + (g_musicPaused ? 0 : g_musicClock.elapsed());
    return qint32(g_musicLength >= 0 ? qMin<qint64>(played, g_musicLength) : played);
}

bool MusicPlaying()
{
    return g_music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

namespace {
quint32 BigEndian(const QByteArray& bytes, int at, int n)
{
    quint32 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | quint8(bytes[at + i]);
    return v;
}

bool ChunkName(const QByteArray& name)
{
    for (char c : name)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

// The last tick of one track, with its tempo changes added to `tempos`.
quint64 TrackTicks(const QByteArray& body, std::map<quint64, quint32>& tempos)
{
    Bytes track {body, 0, body.size()};
    quint64 tick = 0;
    quint8 status = 0;
    while (track.ok && track.at < track.end) {
        tick += track.Variable();
        quint8 b = track.Byte();
        if (b == 0xFF) {
            const quint8 type = track.Byte();
            const quint32 n = track.Variable();
            if (type == 0x51 && n == 3)
                tempos[tick] = track.Big(3);
            else
                track.at += n;
            if (type == 0x2F)
                break;
        } else if (b == 0xF0 || b == 0xF7) {
            track.at += track.Variable();
        } else {
            if (b & 0x80)
                status = b;
            else
                --track.at; // running status: this byte is data
            const quint8 kind = status & 0xF0;
            track.at += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        }
    }
    return tick;
}
} // namespace

qint32 MidiFileLength(QIODevice& file)
{
    // Only the header, the eight bytes that open each chunk and the tracks' own events are read;
    // other chunks are skipped by seeking, and tracks bigger together than any song are not read.
    if (!file.seek(0))
        return -1;
    const QByteArray header = file.read(14);
    if (header.size() < 14 || !header.startsWith("MThd"))
        return -1;
    const quint32 headerLength = BigEndian(header, 4, 4);
    const int tracks = int(BigEndian(header, 10, 2));
    const quint32 division = BigEndian(header, 12, 2);
    if (headerLength < 6 || division == 0 || (division & 0x8000))
        return -1; // time-code division is not used by music files
    qint64 at = 8 + qint64(headerLength);
    qint64 read = header.size();
    std::map<quint64, quint32> tempos {{0, 500000}}; // tick -> microseconds per quarter note
    quint64 lastTick = 0;
    for (int t = 0; t < tracks;) {
        if (!file.seek(at))
            return -1;
        const QByteArray chunk = file.read(8);
        read += chunk.size();
        if (chunk.size() < 8 || !ChunkName(chunk.left(4)) || read > kMidiFileLimit)
            return -1;
        const quint32 length = BigEndian(chunk, 4, 4);
        at += 8 + qint64(length);
        if (chunk.left(4) != "MTrk")
            continue;
        read += length;
        if (read > kMidiFileLimit)
            return -1;
        // A cut last track still counts as far as it goes.
        const QByteArray body = file.read(length);
        lastTick = qMax(lastTick, TrackTicks(body, tempos));
        ++t;
    }
    double micros = 0;
    quint64 tick = 0;
    quint32 tempo = 500000;
    for (const auto& [when, value] : tempos) {
        if (when >= lastTick)
            break;
        micros += double(when - tick) * tempo / division;
        tick = when;
        tempo = value;
    }
    micros += double(lastTick - tick) * tempo / division;
    return qint32(qMin<double>(std::lround(micros / 1000), std::numeric_limits<qint32>::max()));
}

qint32 MidiFileLength(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return MidiFileLength(buffer);
}

void PlayDefaultSound()
{
    static const QByteArray chime = ChimeImage();
    if (!MixerOpen()) {
        PlainBeep();
        return;
    }
    ++g_warningSounds;
    FreeStoppedChunks();
    if (Mix_Chunk* chunk = ChunkFromImage(chime))
        PlayChunk(chunk, -1, false, QString());
}

void PlainBeep()
{
    ++g_warningSounds;
    QApplication::beep();
}

int WarningSoundsGiven()
{
    return g_warningSounds;
}

quint32 GetWaveVolume()
{
    return g_waveVolume;
}

void SetWaveVolume(quint32 volume)
{
    g_waveVolume = volume;
    if (MixerOpen())
        ApplyWaveVolume();
}

} // namespace platform
