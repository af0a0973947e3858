// Minimising to the notification area, sleeping instead of quitting, and the window search of a
// second copy. The desktop here has no notification area unless a test brings one up, so the
// icon's clicks are delivered as its callback would deliver them.
#include "tests/support/wav.h"
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/readonly.h"

#include "audio/music.h"
#include "audio/state.h"
#include "commands/state.h"
#include "game/state.h"
#include "platform/instance.h"
#include "platform/sound.h"
#include "platform/tray.h"
#include "platform/windows.h"
#include "prefs/state.h"
#include "scores/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "shell/winmin.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDataStream>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>
#include <QFile>
#include <QPointer>
#include <QMenu>
#include <QPushButton>
#include <QLabel>
#include <QScopeGuard>
#include <QDir>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace {

using testsupport::ProgramTest;

class Sleeping : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        form = std::make_unique<window::MainForm>();
        form->show();
        form->winId();
        window::Main.MainLoadStarted = 0; // the resize handler stays out: no table is laid out here
        prefs::Prefs.PlayerName = "Ann";
        shell::SetTrayNID();
    }
    void TearDown() override
    {
        platform::Shell_NotifyIcon(platform::NIM_DELETE, shell::App.TrayIconData);
        form.reset();
        QFile::remove(Backup());
    }
    QString Backup() const { return shell::App.DataFolder + "/ann.cvk"; }
    qint32 Style() const
    {
        return platform::GetWindowLong(platform::OwnWindowHandle(form->windowHandle()), platform::GWL_EXSTYLE);
    }
    void Minimise()
    {
        form->setWindowState(form->windowState() | Qt::WindowMinimized);
        shell::ResizeCheck();
    }
    // Answers the program's box with the button of that caption, and keeps the box's caption.
    int Answer(const QString& button, const std::function<int()>& body)
    {
        int result = 0;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                captions << box->windowTitle();
                for (auto* b : box->Command1)
                    if (b && b->isVisible() && b->text() == button) {
                        b->click();
                        return true;
                    }
                return false;
            },
            [&] { result = body(); });
        return result;
    }
    std::unique_ptr<window::MainForm> form;
    QStringList captions;
};

TEST_F(Sleeping, MinimisingFollowsTheMinimiseChoice)
{
    struct Row { qint16 minState; bool taskbar; };
    // Without a notification area the icon choice keeps the taskbar button, so the window can
    // always be found again; the background choice has neither.
    const Row rows[] = {{0, true}, {1, !platform::TrayAvailable()}, {2, false}};
    // The toolbar is as the person left it whatever the window goes through: one turned off stays
    // off, one turned on is back with the window.
    auto* bar = form->addToolBar("Toolbar");
    for (const Row& r : rows)
        for (const bool barOn : {false, true}) {
            SCOPED_TRACE(r.minState);
            SCOPED_TRACE(barOn ? "toolbar on" : "toolbar off");
            prefs::Prefs.MinState = r.minState;
            form->show();
            bar->setVisible(barOn);
            form->setWindowState(Qt::WindowNoState);
            shell::ResizeCheck();
            ASSERT_TRUE(Style() & platform::WS_EX_APPWINDOW);
            EXPECT_EQ(bar->isVisibleTo(form.get()), barOn);
            Minimise();
            EXPECT_EQ(bool(Style() & platform::WS_EX_APPWINDOW), r.taskbar);
            EXPECT_EQ(form->isVisible(), r.taskbar);
            EXPECT_EQ(platform::TrayTipText(shell::App.TrayIconData.szTip), QString("Corvane Duel (Minimized)"));
            EXPECT_FALSE(platform::TrayIconShown());
            // Back to normal: the button returns and the icon goes.
            form->setWindowState(Qt::WindowNoState);
            shell::ResizeCheck();
            EXPECT_TRUE(Style() & platform::WS_EX_APPWINDOW);
            EXPECT_EQ(shell::App.ExitToTrayPending, 0);
            EXPECT_EQ(bar->isVisibleTo(form.get()), barOn);
        }
}

