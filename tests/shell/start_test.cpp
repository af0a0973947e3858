// Finishing the start-up: its notices, the start log's removal, the update advisory and the
// build's date code; and the splash window's place and its two faces.
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/keys.h"
#include "tests/support/speechlines.h"

#include "audio/state.h"
#include "commands/state.h"
#include "game/state.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "scores/records.h"
#include "scores/switchform.h"
#include "shell/end.h"
#include "shell/message.h"
#include "shell/splash.h"
#include "shell/start.h"
#include "shell/state.h"
#include "shell/sysdetails.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/neighbours.h"
#include "table/state.h"
#include "window/icons.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

namespace {

using testsupport::ProgramTest;

class Finishing : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        QFile::remove(platform::RegistryFile());
        platform::RegForgetCache();
        form = std::make_unique<window::MainForm>();
        prefs::Prefs.PlayerName = "Ann";
        // The players turned the tips off: no tip window holds up the finishing.
        for (const char* player : {"Ann", "Player"})
            prefs::IniWrite(player, "ShowTipOfTheDay", 0, -999);
    }
    void TearDown() override { form.reset(); }
    void LeaveStartLog()
    {
        QFile log(shell::StartLogPath());
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("Build 191026\r\n");
    }
    std::unique_ptr<window::MainForm> form;
};

// A person who has each deal start by itself finds the first deal dealt as the window opens:
// a full hand and no start button waiting; otherwise the start button waits over empty hands.
TEST_F(ProgramTest, WithDealsStartingByThemselvesTheFirstDealIsOnTheTableAtTheStart)
{
    struct Row { const char* what; qint32 stored; int cardsInHand; qint16 buttonWaits; };
    const Row rows[] = {
        {"deals started by the person", 0, 0, -1},
        {"deals starting by themselves", -1, 13, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        testsupport::ResetProgramState();
        testsupport::StoreOfAnEarlierStart();
        for (const char* name : {"AutoStart", "QuickDeal", "NoAnimation", "NoStartReminder"})
            prefs::IniWrite("Player", name, name == QString("AutoStart") ? r.stored : -1, 99);
        // The deal's pauses pass at once: the clock runs on by itself.
        qint64 reads = 0;
        platform::SetClockForTests([&] { return 1000 + (reads += 5); });
        auto form = std::make_unique<window::MainForm>();
        testsupport::AnswerFirstButton([&] {
            form->Form_Load();
            ASSERT_TRUE(testsupport::PumpUntil([] { return window::Main.StartupDone != 0; }));
            // Until the dealt hand is the person's to look at, or the start button waits.
            ASSERT_TRUE(testsupport::PumpUntil([] {
                return table::Services.WaitingForStart != 0 || (game::Deal.PlayStatus != 0 && !game::Deal.MustWait);
            }));
        });
        int held = 0;
        for (int i = 1; i <= game::Deal.HandCount[1]; ++i)
            held += game::Deal.PlayerHand[i] != 0 && game::Deal.PlayerHand[i] != game::kEmptySlot;
        EXPECT_EQ(held, r.cardsInHand);
        EXPECT_EQ(table::Services.WaitingForStart, r.buttonWaits);
        form.reset();
        window::Main.MainLoaded = 0;
        platform::SetClockForTests({});
    }
}

// The host says goodbye as the person leaves the program; the end the tray's Terminate starts, with
// no switch and nothing to announce, passes in silence.
TEST_F(ProgramTest, TheHostSaysGoodbyeAtTheEndButNotAtTheTraysTerminate)
{
    const QStringList goodbyes = {"Goodbye", "Come back soon", "Until next time", "We're always open", "See you again",
                                  "Drop by any time"};
    const struct {
        const char* what;
        qint16 target;
        int goodbyesSaid;
    } rows[] = {{"the person's exit", 0, 1}, {"the tray's Terminate", -1, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        testsupport::ResetProgramState();
        prefs::Prefs.PlayerName = "Casey";
        scores::NewScoreboard("Casey");
        prefs::Prefs.NoRUSure = -1;
        testsupport::SpeechOnWithTheWordLibrary();
        commands::Menus.SwitchTarget = r.target;
        QStringList said;
        {
            testsupport::SpeechLines lines;
            testsupport::AnswerFirstButton([] { shell::EndSession(4); });
            said = lines.Said();
        }
        int count = 0;
        for (const QString& line : said)
            count += line.startsWith("0:") && goodbyes.contains(line.mid(2).trimmed());
        EXPECT_EQ(count, r.goodbyesSaid) << said.join('\n').toStdString();
    }
    commands::Menus.SwitchTarget = 0;
}

// An exit asked for while a box of the person's stands (a spoken Exit, the tray's menu) cannot put
// its question: the box that could not open is no Yes, and the program plays on.
TEST_F(ProgramTest, AnExitThatCannotAskWhileABoxStandsEndsNothing)
{
    const struct {
        const char* what;
        qint16 autoRestore; // off: the scoreboard's save is asked about first
    } rows[] = {{"the are-you-sure box", -1}, {"the scoreboard's save", 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        testsupport::ResetProgramState();
        prefs::Prefs.PlayerName = "Casey";
        scores::NewScoreboard("Casey");
        prefs::Prefs.NoRUSure = 0;
        prefs::Prefs.AutoRestore = r.autoRestore;
        scores::Board.ScoreboardOutdated = -1;
        commands::Menus.SwitchTarget = 0;
        bool asked = false;
        bool endedWhileBoxStood = true;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box || box->windowTitle() != "Online Status" || asked)
                    return false;
                asked = true;
                shell::EndSession(4);
                endedWhileBoxStood = shell::App.AccessClosed || shell::App.EndingRequested;
                shell::CloseMessageBox(); // closes even on a program that is ending
                return true;
            },
            [&] {
                QTimer::singleShot(0, [] { shell::ShowMessage("Connected.", 2, "OK", "", "", "", 1, "Online Status"); });
                testsupport::PumpUntil([&] { return asked && !shell::App.MessageBoxUp; });
            });
        ASSERT_TRUE(asked);
        EXPECT_FALSE(endedWhileBoxStood) << "the program ended on a question nobody saw";
        EXPECT_FALSE(shell::App.AccessClosed);
        EXPECT_TRUE(shell::App.SessionKept) << "the session was not handed back to the person";
    }
}

