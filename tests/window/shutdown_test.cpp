// The main window's close by each reason, its refusals, the command line, a start stage's
// warning, and the window parked off the screen. A close that goes ahead ends the process, so
// those cases run in a child process and the test reads what it left on disk.
#include "tests/support/fixture.h"
#include "tests/support/readonly.h"
#include "tests/support/home.h"
#include "tests/support/speechlines.h"
#include "tests/support/table.h"
#include "tests/support/wav.h"

#include "audio/state.h"
#include "commands/gamecmds.h"
#include "commands/menus.h"
#include "commands/state.h"
#include "game/siblings.h"
#include "game/state.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "prefs/safemode.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/lend.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/state.h"
#include "online/link.h"
#include "online/state.h"
#include "window/icons.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

using testsupport::ProgramTest;

class ShutDown : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The ends run with a main window: each child starts afresh rather than as a fork of a
        // process with threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        QFile::remove(platform::RegistryFile());
        platform::RegForgetCache();
        form = std::make_unique<window::MainForm>();
        prefs::Prefs.PlayerName = "Ann";
        window::Main.StartupDone = -1;
        dump = shell::App.DataFolder + "/plgdump.txt";
    }
    void TearDown() override
    {
        form.reset();
        QFile::remove(dump);
        QFile::remove(shell::App.DataFolder + "/ann.cvk");
    }
    // What a child left in the store.
    qint16 ExitMark()
    {
        platform::RegForgetCache();
        return prefs::IniReadInteger(prefs::kProduct, prefs::kLastExitOK, 999);
    }
    void Leave(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    std::unique_ptr<window::MainForm> form;
    QString dump;
};

