/*
 * Brings the program up and ties its modules together. Main finds the folders, takes the instance
 * lock, builds the main window and runs the event loop; a second copy wakes the first and leaves
 * instead. FinishLoading is the last stage: it shows the pending notices, then goes on with a
 * resumed game, an automatic deal or the start button. FillNeighbours sets the function slots
 * through which the modules call one another, so it has to run before a call that relies on one of
 * them. The remaining functions are the checks and notices of the start, most of them run under
 * Trap so that a fault goes to the reporter.
 */
#include "shell/start.h"

#include "audio/listen.h"
#include "audio/neighbours.h"
#include "audio/speech.h"
#include "cards/files.h"
#include "cards/hands.h"
#include "cards/neighbours.h"
#include "commands/assist.h"
#include "commands/gamecmds.h"
#include "commands/menus.h"
#include "commands/menutable.h"
#include "commands/state.h"
#include "commands/toolbar.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/state.h"
#include "game/status.h"
#include "online/commform.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "platform/folders.h"
#include "platform/fonts.h"
#include "platform/instance.h"
#include "platform/registry.h"
#include "platform/stdbox.h"
#include "prefs/neighbours.h"
#include <QToolBar>
#include "prefs/sizes.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "prefsdialog/config.h"
#include "prefsdialog/options.h"
#include "scores/entry.h"
#include "scores/neighbours.h"
#include "scores/scorewindow.h"
#include "scores/switchform.h"
#include "shell/door.h"
#include "shell/end.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/fileselect.h"
#include "shell/folders.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/pointer.h"
#include "shell/report.h"
#include "prefsdialog/selector.h"
#include "shell/splash.h"
#include "shell/state.h"
#include "shell/sysdetails.h"
#include "shell/tips.h"
#include "shell/values.h"
#include "shell/waits.h"
#include "shell/winmin.h"
#include "strategy/hints.h"
#include "strategy/state.h"
#include "strategy/autoplay.h"
#include "strategy/tutorial.h"
#include "window/tutorialpanel.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/neighbours.h"
#include "table/services.h"
#include "table/sizes.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "window/icons.h"
#include "window/mainform.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStringList>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace shell {