// A copy that is closing lets go of its lock at once: the lock file is gone from the runtime
// folder, so a copy started meanwhile runs instead of waking the one that is going away.
TEST_F(ProgramTest, AClosingCopyLetsGoOfItsLock)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const QString runtime = testsupport::TempHome() + "/closing-runtime";
    QDir(runtime).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    const QString lock = runtime + "/" + shell::kMutexName + ".lock";
    EXPECT_FALSE(shell::AppAlreadyRunning());
    EXPECT_TRUE(QFileInfo::exists(lock));
    shell::CloseMutex();
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_FALSE(shell::AppAlreadyRunning()) << "the next start takes the lock afresh";
    shell::CloseMutex();
    qputenv("XDG_RUNTIME_DIR", saved);
    QDir(runtime).removeRecursively();
}

// With no lock to be had (its path taken by a folder), the start says so in a box that Enter
// answers, as OK is its only button, and runs on as the only copy.
TEST_F(ProgramTest, WithNoLockToBeHadTheStartSaysSoAndEnterAnswersTheBox)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const QString runtime = testsupport::TempHome() + "/lockless-runtime";
    QDir(runtime).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(runtime + "/" + shell::kMutexName + ".lock"));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    QStringList texts, unanswered;
    bool running = true;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            for (QLabel* l : box->findChildren<QLabel*>())
                texts << l->text();
            QTest::keyClick(box, Qt::Key_Return);
            if (box->isVisible()) {
                unanswered << box->windowTitle();
                box->Command1[0]->click();
            }
            return true;
        },
        [&] { running = shell::AppAlreadyRunning(); });
    shell::CloseMutex();
    qputenv("XDG_RUNTIME_DIR", saved);
    QDir(runtime).removeRecursively();
    EXPECT_FALSE(running);
    EXPECT_TRUE(texts.join('\n').contains(QString(shell::kNoLockMessage).section('\n', 0, 0)))
        << texts.join('\n').toStdString();
    EXPECT_EQ(unanswered, QStringList{});
}

