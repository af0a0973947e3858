#include "platform/instance.h"
#include "platform/windows.h"
#include "shell/folders.h"
#include "shell/message.h"
#include "shell/start.h"
#include "shell/state.h"
#include "tests/support/fixture.h"
#include "tests/support/readonly.h"
#include "tests/support/home.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <signal.h>

namespace {

using testsupport::ProgramTest;

class TwoCopies : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        static int n = 0;
        base = testsupport::TempHome() + "/copies-" + QString::number(n++);
        plain = testsupport::InstallCopy(base + "/plain", false);
        marked = testsupport::InstallCopy(base + "/marked", true);
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        UseFreshHome("/home");
    }
    // Each test's copies get a home of their own: a killed copy leaves its abnormal end behind.
    void UseFreshHome(const QString& name)
    {
        home = base + name;
        for (const char* sub : {"/data", "/config", "/runtime", "/Documents"})
            QDir().mkpath(home + sub);
        testsupport::HearSpeechService(home, home + "/config");
        QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testsupport::SeedEarlierStart(home);
        qputenv("XDG_RUNTIME_DIR", (home + "/runtime").toLocal8Bit());
    }
    void TearDown() override
    {
        for (auto& p : procs) {
            p->kill();
            p->waitForFinished(testsupport::kHungMs);
        }
        procs.clear();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        QDir(base).removeRecursively();
    }
    // Starts a copy in the test's home, or with `ownHome` in a home of its own that shares only
    // the test home's runtime folder (where the lock and the wake socket are).
    QProcess* Start(const QString& exe, const QStringList& args = {}, const QString& ownHome = QString())
    {
        const QString where = ownHome.isEmpty() ? home : ownHome;
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", where);
        env.insert("XDG_DATA_HOME", where + "/data");
        env.insert("XDG_CONFIG_HOME", where + "/config");
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        p->setProcessEnvironment(env);
        p->start(exe, args);
        EXPECT_TRUE(p->waitForStarted(testsupport::kHungMs));
        procs.push_back(std::move(p));
        return procs.back().get();
    }
    // Asks over the wake socket until the lock holder answers; "WOKEN" once it has finished
    // starting. Each ask has a short limit of its own: one unanswered in time is asked again.
    QString WaitForAnswer(const QString& wanted = QString())
    {
        QString answer;
        testsupport::WaitUntil([&] {
            answer = platform::SendWakeRequest(shell::kMutexName, 500);
            return !answer.isEmpty() && (wanted.isEmpty() || answer == wanted);
        });
        return answer;
    }
    bool WaitUntilStarted() { return WaitForAnswer("WOKEN") == "WOKEN"; }
    QString base, plain, marked, home;
    QByteArray savedRuntime;
    std::vector<std::unique_ptr<QProcess>> procs;
};

// A second start wakes the copy that runs and ends, also when the program's file was replaced
// on disk while that copy ran (as an update replaces it).
TEST_F(TwoCopies, SecondCopyWakesTheFirstAndEnds)
{
    struct Row { const char* name; bool replaced; };
    const Row rows[] = {{"the same program file", false}, {"the program file replaced meanwhile", true}};
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        UseFreshHome("/home-wake-" + QString::number(n++));
        QProcess* first = Start(plain);
        ASSERT_TRUE(WaitUntilStarted());
        if (r.replaced) {
            const QString fresh = plain + ".new";
            ASSERT_TRUE(QFile::copy(plain, fresh));
            ASSERT_TRUE(QFile::remove(plain));
            ASSERT_TRUE(QFile::rename(fresh, plain));
            QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QProcess* second = Start(plain);
        ASSERT_TRUE(second->waitForFinished(testsupport::kHungMs));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(first->state(), QProcess::Running);
        first->kill();
        first->waitForFinished(testsupport::kHungMs);
    }
}