// Each module keeps a Neighbours table of function slots, and the lambdas here forward them to the
// module that does the work. That lets a module such as cards or table reach menus and windows
// without including their headers. The lambdas capture nothing and look up windows and state when
// called, so filling the slots does not need the windows to exist yet.
void FillNeighbours()
{
    auto& s = shell::Neighbours;
    s.ReportError = [](qint32 number, const QString& description, const QString& location, qint32 line) {
        ReportError(number, description, location, line);
    };
    s.CheckMousePosition = [] { window::CheckMousePosition(); };
    s.RaiseMain = [] { window::RaiseMain(); };
    s.CloseSplash = [] { CloseSplash(); };
    s.ClearMustWait = [] { game::ClearMustWait(); };
    s.ShowScoreboard = [] { scores::ShowScoreboardWindow(); };
    s.GetFileSpec = [](const QString& title, const QString& pattern, const QString& current) {
        return GetFileSpec(title, pattern, current);
    };
    s.RunMouseTimer = [](bool on) {
        // The window is looked up on each call, and without one the request is dropped, so the
        // slot may be called before the window is made or after it has gone.
        if (window::MainForm* w = window::MainWindow())
            on ? w->MouseTimer.start() : w->MouseTimer.stop();
    };
    s.MouseOverStatusBar = [] { return window::Main.MouseOverStatusBar != 0; };
    s.SetEventCatcher = [](bool on) {
        if (window::Icons* icons = window::IconsWindow())
            on ? icons->EventCatcher.start() : icons->EventCatcher.stop();
    };
    // Called before the four online entries below are set, so those hold whatever this call puts
    // in the table.
    online::FillOnlineNeighbours();
    online::Neighbours.OnlineMenusEnable = [](bool enabled) { commands::OnlineMenusEnable(enabled); };
    online::Neighbours.CheckOnlineButtons = [] { commands::CheckOnlineButtons(); };
    online::Neighbours.ShowAutopilotMenu = [](bool visible) { commands::SetVisible("menuAutopilot", visible); };
    online::Neighbours.SetAutopilotCaption = [](const QString& caption) { commands::SetCaption("menuAutopilot", caption); };
    game::Neighbours.ClickmenuQuit = [] { commands::ClickmenuQuit(); };
    game::Neighbours.StartMenusEnabled = [](bool enabled) { commands::StartMenusEnabled(enabled); };
    game::Neighbours.SetPlayerMenu = [] { commands::SetPlayerMenu(); };
    game::Neighbours.LoadToolBar = [] { commands::LoadToolBar(); };
    game::Neighbours.RecoverBar = [] { commands::RecoverBar(); };
    game::Neighbours.CloseSplash = [] { CloseSplash(); };
    game::Neighbours.EnableMenus = [] { commands::EnableMenus(); };
    game::Neighbours.DisableMenus = [] { commands::DisableMenus(); };
    cards::Neighbours.DisableMenus = [] { commands::DisableMenus(); };
    cards::Neighbours.EnableMenus = [] { commands::EnableMenus(); };
    game::Neighbours.EnableHelpMenu = [] { commands::EnableHelpMenu(); };
    game::Neighbours.ClickmenuDeal = [] { commands::ClickmenuDeal(); };
    game::Neighbours.TryTutorialUnderbar = [] { window::TryTutorialUnderbar(); };
    game::Neighbours.ShowUnderbarArea = [](bool visible) { window::ShowUnderbarArea(visible); };
    game::Neighbours.ShowTutorialLabels = [] { window::ShowTutorialLabels(); };
    game::Neighbours.EnableTutorialButtons = [](bool enabled) { window::EnableTutorialButtons(enabled); };
    game::Neighbours.CloseTutorialPanel = [] { window::CloseTutorialPanel(); };
    game::Neighbours.CheckGameMenu = [] { commands::CheckGameMenu(); };
    game::Neighbours.EnableDoctorHandMenu = [](bool enabled) { commands::EnableDoctorHandMenu(enabled); };
    game::Neighbours.EnableSwapCardsMenu = [](bool enabled) { commands::EnableSwapCardsMenu(enabled); };
    game::Neighbours.EndSession = [](int mode) { EndSession(mode); };
    prefs::Neighbours.CheckGameMenu = [] { commands::CheckGameMenu(); };
    scores::Neighbours.CheckGameMenu = [] { commands::CheckGameMenu(); };
    scores::Neighbours.EndSession = [](int mode) { EndSession(mode); };
    table::Neighbours.ToolBarTopOffset = [] { return commands::ToolBarTopOffset(); };
    table::Neighbours.ToolBarLeftOffset = [] { return commands::ToolBarLeftOffset(); };
    table::Neighbours.CheckToolBarDisplay = [] { commands::CheckToolBarDisplay(); };
    table::Neighbours.Toolbar = []() -> QWidget* { return commands::Toolbar(); };

    prefs::Neighbours.CloseSplash = [] { CloseSplash(); };
    prefs::Neighbours.ShowSplash = [] { ShowSplash(); };
    prefs::Neighbours.SetSplashStatus = [](const QString& text) { SetSplashStatus(text); };
    prefs::Neighbours.SaveFailed = [] { ReportSaveFailure(); };
    prefs::Neighbours.SetConfigSelector = [] { prefsdialog::SetConfigSelector(); };
    table::Neighbours.CloseSplash = [] { CloseSplash(); };
    table::Neighbours.FileSelectorShowing = [] { return prefsdialog::SelectorShowing(); };

    auto& c = cards::Neighbours;
    c.CloseSplash = [] { CloseSplash(); };
    c.CheckCardBounds = [](int newClass, int oldClass) { table::CheckCardBounds(newClass, oldClass); };
    c.CheckTesselCards = [](const QString& name) { table::CheckTesselCards(name); };
    c.SetSlices = [] { cards::SetSlices(); };
    c.SetCardLimits = [] { table::SetCardLimits(); };
    c.CheckmenuCards = [](int code) { prefs::CheckmenuCards(code); };
    c.SaveCardSize = [] { prefs::SaveCardSize(); };
    c.ClearDisplay = [](int mode) { table::ClearDisplay(mode); };
    c.ColorButtons = [] { table::ColorButtons(); };

    table::Neighbours.ShowRules = [] { game::ShowRules(); };
    audio::Neighbours.DescribeScenarioTrack = [](int mode) { strategy::DescribeScenarioTrack(mode); };
    audio::Neighbours.CheckMuteButtons = [] { commands::CheckMuteButtons(); };
    audio::Neighbours.ShowMusicPlaying = [](bool playing) {
        commands::SetEnabled("menuMusicNowPlaying", playing);
        commands::SetVisible("menuPopPlaying", playing);
    };
    audio::Neighbours.ArmListenTrigger = [](int trigger) {
        // A trigger that is neither the main nor the first dialog one starts DialogListen2Trigger,
        // so a new trigger code needs its own case here.
        if (window::Icons* w = window::IconsWindow())
            (trigger == audio::kMainListenTrigger     ? w->MainListenTrigger
             : trigger == audio::kDialogListenTrigger ? w->DialogListenTrigger
                                                      : w->DialogListen2Trigger)
                .start();
    };
    audio::Neighbours.ShowSpeechTrainEntry = [](bool shown) { commands::ShowSpeechTrainEntry(shown); };
    // Spoken commands are the person's commands like clicks: inside the link's work they wait for
    // its end (the Exit ends the waits on the partner at once), so no window they open holds it.
    audio::Neighbours.DoHint = [](int mode) {
        online::RunPersonsCommand(online::PersonsCommand::Other, [mode] { strategy::DoHint(mode); });
    };
    audio::Neighbours.ClickmenuConfigure = [] {
        online::RunPersonsCommand(online::PersonsCommand::Other, [] { commands::ClickmenuConfigure(); });
    };
    audio::Neighbours.ClickmenuAssist = [] {
        online::RunPersonsCommand(online::PersonsCommand::Other, [] { commands::ClickmenuAssist(); });
    };
    audio::Neighbours.ClickmenuQuit = [] {
        online::RunPersonsCommand(online::PersonsCommand::Exit, [] { commands::ClickmenuQuit(); });
    };
    audio::Neighbours.PlayerMouseDown = [](int button, int shift, double x, double y) {
        window::PlayerMouseDown(button, shift, x, y);
    };
    audio::Neighbours.PlayerMouseUp = [](int button, int shift, double x, double y) {
        window::PlayerMouseUp(button, shift, x, y);
    };
    table::Neighbours.DisableMenus = [] { commands::DisableMenus(); };
    table::Neighbours.EnableMenus = [] { commands::EnableMenus(); };
    // The online slot is read when the timer is wanted, not now, so it may be filled or changed
    // after this function has run.
    table::Neighbours.StartHostWaitingTimer = [] { Knock(online::Neighbours.SetHostWaitingTimer, true); };
    table::Neighbours.ShowStartButton = [](bool speak) { game::ShowStartButton(speak); };
    table::Neighbours.SavingTurns = [] { return game::SavingTurns(); };
    scores::Neighbours.CloseSplash = [] { CloseSplash(); };
    scores::Neighbours.SetPlayerMenu = [] { commands::SetPlayerMenu(); };
    scores::Neighbours.ShowSwitchForm = [] { scores::ShowSwitchForm(); };
    game::Neighbours.DisplayTip = [] { DisplayTip(); };
    game::Neighbours.ConfigVisible = [] { return prefsdialog::ConfigVisible(); };

    // The rest of the menus and toolbar, the ending's questions, the tutorial, the score window
    // and the Preferences window's panels do not exist yet: their entries stay empty.
}

