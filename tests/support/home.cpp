#include "tests/support/home.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace testsupport {

QString MakeTestHome()
{
    char pattern[] = "/tmp/corvane-test-XXXXXX";
    const char* home = ::mkdtemp(pattern);
    if (!home)
        return QString();
    const QString h = QString::fromLocal8Bit(home);
    for (const char* sub : {"/data", "/config", "/runtime", "/Documents"})
        QDir().mkpath(h + sub);
    ::chmod((h + "/runtime").toLocal8Bit().constData(), 0700);
    ::setenv("HOME", home, 1);
    ::setenv("XDG_DATA_HOME", (h + "/data").toLocal8Bit().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (h + "/config").toLocal8Bit().constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (h + "/runtime").toLocal8Bit().constData(), 1);
    HearSpeechService(h, h + "/config");
    return h;
}

void CleanTestHome(const QString& home)
{
    if (home.isEmpty())
        return;
    const QStringList kept{".asoundrc", "runtime", QFileInfo(SpeechHeardFile(home)).fileName()};
    const QDir top(home);
    for (const QFileInfo& entry : top.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (kept.contains(entry.fileName()))
            continue;
        if (entry.fileName() == "config") {
            const QDir config(entry.filePath());
            for (const QFileInfo& c : config.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                if (c.fileName() == "speech-dispatcher")
                    continue;
                if (c.isDir() && !c.isSymLink()) {
                    QDir(c.filePath()).removeRecursively();
                } else {
                    QFile::remove(c.filePath());
                }
            }
            continue;
        }
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.filePath()).removeRecursively();
        } else {
            QFile::remove(entry.filePath());
        }
    }
    for (const char* sub : {"/data", "/config", "/runtime", "/Documents"})
        QDir().mkpath(home + sub);
    // A test may have changed the speech service's settings: the next one starts from these.
    HearSpeechService(home, home + "/config");
}

namespace {

class CleanHomeListener : public ::testing::EmptyTestEventListener {
public:
    explicit CleanHomeListener(QString home) : home_(std::move(home)) {}
    void OnTestStart(const ::testing::TestInfo&) override { CleanTestHome(home_); }

private:
    QString home_;
};

} // namespace

void CleanHomeBeforeEachTest(const QString& home)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanHomeListener(home));
}

QString SpeechHeardFile(const QString& home)
{
    return home + "/speech-heard.raw";
}

void HearSpeechService(const QString& home, const QString& configHome)
{
    QDir().mkpath(configHome + "/speech-dispatcher");
    QFile config(configHome + "/speech-dispatcher/speechd.conf");
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        // Written out although it is the service's own default: the service ends 5 s after its
        // last client has gone.
        config.write("AudioOutputMethod \"alsa\"\nAudioALSADevice \"corvane_heard\"\nTimeout 5\n");
    QFile devices(home + "/.asoundrc");
    if (devices.open(QIODevice::WriteOnly | QIODevice::Truncate))
        devices.write("pcm.corvane_heard {\n    type file\n    slave.pcm \"null\"\n    file \""
                      + SpeechHeardFile(home).toLocal8Bit() + "\"\n    format \"raw\"\n}\n");
}