// The first copy's main window as the first copy lists it over its socket: -1 while there is
// none, else whether it shows. A copy that has started lists windows: an empty list is an answer
// that did not come in time, and the question is asked again.
int MainWindowShown()
{
    QList<platform::TopWindow> windows;
    testsupport::WaitUntil([&] {
        windows = platform::RequestRunningWindows(shell::kMutexName, 5000);
        return !windows.isEmpty();
    });
    for (const platform::TopWindow& w : windows)
        if (w.Title == shell::kMainCaption)
            return w.Visible ? 1 : 0;
    return -1;
}

TEST_F(TwoCopies, AHiddenStartSleepsUntilASecondStartWakesIt)
{
    QProcess* first = Start(plain, {"/S"});
    // Asleep: the window exists and is hidden once the start has finished (its last step puts
    // the program to sleep).
    ASSERT_TRUE(testsupport::WaitForFinishedStart(*first, home + "/config"));
    ASSERT_TRUE(testsupport::WaitWhileRunning(*first, [] { return MainWindowShown() == 0; }));
    QProcess* second = Start(plain);
    ASSERT_TRUE(second->waitForFinished(testsupport::kHungMs));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(MainWindowShown(), 1);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(TwoCopies, MarkerFileLetsTheSecondCopyRunOnWithoutTheLock)
{
    Start(plain);
    ASSERT_TRUE(WaitUntilStarted());
    // The marked copy keeps its values in a home of its own, so that its finished start shows
    // there; it shares the runtime folder, and with it the first copy's lock.
    const QString own = base + "/marked-home";
    for (const char* sub : {"/data", "/config", "/Documents"})
        QDir().mkpath(own + sub);
    testsupport::HearSpeechService(own, own + "/config");
    testsupport::SeedEarlierStart(own);
    QProcess* full = Start(marked, {}, own);
    // A full second instance: it runs its start to the end instead of ending.
    ASSERT_TRUE(testsupport::WaitForFinishedStart(*full, own + "/config"));
    QProcess* third = Start(plain);
    ASSERT_TRUE(third->waitForFinished(testsupport::kHungMs)); // the lock is still the first copy's
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_EQ(full->state(), QProcess::Running);
}

TEST_F(TwoCopies, LockIsFreeOnceTheFirstCopyIsKilled)
{
    struct Row { const char* name; bool waitForStart; };
    const Row rows[] = {{"killed after start-up", true}, {"killed during start-up", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QProcess* first = Start(plain);
        if (r.waitForStart) {
            ASSERT_TRUE(WaitUntilStarted());
        }
        ::kill(pid_t(first->processId()), SIGKILL);
        first->waitForFinished(testsupport::kHungMs);
        QProcess* next = Start(plain);
        // It took the lock and answers as the first copy. After a kill that came once start-up had
        // finished, it then asks about the abnormal end, so it may still be starting.
        EXPECT_FALSE(WaitForAnswer().isEmpty());
        EXPECT_EQ(next->state(), QProcess::Running);
        next->kill();
        next->waitForFinished(testsupport::kHungMs);
    }
}

// A copy killed while it wrote the store leaves the store whole but its temporary file behind. The
// next copy to take the lock clears those, and only those: a person's own files beside the store
// (any name a person could have picked), and any of ours written after the lock was taken (a write
// under way), stay.
TEST_F(TwoCopies, TheLockHolderClearsTemporaryStoreFilesLeftByAKilledCopy)
{
    const QString folder = home + "/config/Pellmoor Games";
    QDir().mkpath(folder);
    const QDateTime now = QDateTime::currentDateTime();
    struct Row { const char* name; qint64 ageSecs; bool goes; };
    const Row rows[] = {
        {"registry.ini.corvane-write-aB3xYz", 3600, true},
        {"registry.ini.corvane-write-000000", 1, true},
        {"registry.ini.corvane-write-QwErTy", -3600, false}, // changed after the lock was taken
        {"registry.ini.backup", 3600, false},
        {"registry.ini.before", 3600, false},
        {"registry.ini.aB3xYz", 3600, false},
        {"registry.ini.bak", 3600, false},
        {"registry.ini.corvane-write-aB3xY", 3600, false},
        {"registry.ini.corvane-write-aB3xYz7", 3600, false},
        {"registry.ini.corvane-write-aB-xYz", 3600, false},
        {"scores.ini.corvane-write-aB3xYz", 3600, false},
    };
    for (const Row& r : rows) {
        QFile f(folder + "/" + r.name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[HKEY_CURRENT_USER]\n");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(now.addSecs(-r.ageSecs), QFileDevice::FileModificationTime));
        f.close();
    }
    QProcess* copy = Start(plain);
    ASSERT_TRUE(WaitUntilStarted());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(QFileInfo::exists(folder + "/" + r.name), !r.goes);
    }
    EXPECT_TRUE(QFileInfo::exists(folder + "/registry.ini"));
    copy->kill();
    copy->waitForFinished(testsupport::kHungMs);
}

TEST_F(TwoCopies, StartsOverALockNotHeldByALiveCopy)
{
    QProcess ended;
    ended.start("/bin/true", {});
    ASSERT_TRUE(ended.waitForStarted(testsupport::kHungMs));
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(testsupport::kHungMs));
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    struct Row { const char* name; QByteArray contents; };
    const Row rows[] = {
        {"empty, as a power cut leaves it", QByteArray()},
        {"garbage", QByteArray("\x01\xfe#!?\nnot a lock\n")},
        {"naming a pid that is not alive", QByteArray::number(deadPid) + "\ncorvane\n" + host + "\n"},
        // The test itself is alive and is not the program.
        {"naming a live pid that is another program",
         QByteArray::number(QCoreApplication::applicationPid()) + "\ncorvane\n" + host + "\n"},
        {"written before the system last started, its pid now another program's",
         QByteArray::number(QCoreApplication::applicationPid()) + "\ncorvane\n" + host + "\n"
             + QSysInfo::machineUniqueId() + "\n" + "00000000-0000-4000-8000-000000000000\n"},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        UseFreshHome("/home-" + QString::number(n++));
        QFile lock(home + "/runtime/" + shell::kMutexName + ".lock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(r.contents);
        lock.close();
        QProcess* copy = Start(plain);
        EXPECT_TRUE(WaitUntilStarted());
        EXPECT_EQ(copy->state(), QProcess::Running);
        // The copy it started holds the lock now: a second one wakes it and ends.
        QProcess* second = Start(plain);
        ASSERT_TRUE(second->waitForFinished(testsupport::kHungMs));
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(copy->state(), QProcess::Running);
        copy->kill();
        copy->waitForFinished(testsupport::kHungMs);
    }
}

// Runs `body` in a private runtime folder, noting the text of each of the program's own boxes.
QStringList BoxTextsWithRuntime(const QString& runtime, const std::function<void()>& body)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    QStringList texts;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                texts << box->Label1[0]->text();
                box->Command1[0]->click();
                return true;
            }
            return false;
        },
        body);
    qputenv("XDG_RUNTIME_DIR", saved);
    return texts;
}