// Only warns: the start goes on afterwards with folders that cannot be written. When both settings
// name the same folder, the contains test keeps it from being listed twice.
void ReportUnusableFolders()
{
    Trap("General:ReportUnusableFolders", [] {
        QStringList unusable;
        for (const QString& folder : {App.MakerFolder, App.DataFolder})
            if (!FolderWritable(folder) && !unusable.contains(folder))
                unusable << folder;
        if (unusable.isEmpty())
            return;
        ShowMessage(QString("Corvane Duel cannot make or write in this folder:\n\n") + unusable.join("\n")
                        + "\n\nYour games, scores and settings cannot be saved until it can.",
                    2, "OK", "", "", "", 1, "Corvane Duel - Folders");
    });
}

void ReportSaveFailure()
{
    Trap("General:ReportSaveFailure", [] {
        // Once a run: every later save fails the same way and would only repeat the box.
        if (App.SaveFailureTold)
            return;
        // Set before the box opens, so a save that fails while the box is still up finds the mark
        // and does not open another.
        App.SaveFailureTold = -1;
        ShowMessage("Corvane Duel could not save your settings and scores in:\n\n" + platform::RegistryFile()
                        + "\n\nThe disk may be full, or the folder or the file may be read-only.",
                    2, "OK", "", "", "", 1, "Corvane Duel - Saving");
    });
}