// A box standing when the window is minimised keeps the window on the taskbar whatever the
// minimise choice: hidden with the window, the box would stay modal and lock the program.
TEST_F(Sleeping, ABoxStandingKeepsTheWindowOnTheTaskbar)
{
    for (const qint16 minState : {qint16(1), qint16(2)}) {
        SCOPED_TRACE(minState);
        prefs::Prefs.MinState = minState;
        form->show();
        form->setWindowState(Qt::WindowNoState);
        shell::ResizeCheck();
        bool seen = false, shown = false, button = false;
        QString boxText;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                Minimise();
                seen = true;
                shown = form->isVisible();
                button = Style() & platform::WS_EX_APPWINDOW;
                boxText = box->Label1[0]->text();
                box->Command1[0]->click();
                return true;
            },
            [] { shell::ShowMessage("A newer version may be available.", 1, "OK", "", "", "", 1, "Advisory"); });
        ASSERT_TRUE(seen);
        EXPECT_EQ(boxText, "A newer version may be available.");
        EXPECT_TRUE(shown) << "the window left the taskbar while its box stood";
        EXPECT_TRUE(button);
        EXPECT_FALSE(platform::TrayIconShown());
        EXPECT_EQ(shell::App.ExitToTrayPending, 0);
        // With no box the choice holds again.
        form->setWindowState(Qt::WindowNoState);
        shell::ResizeCheck();
        Minimise();
        EXPECT_EQ(form->isVisible(), minState == 1 && !platform::TrayAvailable());
    }
}

TEST_F(Sleeping, ASecondHideChangesNothingAndKeepsTheSavedStyle)
{
    shell::SetShowInTaskbar(false);
    const qint32 saved = shell::App.SavedExStyle;
    const qint32 style = Style();
    EXPECT_TRUE(saved & platform::WS_EX_APPWINDOW);
    EXPECT_FALSE(style & platform::WS_EX_APPWINDOW);
    shell::SetShowInTaskbar(false);
    EXPECT_EQ(shell::App.SavedExStyle, saved);
    EXPECT_EQ(Style(), style);
    shell::SetShowInTaskbar(true);
    EXPECT_EQ(Style(), saved);
    EXPECT_EQ(shell::App.SavedExStyle, 0);
    EXPECT_EQ(shell::App.TaskbarSwitchBusy, 0);
}

TEST_F(Sleeping, IconMessagesRestoreOrOpenTheMenu)
{
    prefs::Prefs.MinState = 2;
    struct Row { int message; bool restores; bool menu; };
    const Row rows[] = {
        {platform::WM_LBUTTONUP, true, false},
        {platform::WM_LBUTTONDBLCLK, true, false},
        {platform::WM_MBUTTONUP, false, false},
        {platform::WM_RBUTTONUP, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        Minimise();
        ASSERT_EQ(table::MainWindowState(), 1);
        shell::CheckTrayIcon(r.message);
        EXPECT_EQ(table::MainWindowState() != 1, r.restores);
        QMenu* menu = form->findChild<QMenu*>("mPopupSys");
        EXPECT_EQ(menu && menu->isVisible(), r.menu);
        if (menu) {
            QStringList items;
            for (QAction* a : menu->actions())
                items << a->text();
            EXPECT_EQ(items, QStringList({"&Restore", "&Terminate"}));
            menu->hide();
        }
        EXPECT_EQ(shell::App.RestoreInProgress, 0);
    }
}

// Counts the times a window is hidden.
class HideCount : public QObject {
public:
    int hides = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            ++hides;
        return QObject::eventFilter(watched, e);
    }
};

// A double click on the icon arrives as a click and then a double click: the first brings the
// window back, the second finds it back already and leaves it on the screen, without it vanishing
// and coming back. A restore asked for while the window is on the screen does the same.
TEST_F(Sleeping, AWindowAlreadyBackIsLeftOnTheScreen)
{
    prefs::Prefs.MinState = 2;
    Minimise();
    ASSERT_EQ(table::MainWindowState(), 1);
    HideCount watch;
    form->installEventFilter(&watch);
    shell::CheckTrayIcon(platform::WM_LBUTTONUP);
    ASSERT_NE(table::MainWindowState(), 1);
    ASSERT_TRUE(form->isVisible());
    const int hidesToComeBack = watch.hides;
    shell::CheckTrayIcon(platform::WM_LBUTTONDBLCLK);
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.hides, hidesToComeBack);
    shell::RestoreFromTray();
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.hides, hidesToComeBack);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(table::MainWindowState(), 1);
    form->removeEventFilter(&watch);
}