TEST_F(ProgramTest, WithoutAnyLockTheProgramSaysSoAndRuns)
{
    struct Row { const char* name; std::function<void(const QString&)> block; };
    const Row rows[] = {
        {"a folder in the lock's place", [](const QString& lock) { QDir().mkpath(lock); }},
        {"a link to nowhere in the lock's place",
         [](const QString& lock) { QFile::link(lock + ".gone/nothing", lock); }},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString runtime = testsupport::TempHome() + "/blocked-runtime-" + QString::number(n++);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        r.block(runtime + "/" + shell::kMutexName + ".lock");
        bool running = true;
        const QStringList texts = BoxTextsWithRuntime(runtime, [&] { running = shell::AppAlreadyRunning(); });
        EXPECT_FALSE(running);
        EXPECT_FALSE(platform::HoldsInstanceLock());
        EXPECT_EQ(texts, QStringList({"Corvane Duel could not check whether another copy of it is already "
                                      "running.\n\nIf another copy is open, the two may overwrite each "
                                      "other's settings and scores."}));
        platform::ReleaseInstanceLock();
        QDir(runtime).removeRecursively();
    }
}

// A runtime folder where nothing can be made (a read-only mount, so root is stopped too): the
// program says it cannot check for another copy and runs.
TEST_F(ProgramTest, AReadOnlyRuntimeFolderIsToldOfAndTheProgramRuns)
{
    const QString runtime = testsupport::TempHome() + "/read-only-runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    bool running = true;
    QStringList texts;
    {
        testsupport::ReadOnlyPath guard(runtime);
        ASSERT_TRUE(guard.Ok()) << guard.Why().toStdString();
        texts = BoxTextsWithRuntime(runtime, [&] { running = shell::AppAlreadyRunning(); });
    }
    EXPECT_FALSE(running);
    EXPECT_FALSE(platform::HoldsInstanceLock());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith("Corvane Duel could not check whether another copy of it is already running."));
    platform::ReleaseInstanceLock();
    QDir(runtime).removeRecursively();
}