// A fault answers Unavailable, the outcome's first value: the program then says so and runs.
platform::LockOutcome SetMutex()
{
    return Trap("General:SetMutex", [] {
        PumpEventsUnmarked();
        return platform::TakeInstanceLock(kMutexName);
    });
}

// Answers true only when another copy holds the lock. Without a usable lock it answers false and
// the program runs on unlocked, which is why Main asks HoldsInstanceLock separately before it
// listens for other copies.
bool AppAlreadyRunning()
{
    return Trap("General:AppAlreadyRunning", [] {
        switch (SetMutex()) {
        case platform::LockOutcome::Taken:
            // A copy killed while it wrote the store left its temporary file; as the only copy
            // now, ours are the ones older than our lock.
            platform::RemoveStaleStoreTemporaries(platform::InstanceLockTime());
            return false;
        case platform::LockOutcome::OtherCopy:
            return true;
        case platform::LockOutcome::Unavailable:
            break;
        }
        // Refusing to start would leave the person with nothing; a second copy is the lesser harm.
        ShowMessage(kNoLockMessage, 1, "OK", "", "", "", 1, kProductName);
        return false;
    });
}

void CloseMutex()
{
    try {
        // Listening ends before the lock is given up, so a copy that takes the lock next does not
        // meet this one still listening under the same name.
        platform::StopListening();
        platform::ReleaseInstanceLock();
    } catch (...) {
    }
}

namespace {

// A termination signal is turned into a close of the main window from outside. The handler only
// writes a byte into a pipe; the close runs in the event loop, between two events, so a save
// under way when the signal comes is finished first.
int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char byte = 1;
    // A signal may interrupt the program anywhere, so the handler keeps to write, which is allowed
    // there; Qt calls and memory allocation are not. The end is non-blocking: with a full buffer
    // the byte is dropped rather than the handler hanging, and the bytes already waiting ask for
    // the close anyway.
    const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    (void)written;
}

void WatchTerminationSignals(QObject* owner)
{
    // End 0 is read by the event loop and end 1 is written by the handler. If the pair cannot be
    // made, no handler is installed and SIGTERM keeps its default action, which ends the process
    // at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    ::fcntl(g_signalPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    // Owned by the application object, so the notifier goes with it. It fires again as long as
    // bytes are left, so taking one byte per call loses none.
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        // One byte per signal: a second signal comes back here while the first close runs.
        char byte = 0;
        if (::read(g_signalPipe[0], &byte, 1) == 1)
            window::RequestClose(window::kClosedFromOutside);
    });
    // The handler goes in last, when the pipe and its reader are ready; earlier, a signal could
    // have written to descriptor -1 and been lost.
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted carry on after the signal instead of failing with EINTR
    // in code that does not expect it.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