TEST_F(ShutDown, EachCloseReasonLeavesItsMark)
{
    struct Row { const char* name; int mode; qint16 mark; bool dumpAfter; };
    const Row rows[] = {
        {"the person", window::kClosedByPerson, -1, false},
        {"the program itself", window::kClosedByProgram, -1, false},
        {"the end of the session", window::kClosedBySession, -1, false},
        {"a signal from outside", window::kClosedFromOutside, 1, true},
        {"the owner window", window::kClosedByOwner, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Leave(dump); // a dump of an earlier end
        prefs::IniWrite(prefs::kProduct, prefs::kLastExitOK, 0, 99);
        // Nobody is there to answer a box at such an end: any box is closed unanswered.
        EXPECT_EXIT(testsupport::WithModalDriver([](QWidget* w) { return w->close(); },
                                                 [&] { form->Form_QueryUnload(r.mode); }),
                    ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(ExitMark(), r.mark);
        EXPECT_EQ(QFile::exists(dump), r.dumpAfter);
        if (r.dumpAfter) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(dump).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            QFile f(dump);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The diagnostic report, written without asking anyone: the system, the screen, the fonts.
            const QByteArray held = f.readAll();
            EXPECT_TRUE(held.startsWith("Windows ")) << held.left(80).toStdString();
            EXPECT_TRUE(held.contains("\r\nResolution: "));
            EXPECT_TRUE(held.contains("\r\nMaster FontName: "));
        }
    }
}

// A close that switches to a sibling program greys the window while the sibling starts and the
// program ends: the person sees this window has let go.
class SiblingSwitchEnd : public testsupport::QuickTableTest {
protected:
    void SetUp() override
    {
        testsupport::QuickTableTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    // Puts a sibling program (Larkhill Cribbage, target 2) in the program folder that starts and
    // ends at once.
    void PlaceSibling()
    {
        const QString folder = testsupport::TempHome() + "/siblingfolder";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        shell::App.ProgramFolder = folder;
        QFile sibling(folder + "/" + game::kSiblingPrograms[2].ProgramFile);
        ASSERT_TRUE(sibling.open(QIODevice::WriteOnly));
        sibling.write("#!/bin/sh\nexit 0\n");
        sibling.close();
        sibling.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Runs an end that ends the process, answering its boxes with their first button, and says on
    // the error stream whether the table is grey or in colour once the program has begun to end.
    void EndTellingTheTable(const std::function<void()>& end)
    {
        bool told = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (told || !shell::App.ProgramEnding)
                return;
            told = true;
            const QImage cloth = form->Table->grab().toImage();
            int coloured = 0;
            for (int y = 0; y < cloth.height(); y += 4)
                for (int x = 0; x < cloth.width(); x += 4) {
                    const QColor c = cloth.pixelColor(x, y);
                    if (c.red() != c.green() || c.green() != c.blue())
                        ++coloured;
                }
            std::fprintf(stderr, "table %s\n", coloured == 0 ? "grey" : "in colour");
        });
        watch.start();
        testsupport::AnswerFirstButton(end);
    }
};

TEST_F(SiblingSwitchEnd, TheWindowIsGreyWhileTheSiblingStarts)
{
    PlaceSibling();
    platform::SetOtherWindowLister({});
    commands::Menus.SwitchTarget = 2;
    commands::Menus.SwitchPlayerName = "Ann";

    EXPECT_EXIT(EndTellingTheTable([&] { form->Form_QueryUnload(window::kClosedByPerson); }),
                ::testing::ExitedWithCode(0), "table grey");
}

// The end by the menus greys the window only while a sibling still has to start: one already open
// simply comes forward, and the tray's Terminate switches to nothing, so the table stays in colour
// to the last.
TEST_F(SiblingSwitchEnd, TheMenusEndGreysTheWindowOnlyForASiblingStillToStart)
{
    PlaceSibling();
    prefs::Prefs.ExitMode = 0; // Exit ends the program rather than sleeping
    const QList<platform::TopWindow> siblingOpen = {{7, "Larkhill Cribbage by Pellmoor Games", true}};
    struct Row { const char* name; QList<platform::TopWindow> others; std::function<void()> end; const char* seen; };
    const Row rows[] = {
        {"Switch To, the sibling still to start", {}, [] { commands::SiblingSwitch_Click(2); }, "table grey"},
        {"Switch To, the sibling already open", siblingOpen, [] { commands::SiblingSwitch_Click(2); }, "table in colour"},
        {"Terminate from the tray", {}, [] { commands::mPopExit_Click(); }, "table in colour"},
    };
    auto lister = qScopeGuard([] { platform::SetOtherWindowLister({}); });
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QList<platform::TopWindow> others = r.others;
        platform::SetOtherWindowLister([others] { return others; });
        EXPECT_EXIT(EndTellingTheTable(r.end), ::testing::ExitedWithCode(0), r.seen);
    }
}

// The person's close, with speech on, ends with the host's spoken goodbye (the goodbye sound is
// for those without speech). Each line is written out as it is handed to the voice, since the
// close ends the program.
TEST_F(ShutDown, ThePersonsCloseWithSpeechOnSaysGoodbye)
{
    prefs::Prefs.NoRUSure = -1;
    testsupport::SpeechOnWithTheWordLibrary();
    EXPECT_EXIT(
        {
            testsupport::SpeechLines* kept = nullptr;
            testsupport::SpeechLines lines([&] {
                if (kept)
                    std::fprintf(stderr, "said %s\n", qPrintable(kept->Said().constLast()));
            });
            kept = &lines;
            testsupport::AnswerFirstButton([&] { form->Form_QueryUnload(window::kClosedByPerson); });
        },
        ::testing::ExitedWithCode(0),
        "said 0:(Goodbye|Come back soon|Until next time|We're always open|See you again|Drop by any time)");
}