TEST_F(ProgramTest, FoldersFollowThePerUserLayout)
{
    const QString home = testsupport::TempHome();
    EXPECT_EQ(shell::App.MakerFolder, home + "/data/Pellmoor Games");
    EXPECT_EQ(shell::App.DataFolder, home + "/Documents/Pellmoor Games/Corvane Duel");
    for (const QString& f : {shell::App.MakerFolder + "/Turn Data", shell::App.MakerFolder + "/Downloads",
                             shell::App.DataFolder})
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
    // A data folder named unusably (relative, or not at all) means the usual one in the home folder.
    const QByteArray named = qgetenv("XDG_DATA_HOME");
    auto restore = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", named);
        QDir(home + "/.local").removeRecursively();
        shell::SetFileLocations();
    });
    for (const char* value : {"data", ""}) {
        SCOPED_TRACE(value);
        qputenv("XDG_DATA_HOME", value);
        shell::SetFileLocations();
        EXPECT_EQ(shell::App.MakerFolder, home + "/.local/share/Pellmoor Games");
        EXPECT_TRUE(QFileInfo(shell::App.MakerFolder + "/Turn Data").isDir());
    }
}

// The game's documents go into the documents folder that the person's desktop names, wherever
// it is; with none named, into Documents in the home folder.
TEST_F(ProgramTest, TheDataFolderIsInTheDocumentsFolderThePersonsDesktopNames)
{
    const QString home = testsupport::TempHome();
    const QString dirs = home + "/config/user-dirs.dirs";
    struct Row {
        const char* name;
        QByteArray named;  // the line of user-dirs.dirs, none when empty
        QString folder;
    };
    const Row rows[] = {
        {"a folder of the person's choice", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", home + "/Papers/Pellmoor Games/Corvane Duel"},
        {"none named", "", home + "/Documents/Pellmoor Games/Corvane Duel"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QFile::remove(dirs);
        if (!r.named.isEmpty())
            testsupport::WriteAll(dirs, r.named);
        shell::SetFileLocations();
        EXPECT_EQ(shell::App.DataFolder, r.folder);
        EXPECT_TRUE(QFileInfo(r.folder).isDir());
    }
    QFile::remove(dirs);
    QDir(home + "/Papers").removeRecursively();
    shell::SetFileLocations();
}

TEST_F(ProgramTest, FolderSetupRemovesTheTransferFileAndSurvivesAFileInTheWay)
{
    QFile xfer(shell::App.MakerFolder + "/xferpend.cv");
    ASSERT_TRUE(xfer.open(QIODevice::WriteOnly));
    xfer.close();
    QDir(shell::App.MakerFolder + "/Downloads").removeRecursively();
    QFile blocker(shell::App.MakerFolder + "/Downloads");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    shell::SetFileLocations();
    EXPECT_FALSE(QFile::exists(xfer.fileName()));
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile()); // left as it was, nothing lost
    EXPECT_EQ(shell::App.ErrorReportState, 0);
    QFile::remove(blocker.fileName());
}

// The lock and the wake socket live in a folder only this user may enter: a runtime folder that
// others may enter, or that is no folder at all, is passed over for a private one.
TEST_F(ProgramTest, RuntimeFolderIsPrivate)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    struct Row {
        const char* name;
        bool folder;
        QFile::Permissions permissions;
        bool used;
    };
    const Row rows[] = {
        {"a private folder of the user's own", true, owner, true},
        {"open to the group and others", true, owner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther, false},
        {"writable by everyone", true, owner | others, false},
        {"a file of the user's own", false, QFile::ReadOwner | QFile::WriteOwner, false},
    };
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString given = testsupport::TempHome() + "/runtime-given-" + QString::number(n++);
        if (r.folder)
            QDir().mkpath(given);
        else
            testsupport::WriteAll(given, "x");
        QFile::setPermissions(given, r.permissions);
        qputenv("XDG_RUNTIME_DIR", given.toLocal8Bit());
        const QString runtime = platform::RuntimeFolder();
        EXPECT_EQ(runtime == given, r.used) << runtime.toStdString();
        const QFileInfo info(runtime);
        EXPECT_TRUE(info.isDir());
        EXPECT_EQ(info.permissions() & others, QFile::Permissions());
    }
    qputenv("XDG_RUNTIME_DIR", saved);
}