TEST_F(Finishing, TheAddOnPackNoticeComesTwiceAndAnUnreadableBuildDoesNotStopTheStart)
{
    struct Row { const char* stored; bool notice; bool reminder; const char* after; };
    const Row rows[] = {
        {"500", true, false, "1"},
        {"1", true, true, "0"},
        {"0", false, false, "0"},
        {"800", false, false, "800"},
        {"-3", false, false, "-3"},
        {"abc", false, false, "abc"},   // read as none: the rest of the finishing runs
        {"70000", false, false, "70000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        window::Main = window::MainState{};
        prefs::RegistryWrite(shell::kTesselPackKey, "BuildNumber", QString(r.stored));
        LeaveStartLog();
        table::Services.Table.Visible = 0; // the mat is hidden while the start lays the window out
        const auto seen = testsupport::PressFirstButtons([] { shell::FinishLoading(); });
        EXPECT_EQ(table::Services.Table.Visible, -1) << "the finished start shows the mat";
        EXPECT_EQ(seen.captions.contains("Tessel Pack Update Required"), r.notice);
        if (r.notice) {
            const QString text = seen.texts[seen.captions.indexOf("Tessel Pack Update Required")];
            EXPECT_EQ(text.startsWith("REMINDER:"), r.reminder);
            EXPECT_EQ(text.contains("(This message will not appear again.)"), r.reminder);
            EXPECT_TRUE(text.contains("(\"Check for Updates\" in the Admin menu) in order "));
        }
        EXPECT_EQ(prefs::RegistryRead(shell::kTesselPackKey, "BuildNumber", "none"), r.after);
        EXPECT_FALSE(QFile::exists(shell::StartLogPath())) << "the finishing ran to its end";
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(table::Services.WaitingForStart, -1); // the start button waits
    }
}

TEST_F(Finishing, NoticesComeInTheirOrderAndTheWelcomeOnlyOnAFirstStart)
{
    struct Row { const char* name; std::function<void()> set; QStringList captions; };
    const Row rows[] = {
        {"a later start", [] {}, {}},
        {"a first start of the default player",
         [] {
             window::Main.FirstStartPending = -1;
             prefs::Prefs.PlayerName = "Player";
         },
         {"Welcome To Corvane Duel", "Welcome To Corvane Duel"}},
        {"a first start of a sibling's new player",
         [] {
             window::Main.FirstStartPending = -1;
             window::Main.StartArgument = window::kNewFileCreated;
             window::Main.PendingPlayerName = "Ace";
         },
         {"Corvane Duel", "Welcome To Corvane Duel"}},
        {"a backup that could not be read", [] { window::Main.ResumeResult = 2; },
         {"Corvane Duel Backup File Is Corrupt"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        window::Main = window::MainState{};
        prefs::Prefs.PlayerName = "Ann";
        r.set();
        // Every box answered with its first button; "Rename" opens the rename window, which is
        // left with its Cancel, so the default player keeps the name.
        testsupport::SeenBoxes seen;
        bool renameOffered = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* form = dynamic_cast<scores::SwitchForm*>(w)) {
                    renameOffered = true;
                    form->cmdAddCancel->click();
                    return true;
                }
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                seen.captions << box->windowTitle();
                seen.texts << testsupport::BoxText(box);
                box->Command1[0]->click();
                return true;
            },
            [] { shell::FinishLoading(); });
        EXPECT_EQ(seen.captions, r.captions);
        EXPECT_EQ(renameOffered, r.captions.size() == 2 && r.captions[1] == r.captions[0]);
        if (renameOffered)
            EXPECT_EQ(prefs::Prefs.PlayerName, QString("Player"));
        if (!seen.texts.isEmpty() && window::Main.StartArgument == window::kNewFileCreated)
            EXPECT_EQ(seen.texts[0], "New Corvane Duel scoreboard created for Ace");
        // "Skip" was pressed in the welcome: no tutorial.
        EXPECT_EQ(window::Main.WelcomeChoice, window::Main.FirstStartPending ? 1 : 0);
    }
}

