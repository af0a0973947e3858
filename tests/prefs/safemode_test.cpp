/*
 * Drives the start-up check, safe mode, the "-PreSafe" backup, the automatic save and the registry
 * export, and judges them by what ends up in the registry store and on disk. An Answer is handed
 * to the modal driver by reference, presses buttons while the code under test sits in its message
 * boxes, and keeps what they showed for the test to compare. A simulated run goes through
 * CheckSafeMode, then the player name, then Read, since Read depends on the results of the first
 * two. Tests that need a full disk or a file size limit do that part in a child process.
 */
#include "commands/state.h"
#include "prefs/neighbours.h"
#include "prefs/options.h"
#include "prefs/safemode.h"
#include "prefs/store.h"
#include "shell/end.h"
#include "shell/error.h"
#include "shell/neighbours.h"
#include "shell/message.h"
#include "tests/prefs/prefs_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace prefstest;
using namespace prefs;
using testsupport::WithModalDriver;

// Answers each of the program's message boxes with the button of the given caption, noting what it showed.
struct Answer {
    // Captions are taken off the front as boxes appear; once the list is empty, the first visible
    // button of a box is pressed.
    QStringList press; // one caption per box, in order
    // This list and the two below grow together, so the same index in each describes the same box.
    QStringList captions = {};
    QStringList texts = {};
    QStringList buttons = {};
    // Returns true once a button was pressed, and false for a widget of another kind or a box with
    // no visible button of the wanted caption.
    bool operator()(QWidget* w)
    {
        auto* box = qobject_cast<shell::Dialog*>(w);
        if (!box)
            return false;
        // Boxes of other services (a missing picture, say) are not the ones under test.
        const QString title = box->windowTitle();
        // Boxes with other titles get their default button and are not noted, so the number of
        // captions counts just the boxes under test.
        if (!title.startsWith("Corvane Duel - ") && title != "Preference Backup")
            return PressDefault(w);
        // The box is noted before the click, because a click may close it and isVisible would then
        // answer differently.
        captions << box->windowTitle();
        texts << box->Label1[0]->text() + (box->Label1[1]->isVisible() ? box->Label1[1]->text() : QString());
        QStringList shown;
        for (QPushButton* b : box->Command1)
            if (b->isVisible())
                shown << b->text();
        // Hidden buttons are left out, so three visible ones give "Quit|Safe|Normal".
        buttons << shown.join('|');
        const QString want = press.isEmpty() ? QString() : press.takeFirst();
        for (QPushButton* b : box->Command1) {
            if (b->isVisible() && (b->text() == want || want.isEmpty())) {
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }
};

// Reads the stored mark of how the last run ended: "0" while a run is under way or after it died,
// "-1" after a clean end. "<absent>" tells a missing mark from an empty one.
QString LastExit()
{
    return platform::RegGetValue(ProductKey(), kLastExitOK).value_or("<absent>");
}

class SafeModeTest : public PrefsTest {
protected:
    void Check(Answer& answer)
    {
        // std::ref lets the driver fill the caller's Answer; a copy would leave the test's lists
        // empty.
        WithModalDriver(std::ref(answer), [] { CheckSafeMode(); });
    }
    // A run of the program: start checks, player chosen, preferences read.
    void StartRun(Answer& answer, const QString& player = "Ann")
    {
        // The order matters: the check settles Prefs.SafeMode, which Read acts on, and Read takes
        // its values from the section named by Prefs.PlayerName.
        NewRun();
        Check(answer);
        Prefs.PlayerName = player;
        Read();
    }
};

// A missing mark counts as a first start, not as a crash. The check then writes 0, which stays
// behind if this run dies.
TEST_F(SafeModeTest, AFirstStartAsksNothingAndMarksTheRun)
{
    Answer answer;
    Check(answer);
    EXPECT_TRUE(answer.captions.isEmpty());
    EXPECT_EQ(LastExit(), "0");
    EXPECT_EQ(Prefs.SafeMode, 0);
}

TEST_F(SafeModeTest, AfterACrashTheQuestionOffersQuitSafeAndNormal)
{
    IniWrite(kProduct, kLastExitOK, 0, 99);
    Answer answer{{"Normal"}};
    Check(answer);
    ASSERT_EQ(answer.captions, QStringList({"Corvane Duel - Abnormal Termination Detected"}));
    EXPECT_EQ(answer.buttons.first(), "Quit|Safe|Normal");
    const QString text = answer.texts.first();
    EXPECT_TRUE(text.startsWith("The previous run of Corvane Duel did not exit normally.\n\n"
                                "If you are reasonable sure that this was due to a problem with Corvane Duel:\n"
                                "           Select \"Safe\" to proceed with \"Safe Mode\" preferences\n\n"));
    EXPECT_TRUE(text.endsWith("you may select \"Reset\" in the\r\nPreferences menu to return to the initial default preferences."));
    EXPECT_FALSE(text.contains("plgdump.txt"));
    EXPECT_EQ(Prefs.SafeMode, 0);
    // Choosing "Normal" marks the new run as well, so a crash in it would bring the question up
    // again.
    EXPECT_EQ(LastExit(), "0");
}

TEST_F(SafeModeTest, TheSplashClosesBeforeTheQuestion)
{
    IniWrite(kProduct, kLastExitOK, 0, 99);
    Answer answer{{"Normal"}};
    // Starting at -1 tells a splash that was not closed at all from one closed while no box had
    // yet been noted, which gives 0; closing it after the question would give 1.
    int boxesBeforeClose = -1;
    prefs::Neighbours.CloseSplash = [&] { boxesBeforeClose = int(answer.captions.size()); };
    Check(answer);
    // The callback refers to locals of this test, so it must be gone before they are.
    prefs::Neighbours.CloseSplash = nullptr;
    EXPECT_EQ(boxesBeforeClose, 0);
    EXPECT_EQ(answer.captions.size(), 1);
}

TEST_F(SafeModeTest, TheDumpIsNamedOnlyWhenTheWindowWasClosedFromOutsideAndTheDumpIsThere)
{
    const QString dump = shell::App.DataFolder + "/plgdump.txt";
    struct Row { const char* mark; bool dumpPresent; bool named; };
    // Mark "1" stands for a window closed from outside, "0" for a run that simply died. The dump
    // is named for the pair of "1" and a file that exists; each of the other rows breaks one half
    // of that.
    const Row rows[] = {{"1", true, true}, {"1", false, false}, {"0", true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.mark) + (r.dumpPresent ? " with dump" : " without dump"));
        // The first row leaves a dump behind, which would spoil the second one.
        QFile::remove(dump);
        if (r.dumpPresent)
            WriteFile(dump);
        platform::RegSetValue(ProductKey(), kLastExitOK, r.mark);
        Answer answer{{"Normal"}};
        Check(answer);
        ASSERT_EQ(answer.texts.size(), 1);
        EXPECT_EQ(answer.texts.first().contains("           (If you email Pellmoor Games regarding this, \n"
                                                "             please attach file " + dump + ")\n"), r.named);
    }
}

TEST_F(SafeModeTest, SafeSetsSafeModeAndExplainsHowToGetBack)
{
    IniWrite(kProduct, kLastExitOK, 0, 99);
    Answer answer{{"Safe", "OK"}};
    Check(answer);
    // Flags here hold -1 for true and 0 for false.
    EXPECT_EQ(Prefs.SafeMode, -1);
    ASSERT_EQ(answer.captions.size(), 2);
    EXPECT_EQ(answer.captions[1], "Corvane Duel - Safe Mode");
    EXPECT_TRUE(answer.texts[1].startsWith("You are running in Safe Mode.\r\n\r\nIf all seems well"));
    EXPECT_TRUE(answer.texts[1].contains("during your next normal session.  (When you exit your next\r\n"));
}

TEST_F(SafeModeTest, QuitEndsAtOnceAndTheNextStartAsksAgain)
{
    // In this style the child starts the test program afresh and runs this test up to the
    // statement, so the mark below is set there too. Exit code 0 can then come from the "Quit"
    // path, while a check that returns ends in code 3.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    IniWrite(kProduct, kLastExitOK, 0, 99);
    EXPECT_EXIT(
        {
            Answer answer{{"Quit"}};
            WithModalDriver(std::ref(answer), [] { CheckSafeMode(); });
            std::exit(3); // reached only if the start went on and marked the run
        },
        testing::ExitedWithCode(0), "");
}

// Plays four runs over one store: a clean one that makes the backup, one that dies, a safe one,
// and a normal one that restores. Each relies on the mark and sections left by those before it.
TEST_F(SafeModeTest, ASafeRunForcesTheSafeSettingsAndKeepsTheBackup)
{
    // A normal run with the person's own preferences, ended cleanly.
    Answer first;
    StartRun(first);
    Prefs.EnableToolbar = -1;
    Prefs.TableEffect = -1;
    Prefs.SpeechRecBeta = -1;
    Prefs.SoundEnabled = -1;
    Prefs.AnimationRate = 6;
    Prefs.CardPicture = 3;
    SaveOptions();
    shell::EndProgram();
    IniWrite(kProduct, kLastExitOK, -1, 99);
    // 0 means that a backup exists but no safe run has yet taken the place of the player's
    // settings.
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann-PreSafe"), kPreSafeActive).value_or(""), "0");

    // The next run dies without reaching its end.
    Answer second;
    // The start check sets the mark to 0 and nothing here sets it back, which is just what a crash
    // leaves.
    StartRun(second);
    EXPECT_TRUE(second.captions.isEmpty());

    // So the one after asks, and the person picks Safe.
    Answer third{{"Safe", "OK"}};
    StartRun(third);
    EXPECT_EQ(Prefs.SafeMode, -1);
    EXPECT_EQ(Prefs.EnableToolbar, 0);
    EXPECT_EQ(Prefs.TableEffect, 0);
    EXPECT_EQ(Prefs.MatEffect, 0);
    EXPECT_EQ(Prefs.SpeechRecBeta, 0);
    EXPECT_EQ(Prefs.SoundEnabled, 0);
    EXPECT_EQ(Prefs.MusicOn, 0);
    EXPECT_EQ(Prefs.CardPicture, 1);
    EXPECT_EQ(Prefs.CustomCardFile, shell::App.ProgramFolder + "/CardBack/[none]");
    EXPECT_EQ(Prefs.AnimationRate, 6); // what safe mode does not touch stays
    EXPECT_TRUE(commands::Menus.MenuItems.menusaferestore);
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann-PreSafe"), kPreSafeActive).value_or(""), "1");
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "EnableToolbar").value_or(""), "0"); // saved as the player's own
    shell::EndProgram(); // no backup in safe mode
    IniWrite(kProduct, kLastExitOK, -1, 99);
    // The toolbar's default is on, and a default is kept as an absent value. Had the safe run been
    // backed up, "0" would stand here, as it does in the player's own section.
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann-PreSafe"), "EnableToolbar"), std::nullopt); // still the old backup
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann-PreSafe"), kPreSafeActive).value_or(""), "1");

    // A normal run offers the restore; the restore brings the earlier preferences back.
    Answer fourth;
    StartRun(fourth);
    EXPECT_EQ(Prefs.SafeMode, 0);
    EXPECT_TRUE(commands::Menus.MenuItems.menusaferestore);
    // The safe values were saved as the player's own, so a normal run still starts with them until
    // the restore.
    EXPECT_EQ(Prefs.EnableToolbar, 0);
    const QString own = Prefs.PlayerName;
    // The restore, step by step: the player's section with the safe values goes, Read loads the
    // backup under its suffixed name, and the active flag is cleared while that name is still set.
    // The player's name must be back before SaveOptions, or the values would be saved into the
    // backup section.
    IniDelete(own);
    Prefs.PrefsReloading = -1;
    Prefs.PlayerName = own + kPreSafeSuffix;
    Read();
    IniWrite(Prefs.PlayerName, kPreSafeActive, 0, -999);
    Prefs.PlayerName = own;
    SaveOptions();
    Prefs.PrefsReloading = 0;
    EXPECT_EQ(Prefs.EnableToolbar, -1);
    EXPECT_EQ(Prefs.TableEffect, -1);
    EXPECT_EQ(Prefs.CardPicture, 3);
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "EnableToolbar"), std::nullopt); // back to the default: true
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann"), "CardPicture").value_or(""), "3");
}