void SeedEarlierStart(const QString& home, bool tipsOff)
{
    const QString folder = home + "/config/Pellmoor Games";
    QDir().mkpath(folder);
    QFile store(folder + "/registry.ini");
    if (!store.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const qint64 today = QDate(1994, 1, 1).daysTo(QDate::currentDate());
    // The player has seen the tips before and turned them off, so no tip window holds up a start.
    store.write("[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel]\nLastPlayer=Player\nLastUpdateAdvisory="
                + QByteArray::number(today) + "\n");
    if (tipsOff)
        store.write("[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel\\Player]\nShowTipOfTheDay=0\n");
}

QString InstallCopy(const QString& where, bool devMarker, const QStringList& leaveOut)
{
    QDir().mkpath(where + "/programfolder");
    const QDir shipped(QStringLiteral(CORVANE_BUILD_DIR) + "/programfolder");
    for (const QString& entry : shipped.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry != "devmode.plg" && !leaveOut.contains(entry))
            QFile::link(shipped.filePath(entry), where + "/programfolder/" + entry);
    const QString exe = where + "/corvane";
    if (!QFile::exists(exe))
        QFile::copy(QStringLiteral(CORVANE_BUILD_DIR) + "/corvane", exe);
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (devMarker) {
        QFile marker(where + "/programfolder/devmode.plg");
        marker.open(QIODevice::WriteOnly);
    }
    return exe;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteAll(path, bytes);
    return path;
}

namespace {

// The speech service's own program, or one of the module programs it starts to speak with.
bool IsSpeechServiceProgram(const QString& program)
{
    return program == "/usr/bin/speech-dispatcher"
           || QFileInfo(program).absolutePath().endsWith("/speech-dispatcher-modules");
}

// Whether the process's environment puts its home, config or runtime folder in `home`.
bool StartedForHome(const QString& pidFolder, const QString& home)
{
    for (const QByteArray& entry : ReadAll(pidFolder + "/environ").split('\0')) {
        const qsizetype eq = entry.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray name = entry.left(eq);
        if (name != "HOME" && name != "XDG_RUNTIME_DIR" && name != "XDG_CONFIG_HOME")
            continue;
        const QString value = QDir::cleanPath(QString::fromLocal8Bit(entry.mid(eq + 1)));
        if (value == home || value.startsWith(home + "/"))
            return true;
    }
    return false;
}

// Gone, or ended and only waiting for its parent to collect it.
bool ProcessEnded(qint64 pid)
{
    const QByteArray stat = ReadAll(QString("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return true;
    // The state follows the name, which is in brackets and may itself hold blanks or brackets.
    const qsizetype close = stat.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : '?';
    return state == 'Z' || state == 'X';
}

// Waits until each has ended; the ones still running after `limitMs` are returned.
QList<qint64> AwaitEnd(QList<qint64> pids, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (true) {
        pids.removeIf(ProcessEnded);
        if (pids.isEmpty() || waited.elapsed() > limitMs)
            return pids;
        QThread::msleep(10);
    }
}

} // namespace

QList<qint64> SpeechServiceProcesses(const QString& home)
{
    const QString h = QDir::cleanPath(home);
    QList<qint64> found;
    if (home.isEmpty())
        return found;
    const QDir proc("/proc");
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == ::getpid())
            continue;
        const QString folder = proc.filePath(entry);
        // A process that has ended has no program left to read.
        if (IsSpeechServiceProgram(QFile::symLinkTarget(folder + "/exe")) && StartedForHome(folder, h)
            && !ProcessEnded(pid))
            found << pid;
    }
    return found;
}

QList<qint64> EndSpeechServices(const QString& home)
{
    QList<qint64> ended;
    if (home.isEmpty())
        return ended;
    const QString h = QDir::cleanPath(home);
    // A service still starting may bring modules of its own after the first look: look again
    // until nothing is left.
    for (int round = 0; round < 5; ++round) {
        const QList<qint64> running = SpeechServiceProcesses(h);
        if (running.isEmpty())
            break;
        for (qint64 pid : running)
            ::kill(pid_t(pid), SIGTERM);
        // A healthy service ends at once. One whose sound output failed can be stuck for good:
        // its thread that speaks waits for a module that never answers, while holding what the
        // main loop needs next, and the main loop is where the service hears this signal (and
        // keeps its idle time). Only killing ends that one.
        const QList<qint64> stuck = AwaitEnd(running, 10000);
        for (qint64 pid : stuck) {
            std::fprintf(stderr, "speech service process %lld of %s did not end when asked; killed\n",
                         static_cast<long long>(pid), qPrintable(h));
            ::kill(pid_t(pid), SIGKILL);
        }
        AwaitEnd(stuck, 60000);
        ended << running;
    }
    return ended;
}

void RemoveTestHome(const QString& home)
{
    if (home.isEmpty())
        return;
    EndSpeechServices(home);
    if (!::getenv("CORVANE_KEEP_TEST_HOME"))
        QDir(home).removeRecursively();
}

} // namespace testsupport