// The welcome and the offer to rename belong to the first start alone: both come before the
// tutorial that the welcome's "Tutorial" starts, and no box but the tutorial's own shows while it
// runs.
// Escape declines: on the welcome it skips the tutorial, on the rename offer it skips the
// rename; neither the tutorial nor the player window comes up.
TEST_F(Finishing, EscapeOnTheWelcomeBoxesSkipsBothOffers)
{
    // Quick play, should the tutorial start after all.
    prefs::Prefs.NoAnimation = -1;
    prefs::Prefs.QuickDeal = -1;
    qint64 now = 1000;
    platform::SetClockForTests([&] { return now += 1000; });
    window::Main.FirstStartPending = -1;
    prefs::Prefs.PlayerName = "Player";
    QStringList seen;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            seen << w->windowTitle();
            if (auto* box = qobject_cast<shell::Dialog*>(w);
                box && box->windowTitle() == "Welcome To Corvane Duel") {
                QTest::keyClick(box, Qt::Key_Escape);
                return true;
            }
            // Anything else would be the tutorial (stopped at once) or the player window.
            if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                QPushButton* stop = box->Command1[1];
                (stop->isVisible() && stop->text() == "Stop" ? stop : box->Command1[0])->click();
            } else if (auto* form = dynamic_cast<scores::SwitchForm*>(w)) {
                form->cmdAddCancel->click();
            }
            return true;
        },
        [] { shell::FinishLoading(); });
    platform::SetClockForTests({});
    EXPECT_EQ(seen.join(" | ").toStdString(), "Welcome To Corvane Duel | Welcome To Corvane Duel");
    EXPECT_EQ(window::Main.WelcomeChoice, 1) << "\"Skip\"";
    EXPECT_EQ(strategy::Auto.TutorialActive, 0);
    EXPECT_EQ(prefs::Prefs.PlayerName, "Player");
}

// Return takes the highlighted button: on the offer to rename it is "Rename", and the player
// window comes up.
TEST_F(Finishing, ReturnOnTheRenameOfferOpensThePlayerWindow)
{
    window::Main.FirstStartPending = -1;
    prefs::Prefs.PlayerName = "Player";
    int welcomes = 0;
    bool playerWindow = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* form = dynamic_cast<scores::SwitchForm*>(w)) {
                playerWindow = true;
                form->cmdAddCancel->click();
                return true;
            }
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            if (box->windowTitle() == "Welcome To Corvane Duel" && ++welcomes == 2) {
                if (!testsupport::PressReturn(box))
                    box->Command1[1]->click(); // Return answered nothing: "Skip"
            } else {
                QTest::keyClick(box, Qt::Key_Escape); // no tutorial
            }
            return true;
        },
        [] { shell::FinishLoading(); });
    EXPECT_EQ(welcomes, 2);
    EXPECT_TRUE(playerWindow) << "Return pressed \"Rename\"";
    EXPECT_EQ(prefs::Prefs.PlayerName, "Player") << "the player window was left with Cancel";
}