TEST_F(Sleeping, ExitModeDecidesWhetherToAskAndSleep)
{
    struct Row {
        const char* name; qint16 exitMode; qint16 noRUSure; qint16 switchTarget; const char* answer;
        bool sleeps; const char* caption;
    };
    const Row rows[] = {
        {"terminate", 0, 0, 0, "", false, ""},
        {"icon, yes", 1, 0, 0, "Yes", true, "Exit and Sleep"},
        {"icon, no", 1, 0, 0, "No", false, "Exit and Sleep"},
        {"background, yes", 2, 0, 0, "Yes", true, "Exit and Sleep"},
        {"no question wanted", 2, -1, 0, "", true, ""},
        {"switching", 1, 0, 3, "Yes", true, "Switch and Sleep"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        captions.clear();
        prefs::Prefs.ExitMode = r.exitMode;
        prefs::Prefs.NoRUSure = r.noRUSure;
        commands::Menus.SwitchTarget = r.switchTarget;
        const bool sleeps = Answer(r.answer, [] { return shell::SleepExit() ? 1 : 0; }) == 1;
        EXPECT_EQ(sleeps, r.sleeps);
        EXPECT_EQ(captions, *r.caption ? QStringList({r.caption}) : QStringList());
        EXPECT_EQ(shell::App.ConfirmRemarkOffset, 0);
    }
    commands::Menus.SwitchTarget = 0;
}

TEST_F(Sleeping, GoingToSleepHidesTheWindowAndKeepsTheGame)
{
    struct Row { const char* name; qint16 dealPending; bool scoreboardBlocked; bool backupAfter; };
    const Row rows[] = {
        {"no deal on the table", -1, false, false},
        // The scoreboard's save fails (a folder stands in its place): the old game is removed all the same.
        {"no deal on the table, the scoreboard cannot be saved", -1, true, false},
        {"a deal on the table", 0, false, true},
    };
    const QString scoreboard = shell::App.DataFolder + "/ann.cvs";
    // A quiet wave track under a music name, long enough not to end while the test runs.
    const QString track = testsupport::TempHome() + "/sleep-song.mid";
    ASSERT_TRUE(testsupport::WriteQuietTrack(track, 60));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.scoreboardBlocked) {
            QFile::remove(scoreboard);
            ASSERT_TRUE(QDir().mkpath(scoreboard));
        }
        const auto unblock = qScopeGuard([&] { QDir(scoreboard).removeRecursively(); });
        QFile old(Backup());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        form->show();
        form->setWindowState(Qt::WindowNoState);
        // Background sleep hides the window on any desktop; the icon's sleep needs a notification
        // area (see the test below for a desktop without one).
        prefs::Prefs.ExitMode = 2;
        prefs::Prefs.MinState = 0;
        prefs::Prefs.AutoRestore = -1;
        game::Deal.DealPending = r.dealPending;
        form->MouseTimer.start();
        QList<QPointer<QWidget>> enabledBefore;
        for (QWidget* c : form->findChildren<QWidget*>())
            if (c->isEnabled())
                enabledBefore << c;
        // Music that plays stops for the sleep and plays again on waking.
        prefs::Prefs.MusicOn = -1;
        prefs::Prefs.Music = track;
        audio::StartMusic(track);
        ASSERT_EQ(audio::Audio.Music.MusicNowPlaying, track) << "the silent driver plays music";
        testsupport::BoxCloser boxes;
        prefs::Prefs.NoRUSure = -1;
        // As the exit command goes to sleep.
        testsupport::WithModalDriver(boxes, [] {
            if (shell::SleepExit())
                shell::ExittoTaskbar();
        });
        EXPECT_TRUE(audio::Audio.Music.MusicNowPlaying.isEmpty());
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->MouseTimer.isActive());
        EXPECT_EQ(prefs::Prefs.MinState, 0); // set back after the sleep
        EXPECT_EQ(platform::TrayTipText(shell::App.TrayIconData.szTip), QString("Corvane Duel (Sleeping)"));
        EXPECT_EQ(QFile::exists(Backup()), r.backupAfter);
        if (r.backupAfter) {
            QFile f(Backup());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_NE(f.readAll(), QByteArray("old"));
        }
        // Minimising again while asleep keeps the sleeping tip.
        Minimise();
        EXPECT_EQ(platform::TrayTipText(shell::App.TrayIconData.szTip), QString("Corvane Duel (Sleeping)"));
        shell::RestoreFromTray();
        EXPECT_TRUE(form->isVisible());
        EXPECT_NE(table::MainWindowState(), 1);
        EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, track);
        audio::StopMusic();
        // Woken, the window takes the person's clicks as before: nothing in it stays greyed out.
        QStringList greyed;
        for (const QPointer<QWidget>& c : enabledBefore)
            if (c && !c->isEnabled())
                greyed << c->objectName() + "(" + c->metaObject()->className() + ")";
        EXPECT_TRUE(greyed.isEmpty()) << greyed.join(' ').toStdString();
        EXPECT_EQ(platform::TrayTipText(shell::App.TrayIconData.szTip), QString("Corvane Duel"));
    }
}