// Without speech the person's close plays the goodbye sound, then the exit sound, and the window
// goes on answering while each plays: the end waits for the sound at each pass of its events, not
// inside the player, so a long exit sound never freezes the window. Each sound heard is written
// out at the first pass that finds it playing, since the close ends the program.
TEST_F(ShutDown, ThePersonsCloseWithoutSpeechPlaysGoodbyeThenTheExitSoundWithTheWindowAnswering)
{
    // Sounds of their own, long enough that a pass of events finds each still playing.
    const QString goodbye = shell::App.DataFolder + "/goodbye-long.wav";
    const QString exit = shell::App.DataFolder + "/exit-long.wav";
    const auto quiet = [](int ms) { return std::vector<qint16>(size_t(platform::kRecognitionRate) * ms / 1000, 0); };
    ASSERT_TRUE(testsupport::WriteRecognitionWav(goodbye, quiet(1500)));
    ASSERT_TRUE(testsupport::WriteRecognitionWav(exit, quiet(2500)));
    prefs::Prefs.NoRUSure = -1;
    prefs::Prefs.SoundEnabled = -1;
    prefs::Prefs.SoundGoodbye = goodbye;
    prefs::Prefs.SoundExit = exit;
    shell::App.SoundAvailable = -1;
    audio::Audio.SpeechCurrent.Mode = 0;
    EXPECT_EXIT(
        {
            QString last;
            QTimer watch;
            watch.setInterval(0);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                const QString playing = platform::WaveFilePlaying();
                if (!playing.isEmpty() && playing != last)
                    std::fprintf(stderr, "heard %s\n", qPrintable(QFileInfo(playing).fileName()));
                last = playing;
            });
            watch.start();
            testsupport::AnswerFirstButton([&] { form->Form_QueryUnload(window::kClosedByPerson); });
        },
        ::testing::ExitedWithCode(0), "heard goodbye-long.wav\nheard exit-long.wav\n");
}