// A size the window system gave the window while the start held it busy (a resumed game's start
// into Maximized under a window manager) is laid out once the start is through: the status bar
// and the person's hand span the window, not the size it was laid out for before.
TEST_F(Finishing, ASizeGivenWhileTheStartHeldTheWindowIsLaidOutAtItsEnd)
{
    window::Main.MainLoaded = -1;
    prefs::Prefs.TableEffect = prefs::Prefs.MatEffect = 0; // plain colours, no pictures to load
    form->show();
    table::MoveMain(0, 0, 800 * 15, 600 * 15);
    table::ResizeWindow(0);
    ASSERT_EQ(table::Services.StatusBar.Width, 800 + 2);
    table::Display.Sizes.ResizeInProgress = -1; // held as a resumed game's start holds it
    table::MoveMain(0, 0, 1000 * 15, 700 * 15);
    table::ResizeWindow(0); // the resize handler's call, left while the window is busy
    ASSERT_EQ(table::Services.StatusBar.Width, 800 + 2);
    testsupport::PressFirstButtons([] { shell::FinishLoading(); });
    EXPECT_EQ(table::Services.StatusBar.Width, 1000 + 2);
    EXPECT_EQ(table::Services.PlayerArea.Width, 1000 - 2);
    window::Main.MainLoaded = 0;
}

TEST_F(Finishing, TheWelcomeBoxesComeBeforeTheTutorialTheyStartAndNeverDuringIt)
{
    auto& a = strategy::Auto;
    auto& p = prefs::Prefs;
    p.NoAnimation = -1;
    p.QuickDeal = -1;
    qint64 now = 1000;
    platform::SetClockForTests([&] { return now += 1000; });
    window::Main.FirstStartPending = -1;
    p.PlayerName = "Player";
    struct Seen {
        QString caption;
        bool duringAutomaticPlay;
    };
    QList<Seen> seen;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            const QString text = testsupport::BoxText(box);
            seen << Seen{box->windowTitle(), a.AutoPlayActive != 0};
            // "Tutorial" in the welcome, "Skip" in the rename offer, "Stop" in the tutorial's
            // overview; the first button everywhere else.
            int button = 0;
            if (text.startsWith("As this is the first time") || text.startsWith("One other thing")
                || text.startsWith("Before we start"))
                button = 1;
            box->Command1[button]->click();
            return true;
        },
        [] { shell::FinishLoading(); });
    platform::SetClockForTests({});

    ASSERT_GE(seen.size(), 4);
    EXPECT_EQ(seen[0].caption, "Welcome To Corvane Duel");
    EXPECT_EQ(seen[1].caption, "Welcome To Corvane Duel");
    EXPECT_FALSE(seen[0].duringAutomaticPlay);
    EXPECT_FALSE(seen[1].duringAutomaticPlay);
    EXPECT_EQ(window::Main.WelcomeChoice, 2);
    int tutorialBoxes = 0;
    for (int i = 2; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[i].caption.startsWith("Corvane Duel")) << seen[i].caption.toStdString();
        EXPECT_NE(seen[i].caption, "Welcome To Corvane Duel");
        if (seen[i].duringAutomaticPlay) {
            EXPECT_EQ(seen[i].caption, "Corvane Duel Tutorial");
            ++tutorialBoxes;
        }
    }
    EXPECT_GE(tutorialBoxes, 2) << "the tutorial's start box and its overview";
    EXPECT_EQ(a.TutorialActive, 0) << "Stop in the overview ended the tutorial";
    EXPECT_EQ(a.AutoPlayActive, 0);
}