// The message box's text label as designed: the colour the box shows before any preference is read.
constexpr qint32 kDesignedDialogBackColor = 0x8000000F; // the system's button-face colour

QString MissingFilesText()
{
    return QStringList{
        "Critical installation files are missing:",
        "    - The card and/or button images.",
        "",
        "The problem is likely one of the following:",
        "    - Installation of an update version instead of a base version.",
        "    - Installation of an update version into a different folder.",
        "    - Relocation of Pellmoor Games base installation files.",
        "",
        "Updates must be applied to the same folder as a current base installation.",
        "You will need to reinstall accordingly.",
    }.join("\r\n");
}

// The add-on pack's build number: a text that is not a whole 16-bit number reads as none.
qint16 TesselPackBuild()
{
    bool ok = false;
    const int n = prefs::RegistryRead(kTesselPackKey, "BuildNumber", "0").trimmed().toInt(&ok);
    // The range is tested before the cast, since a bare cast would wrap: 65537 would become 1,
    // which TesselPackNotice takes as the mark for its reminder.
    return (ok && n >= -32768 && n <= 32767) ? qint16(n) : qint16(0);
}

// The stored build number doubles as the count of notices. A pack at 512, for example, gets the
// notice and is rewritten as 1; the next start sees 1, adds the reminder lines and writes 0; from
// then on the first test returns. Installing a pack that stores a number from 1 to 799 begins this
// again, while 800 and above stay quiet.
void TesselPackNotice()
{
    const qint16 n = TesselPackBuild();
    if (n <= 0 || n >= 800)
        return;
    QStringList lines;
    if (n == 1)
        lines << "REMINDER:" << "";
    lines << "The Tessel Pack card sets were restructured for"
          << "versions 2006 of the Pellmoor Games."
          << ""
          << "You will need to update to the latest Tessel Pack"
          << "(\"Check for Updates\" in the Admin menu) in order "
          << "to continue to use the additional card designs"
          << "and sizes.";
    if (n == 1)
        lines << "" << "       (This message will not appear again.)";
    // Shown twice, the second time as a reminder, then never again until the pack is replaced.
    prefs::RegistryWrite(kTesselPackKey, "BuildNumber", n == 1 ? 0 : 1);
    ShowMessage(lines.join("\r\n"), 5, "OK", "", "", "", 1, "Tessel Pack Update Required");
}

// Escape answers "Skip" in both boxes: a person who presses it means no.
void Welcome()
{
    auto& m = window::Main;
    // The answer is the number of the button, counted from 1, so 2 means Tutorial. It is only kept
    // here; FinishLoading acts on it at its very end, once the table is ready. The last argument
    // is the place of "Skip" among the buttons: 1 in this box, 2 in the next.
    m.WelcomeChoice = ShowMessage(
        QStringList{"As this is the first time that you have played Corvane Duel, you",
                    "might care to use the tutorial feature and see a game in action",
                    "with step by step explanations.",
                    "",
                    "In any case, you may click on the \"?\" button in the status bar",
                    "at any point in order to see what you may do and how to do it."}
            .join("\r\n"),
        5, "Skip", "Tutorial", "", "", 2, "Welcome To Corvane Duel", 1);
    // A player who already has a name of their own is not asked to rename.
    if (prefs::Prefs.PlayerName != "Player")
        return;
    const qint16 rename = ShowMessage(
        QStringList{"One other thing before we get started... ",
                    "",
                    "The default player name in Corvane Duel is \"Player\".",
                    "If you would like to make this more personal now,",
                    "You may click the Rename button now.",
                    "",
                    "(You can change it now or later via the Player menu)"}
            .join("\r\n"),
        5, "Rename", "Skip", "", "", 1, "Welcome To Corvane Duel", 2);
    if (rename == 1)
        commands::ClickmenuChangeName();
}