TEST_F(ShutDown, TheCloseIsRefusedWhileTheComputerPlaysTheGameEndsOrTheProgramEnds)
{
    struct Row { const char* name; int mode; std::function<void()> set; };
    const Row rows[] = {
        {"the computer to play, offline, the person's close", window::kClosedByPerson, [] { game::Deal.PlayStatus = 5; }},
        {"the computer to play, the program's close", window::kClosedByProgram, [] { game::Deal.PlayStatus = 5; }},
        {"the end-of-game box", window::kClosedFromOutside, [] { game::Deal.GameEndBoxShowing = -1; }},
        {"the program ending", window::kClosedBySession, [] { shell::App.ProgramEnding = -1; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::ResetProgramState();
        prefs::Prefs.PlayerName = "Ann";
        r.set();
        EXPECT_TRUE(form->Form_QueryUnload(r.mode));
        EXPECT_EQ(ExitMark(), 999) << "nothing written";
        EXPECT_EQ(shell::App.AccessClosed, 0);
    }
}

TEST_F(ShutDown, ClosingWhileTheProgramIsToSleepHidesTheWindowInstead)
{
    prefs::Prefs.ExitMode = 2; // background sleep: hidden on a desktop with or without a notification area
    prefs::Prefs.NoRUSure = -1;
    form->show();
    EXPECT_TRUE(form->Form_QueryUnload(window::kClosedByPerson));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(shell::App.AccessClosed, 0);
    // The end of the session does not ask to sleep: it ends.
    EXPECT_EXIT(form->Form_QueryUnload(window::kClosedBySession), ::testing::ExitedWithCode(0), "");
}

// A spell that plays in the person's place borrowed their game: a close, by the person or from
// outside, ends the program in the middle of the sequence, and the person finds their game as the
// spell parked it (AutoStep's from its hold file), no record of a lent game, and no section of the
// automatic player's name.
TEST_F(ShutDown, ACloseInsideASpellLeavesThePersonsParkedGame)
{
    struct Row {
        const char* what;
        qint16 mode;       // the spell
        int closedBy;
        const char* after; // what the game file holds
        const char* person = "Ann";
    };
    const Row rows[] = {
        {"the tutorial, the close box", strategy::kLentToTutorial, window::kClosedByPerson, "old"},
        {"AutoPlay, the close box", strategy::kLentToAutoPlay, window::kClosedByPerson, "old"},
        {"AutoStep, the close box", strategy::kLentToAutoStep, window::kClosedByPerson, "held"},
        {"the tutorial, a log-out", strategy::kLentToTutorial, window::kClosedBySession, "old"},
        {"AutoStep, a signal", strategy::kLentToAutoStep, window::kClosedFromOutside, "held"},
        // AutoPlay plays under the name of its skill level, which a person may have chosen too.
        {"AutoPlay at the skill level the person is named after", strategy::kLentToAutoPlay,
         window::kClosedByPerson, "old", "Master"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const QString game = shell::App.DataFolder + "/" + QString(r.person).toLower() + ".cvk";
        const QString hold = shell::App.MakerFolder + "/" + QString(r.person).toLower() + ".cvktmp";
        Leave(game);
        QFile::remove(hold);
        if (r.mode == strategy::kLentToAutoStep) {
            QFile f(hold);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("held");
        }
        prefs::Prefs.PlayerName = r.person;
        prefs::Prefs.AutoRestore = -1;
        game::Deal.DealPending = 0;
        auto& a = strategy::Auto;
        a = strategy::AutoState{};
        a.AutoPlayActive = -1;
        a.AutoPlayMode = r.mode == strategy::kLentToAutoPlay ? -1 : 0;
        a.TutorialActive = r.mode == strategy::kLentToTutorial ? -1 : 0;
        if (r.mode == strategy::kLentToAutoPlay) {
            a.SavedPlayerName = r.person;
            prefs::Prefs.PlayerName = "Master";
        }
        strategy::LendGame(r.mode);
        EXPECT_EXIT(form->Form_QueryUnload(r.closedBy), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(testsupport::ReadAll(game), r.after);
        EXPECT_EQ(ExitMark(), r.closedBy >= window::kClosedFromOutside ? 1 : -1);
        platform::RegForgetCache();
        EXPECT_EQ(prefs::RegistryRead(prefs::kProduct, strategy::kLentGameValue, "none"), "none");
        // The tutorial's options and the automatic player are no one's to save.
        if (r.mode != strategy::kLentToAutoStep) {
            EXPECT_FALSE(prefs::RegistryExists(QString(prefs::kProduct) + "\\Master"));
            EXPECT_FALSE(prefs::RegistryExists(QString(prefs::kProduct) + "\\" + r.person + "-PreSafe"));
        }
        a = strategy::AutoState{};
        QFile::remove(hold);
        QFile::remove(game);
    }
}

// The person's close with the scoreboard changed since it was saved asks whether to keep it:
// "Yes" saves it, "No" leaves the saved scoreboard and the old game backup as they were. Without
// a deal being dealt the backup is written only when the person keeps the game to resume;
// otherwise the old one goes.
TEST_F(ShutDown, ThePersonsCloseAsksToSaveTheScoreboardAndKeepsOrRemovesTheBackup)
{
    const QString board = shell::App.DataFolder + "/ann.cvs";
    const QString backup = shell::App.DataFolder + "/ann.cvk";
    struct Row {
        const char* what;
        qint16 autoRestore;
        int button;       // the box's button pressed; -1: no box is to show
        bool boardSaved;  // the scoreboard on disk was replaced
        const char* backupAfter; // "old", "gone" or "new"
    };
    const Row rows[] = {
        {"Yes", 0, 0, true, "gone"},
        {"No", 0, 1, false, "old"},
        {"the game kept to resume", -1, -1, true, "new"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Leave(board);
        Leave(backup);
        prefs::Prefs.AutoRestore = r.autoRestore;
        scores::Board.ScoreboardOutdated = -1;
        game::Deal.DealPending = 0;
        EXPECT_EXIT(testsupport::WithModalDriver(
                        [&](QWidget* w) {
                            auto* box = qobject_cast<shell::Dialog*>(w);
                            if (!box)
                                return w->close();
                            if (r.button < 0)
                                std::_Exit(3); // a box where none was to show
                            std::fprintf(stderr, "box: %s | %s\n", qPrintable(box->windowTitle()),
                                         qPrintable(testsupport::BoxText(box).replace("\r\n", " ")));
                            box->Command1[r.button]->click();
                            return true;
                        },
                        [&] { form->Form_QueryUnload(window::kClosedByPerson); }),
                    ::testing::ExitedWithCode(0),
                    r.button < 0 ? "" : "box: Exit Corvane Duel \\| Save updated scoreboard for Ann\\?");
        EXPECT_EQ(ExitMark(), -1);
        EXPECT_EQ(testsupport::ReadAll(board) != "old", r.boardSaved);
        const QString after = !QFile::exists(backup) ? "gone" : testsupport::ReadAll(backup) == "old" ? "old" : "new";
        EXPECT_EQ(after, r.backupAfter);
        if (after == "new")
            EXPECT_GT(QFileInfo(backup).size(), 0);
    }
    QFile::remove(board);
}

// The person leaves with the data folder read-only: the scoreboard and the game cannot be saved.
// One box names what was not saved and where, no error report shows (its second fault ended the
// program with "Multiple errors encountered"), the program ends cleanly, and the files saved
// before are still there.
TEST_F(ShutDown, LeavingWithTheDataFolderReadOnlyNamesWhatWasNotSavedAndEnds)
{
    const QString board = shell::App.DataFolder + "/ann.cvs";
    const QString backup = shell::App.DataFolder + "/ann.cvk";
    struct Row {
        const char* what;
        qint16 autoRestore;
        std::function<void(window::MainForm*)> leave;
        const char* told; // the Saving box's text, its lines joined by spaces
    };
    const auto closeBox = [](window::MainForm* f) { f->Form_QueryUnload(window::kClosedByPerson); };
    const char* both = "Corvane Duel could not save: +Your scoreboard, in .*/Corvane Duel/ann\\.cvs "
                       "Your game in progress, in .*/Corvane Duel/ann\\.cvk +The disk may be full";
    const Row rows[] = {
        {"the close box, the game kept to resume", -1, closeBox, both},
        {"the close box, Yes to saving the scoreboard", 0, closeBox,
         "Corvane Duel could not save: +Your scoreboard, in .*/Corvane Duel/ann\\.cvs +The disk may be full"},
        {"Exit, the game kept to resume", -1, [](window::MainForm*) { commands::ClickmenuQuit(); }, both},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Leave(board);
        // A person who does not keep games has no game file: the close would only remove it.
        QFile::remove(backup);
        if (r.autoRestore)
            Leave(backup);
        prefs::Prefs.AutoRestore = r.autoRestore;
        prefs::Prefs.ExitMode = 0;
        prefs::Prefs.NoRUSure = -1;
        scores::Board.ScoreboardOutdated = -1;
        game::Deal.DealPending = 0;
        EXPECT_EXIT(
            {
                testsupport::ReadOnlyPath readOnly(shell::App.DataFolder);
                if (!readOnly.Ok()) {
                    std::fprintf(stderr, "not read-only: %s\n", qPrintable(readOnly.Why()));
                    std::_Exit(6);
                }
                testsupport::WithModalDriver(
                    [&](QWidget* w) {
                        auto* box = qobject_cast<shell::Dialog*>(w);
                        if (!box) {
                            std::fprintf(stderr, "other window: %s\n", qPrintable(w->windowTitle()));
                            std::_Exit(5); // the error report, or any window but the program's box
                        }
                        std::fprintf(stderr, "box: %s | %s\n", qPrintable(box->windowTitle()),
                                     qPrintable(testsupport::BoxText(box).replace("\r\n", " ").replace('\n', ' ')));
                        box->Command1[0]->click();
                        return true;
                    },
                    [&] { r.leave(form.get()); });
                std::_Exit(4); // the program did not end
            },
            ::testing::ExitedWithCode(0), std::string("box: Corvane Duel - Saving \\| ") + r.told);
        EXPECT_EQ(testsupport::ReadAll(board), "old");
        EXPECT_EQ(QFile::exists(backup) ? testsupport::ReadAll(backup) : "none", r.autoRestore ? "old" : "none");
        EXPECT_EQ(ExitMark(), -1);
    }
    QFile::remove(board);
}

// A close asked for while the program already ends (a termination signal during the person's own
// close, whose box waits for an answer) ends the program at once when that ending may wait on the
// person; an ending that finishes by itself is left to finish, and nothing is closed twice.
TEST_F(ShutDown, ACloseDuringAnEndingEndsAtOnceOnlyWhenTheEndingMayWaitOnThePerson)
{
    struct Row { const char* name; qint16 closing; qint16 programEnding; bool endsNow; };
    const Row rows[] = {
        {"the person's close under way", window::kClosedByPerson, 0, true},
        {"the program's own close under way", window::kClosedByProgram, 0, true},
        {"the session's end under way", window::kClosedBySession, 0, false},
        {"the program ending by itself", -1, -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        window::Main.ClosingMode = r.closing;
        shell::App.ProgramEnding = r.programEnding;
        if (r.endsNow) {
            EXPECT_EXIT(window::RequestClose(window::kClosedFromOutside), ::testing::ExitedWithCode(1),
                        "already ending");
        } else {
            window::RequestClose(window::kClosedFromOutside);
            EXPECT_EQ(window::Main.FormUnloading, 0) << "no second close";
        }
        // Either way the close from outside is not run a second time: no mark, no dump.
        EXPECT_EQ(ExitMark(), 999);
        EXPECT_FALSE(QFile::exists(dump));
        window::Main.ClosingMode = -1;
        shell::App.ProgramEnding = 0;
    }
}

TEST_F(ShutDown, AClosedWindowDuringTheStartStaysOpen)
{
    window::Main.MainLoadStarted = -1;
    window::Main.StartupDone = 0;
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(window::Main.FormUnloading, 0);
    EXPECT_EQ(ExitMark(), 999);
}

TEST_F(ShutDown, UnloadingIsRefusedWhileTheProgramEndsAndShutsTheMenusOtherwise)
{
    shell::App.ProgramEnding = -1;
    EXPECT_TRUE(form->Form_Unload());
    EXPECT_EQ(window::Main.FormUnloading, 0);
    shell::App.ProgramEnding = 0;
    EXPECT_FALSE(form->Form_Unload());
    EXPECT_EQ(window::Main.FormUnloading, -1);
    EXPECT_EQ(shell::App.AccessClosed, -1);
}

TEST(StartFont, TheBarsSizeUnlessItIsTooSmallOrItsFontUnusable)
{
    struct Row { double bar; bool legal; std::optional<double> system; double size; };
    const Row rows[] = {
        {9, true, 10, 9},
        {6, true, 10, 6},
        {5.5, true, 10, 10},
        {9, false, 11, 11},
        {5, true, std::nullopt, 8.25}, // the system gives no size
        {9, false, std::nullopt, 8.25},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.bar << " " << r.legal);
        EXPECT_DOUBLE_EQ(window::StartFontSize(r.bar, r.legal, r.system), r.size);
    }
}

TEST(CommandLine, SlashSAndTheSwitchMark)
{
    struct Row { const char* line; qint16 hidden; qint16 switched; const char* argument; };
    const Row rows[] = {
        {"/S", -1, 0, "/S"},
        {"/s", -1, 0, "/s"},
        {"/S more", 0, 0, "/S more"},
        {"!SWITCH!", 0, 0, "!SWITCH!"},               // the mark alone is not a start by a sibling
        {"ace.cvs!switch!", 0, 0, "ace.cvs!switch!"}, // only in upper case
        {"ace.cvs!SWITCH!", 0, -1, "ace.cvs"},
        {"", 0, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        window::Main = window::MainState{};
        window::ReadCommandLine(r.line);
        EXPECT_EQ(window::Main.StartHiddenMode, r.hidden);
        EXPECT_EQ(window::Main.SwitchedStart, r.switched);
        EXPECT_EQ(window::Main.StartArgument, r.argument);
    }
}

TEST_F(ProgramTest, ASiblingsScoreboardIsMadeOnlyInTheDataFolderAndOnlyAsAScoreboard)
{
    const QString data = shell::App.DataFolder;
    const QString outside = testsupport::TempHome() + "/outside";
    QDir().mkpath(outside);
    QFile::link(outside + "/target.cvs", data + "/linked.cvs");
    QDir().mkpath(data + "/inner");
    {
        QFile kept(data + "/bob.cvs");
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("scores");
    }
    struct Row { QString argument; const char* player; const char* result; const char* made; };
    const Row rows[] = {
        {"ACE.CVS", "Ace", "newfilecreated", "ace.cvs"},
        {data + "/Cid.cvs", "Cid", "newfilecreated", "Cid.cvs"}, // a folder given: the name as given
        {"bob.cvs", "Bob", "", nullptr},                        // there already: kept as it is
        {"dan.txt", "", "", nullptr},                           // not a scoreboard
        {"eve", "", "", nullptr},                               // no dot: no player name
        {outside + "/fay.cvs", "", "", nullptr},                // another folder
        {data + "/../gus.cvs", "", "", nullptr},                // a way out of the data folder
        {data + "/inner/hal.cvs", "", "", nullptr},             // a folder inside it
        {"linked.cvs", "", "", nullptr},                        // a link to elsewhere
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.argument.toStdString());
        window::Main = window::MainState{};
        window::ReadCommandLine(r.argument + "!SWITCH!");
        window::ReadSwitchedPlayer();
        EXPECT_EQ(window::Main.PendingPlayerName, r.player);
        EXPECT_EQ(window::Main.StartArgument, r.result);
        EXPECT_EQ(window::Main.SwitchedStart, QString(r.player).isEmpty() ? 0 : -1);
        if (r.made) {
            const QFileInfo made(data + "/" + r.made);
            EXPECT_TRUE(made.isFile());
            EXPECT_EQ(made.size(), 0);
        }
    }
    EXPECT_FALSE(QFile::exists(outside + "/fay.cvs"));
    EXPECT_FALSE(QFile::exists(outside + "/target.cvs"));
    EXPECT_FALSE(QFile::exists(QFileInfo(data + "/../gus.cvs").absoluteFilePath()));
    EXPECT_FALSE(QFile::exists(data + "/inner/hal.cvs"));
    QFile bob(data + "/bob.cvs");
    ASSERT_TRUE(bob.open(QIODevice::ReadOnly));
    EXPECT_EQ(bob.readAll(), QByteArray("scores"));
    QDir(outside).removeRecursively();
    QDir(data + "/inner").removeRecursively();
    for (const char* f : {"/ace.cvs", "/Cid.cvs", "/bob.cvs", "/linked.cvs"})
        QFile::remove(data + f);
}

TEST_F(ProgramTest, ALowGraphicsWarningInAStageLetsTheStartGoOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child's end runs with a main window
    window::MainForm form; // fills the door to the reporter
    shell::App.ErrorsContinuable = 0;
    bool nextRan = false;
    testsupport::BoxCloser closer;
    testsupport::WithModalDriver(std::ref(closer), [&] {
        window::RunStartStage("Corvane:Form_Load", 20, [] { CV_RAISE(shell::kErrLowGraphics, "Out of resources"); });
        window::RunStartStage("Corvane:Form_Load", 21, [&] { nextRan = true; });
    });
    EXPECT_TRUE(nextRan);
    EXPECT_TRUE(closer.titles.contains("Cannot Display Images Reliably"));
    // Any other fault before the start has completed ends the program.
    const auto fault = [&] {
        testsupport::WithModalDriver(std::ref(closer), [] {
            window::RunStartStage("Corvane:Form_Load", 21, [] { CV_RAISE(shell::kErrFileNotFound, "File not found"); });
        });
    };
    EXPECT_EXIT(fault(), ::testing::ExitedWithCode(1), "");
}

// A resize brings a window parked off the screen back to the middle; one the person placed
// anywhere on the screen stays where it is.
TEST_F(ProgramTest, AWindowParkedOffTheScreenComesBackInTheMiddle)
{
    struct Row {
        const char* where;
        qint32 left, top;
        qint32 shownLeft, shownTop;
    };
    const Row rows[] = {
        {"parked off the screen", -20000, 300 * 15, (1280 - 800) / 2 * 15, (1024 - 600) / 2 * 15},
        {"near the top left corner", 30 * 15, 20 * 15, 30 * 15, 20 * 15},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.where);
        table::Display.Screen = {1280, 1024, 1280, 1024};
        window::MainForm form;
        window::Main.MainLoadStarted = -1;
        window::Main.MainLoaded = -1;
        table::Display.Sizes.DrawingSuspended = -1; // keep the layout out of it
        table::Display.Sizes.MainWindowLeft = 7;
        table::MoveMain(r.left, r.top, 800 * 15, 600 * 15);
        form.Form_Resize();
        EXPECT_EQ(table::MainLeftTwips(), r.shownLeft);
        EXPECT_EQ(table::MainTopTwips(), r.shownTop);
        EXPECT_EQ(table::MainWidthTwips(), 800 * 15);
        EXPECT_EQ(table::MainHeightTwips(), 600 * 15);
        // The remembered place follows only a move back to the middle.
        EXPECT_EQ(table::Display.Sizes.MainWindowLeft, r.left <= -10000 ? r.shownLeft : 7);
    }
}

TEST_F(ProgramTest, TheHiddenWindowsCatcherStopsOnceTheLinkHasDroppedAndTheWindowRefusesToGoWhileTheProgramEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child's end runs with windows
    window::Icons* icons = window::IconsWindow();
    ASSERT_NE(icons, nullptr);
    EXPECT_FALSE(icons->isVisible());
    EXPECT_EQ(window::IconsWindow(), icons); // loaded once
    icons->EventCatcher.start();
    icons->EventCatcher_Timer(); // the link is not up
    EXPECT_FALSE(icons->EventCatcher.isActive());
    // The end of a session is the link's own to ask for: the catcher only stops looking.
    EXPECT_FALSE(online::EndAsked());
    shell::App.ProgramEnding = -1;
    EXPECT_FALSE(icons->Form_Unload());
    window::UnloadIcons();
    EXPECT_EQ(window::LoadedIcons(), icons);
    shell::App.ProgramEnding = 0;
    window::UnloadIcons();
    EXPECT_EQ(window::LoadedIcons(), nullptr);
    // A late use during the ending cannot bring the program back.
    shell::App.ProgramEnding = -1;
    EXPECT_EXIT(window::IconsWindow(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ProgramTest, ASecondLoadOfTheMainWindowDoesNothing)
{
    window::MainForm form;
    window::Main.MainLoadStarted = -1;
    form.Form_Load();
    EXPECT_FALSE(QFile::exists(shell::App.DataFolder + "/cvstart.log"));
    EXPECT_FALSE(form.Timer2.isActive());
    EXPECT_EQ(window::Main.MainLoaded, 0);
}

} // namespace