// The tip at the end of start-up follows what the player stored: never stored is a first start,
// which shows one and stores "on"; a tip unticked in an earlier run stays away.
TEST_F(Finishing, TheTipAtTheEndOfStartFollowsTheStoredChoice)
{
    struct Row { const char* what; std::optional<int> stored; bool shown; int after; };
    const Row rows[] = {
        {"never stored", std::nullopt, true, -1},
        {"ticked", -1, true, -1},
        {"unticked", 0, false, 0},
    };
    const QString ann = "HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel\\Ann";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        platform::RegDeleteValue(ann, "ShowTipOfTheDay");
        if (r.stored)
            prefs::IniWrite("Ann", "ShowTipOfTheDay", *r.stored, -999);
        // What the run had in memory before does not decide it.
        prefs::Prefs.ShowTipOfTheDay = r.stored ? qint16(-1 - *r.stored) : qint16(0);
        QStringList others;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                    box->Command1[0]->click();
                    return true;
                }
                // Any other window of the start (the tip of the day) is closed as a person would.
                others << w->windowTitle();
                w->close();
                return true;
            },
            [] { shell::FinishLoading(); });
        EXPECT_EQ(others, r.shown ? QStringList({"Corvane Duel - Tip Of The Day"}) : QStringList());
        EXPECT_EQ(prefs::Prefs.ShowTipOfTheDay, r.after);
        EXPECT_EQ(prefs::IniReadInteger("Ann", "ShowTipOfTheDay", 99), r.after);
    }
}

// A game taken up again puts the pointer where the next move is made: on the stock when the
// stock is to be taken, on the player's hand otherwise.
TEST_F(Finishing, AResumedGameBringsThePointerToWhereItGoesOn)
{
    window::Main.MainLoaded = -1;
    form->setGeometry(100, 50, 800, 600);
    form->show();
    QCoreApplication::processEvents();
    if (!table::MainSurface() || (QCursor::setPos(5, 5), QCursor::pos() != QPoint(5, 5)))
        GTEST_SKIP() << "this platform does not move the pointer";
    struct Row { const char* what; qint16 playStatus; QPoint at; };
    const Row rows[] = {
        {"the stock to take", 2, {8 + 36, 106 + 48}},        // the stock's middle
        {"a card to play", 1, {1 + 10 + 9, 400 + 48}},      // the middle of the hand's first card
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto& t = table::Services;
        t.DeckBox = {8, 106, 72, 96, -1, -1};
        t.PlayerArea = {1, 400, 630, 96, -1, -1};
        auto& d = game::Deal;
        d.PlayerHandLeft = 10;
        d.PlayerHandWidth[1] = 18;
        d.PlayerFocusSlot = 1;
        d.PlayStatus = r.playStatus;
        window::Main.ResumedGame = -1;
        prefs::Prefs.AutoMouse = -1;
        QCursor::setPos(5, 5);
        testsupport::PressFirstButtons([] { shell::FinishLoading(); });
        EXPECT_EQ(table::MainSurface()->mapFromGlobal(QCursor::pos()), r.at);
    }
}

// While a host waits for a partner its online button blinks: the bar, drawing the button with
// the watchdog off, starts the watchdog through the door start-up fills, and each beat of it
// shows the button in its other look.
TEST_F(ProgramTest, AWaitingHostsButtonStartsItsWatchdogAndBlinks)
{
    shell::FillNeighbours();
    ASSERT_TRUE(window::IconsWindow());
    auto& g = online::Link.GameLink;
    {
        QTcpServer probe; // a port nothing else holds: the online tests may be listening meanwhile
        ASSERT_TRUE(probe.listen(QHostAddress::AnyIPv4, 0));
        g.ListenPort = probe.serverPort();
    }
    online::IPListen(g.ListenPort);
    ASSERT_EQ(online::SocketState(), 2) << "the host listens";
    g.OnlineRole = 1;
    g.HostWaiting = -1;
    g.HostWaitingTimerOn = -1;
    g.HostWaitingTimerTag = "1";
    table::Neighbours.StartHostWaitingTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return g.HostWaitingTimerTag == "-1"; }, testsupport::kHungMs)) << "no beat turned the button over";
    EXPECT_TRUE(QTest::qWaitFor([&] { return g.HostWaitingTimerTag == "1"; }, testsupport::kHungMs)) << "the button kept one look";
    online::Neighbours.SetHostWaitingTimer(false);
    g.HostWaiting = 0;
    g.HostWaitingTimerOn = 0;
    online::IPClose();
}