void ResumeFailureNotice()
{
    static const char* const kCaptions[4] = {"", " Backup File Version Mismatch", " Backup File Is Corrupt",
                                             " Backup And Scoreboard Mismatch"};
    const qint16 result = window::Main.ResumeResult;
    // Results 1 to 3 pick their caption, and 0 is an unused place that keeps the numbers in step.
    // A result of 2 gives the title ending in "Backup File Is Corrupt". Other values show nothing,
    // and the test also keeps the index inside the array.
    if (result < 1 || result > 3)
        return;
    ShowMessage("Cannot resume game in progress", 1, "OK", "", "", "", 1, QString(kProductName) + kCaptions[result]);
}

void ShowTipWhenWanted()
{
    // Reads the value in memory, so FinishLoading has to take it afresh from the store before
    // calling this.
    if (prefs::Prefs.ShowTipOfTheDay == -1)
        Knock(game::Neighbours.DisplayTip);
}

} // namespace

// Answers true when both essential files are there. Otherwise the person gets the message and the
// program ends, so code after the call may count on the card and button images being present.
bool CheckInstallOK()
{
    return Trap("General:CheckInstallOK", [] {
        // The program folder's lookups ignore case: the files may be spelled as their makers spelled them.
        if (cards::CardFileExists(App.ProgramFolder + kEssentialCardImages)
            && cards::CardFileExists(App.ProgramFolder + kEssentialButtons))
            return true;
        prefs::Prefs.DialogBackColor = kDesignedDialogBackColor;
        ShowMessage(MissingFilesText(), 1, "OK", "", "", "", 1,
                    QString(kProductName) + " Installation Error - Cannot Proceed");
        // The orderly end comes first; the line after it ends the process even if EndProgram comes
        // back.
        EndProgram();
        platform::EndProcessNow(1);
    });
}

