#include "platform/speech.h"
#include "platform/sound.h"
#include "platform/voicepair_module.h"
#include "shell/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <stdio_ext.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <csignal>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include <espeak-ng/speak_lib.h>
#include <libspeechd.h>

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
// The service's client library writes to the service's socket as to any file. A socket that the
// service has closed (it was killed, or failed, at the wrong moment) then raises SIGPIPE, whose
// default ends the whole program. Each call into the library holds that signal back on its
// thread and takes away the one it raised before letting it through again: the write only fails.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t before;
        held_ = pthread_sigmask(SIG_BLOCK, &pipe_, &before) == 0 && !sigismember(&before, SIGPIPE);
        before_ = before;
    }
    ~PipeSignalHeld()
    {
        if (!held_)
            return; // held already by the caller, who takes care of it
        sigset_t pending;
        const timespec now {};
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE))
            sigtimedwait(&pipe_, nullptr, &now);
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_;
    sigset_t before_;
    bool held_ = false;
};

SPDConnection* g_control = nullptr;
int g_controlMode = 0;
bool g_controlSpeaking = false;
std::function<void()> g_controlStarted;
std::function<void()> g_controlStopped;
const char* const kSymbolicVoices[] = {"MALE1", "MALE2", "MALE3", "FEMALE1", "FEMALE2", "FEMALE3",
                                       "CHILD_MALE", "CHILD_FEMALE"};

// The probe that decides whether the service can speak here: 1 once its line ended, -1 when
// the service could not be reached or refused the line, -2 when the service wrote in its log
// that its sound output cannot be opened. When the answer came is kept with it: one that came
// after the time allowed does not count, however soon it is read.
struct ControlProbe {
    std::mutex lock;
    std::condition_variable changed;
    int result = 0;
    std::chrono::steady_clock::time_point answeredAt;
    SPDConnection* connection = nullptr;
    bool letGo = false;   // the service was found unusable: its connection is not kept
    // With the lock held. The connection is shut, not closed: closing waits for the library's
    // own locks, which a call stuck inside it may hold. Shut, it ends any such call, and the
    // service, with no client left, ends by itself once its idle time has passed.
    void LetGo()
    {
        letGo = true;
        if (connection)
            ::shutdown(connection->socket, SHUT_RDWR);
    }
    void Finish(int r)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (result == 0) {
                result = r;
                answeredAt = std::chrono::steady_clock::now();
            }
        }
        changed.notify_all();
    }
};
std::atomic<ControlProbe*> g_probe {nullptr};   // set while the probe runs
std::atomic<std::chrono::milliseconds::rep> g_probeWaitMs {kVoiceControlProbeWait.count()};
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

// ---- The voice pair: its code is in a module opened on first use (platform/voicepair_module.h).
std::function<void(int)> g_voiceStarted;
std::function<void(int)> g_voiceEnded;
constexpr char kVoicePairModule[] = "libcorvane_voicepair.so";

// Made on first use: the log category is not made before the program needs it.
const VoicePairHost& TheVoicePairHost()
{
    static const VoicePairHost host {kVoicePairModuleVersion, &lcPlatform(),
                                     [](int v) {
                                         if (g_voiceStarted)
                                             g_voiceStarted(v);
                                     },
                                     [](int v) {
                                         if (g_voiceEnded)
                                             g_voiceEnded(v);
                                     }};
    return host;
}

// The module is looked for only where this program's build put it, by an absolute path: never
// through a search path that the environment could point elsewhere. The program's folder is read
// from the system (as Qt reads it) because the first look may come from the warm-up thread.
QString VoicePairModulePath()
{
    const QString exe = QFile::symLinkTarget("/proc/self/exe");
    if (exe.isEmpty())
        return QString(); // no folder of its own to look in
    const QString exeDir = QFileInfo(exe).absolutePath();
    // A program of the build tree, or a test of it, uses the module built beside it there.
    const QString buildTree = QFileInfo(CORVANE_VOICEPAIR_BUILD_TREE).canonicalFilePath();
    if (!buildTree.isEmpty() && (exeDir == buildTree || exeDir.startsWith(buildTree + '/')))
        return CORVANE_VOICEPAIR_BUILT;
    return QDir::cleanPath(exeDir + "/" CORVANE_VOICEPAIR_INSTALLED "/" + kVoicePairModule);
}