TEST_F(ProgramTest, TheUpdateAdvisoryComesAYearAfterTheBuildAndThenOnceAYear)
{
    const qint32 build = shell::DateCodeOfBuild();
    const qint32 today = scores::DateCode();
    struct Row { const char* name; qint32 last; bool asked; qint32 stored; };
    const Row rows[] = {
        {"never given", 0, false, build},
        {"given for an older build", build - 10, false, build},
        {"given today", today, false, today},
        {"given 365 days ago", today - 365, false, today - 365},
        {"given 366 days ago", today - 366, true, today},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        prefs::IniWrite(prefs::kProduct, "LastUpdateAdvisory", r.last, -1);
        bool answer = false;
        const auto seen = testsupport::PressFirstButtons([&] { answer = shell::CheckUpdateAdvisory(); });
        EXPECT_EQ(seen.captions.contains("Outdated Version Advisory"), r.asked);
        EXPECT_EQ(answer, r.asked); // the first button is "Yes"
        if (r.asked)
            EXPECT_TRUE(seen.texts[0].startsWith("This version was released " + QString::number(today - build)
                                                 + " days ago."));
        EXPECT_EQ(prefs::IniReadLong(prefs::kProduct, "LastUpdateAdvisory", 0), r.stored);
    }
}

TEST(BuildDate, TheBuildNumberIsADateCode)
{
    struct Row { const char* build; qint32 code; };
    const Row rows[] = {
        {"191026", 9429},  // 26 October 2019
        {"91026", 5777},   // five characters: 26 October 2009
        {"991231", 2190},  // 31 December 1999
        {"940101", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.build);
        EXPECT_EQ(shell::DateCodeOfBuild(r.build), r.code);
    }
    EXPECT_EQ(shell::DateCodeOfBuild(), 9429);
}

// A closed splash is on its way out; showing the splash again brings a new one that stays.
TEST_F(ProgramTest, TheSplashShownAgainRightAfterClosingStaysUp)
{
    shell::ShowSplash();
    shell::CloseSplash();
    shell::ShowSplash();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(shell::SplashWindow(), nullptr);
    EXPECT_TRUE(shell::SplashWindow()->isVisible());
    shell::CloseSplash();
}

TEST_F(ProgramTest, TheSplashSitsTenPixelsBelowTheMiddleAndTheAboutBoxHasItsButton)
{
    table::Display.Screen = {1024, 768, 1024, 738}; // a 30-pixel task bar
    shell::ShowSplash();
    shell::Intro* splash = shell::SplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->TopTwips, 3720);
    EXPECT_EQ(splash->LeftTwips, (1024 * 15 - 5910) / 2);
    EXPECT_EQ(splash->size(), QSize(394, 262));
    EXPECT_EQ(shell::App.SplashShowing, -1);
    EXPECT_FALSE(splash->weblab->isVisible());
    EXPECT_FALSE(splash->Command2->isVisible());
    EXPECT_EQ(splash->Label3[0]->text(), "Version 2019");
    EXPECT_EQ(splash->Label5->text(), "Build 191026");
    shell::SetSplashStatus("Reviewing options...");
    EXPECT_EQ(splash->lblLoading->text(), "Reviewing options...");
    shell::CloseSplash();
    EXPECT_EQ(shell::App.SplashShowing, 0);

    // The about box: modal, with its OK button and the web link; the splash is one from then on too.
    bool buttonShown = false;
    bool linkShown = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* about = qobject_cast<shell::Intro*>(w);
            if (!about)
                return false;
            buttonShown = about->Command2->isVisible() && about->Command2->text() == "OK";
            linkShown = about->weblab->isVisible();
            about->Command2->click();
            return true;
        },
        [] { shell::ShowAbout(); });
    EXPECT_TRUE(buttonShown);
    EXPECT_TRUE(linkShown);
    EXPECT_EQ(shell::App.SplashShowing, 0);
    shell::ShowSplash();
    EXPECT_TRUE(shell::SplashWindow()->Command2->isVisibleTo(shell::SplashWindow()));
    shell::CloseSplash();
}

} // namespace