// Runs once the main window is loaded, and its order matters: notices first, then the catch-up
// resize, then one of three ways into play, and the tutorial and mouse timer last. The notices are
// boxes that wait for the person, so the steps after them run only when they are answered.
void FinishLoading()
{
    Trap("Gamectrl:FinishLoading", [] {
        auto& m = window::Main;
        auto& p = prefs::Prefs;
        auto& t = table::Services;
        auto& sizes = table::Display.Sizes;
        window::MainForm* w = window::MainWindow();
        if (w)
            w->raise();
        SetMousePointer(96);
        if (m.StartArgument == window::kNewFileCreated)
            ShowMessage("New Corvane Duel scoreboard created for " + m.PendingPlayerName, 1, "OK", "", "", "", 1,
                        kProductName);
        TesselPackNotice();
        if (m.FirstStartPending)
            Welcome();
        // A resumed game keeps the position it was restored with.
        if (!m.ResumedGame)
            game::Deal.StockPosition = 1;
        // Dropped before the catch-up below, which therefore runs with the mark already at 0.
        sizes.ResizeInProgress = 0;
        // A resize the window system made while the start held the window busy.
        table::CatchUpResize();
        window::MouseInhibit(false);
        ResumeFailureNotice();
        // A fault earlier in this function skips this line, so the log of a start that failed
        // there stays on disk.
        KillFile(StartLogPath());
        if (!t.Table.Visible) {
            table::SetVisible(t.Table, true);
            table::Effect3D(t.Table, true, false);
        }
        scores::RedrawScoresheet();
        game::ShowRules();
        prefsdialog::SetTreeEquivs();
        // The tips window's own check box stores the person's choice; no other reading of the
        // store takes it, so without this a tip unticked last run would show again.
        p.ShowTipOfTheDay = prefs::IniReadInteger(p.PlayerName, "ShowTipOfTheDay", -999);
        // -999 stands for no entry in the store. A stored 0 is kept and no tip appears; a player
        // without an entry gets -1, tips on, and it is written down so that the next start finds
        // it.
        if (p.ShowTipOfTheDay == -999) {
            p.ShowTipOfTheDay = -1;
            prefs::IniWrite(p.PlayerName, "ShowTipOfTheDay", -1, -999);
        }
        if (m.ResumedGame) {
            audio::SpeakOut(0, audio::GetRandomText(24));
            ShowTipWhenWanted();
            // The pointer goes to the deck in play status 2 and to the player's cards in any
            // other.
            if (game::Deal.PlayStatus == 2)
                window::AutoMouseToDeck();
            else
                window::AutoMouseToPlayer();
            game::ClearMustWait();
        } else if (p.AutoStart) {
            commands::StartMenusEnabled(true);
            table::SetVisible(t.DeckBox, true);
            table::ShowButtons(0);
            table::ClearCounters();
            table::SetVisible(t.StatusBar, true);
            scores::CheckScoremasts();
            ShowTipWhenWanted();
            game::StartRound(true);
            game::ClearMustWait();
        } else {
            if (p.StatusScores)
                scores::CheckScoremasts();
            game::ShowStartButton(true);
            table::SetVisible(t.DeckBox, true);
            table::SetVisible(t.StatusBar, true);
            scores::CheckScoremasts();
            game::ClearMustWait();
            table::ClearDisplay(1);
            // A height of -1 marks a window that is to open maximised; it is not a size.
            const bool maximised = sizes.WindowSizeHeight == -1;
            // Showing a window of ordinary size brings a resize with it. With drawing suspended
            // that resize does not paint, and the single RedrawDisplay below draws the table once.
            if (!maximised)
                sizes.DrawingSuspended = -1;
            if (w)
                w->show();
            if (!maximised)
                sizes.DrawingSuspended = 0;
            // A window already maximised before it is shown gets no resize that would draw the
            // table cleared above, so it is drawn here in either case.
            table::RedrawDisplay();
            if (commands::Menus.Entries.ToolbarShown)
                commands::RecoverBar();
            // The splash goes only when the table has been drawn behind it, and before the tip,
            // because the splash stays on top of other windows and could cover it.
            if (App.SplashShowing)
                CloseSplash();
            ShowTipWhenWanted();
        }
        // 2 is the Tutorial button of the first welcome box. This waits until after the branches
        // above, so the tutorial takes over a table that is already set up.
        if (m.WelcomeChoice == 2) {
            strategy::Auto.AutoPlayMode = 0;
            strategy::Auto.TutorialActive = -1;
            strategy::EnactAutoPlay(true);
        }
        // Looked up again instead of using w: the boxes and the tutorial above let other events
        // run, and the window may have closed since.
        if (window::MainForm* main = window::MainWindow())
            main->MouseTimer.start();
    });
}

// Turns a build number into a count of days from 1 January 1994, which is day 0. Five characters
// are read as YMMDD and any other length as YYMMDD. "60315" gives year 6, month 3, day 15, so 15
// March 2006, which is day 4456.
qint32 DateCodeOfBuild(const QString& build)
{
    return Trap("General:DateCodeOfBuild", [&]() -> qint32 {
        const bool shortYear = build.size() == 5;
        const int y = build.left(shortYear ? 1 : 2).toInt();
        const int month = build.mid(shortYear ? 1 : 2, 2).toInt();
        const int day = build.mid(shortYear ? 3 : 4, 2).toInt();
        // Years 0 to 29 fall in the 2000s and 30 to 99 in the 1900s: 6 becomes 2006 and 98 becomes
        // 1998.
        const QDate date(y < 30 ? 2000 + y : 1900 + y, month, day);
        // Parts that are not numbers come out of toInt as 0, and month 0 or day 0 is no date, so a
        // malformed build is caught here as well.
        if (!date.isValid())
            CV_RAISE(13, "Type mismatch");
        return qint32(QDate(1994, 1, 1).daysTo(date));
    });
}