// Going to sleep with the data folder read-only: the scoreboard and the game cannot be kept. One
// box names what was not saved and where (no fault for the error report, whose second fault ended
// the program), the program sleeps all the same with the game still on the table, and the files
// saved before are as they were.
TEST_F(Sleeping, GoingToSleepWithTheDataFolderReadOnlyNamesWhatWasNotSavedAndSleeps)
{
    const QString board = shell::App.DataFolder + "/ann.cvs";
    struct Row { const char* name; qint16 dealPending; const char* told; };
    const QString boardLine = "Your scoreboard, in " + board;
    const QString gameLine = "Your game in progress, in " + Backup();
    const Row rows[] = {
        {"a deal on the table", 0, "both"},
        {"no deal on the table: only the scoreboard is saved", -1, "board"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::WriteAll(board, "old");
        testsupport::WriteAll(Backup(), "old");
        form->show();
        form->setWindowState(Qt::WindowNoState);
        prefs::Prefs.ExitMode = 2;
        prefs::Prefs.MinState = 0;
        prefs::Prefs.AutoRestore = -1;
        scores::Board.ScoreboardOutdated = -1;
        game::Deal.DealPending = r.dealPending;
        const qint32 faults = shell::App.FaultCount;
        QStringList boxes;
        QStringList others;
        {
            testsupport::ReadOnlyPath guard(shell::App.DataFolder);
            ASSERT_TRUE(guard.Ok()) << guard.Why().toStdString();
            testsupport::WithModalDriver(
                [&](QWidget* w) {
                    if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                        boxes << box->windowTitle() + "|" + testsupport::BoxText(box).replace("\r\n", "\n");
                        box->Command1[0]->click();
                    } else {
                        others << w->windowTitle();
                        w->close();
                    }
                    return true;
                },
                [] { shell::ExittoTaskbar(); });
        }
        const QString lines = QString(r.told) == "both" ? boardLine + "\n" + gameLine : boardLine;
        EXPECT_EQ(boxes, QStringList{"Corvane Duel - Saving|Corvane Duel could not save:\n\n" + lines
                                     + "\n\nThe disk may be full, or the folder may be read-only. What was "
                                       "saved there before is kept."});
        EXPECT_TRUE(others.isEmpty()) << others.join('|').toStdString();
        EXPECT_EQ(shell::App.FaultCount, faults) << shell::App.LastFaultText.toStdString();
        EXPECT_FALSE(form->isVisible()) << "the program sleeps";
        EXPECT_EQ(testsupport::ReadAll(board), "old");
        EXPECT_EQ(testsupport::ReadAll(Backup()), "old");
        EXPECT_EQ(game::Deal.DealPending, r.dealPending) << "the game stays on the table";
        shell::RestoreFromTray();
    }
    QFile::remove(board);
}