// Opened once, whichever thread asks first; null (the pair absent) when it cannot be.
std::atomic<const VoicePairTable*> g_voicePair {nullptr};
const VoicePairTable* VoicePair()
{
    static const VoicePairTable* const table = [] {
        QString why;
        const VoicePairTable* t = OpenVoicePairModule(VoicePairModulePath(), &why);
        if (!t)
            qCInfo(lcPlatform) << "voice pair not loaded:" << why;
        g_voicePair = t;
        return t;
    }();
    return table;
}

// The voice pair's own calls need only what is loaded already: none of them opens the module.
const VoicePairTable* VoicePairIfLoaded()
{
    return g_voicePair;
}

bool VoicePairEngineInstalled()
{
    const VoicePairTable* t = VoicePair();
    return t && t->engineInstalled();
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

// The socket the service is reached by, as its client library finds it; empty when the service
// is not reached by a local socket.
QByteArray ServiceSocketPath()
{
    char* error = nullptr;
    SPDConnectionAddress* address = spd_get_default_address(&error);
    free(error);
    QByteArray path;
    if (address && address->method == SPD_METHOD_UNIX_SOCKET && address->unix_socket_name)
        path = address->unix_socket_name;
    if (address)
        SPDConnectionAddress__free(address);
    return path;
}

// The service's own log, where it says when its sound output fails; it lies beside its socket
// unless the service was told otherwise. Empty when the service is not reached by a socket.
QString ServiceLogFile()
{
    const QByteArray socketPath = ServiceSocketPath();
    if (socketPath.isEmpty())
        return QString();
    return QFileInfo(QString::fromLocal8Bit(socketPath)).absolutePath() + "/log/speech-dispatcher.log";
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
// passes. Says whether it tried: if it did not, the connection that follows starts the service
// the library's own way, if at all.
bool StartServiceUnlessRunning(std::chrono::steady_clock::time_point deadline)
{
    const QByteArray socketPath = ServiceSocketPath();
    if (socketPath.isEmpty() || SocketAnswers(socketPath) || ::access(kServiceProgram, X_OK) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The service starts with no signal held back and each at its default, whatever this thread holds.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const char* const argv[] = {kServiceProgram, "--spawn", "--communication-method", "unix_socket",
                                "--socket-path", socketPath.constData(), nullptr};
    pid_t pid = 0;
    const int failed =
        posix_spawn(&pid, kServiceProgram, &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    // The process started here makes the socket, then leaves the service running on in a process
    // of its own and ends; it is reaped when it ends.
    std::thread([pid, ended] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        *ended = true;
    }).detach();
    while (!*ended && std::chrono::steady_clock::now() < deadline && !SocketAnswers(socketPath))
        std::this_thread::sleep_for(kServiceStartPoll);
    return true;
}

// The probe's own thread: reaches the service and asks it for the trial line.
void RunControlProbe(ControlProbe& probe, std::chrono::steady_clock::time_point deadline)
{
    // A service started here that does not answer has refused to start or did not start in time.
    // The library is then not asked to connect: it would try the same start again, fare no
    // better, and keep the reason for its failure without ever freeing it.
    if (StartServiceUnlessRunning(deadline) && !SocketAnswers(ServiceSocketPath())) {
        probe.Finish(-1);
        return;
    }
    // For the rest of the thread, and the connection's own thread, which starts from this one.
    const PipeSignalHeld held;
    char* reason = nullptr;
    SPDConnection* c =
        spd_open2("corvane", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &reason);
    std::free(reason);
    if (!c) {
        probe.Finish(-1);
        return;
    }
    // The connection's own thread reads the service's words through a stream that it keeps
    // locked while it waits for the next one, which may be for ever. A flush of every open
    // stream (fflush(nullptr)) from anywhere in the program would wait for that lock too; the
    // stream is read by that thread alone, so it is taken out of the system's locking.
    if (c->stream)
        __fsetlocking(c->stream, FSETLOCKING_BYCALLER);
    c->callback_begin = ControlNotice;
    c->callback_end = ControlNotice;
    c->callback_cancel = ControlNotice;
    spd_set_notification_on(c, SPD_BEGIN);
    spd_set_notification_on(c, SPD_END);
    spd_set_notification_on(c, SPD_CANCEL);
    {
        std::lock_guard<std::mutex> hold(probe.lock);
        probe.connection = c;
        // Found unusable before it was reached.
        if (probe.letGo) {
            probe.LetGo();
            return;
        }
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
        g_probeDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_probeWaitMs.load());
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
        probe.changed.wait_until(hold, g_probeDeadline, [&] { return probe.result != 0; });
        // Judged by when the answer came, not by when this thread woke up to read it.
        const bool inTime = probe.result != 0 && probe.answeredAt < g_probeDeadline;
        if (!inTime || probe.result != 1) {
            qCDebug(lcPlatform) << "speech service not usable here";
            probe.LetGo();
            g_verdict = !inTime              ? VoiceControlVerdict::TimedOut
                        : probe.result == -2 ? VoiceControlVerdict::NoSoundOutput
                                             : VoiceControlVerdict::Refused;
            g_controlAnswered = true;
            return false;
        }
        g_verdict = VoiceControlVerdict::Spoke;
        g_control = probe.connection;
        hold.unlock();
        g_probe = nullptr;
        const PipeSignalHeld held;
        spd_set_volume(g_control, 100);
        // Every line goes as markup from now on, so a stressed word reaches the voice.
        spd_set_data_mode(g_control, SPD_DATA_SSML);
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

void SetVoiceControlProbeWait(std::chrono::milliseconds wait)
{
    // Kept to a year, so the deadline stays within the clock's range.
    constexpr std::chrono::milliseconds kLongest = std::chrono::hours(24 * 366);
    g_probeWaitMs = std::clamp(wait, std::chrono::milliseconds(0), kLongest).count();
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
    const PipeSignalHeld held;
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
            const PipeSignalHeld held;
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

QString VoiceControlMarkup(const QString& text)
{
    // The tag stresses the word that follows it, which the service's markup puts in an element.
    static const QRegularExpression stressed(R"(\\emp\\(\s*)([^\s\\]+))");
    QString markup = text.toHtmlEscaped();
    markup.replace(stressed, "\\1<emphasis>\\2</emphasis>");
    markup.remove("\\emp\\"); // with no word after it
    return "<speak>" + markup + "</speak>";
}

bool VoiceControlSpeak(const QString& taggedText)
{
    if (!VoiceControlOpen())
        return false;
    static const QRegularExpression tag(R"(^\\(vol|pit|spd)=(-?\d+)\\)");
    const PipeSignalHeld held;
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
    if (spd_say(g_control, SPD_TEXT, VoiceControlMarkup(text).toUtf8().constData()) < 0)
        return false;
    g_controlSpeaking = true;
    return true;
}

void VoiceControlStop()
{
    if (g_control) {
        const PipeSignalHeld held;
        spd_cancel(g_control);
    }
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

const VoicePairTable* OpenVoicePairModule(const QString& path, QString* why)
{
    // A bare name or a relative path would be looked for where the environment says.
    if (!QDir::isAbsolutePath(path)) {
        *why = "\"" + path + "\" is not an absolute path";
        return nullptr;
    }
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *why = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    // A handle that proves useless is kept open too: what it loaded may not be unloaded.
    auto open = reinterpret_cast<decltype(&corvane_voicepair_open)>(dlsym(handle, "corvane_voicepair_open"));
    if (!open) {
        *why = path + ": no entry point";
        return nullptr;
    }
    const VoicePairTable* table = open(&TheVoicePairHost());
    if (!table || table->version != kVoicePairModuleVersion) {
        *why = path + ": made for another build of the program";
        return nullptr;
    }
    return table;
}

bool VoicePairCreate()
{
    const VoicePairTable* t = VoicePair();
    return t && t->create();
}

bool VoicePairCreated()
{
    const VoicePairTable* t = VoicePairIfLoaded();
    return t && t->created();
}

QStringList VoicePairVoices()
{
    const VoicePairTable* t = VoicePairIfLoaded();
    return t ? t->voices() : QStringList();
}

bool VoicePairSpeak(int voice, int voiceIndex, int rate, int volume, const QString& markup)
{
    const VoicePairTable* t = VoicePairIfLoaded();
    return t && t->speak(voice, voiceIndex, rate, volume, markup);
}

void VoicePairPurge(int voice)
{
    if (const VoicePairTable* t = VoicePairIfLoaded())
        t->purge(voice);
}

void VoicePairRelease()
{
    if (const VoicePairTable* t = VoicePairIfLoaded())
        t->release();
}

void VoicePairEvents(std::function<void(int)> started, std::function<void(int)> ended)
{
    g_voiceStarted = std::move(started);
    g_voiceEnded = std::move(ended);
}

} // namespace platform