// The listener lets go of a hung-up asker's connection by deleting it later; a watch on those
// deletions tells when the asker is gone.
class AskerGone : public QObject {
public:
    int gone = 0;
    std::function<void()> onGone;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::DeferredDelete && qobject_cast<QLocalSocket*>(watched)) {
            ++gone;
            if (onGone)
                onGone();
        }
        return false;
    }
};

// Showing the woken window runs events; an asker that has hung up by then is let go, and the
// listener goes on answering.
TEST_F(ProgramTest, AWakeAskerThatHangsUpWhileTheWindowShowsIsLetGo)
{
    AskerGone watch;
    qApp->installEventFilter(&watch);
    int wakes = 0;
    int goneWhileShowing = 0;
    ASSERT_TRUE(platform::ListenForWake("wake-hangup", [&] {
        ++wakes;
        // The window shows, running events, until the asker that hung up is gone (only a hung
        // test reaches the limit).
        QEventLoop showing;
        watch.onGone = [&] { showing.quit(); };
        QTimer::singleShot(testsupport::kHungMs, &showing, &QEventLoop::quit);
        if (watch.gone == 0)
            showing.exec();
        watch.onGone = nullptr;
        goneWhileShowing = watch.gone;
        return true;
    }));
    const QString path = platform::RuntimeFolder() + "/wake-hangup.sock";
    {
        QLocalSocket asker;
        asker.connectToServer(path);
        ASSERT_TRUE(asker.waitForConnected(testsupport::kHungMs));
        asker.write(platform::kWakeRequest);
        asker.flush();
        asker.abort();
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return wakes == 1; }));
    EXPECT_EQ(goneWhileShowing, 1) << "the hung-up asker was not let go while the window showed";
    QLocalSocket next;
    next.connectToServer(path);
    ASSERT_TRUE(next.waitForConnected(testsupport::kHungMs));
    next.write(platform::kWakeRequest);
    next.flush();
    QByteArray answer;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        answer += next.readAll();
        return answer.contains('\n');
    }));
    EXPECT_EQ(answer, QByteArray(platform::kWakeDone));
    EXPECT_EQ(wakes, 2);
    platform::StopListening();
    qApp->removeEventFilter(&watch);
}