// Hidden without an icon, a program that was to sleep as an icon could not be found again: where
// the desktop has no notification area it sleeps minimised with its taskbar button, and says so
// the first time only. The background sleep and a hidden start sleep out of sight as ever.
TEST_F(Sleeping, WithoutANotificationAreaTheIconsSleepKeepsTheTaskbarButtonAndSaysSoOnce)
{
    if (platform::TrayAvailable())
        GTEST_SKIP() << "these cases need a desktop without a notification area, and this one has one";
    struct Row {
        const char* name;
        qint16 exitMode;
        bool hiddenStart;
        bool shown;     // the window stays mapped, minimised, with its taskbar button
        int notices[2]; // the notice boxes at the first and the second sleep
    };
    const Row rows[] = {
        {"sleep as an icon", 1, false, true, {1, 0}},
        {"background sleep", 2, false, false, {0, 0}},
        {"a hidden start", 0, true, false, {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        shell::App.NoTrayNoticeGiven = 0;
        prefs::Prefs.ExitMode = r.exitMode;
        prefs::Prefs.MinState = 0;
        prefs::Prefs.AutoRestore = 0;
        window::Main.StartHiddenMode = r.hiddenStart ? -1 : 0;
        for (int sleep = 0; sleep < 2; ++sleep) {
            SCOPED_TRACE(sleep + 1);
            form->show();
            form->setWindowState(Qt::WindowNoState);
            shell::ResizeCheck();
            QStringList notices;
            testsupport::WithModalDriver(
                [&](QWidget* w) {
                    auto* box = qobject_cast<shell::Dialog*>(w);
                    if (!box)
                        return false;
                    notices << box->windowTitle() + "|" + box->Label1[0]->text();
                    box->Command1[0]->click();
                    return true;
                },
                [] { shell::ExittoTaskbar(); });
            EXPECT_EQ(notices.size(), r.notices[sleep]) << notices.join(" / ").toStdString();
            if (!notices.isEmpty())
                EXPECT_EQ(notices[0].toStdString(),
                          "Corvane Duel|This desktop has no notification area for the Corvane Duel icon.\r\n\r\n"
                          "Corvane Duel sleeps minimized on the taskbar instead: click its taskbar button to wake it.");
            EXPECT_EQ(form->isVisible(), r.shown);
            EXPECT_EQ(table::MainWindowState(), 1);
            if (r.shown)
                EXPECT_TRUE(Style() & platform::WS_EX_APPWINDOW);
            EXPECT_FALSE(platform::TrayIconShown());
            EXPECT_EQ(prefs::Prefs.MinState, 0);
        }
        window::Main.StartHiddenMode = 0;
    }
}

TEST_F(Sleeping, TheFirstRestoreAfterAHiddenStartBringsTheWindowOntoTheScreen)
{
    window::Main.StartHiddenMode = -1;
    prefs::Prefs.ExitMode = 0;
    EXPECT_TRUE(shell::SleepExit()); // a hidden start sleeps without a question
    shell::ExittoTaskbar();
    table::MoveMain(table::RealScreenWidth() + 15, table::MainTopTwips(), table::MainWidthTwips(),
                    table::MainHeightTwips());
    table::Display.Sizes.MainWindowLeft = 300;
    // The window comes back with the welcome, which plays on while the person uses the window.
    const QString welcome = shell::App.DataFolder + "/long-welcome.wav";
    ASSERT_TRUE(testsupport::WriteQuietTrack(welcome, 10));
    prefs::Prefs.SoundWelcome = welcome;
    prefs::Prefs.SoundEnabled = -1;
    shell::App.SoundAvailable = -1;
    shell::RestoreFromTray();
    EXPECT_EQ(platform::WaveFilePlaying().toStdString(), welcome.toStdString());
    EXPECT_TRUE(testsupport::PumpUntil([] { return !platform::SoundPlaying(); }));
    EXPECT_EQ(window::Main.StartHiddenMode, 0);
    EXPECT_EQ(table::MainLeftTwips(), 300);
    // A later sleep and restore leaves the window where it is.
    table::Display.Sizes.MainWindowLeft = 900;
    shell::ExittoTaskbar();
    shell::RestoreFromTray();
    EXPECT_EQ(table::MainLeftTwips(), 300);
}

// A hidden start plays no music; the first waking starts the person's music file, except with
// random play, which waking leaves silent.
TEST_F(Sleeping, WakingFromAHiddenStartStartsTheMusicFileUnlessPlayIsRandom)
{
    const QString track = testsupport::TempHome() + "/wake-song.mid";
    ASSERT_TRUE(testsupport::WriteQuietTrack(track, 60));
    struct Row { qint16 method; bool plays; };
    for (const Row r : {Row{2, true}, Row{3, false}}) {
        SCOPED_TRACE(r.method);
        window::Main.StartHiddenMode = -1;
        prefs::Prefs.ExitMode = 0;
        prefs::Prefs.MusicOn = -1;
        prefs::Prefs.Music = track;
        prefs::Prefs.MusicPlayMethod = r.method;
        ASSERT_TRUE(shell::SleepExit());
        shell::ExittoTaskbar();
        ASSERT_TRUE(audio::Audio.Music.MusicNowPlaying.isEmpty());
        shell::RestoreFromTray();
        EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, r.plays ? track : QString());
        audio::StopMusic();
        window::Main.StartHiddenMode = 0;
    }
}

TEST_F(ProgramTest, WindowSearchTakesTheHighestMatchingHandle)
{
    platform::SetOtherWindowLister([] {
        return QList<platform::TopWindow>{
            {20, "Corvane Duel by Pellmoor Games", false},
            {70, "Notes - corvane duel by pellmoor games", true}, // not the same case
            {50, "Corvane Duel by Pellmoor Games - 2", true},
            {0x7000, "", true},
        };
    });
    EXPECT_EQ(shell::ExeActive("Corvane Duel by Pellmoor Games"), 50);
    EXPECT_EQ(shell::App.WindowMatchCount, 2);
    EXPECT_EQ(shell::ExeActive(""), 0); // nothing sought stops the search at once
    EXPECT_EQ(shell::App.WindowMatchCount, 0);
    platform::SetOtherWindowLister({});
}

TEST(WindowList, ReadsBackOnlyWellFormedLines)
{
    const QByteArray text = "123\t1\tCorvane Duel by Pellmoor Games\n"
                            "garbage\n"
                            "x\t1\tno handle\n"
                            "0\t1\tno window\n"
                            "77\t0\tTitle\twith a tab\n"
                            "\n";
    const QList<platform::TopWindow> w = platform::ParseWindowList(text);
    ASSERT_EQ(w.size(), 2);
    EXPECT_EQ(w[0].Handle, 123);
    EXPECT_TRUE(w[0].Visible);
    EXPECT_EQ(w[0].Title, QString("Corvane Duel by Pellmoor Games"));
    EXPECT_EQ(w[1].Handle, 77);
    EXPECT_FALSE(w[1].Visible);
    EXPECT_EQ(w[1].Title, QString("Title\twith a tab"));
}

} // namespace