// A safe run whose reading breaks off part-way writes nothing into the player's own section: the
// half-read set is never saved over the person's values, and the automatic save is not held off.
TEST_F(SafeModeTest, AReadingThatBreaksOffSavesNothingOverThePlayersValues)
{
    const QString key = PlayerKey("Ann");
    platform::RegSetValue(key, "AnimationRate", "6");
    Prefs.SafeMode = -1;
    Prefs.PlayerName = "Ann";
    // Read calls this hook on its way, so raising here breaks the reading off at that point.
    prefs::Neighbours.CheckGameMenu = [] { CV_RAISE(shell::kErrInternal, "menu failed"); };
    auto reset = qScopeGuard([] { prefs::Neighbours.CheckGameMenu = nullptr; });
    // The error is expected, so the reporter is taken out for this one call and put back straight
    // after.
    const auto reporter = shell::Neighbours.ReportError;
    shell::Neighbours.ReportError = nullptr;
    Read();
    shell::Neighbours.ReportError = reporter;
    EXPECT_EQ(Prefs.HoldWindowSize, 0);
    EXPECT_EQ(platform::RegGetValue(key, "AnimationRate").value_or(""), "6");
    // Safe mode forces the toolbar off, which would be stored as "0"; an absent value shows that
    // the forced set was not saved.
    EXPECT_EQ(platform::RegGetValue(key, "EnableToolbar"), std::nullopt);
    EXPECT_EQ(platform::RegGetValue(key, "CardPicture"), std::nullopt);
    EXPECT_EQ(platform::RegGetValue(key, "SoundEnabled"), std::nullopt);
}