qint32 DateCodeOfBuild()
{
    return DateCodeOfBuild(kBuildNumber);
}

// Answers true only when the advisory was due and the person chose Yes. The stored day is that of
// the last advisory or, after a new build is installed, the day of that build, so the waiting time
// starts over with each newer version.
bool CheckUpdateAdvisory()
{
    return Trap("General:CheckUpdateAdvisory", [] {
        // This is compared with the build's day and subtracted from it, so scores::DateCode has to
        // count from the same first day as DateCodeOfBuild.
        const qint32 today = scores::DateCode();
        const qint32 build = DateCodeOfBuild();
        const qint32 last = prefs::IniReadLong(prefs::kProduct, "LastUpdateAdvisory", 0);
        // The first run of a newer build ends here. With nothing stored, last is 0; a build of day
        // 4456 is then written as the starting point and no question is asked.
        if (last < build) {
            prefs::IniWrite(prefs::kProduct, "LastUpdateAdvisory", build, 0);
            return false;
        }
        // The wait must be exceeded, so the day exactly kAdvisoryDays after the last one is still
        // quiet. A clock set back gives a negative difference and stays quiet too.
        if (today - last <= kAdvisoryDays)
            return false;
        // Written before the question, so either answer, or a program ended while the box is open,
        // starts a new wait.
        prefs::IniWrite(prefs::kProduct, "LastUpdateAdvisory", today, 0);
        return ShowMessage("This version was released " + QString::number(today - build) + " days ago.\r\n\r\n"
                               + "Would you like to check for an update?",
                           1, "Yes", "No", "", "", 2, "Outdated Version Advisory")
               == 1;
    });
}

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Goes before the application object does: the thread is joined first.
    const std::jthread fonts = platform::WarmFontDatabase();
    QApplication::setApplicationName(kProductName);
    QApplication::setOrganizationName(kMakerName);
    // Otherwise closing the last visible window, such as a box or the splash before the main
    // window is shown, would end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    WatchTerminationSignals(&app);
    // The end of the session closes the window as a clean exit, without a question.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager&) { window::RequestClose(window::kClosedBySession); });
    // Held outside the trapped block so that the window outlives it and is there while the event
    // loop runs.
    std::unique_ptr<window::MainForm> main;
    // A return inside the block leaves only the lambda, so this carries the wish to end out to
    // Main.
    bool endNow = false;
    Trap("General:Main", [&] {
        // Comes first because the marker file below is looked for in this folder.
        App.ProgramFolder = platform::ProgramFolder();
        SetFileLocations();
        App.DiagnosticMode = FileExists(App.ProgramFolder + "/" + kDevMarkerFile) ? -1 : 0;
        if (AppAlreadyRunning()) {
            // The copy already running is brought forward, and this one ends without building a
            // window. With the marker file present, DiagnosticMode lets both run, and this copy
            // does not listen, since the other holds the name.
            WakeIfAsleep();
            if (!App.DiagnosticMode) {
                endNow = true;
                return;
            }
        } else if (platform::HoldsInstanceLock()) {
            // Without the lock another copy may be listening; its socket is left alone.
            platform::ListenForWake(kMutexName, [] { return window::WakeMain(); });
        }
        ReportUnusableFolders();
        main = std::make_unique<window::MainForm>();
        // Called on the finished object, already owned by main, so a fault while loading is
        // trapped and leaves the window object in place.
        main->Form_Load();
    });
    if (endNow)
        return 0;
    const int code = app.exec();
    // Ends as every other ending of the program does, before the libraries' own endings at exit:
    // the toolkit's audio output ends its sound-server connection there without its loop's lock,
    // and a message from the server arriving in that moment would crash the process.
    EndProcess(code);
}

} // namespace shell
