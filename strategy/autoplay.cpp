#include "strategy/autoplay.h"

#include "audio/state.h"
#include "cards/services.h"
#include "cards/state.h"
#include "commands/state.h"
#include "game/backup.h"
#include "game/backupfile.h"
#include "scores/records.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/state.h"
#include "game/status.h"
#include "online/state.h"
#include "prefs/mask.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "scores/neighbours.h"
#include "scores/scoreboard.h"
#include "scores/sheet.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/message.h"
#include "shell/door.h"
#include "shell/neighbours.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/hints.h"
#include "strategy/lend.h"
#include "strategy/state.h"
#include "strategy/tutorial.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/services.h"
#include "table/statusbar.h"
#include "window/mouseact.h"
#include "window/state.h"

namespace strategy {

namespace {

constexpr qint16 kDefaultSpeed = 1000; // the stored speed when none is kept
constexpr int kNormalPointer = 96;
const QString kProgram = QStringLiteral("Corvane Duel");
const QString kLineBreak = QStringLiteral("\n");

// What a spell changes and puts back at its end.
struct Kept {
    qint16 WaitingForStart = 0;
    qint16 QuickDisplay = 0;
    qint16 NoAnimation = 0;
    qint16 QuickDeal = 0;
    qint16 DealPending = 0;
    qint16 QuickDisplayNow = 0;
    double DealSeed = -1; // the person's game's seed: the spell's deals store seeds of their own
};

qint16& AutoPlayerSkill()
{
    return prefs::Prefs.OpponentSkill[1];
}

bool StepButtonsShown()
{
    return table::Services.ButtonStates[0] == 2;
}

// The screen pointer onto a status-bar control, x from the left of the button row.
void PointerToBar(double offset)
{
    const auto& t = table::Services;
    table::MovePointerTo(t.StatusBar.Left + t.ButtonsLeft + offset, t.StatusBar.Top + t.ButtonSize / 2.0);
}

void PointerToStepButton()
{
    const double s = table::Services.ButtonSize;
    PointerToBar(s + 5 + s / 2);
}

// The start of AutoPlay: the person's scoreboard and game are put aside and the automatic
// player chosen. False when the person cancelled the choice.
bool StartAutoPlay(const Kept& kept)
{
    auto& a = Auto;
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    auto& t = table::Services;
    auto& b = scores::Board;

    qint16 answer = 0;
    if (scores::ScoreSaveOutDated()) {
        if (p.AutoRestore) {
            answer = 1;
        } else {
            shell::App.DialogSpeechVoice = 0;
            shell::App.DialogSpeechText = "Save scoreboard?";
            answer = shell::ShowMessage("Save updated scoreboard for " + p.PlayerName + "?", 2, "Yes", "No", "", "", 1,
                                        "Initiating AutoPlay");
        }
        if (answer == 1)
            scores::SaveScoreboard(1);
    }
    const QString gameFile = scores::GameInProgressPath(p.PlayerName);
    if (answer != 2 && !d.DealPending && p.AutoRestore)
        game::WriteBackup(1);
    else if (shell::FileExists(gameFile))
        shell::KillFile(gameFile);

    AutoPlayerSkill() = -1;
    b.Players.SwitchFormMode = 0;
    shell::Knock(scores::Neighbours.ShowSwitchForm);
    if (a.QuickAutoPlay)
        p.QuickDisplay = p.NoAnimation = p.QuickDeal = -1;
    if (AutoPlayerSkill() == -1) {
        a.AutoPlayRequested = 0;
        t.WaitingForStart = kept.WaitingForStart;
        if (t.WaitingForStart)
            window::AutoMouseToStart();
        game::ClearMustWait();
        return false;
    }
    p.AutoPlaySpeed = a.QuickAutoPlay ? 0 : prefs::IniReadInteger(p.PlayerName, "AutoPlaySpeed", kDefaultSpeed);

    table::DrawButtonDown(13);
    table::ClearScoresheet();
    table::ClearStatusBar();
    scores::WriteToScoreSheet(7, 0, 0);
    scores::DrawSheetDivider();

    b.GamesWon = 0;
    b.GamesLost = 0;
    b.RoundCount = 0;
    scores::ResetGameTotals();
    a.SavedPlayerName = p.PlayerName;
    p.PlayerName = window::Main.SkillNames[AutoPlayerSkill()];
    scores::CheckScoremasts();
    d.GameNumber = 1;
    shell::Knock(game::Neighbours.CheckGameMenu);
    d.RoundNumber = 1;
    d.PlayerGameTotal = 0;
    d.OpponentGameTotal = 0;
    return true;
}

// Tutorial and AutoStep: the step controls (or the tutorial's indicator) and, when the start
// button was waiting, the deal started by the program.
void ShowStepControls(const Kept& kept)
{
    auto& a = Auto;
    auto& t = table::Services;
    auto& d = game::Deal;
    const bool autoStep = !a.TutorialActive;
    if (autoStep)
        a.AutoPlayPaused = -1; // AutoStep starts paused
    audio::Audio.Sounds.QuietAutoPlay = 0;
    table::ClearButtonArea();
    table::DrawButtonUp(3);
    t.AutoPlayButtonsShown = -1;

    if (kept.WaitingForStart) {
        table::ClearStatusBar();
        t.StatusBarBold = -1;
        table::DrawButtonDown(998);
        table::RefreshStatusBar();
        t.StatusBarBold = 0;
        t.WaitingForStart = 0;
        table::RedrawStatusBar(true);
        d.StatusText = a.TutorialActive ? "Tutorial - Preparing..." : "AutoStep - Preparing...";
        table::DrawButtonDown(10);
        table::DrawButtonDown(15);
        shell::App.DialogSpeechVoice = 0;
        ShowAutoStepStart();
        a.AutoPlayPointerFollow = -1;
        game::ClickButtonToStart();
        a.AutoPlayPointerFollow = 0;
        if (autoStep)
            PointerToStepButton();
    } else {
        if (autoStep) {
            table::SetButtonPositions();
            table::RedrawStatusBar(true);
        }
        table::DrawButtonDown(15);
        table::DrawButtonDown(16);
        table::DrawButtonDown(17);
        t.AutoPlayButtonsShown = 0;
        if (a.TutorialActive)
            table::DrawButtonDown(999);
        else
            table::ShowButtons(0);
    }
    d.WhoseTurn = game::kPerson;
    game::ShowStatus(1002);
    if (!kept.WaitingForStart) {
        shell::App.DialogSpeechVoice = 0;
        ShowAutoStepStart();
    }
    if (autoStep)
        PointerToStepButton();
}

// AutoPlay: the automatic player takes the table with a fresh score sheet.
void ShowAutoPlayTable()
{
    auto& d = game::Deal;
    auto& t = table::Services;
    const double s = t.ButtonSize;
    PointerToBar((6 * s + 10) / 2);
    table::DrawButtonDown(999);
    scores::ResetScoreboard(1);
    game::ChangePlayers(2);
    scores::ResetScoreboard(4);
    table::SetVisible(t.OpponentArea, true);
    table::SetVisible(t.Scoresheet, true);
    game::SetPlayStatus(game::kSettingUp);
    table::DisplayGameCounter();
    game::ShowStatus(13);
    d.GameStarter = game::kPerson;
    d.WhoseTurn = game::kPerson;
    d.QuickDisplayNow = 0;
    game::ShowRules();
    game::SetPlayStatus(game::kPersonPlays);
}

// One pass of the play loop: the person's move, and the AutoStep pauses around it. Every pass
// pumps events, so the window stays live and a Stop can arrive.
void PlayOnePass()
{
    auto& a = Auto;
    auto& d = game::Deal;
    if (StepButtonsShown() && a.AutoPlayPaused)
        WaitForStepStart();
    if (a.AutoPlayRequested != -1)
        return;
    d.ActiveSkill = AutoPlayerSkill();
    d.WhoseTurn = game::kPerson;
    game::ShowStatus(0);
    if (d.PlayStatus == game::kPersonPlays) {
        DoHint(1);
        shell::GoDoEvents();
        if (StepButtonsShown() && a.AutoPlayPaused)
            StepEnd();
    } else {
        a.AutoPlayWaiting = -1;
        shell::GoDoEvents();
    }
}

// After the loop: the person's game, preferences and display come back.
void EndSpell(const Kept& kept)
{
    auto& a = Auto;
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    auto& t = table::Services;
    const bool autoPlay = a.AutoPlayMode != 0;

    cards::HideFloatCard();
    game::ShowStatus(1);
    a.AutoPlayActive = 0;
    a.AutoPlayStopping = 0;
    if (autoPlay) {
        d.DealPending = -1;
        d.Phase = 1;
        if (!kept.WaitingForStart) {
            table::RedrawStatusBar(true);
            table::ClearCounters();
            game::ShowStatus(15);
        }
    } else {
        table::SetButtonPositions();
        table::RedrawStatusBar(true);
    }
    p.QuickDisplay = kept.QuickDisplay;
    p.NoAnimation = kept.NoAnimation;
    p.QuickDeal = kept.QuickDeal;
    a.AutoStepStop = 0;
    audio::Audio.Sounds.QuietAutoPlay = 0;
    if (autoPlay && kept.WaitingForStart) {
        table::ClearStatusBar();
        game::ShowStartButton(true);
        if (p.StatusScores)
            scores::CheckScoremasts();
        t.WaitingForStart = kept.WaitingForStart;
    }

    shell::App.DialogSpeechVoice = 0;
    qint16 answer = 0;
    if (autoPlay) {
        shell::App.DialogSpeechText = "Finishing Autoplay";
        shell::ShowMessage("Finished.  Resume your game.", 5, "OK", d.GameNumber >= 2 ? "Results" : "", "", "", 1,
                           kProgram + " " + "AutoPlayer");
    } else if (a.TutorialActive) {
        shell::App.DialogSpeechText = "Finishing tutorial";
        shell::Knock(game::Neighbours.CloseTutorialPanel);
        a.TutorialUnderbarMode = 0;
        answer = 1;
    } else {
        shell::App.DialogSpeechText = "Finishing Autostep";
        answer = shell::ShowMessage("Finished.  Resume your game.", 5, "As Was", "As Is", "", "", 2,
                                    kProgram + " AutoStep");
    }

    if (answer == 1) {
        shell::GoDoEvents();
        if (kept.WaitingForStart) {
            table::ClearStatusBar();
            game::ShowStartButton(true);
            if (p.StatusScores)
                scores::CheckScoremasts();
            t.WaitingForStart = kept.WaitingForStart;
        }
        scores::ResetScoreboard(1);
        scores::ReadScoreboard(1);
        // The person's next deal comes from their own game's seed, or from a fresh one, never
        // from the cards just shown.
        d.DealSeed = kept.DealSeed; // before the game file, which does not hold the seed
        game::ReadBackup(a.TutorialActive ? 1 : 3);
        const QString hold = game::BackupFileName(3, 0);
        if (shell::FileExists(hold))
            shell::KillFile(hold);
        d.DealPending = kept.DealPending;
        table::AdjustTableLayout();
        table::ClearDisplay(4);
        table::RedrawDisplay();
        if (a.TutorialActive) {
            a.TutorialActive = 0;
            shell::ShowMessage("Finished.  Resume your game.", 5, "OK", "", "", "", 1, kProgram + " Tutorial");
        }
    } else if (!autoPlay) {
        // "As Is": the table was drawn as automatic play draws it. Drawn again as the person's, it
        // shows the mark of the card last taken from the stock and the stock's card whole.
        table::RedrawDisplay(); // the person's table again
    }

    shell::SetMousePointer(kNormalPointer);
    d.QuickDisplayNow = kept.QuickDisplayNow;
    shell::Knock(game::Neighbours.EnableMenus);
    if (autoPlay) {
        table::ClearScoresheet();
        p.PlayerName = a.SavedPlayerName;
        t.WaitingForStart = kept.WaitingForStart;
        d.DealSeed = kept.DealSeed;
        cards::Services.SkipNextCardReturn = -1;
        game::ChangePlayers(3);
        a.AutoPlayMode = 0;
        if (t.WaitingForStart) {
            game::ShowStartButton(true);
            window::AutoMouseToStart();
        }
    } else {
        table::RedrawStatusBar(true);
    }
    EndLending(); // the person has their game back, or chose the one AutoStep left
    game::SetPlayStatus(d.PlayStatus);
    audio::Audio.Sounds.QuietAutoPlay = 0;
    game::ClearMustWait();
}

} // namespace

void EnactAutoPlay(bool start)
{
    shell::Trap("Autoplay:EnactAutoPlay", [start] {
        auto& a = Auto;
        auto& d = game::Deal;
        auto& p = prefs::Prefs;
        auto& t = table::Services;
        if (!start) {
            d.MustWait = -1;
            a.AutoPlayRequested = 0;
            // The running spell puts its own kept value back.
            if (a.AutoPlayMode)
                t.WaitingForStart = 0;
            return;
        }

        Kept kept;
        d.MustWait = -1;
        a.AutoPlayRequested = -1;
        kept.WaitingForStart = t.WaitingForStart;
        if (a.AutoPlayMode)
            t.WaitingForStart = 0;

        for (qint16& state : t.ButtonStates)
            state = 0;
        a.ScenarioTrackCount = 0;
        AddRuleNote(0);
        AddOperationNotes(0);
        a.TutorialSkipAhead = 0;
        a.BriefOverviewShown = 0;
        a.QuickAutoPlay = 0;
        audio::Audio.Sounds.QuietAutoPlay = 0;

        kept.QuickDisplay = p.QuickDisplay;
        kept.NoAnimation = p.NoAnimation;
        kept.QuickDeal = p.QuickDeal;
        kept.DealPending = d.DealPending;
        kept.DealSeed = d.DealSeed;
        a.AutoPlayPaused = 0;
        a.AutoStepRunning = 0;
        a.AutoPlayStopping = 0;
        shell::Knock(game::Neighbours.DisableMenus);

        if (a.TutorialActive) {
            // The tutorial's end reads the scoreboard back from its file: deals not yet saved
            // would be lost without a word.
            if (scores::ScoreSaveOutDated())
                scores::SaveScoreboard(1); // the person's deals, read back at the tutorial's end
            game::WriteBackup(1); // the person's game, read back at the tutorial's end
            LendGame(kLentToTutorial);
        } else if (a.AutoPlayMode) {
            if (!StartAutoPlay(kept))
                return;
            LendGame(kLentToAutoPlay);
        } else {
            LendGame(kLentToAutoStep); // the menu command parked the game in the hold file
            game::ShowStatus(1001);
            AutoPlayerSkill() = 5;
            p.AutoPlaySpeed = prefs::IniReadInteger(p.PlayerName, "AutoPlaySpeed", kDefaultSpeed);
            shell::Knock(game::Neighbours.EnableHelpMenu);
            commands::Menus.MenuBusy = 0;
        }

        // The spell's own deals start from no phase; the person's deal keeps its phase until its
        // game is put aside, so that a start the person cancels leaves the deal as it was (the
        // stock's turned-up card is drawn by the phase).
        if (a.TutorialActive || a.AutoPlayMode)
            d.Phase = 0;
        a.AutoPlayActive = -1;
        kept.QuickDisplayNow = d.QuickDisplayNow;
        if (!a.AutoPlayMode)
            ShowStepControls(kept);
        else
            ShowAutoPlayTable();

        if (a.TutorialActive) {
            prefs::ClearOptions();
            AutoPlayerSkill() = 5;
            game::ShowRules();
            if (!kept.WaitingForStart)
                shell::Knock(game::Neighbours.ClickmenuDeal);
            if (!a.BriefOverviewShown)
                ShowBriefOverview();
        }

        while (a.AutoPlayRequested == -1)
            PlayOnePass();

        EndSpell(kept);
    }, start);
}

void OnlineAutoLoop(bool on)
{
    shell::Trap("Autoplay:OnlineAutoLoop", [on] {
        auto& a = Auto;
        auto& d = game::Deal;
        if (!on) {
            a.OnlineAutoLoopOn = 0;
            return;
        }
        a.OnlineAutoLoopOn = a.AutoPlayActive = a.AutoPlayMode = a.AutoPlayRequested = a.QuickAutoPlay = -1;
        do {
            if (!online::Link.OnlineConnected)
                break;
            AutoPlayerSkill() = 5;
            d.ActiveSkill = 5;
            d.WhoseTurn = game::kPerson;
            game::ShowStatus(0);
            if (d.PlayStatus == game::kPersonPlays)
                DoHint(1);
            // The partner's moves arrive through the events pumped here and in the flow.
            shell::GoDoEvents();
        } while (a.OnlineAutoLoopOn == -1);
        a.AutoPlayRequested = a.AutoPlayActive = a.AutoPlayMode = a.QuickAutoPlay = a.OnlineAutoLoopOn = 0;
        d.MustWait = 0;
        table::SetButtonPositions();
        // A session that ended inside the loop laid the bar out while the marks above stood.
        table::RedrawStatusBar(true);
        shell::SetMousePointer(kNormalPointer);
        game::SetPlayStatus(d.PlayStatus);
    }, on);
}

qint16 ShowAutoStepStart()
{
    qint16 answer = 0;
    shell::Trap("Autoplay:ShowAutoStepStart", [&] {
        auto& a = Auto;
        shell::App.DialogSpeechVoice = 0;
        if (a.TutorialActive) {
            shell::App.DialogSpeechText = "Starting tutorial";
            QStringList lines = {"Ready to start the tutorial.",
                                 "",
                                 kProgram + " will operate automatically and will inform",
                                 "you of what is happening as the action progresses.",
                                 "",
                                 "The tutorial will begin by starting a fresh game, but",
                                 "you will return to the state of your current game when",
                                 "you exit the tutorial."};
            if (prefs::CountSetOptions() > 0)
                lines << ""
                      << "NOTE: Your Deal/Rule/Scoring preferences will be "
                      << "             disabled for the tutorial, and will be restored"
                      << "             when you exit the tutorial.";
            answer = shell::ShowMessage(lines.join(kLineBreak), 5, "Start", "", "", "", 1, kProgram + " Tutorial");
            a.ScenarioTrackCount = 0;
        } else {
            shell::App.DialogSpeechText = "Starting Autostep";
            answer = shell::ShowMessage("Ready to start AutoStep." + kLineBreak + kLineBreak
                                            + "Use the status-bar buttons for control.",
                                        5, "OK", "", "", "", 1, kProgram + " AutoStep");
        }
    });
    return answer;
}

void StepEnd()
{
    shell::Trap("Autoplay:StepEnd", [] {
        auto& a = Auto;
        auto& t = table::Services;
        if (!StepButtonsShown() || a.AutoPlayStopping)
            return;
        a.AutoStepStop = 0;
        t.AutoPlayButtonsShown = 0;
        table::ShowButtons(0);
        table::ButtonHilite(-99, 2);
        table::RefreshStatusBar();
    });
}

void WaitForStepStart()
{
    shell::Trap("Autoplay:WaitForStepStart", [] {
        auto& a = Auto;
        if (a.AutoPlayWaiting) {
            a.AutoPlayWaiting = 0;
            return;
        }
        a.AutoStepRunning = 0;
        game::ShowStatus(1002);
        while (a.AutoPlayRequested == -1 && a.AutoPlayPaused == -1 && !a.AutoStepRunning)
            shell::GoDoEventsAwaiting();
        a.AutoStepStop = -1;
        table::ClearButtonHilite();
        table::DrawButtonUp(2);
        table::RefreshStatusBar();
    });
}

bool AutoStepPausesHere()
{
    const auto& a = Auto;
    return a.AutoPlayActive && !a.AutoPlayMode && !prefs::Prefs.DoubleAutoStep && !a.TutorialActive;
}

void PointerToFirstButton()
{
    const double s = table::Services.ButtonSize;
    PointerToBar(5 + s / 2);
}

} // namespace strategy