TEST_F(SafeModeTest, BackupCopiesTheWholeSetIntoTheBackupSection)
{
    Prefs.PlayerName = "Ann";
    Prefs.AnimationRate = 7;
    Prefs.AutoResume = 0;
    BackupPrefs();
    // The backup is written under the suffixed name, but the current player must come out
    // unchanged.
    EXPECT_EQ(Prefs.PlayerName, "Ann");
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann-PreSafe"), "AnimationRate").value_or(""), "7");
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann-PreSafe"), kPreSafeActive).value_or(""), "0");
    // This option belongs to the product key shared by the players, so it does not go into the
    // backup section.
    EXPECT_EQ(platform::RegGetValue(ProductKey(), "AutoResume").value_or(""), "0");
    EXPECT_FALSE(platform::RegKeyExists(PlayerKey("Ann")));
    // A second ending call, with the finishing marker set, backs nothing up.
    Prefs.PlayerName = kFinishingMarker;
    // A value other than the 7 already backed up, so a second backup would show.
    Prefs.AnimationRate = 3;
    BackupPrefs();
    EXPECT_EQ(platform::RegGetValue(PlayerKey("Ann-PreSafe"), "AnimationRate").value_or(""), "7");
    EXPECT_FALSE(platform::RegKeyExists(PlayerKey(QString(kFinishingMarker) + kPreSafeSuffix)));
}