// What an asker gets over the wake socket: each request of a whole line answered once and the
// connection closed, a request that comes in parts answered when its line is whole, and anything
// else, or a talker that never ends its line, turned away without an answer.
TEST_F(ProgramTest, TheWakeListenerAnswersWholeRequestsAndTurnsAwayEverythingElse)
{
    bool ready = true;
    int wakes = 0;
    ASSERT_TRUE(platform::ListenForWake("wake-talk", [&] {
        ++wakes;
        return ready;
    }));
    const QString path = platform::RuntimeFolder() + "/wake-talk.sock";
    QWidget shown;
    shown.setWindowTitle("Score\tsheet");
    shown.show();
    const qint32 shownHandle = platform::OwnWindowHandle(shown.windowHandle());
    // Everything the listener says to one asker until it closes the connection.
    auto ask = [&](const QList<QByteArray>& parts) {
        QLocalSocket asker;
        asker.connectToServer(path);
        EXPECT_TRUE(asker.waitForConnected(testsupport::kHungMs));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            asker.write(parts[i]);
            asker.flush();
            if (i + 1 < parts.size()) {
                // A second asker answered in full: by then the listener has read what came first.
                QLocalSocket other;
                other.connectToServer(path);
                EXPECT_TRUE(other.waitForConnected(testsupport::kHungMs));
                other.write(platform::kWindowsRequest);
                other.flush();
                EXPECT_TRUE(testsupport::PumpUntil([&] {
                    other.readAll();
                    return other.state() == QLocalSocket::UnconnectedState;
                }));
            }
        }
        QByteArray answer;
        EXPECT_TRUE(testsupport::PumpUntil([&] {
            answer += asker.readAll();
            return asker.state() == QLocalSocket::UnconnectedState;
        }));
        return answer + asker.readAll();
    };
    struct Row {
        const char* name;
        QList<QByteArray> parts;
        bool ready;
        QByteArray answer;
        int wakes;
    };
    const Row rows[] = {
        {"the wake request", {platform::kWakeRequest}, true, platform::kWakeDone, 1},
        {"the wake request while the window cannot show yet", {platform::kWakeRequest}, false, platform::kWakeNotReady, 1},
        {"the wake request in two parts", {"CORVANE-", "WAKE\n"}, true, platform::kWakeDone, 1},
        {"a line the listener does not know", {"CORVANE-HELLO\n"}, true, "", 0},
        {"more than a request's length with no line end", {QByteArray(65, 'x')}, true, "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ready = r.ready;
        wakes = 0;
        EXPECT_EQ(ask(r.parts), r.answer);
        EXPECT_EQ(wakes, r.wakes);
    }
    // The windows request is answered with the program's own windows, tabs in a title made blanks.
    const QByteArray list = ask({platform::kWindowsRequest});
    EXPECT_TRUE(list.endsWith("\n\n")) << list.toStdString();
    const QList<platform::TopWindow> windows = platform::ParseWindowList(list);
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [&](const platform::TopWindow& w) { return w.Handle == shownHandle; });
    ASSERT_NE(it, windows.end()) << list.toStdString();
    EXPECT_EQ(it->Title, "Score sheet");
    EXPECT_TRUE(it->Visible);
    platform::StopListening();
}

} // namespace

#include "window/mainform.h"

namespace {

using testsupport::ProgramTest;

TEST_F(ProgramTest, WakeRaisesTheWindowOnlyOnceStartUpHasFinished)
{
    EXPECT_FALSE(window::WakeMain()); // no window yet
    window::MainForm main;
    shell::App.RunState = 1;
    EXPECT_FALSE(window::WakeMain());
    EXPECT_FALSE(main.isVisible());
    shell::App.RunState = 2;
    EXPECT_TRUE(window::WakeMain());
    EXPECT_TRUE(main.isVisible());
}

} // namespace