namespace {

// The notification-area path needs a real desktop with a notification area: the test runs
// itself again under a virtual display with a small notification-area host.
TEST(Tray, TheIconTakesTheWindowsPlaceAndGivesItBack)
{
    if (qEnvironmentVariableIsEmpty("CORVANE_TRAY_CHILD")) {
        for (const char* tool : {"xvfb-run", "trayer"})
            ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is not installed";
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVANE_TRAY_CHILD", "1");
        env.insert("QT_QPA_PLATFORM", "xcb");
        child.setProcessEnvironment(env);
        child.start("xvfb-run", {"-a", "-s", "-screen 0 1024x768x24", "sh", "-c",
                                 "trayer --SetDockType true --expand false --width 64 --widthtype pixel & "
                                 "host=$!; \"$0\" --gtest_filter=Tray.*; code=$?; kill $host; exit $code",
                                 QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(child.waitForFinished(2 * testsupport::kHungMs));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        return;
    }
    testsupport::ResetProgramState();
    ASSERT_TRUE(testsupport::PumpUntil([] { return platform::TrayAvailable(); })) << "no notification area came up";
    window::MainForm form;
    auto* bar = form.addToolBar("Toolbar");
    form.show();
    form.winId();
    window::Main.MainLoadStarted = 0;
    shell::SetTrayNID();
    prefs::Prefs.MinState = 1;
    form.setWindowState(Qt::WindowMinimized);
    shell::ResizeCheck();
    EXPECT_TRUE(platform::TrayIconShown());
    EXPECT_EQ(platform::TrayIconTip(), QString("Corvane Duel (Minimized)"));
    EXPECT_EQ(shell::App.ExitToTrayPending, -1);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(form.isVisible()); // no taskbar button
    // A click on the icon reaches the window as the icon's message and brings it back.
    platform::DeliverTrayMessage(platform::WM_LBUTTONUP);
    testsupport::PumpUntil([&] { return form.isVisible(); });
    shell::ResizeCheck(); // as the window's resize handler does once the table is laid out
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(table::MainWindowState(), 1);
    EXPECT_FALSE(platform::TrayIconShown());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(shell::App.ExitToTrayPending, 0);

    // Minimised while a box stands, the window keeps its taskbar button and shows no icon.
    bool iconWhileBox = true, shownWhileBox = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            form.setWindowState(Qt::WindowMinimized);
            shell::ResizeCheck();
            iconWhileBox = platform::TrayIconShown();
            shownWhileBox = form.isVisible();
            box->Command1[0]->click();
            return true;
        },
        [] { shell::ShowMessage("A newer version may be available.", 1, "OK", "", "", "", 1, "Advisory"); });
    EXPECT_FALSE(iconWhileBox);
    EXPECT_TRUE(shownWhileBox);
    EXPECT_EQ(shell::App.ExitToTrayPending, 0);
}

} // namespace