TEST_F(SafeModeTest, TheAutomaticSaveRunsOnlyWhenAskedForAndNotHeld)
{
    struct Row { qint16 autoSave; qint16 hold; bool saved; };
    const Row rows[] = {{-1, 0, true}, {0, 0, false}, {-1, -1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(QString("AutoSave %1 hold %2").arg(r.autoSave).arg(r.hold).toStdString());
        // Each row must start without the section, because its existence is the evidence that a
        // save took place.
        IniDelete("Ann");
        Prefs.PlayerName = "Ann";
        Prefs.AutoSave = r.autoSave;
        Prefs.HoldWindowSize = r.hold;
        CheckAutoSaveConfig();
        EXPECT_EQ(platform::RegKeyExists(PlayerKey("Ann")), r.saved);
    }
}

TEST_F(SafeModeTest, ExportWritesTheMakersValuesAsARegistryExport)
{
    // An empty section name puts the value directly under the maker's key, as the expected text
    // below shows.
    IniWrite("", "LastGameRun", 5, 0);
    IniWrite(kProduct, kLastExitOK, -1, 99);
    // Quotes and backslashes each gain a backslash in the export: \Great becomes \\Great.
    IniWriteString("Ann", "OnlineName", "Ann \"the\" \\Great", "");
    platform::RegSetValue("HKEY_CURRENT_USER\\Software\\Other Maker", "Secret", "x");
    Answer answer{{"OK"}};
    WithModalDriver(std::ref(answer), [] { ExportReg(4); });
    const QString file = shell::App.DataFolder + "/plgprefs.reg";
    const QString text = QString::fromUtf8(ReadAll(file));
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pellmoor Games]\r\n"
                                "\"LastGameRun\"=\"5\"\r\n"));
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel]\r\n\"LastExitOK\"=\"-1\"\r\n"));
    EXPECT_TRUE(text.contains("\"OnlineName\"=\"Ann \\\"the\\\" \\\\Great\"\r\n"));
    EXPECT_FALSE(text.contains("Other Maker"));
    ASSERT_EQ(answer.captions, QStringList({"Preference Backup"}));
    EXPECT_EQ(answer.texts.first(), "All Pellmoor Games preferences have been backed up to \r\n" + file + ".");

    Answer none;
    // With 1 the same content goes to another file and no box appears; 4 above reports its result
    // in one.
    WithModalDriver(std::ref(none), [] { ExportReg(1); });
    EXPECT_TRUE(none.captions.isEmpty());
    EXPECT_EQ(ReadAll(shell::App.DataFolder + "/corvdiag.tmp"), ReadAll(file));
}

TEST_F(SafeModeTest, AnExportThatCannotBeWrittenShowsNoSuccess)
{
    const QString file = shell::App.DataFolder + "/plgprefs.reg";
    QFile::remove(file);
    // A folder in the file's place makes the write fail even for root, whom file permissions would
    // not stop.
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file belongs
    Answer answer{{"OK"}};
    WithModalDriver(std::ref(answer), [] { ExportReg(4); });
    // No success is claimed: the one box says that the backup failed.
    ASSERT_EQ(answer.captions, QStringList({"Preference Backup"}));
    EXPECT_TRUE(answer.texts.first().startsWith("Your Pellmoor Games preferences could not be backed up to \r\n" + file));
    EXPECT_FALSE(answer.texts.first().contains("have been backed up"));
    EXPECT_EQ(shell::App.ErrorReportState, 0);
    EXPECT_TRUE(QFileInfo(file).isDir());
    QDir(file).removeRecursively();
}

// A backup that fails on a full disk keeps the earlier backup whole and says so; only where there
// was none does the failure line take its place. The disk is a tiny tmpfs over the data folder,
// mounted in a private mount namespace of a child process.
TEST_F(SafeModeTest, ABackupThatFailsOnAFullDiskKeepsTheEarlierOneAndSaysSo)
{
    // This value alone is 64 KiB, twice the 32k disk mounted below, so the export cannot fit.
    IniWriteString("Ann", "Long", QString(64 * 1024, 'x'), "");
    const QString file = shell::App.DataFolder + "/plgprefs.reg";
    const QByteArray earlier = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pellmoor Games]\r\n";
    constexpr int kNoSmallDisk = 3; // the child's code when it could not mount its small disk
    struct Row { const char* what; bool hasEarlier; QByteArray expected; };
    const Row rows[] = {
        {"an earlier backup", true, earlier},
        {"no earlier backup", false, "<Unable to capture registry information>\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The parent cannot see the child's small disk, so the child sends its findings through a
        // pipe.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            ::alarm(testsupport::kHungMs / 1000); // only a hung child runs into it
            const QByteArray folder = QFile::encodeName(shell::App.DataFolder);
            // The mounts are made private before the tmpfs goes on; otherwise it could spread to
            // the parent's namespace and cover the real data folder there. The mount disappears
            // with the child.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=32k") != 0)
                ::_exit(kNoSmallDisk);
            // The earlier backup has to be written after the mount, which hides whatever the
            // folder held before.
            if (r.hasEarlier) {
                QFile old(file);
                if (!old.open(QIODevice::WriteOnly) || old.write(earlier) != earlier.size())
                    ::_exit(6);
            }
            // Fill the disk, then free two pages: room for the failure line, not for the export.
            const QByteArray filler = folder + "/filler";
            const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT, 0600);
            const QByteArray block(4096, 'f');
            off_t size = 0;
            while (::write(fd, block.constData(), size_t(block.size())) == block.size())
                size += block.size();
            // A filler shorter than 8192 bytes could not give two pages of 4096 back, so the setup
            // counts as failed.
            if (size < 8192 || ::ftruncate(fd, size - 8192) != 0)
                ::_exit(4);
            ::close(fd);
            Answer answer{{"OK"}};
            WithModalDriver(std::ref(answer), [] { ExportReg(4); });
            // Four fields parted by zero bytes: the file's content, the captions, the texts and
            // the folder's file names.
            const QByteArray report = ReadAll(file) + '\0' + answer.captions.join('|').toUtf8() + '\0'
                + answer.texts.join('|').toUtf8() + '\0'
                + QDir(shell::App.DataFolder).entryList(QDir::Files).join('|').toUtf8();
            const ssize_t sent = ::write(pipeFds[1], report.constData(), size_t(report.size()));
            ::_exit(sent == report.size() ? 0 : 5);
        }
        ::close(pipeFds[1]);
        QByteArray report;
        char buf[4096];
        ssize_t n;
        // Read to the end before waiting: a child with more to send than the pipe holds would
        // block while the parent waited for it. The end comes once no write end is open, hence the
        // parent closes its own first.
        while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
            report.append(buf, n);
        ::close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // This code is looked at before the general check, so a machine that refuses the mount
        // skips the test instead of failing it.
        if (WEXITSTATUS(status) == kNoSmallDisk)
            GTEST_SKIP() << "a small full disk is a tmpfs mounted in a private mount namespace, which "
                            "needs root with the right to mount; this machine refused it";
        ASSERT_EQ(WEXITSTATUS(status), 0);
        const QList<QByteArray> parts = report.split('\0');
        ASSERT_EQ(parts.size(), 4);
        EXPECT_EQ(parts[0], r.expected);
        EXPECT_EQ(parts[1], "Preference Backup");
        EXPECT_TRUE(parts[2].startsWith("Your Pellmoor Games preferences could not be backed up to "));
        // Finding the filler in the list also proves that the child looked at the small disk.
        EXPECT_EQ(parts[3], "filler|plgprefs.reg") << "no temporary file is left";
    }
}

TEST_F(SafeModeTest, AnExportCutShortByAFullDiskIsMarkedAsFailed)
{
    // Enough room for the failure mark, not for the export.
    IniWriteString("Ann", "Long", QString(64 * 1024, 'x'), "");
    const QString file = shell::App.DataFolder + "/corvdiag.tmp";
    struct Row { const char* what; rlim_t limit; };
    // The failure line is 42 bytes long and fits both limits. The export does not: its long value
    // has 65536 characters, against a larger limit of 61440 bytes.
    const Row rows[] = {{"a few hundred bytes", 512}, {"most of the export", 60 * 1024}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Without this, the second row could pass on the failure line left by the first.
        QFile::remove(file);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(testsupport::kHungMs / 1000); // only a hung child runs into it
            // Ignoring the signal makes a write past the limit fail with an error; by default it
            // would end the child.
            std::signal(SIGXFSZ, SIG_IGN);
            // Both the soft and the hard limit are lowered, which an ordinary process cannot undo,
            // so this is done in a child and later tests keep their limits.
            const rlimit lim{r.limit, r.limit};
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
                ::_exit(3);
            // This kind of export shows no box, so no modal driver is needed.
            ExportReg(1);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(ReadAll(file), "<Unable to capture registry information>\r\n");
        // The trailing star also catches a temporary file named after the target.
        EXPECT_EQ(QDir(shell::App.DataFolder).entryList({"corvdiag.tmp*"}, QDir::Files), QStringList({"corvdiag.tmp"}));
    }
}

} // namespace
