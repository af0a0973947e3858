// The end of a deal and of a game: scoring, the result, and the next deal or the next game.
#include "audio/sounds.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "commands/state.h"
#include "game/backup.h"
#include "game/backupfile.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/state.h"
#include "game/status.h"
#include "online/gamesend.h"
#include "online/link.h"
#include "online/state.h"
#include "prefs/state.h"
#include "scores/endrnd.h"
#include "scores/entry.h"
#include "scores/scoreboard.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "strategy/tutorial.h"
#include "table/services.h"

namespace game {
namespace {

bool AutoPlayStopAsked()
{
    const auto& a = strategy::Auto;
    return (a.AutoPlayMode || a.TutorialActive) && !a.AutoPlayRequested && a.AutoPlayActive;
}

// Written as the number-to-text conversion writes it: a blank before a number that is not negative.
QString SignedText(int n)
{
    return n >= 0 ? " " + QString::number(n) : QString::number(n);
}

// The person's display pace as the deal's end found it: an exit put off for one quick deal gives
// it back.
struct KeptPace {
    qint16 noAnimation, quickDeal, quickDisplay;
};

void SleepAfterQuickDeal(const KeptPace& kept)
{
    auto& d = Deal;
    if (!d.FinishDealQuickly)
        return;
    auto& p = prefs::Prefs;
    p.NoAnimation = kept.noAnimation;
    p.QuickDeal = kept.quickDeal;
    p.QuickDisplay = kept.quickDisplay;
    audio::SpeakOut(1, "And now to sleep.");
    shell::Knock(Neighbours.ClickmenuQuit);
    // The exit waited for this one deal only: the deals after a sleep are the person's own, with
    // their reminders and the sleep's question.
    d.FinishDealQuickly = 0;
}

// The next game's first deal; false when automatic play was stopped in it.
bool BeginNextGame()
{
    auto& d = Deal;
    const auto& p = prefs::Prefs;
    const auto& a = strategy::Auto;
    scores::ResetRoundScores();
    scores::ResetGameTotals();
    table::ClearScoresheet();
    d.DealSeed = -1;
    d.GameNumber = qint16(d.GameNumber + 1);
    shell::Knock(Neighbours.CheckGameMenu);
    d.RoundNumber = 1;
    d.PlayerRoundsWon = d.OpponentRoundsWon = 0;
    table::DisplayGameCounter();
    d.PlayerGameTotal = d.OpponentGameTotal = 0;
    d.PointsGoal = GetPointsGoal(0, 0);
    table::DrawButtonDown(14);
    scores::RedrawScoresheet();
    if (a.AutoPlayActive)
        shell::WaitAMoment(p.AutoPlaySpeed);
    if (a.TutorialActive)
        strategy::DescribeScenarioTrack(1);
    d.RedealSameCards = 0;
    d.AutoPointerHeld = 0;
    NewDeal();
    if (AutoPlayStopAsked())
        return false;
    if (p.ShowTipOfTheDay == -1)
        shell::Knock(Neighbours.DisplayTip);
    return true;
}

enum class Asked {
    PlayOn, // the next game starts
    Stop,   // the session or the program ends here
    Owed,   // the box could not open: nobody has answered
};

// "Play Another?"
Asked AskPlayAnother(const QString& text)
{
    auto& d = Deal;
    auto& b = scores::Board;
    auto& app = shell::App;
    d.GameEndBoxShowing = -1;
    // "Scores" answers nothing: the box shows the score window and asks on.
    const qint16 answer = shell::ShowMessage(text, 2, "Yes", "No", "Scores", "", 1, "END OF GAME " + SignedText(d.GameNumber));
    if (answer == 0) {
        d.GameEndBoxShowing = 0;
        return Asked::Owed;
    }
    if (answer != 1) {
        if (online::Link.OnlineConnected) {
            d.GameEndBoxShowing = 0;
            online::IPLinkPrepareDrop(true);
            d.AutoPointerHeld = 0;
            return Asked::Stop;
        }
        const qint16 keptStarter = d.GameStarter;
        d.GameNumber = qint16(d.GameNumber + 1);
        shell::Knock(Neighbours.CheckGameMenu);
        d.GameStarter = WhoStartsGame(d.GameNumber);
        b.RoundCount = 0;
        d.DealPending = -1;
        d.AutoPointerHeld = 0;
        // With Terminate on the menu the exit question may put the exit off until the next deal
        // has been played out quickly ("Exit/Sleep").
        if (commands::Menus.MenuItems.menuTerminate)
            d.TerminateAfterGame = -1;
        shell::Knock(Neighbours.EndSession, 4);
        if (app.EndingRequested)
            return Asked::Stop;
        d.GameEndBoxShowing = 0;
        d.DealPending = 0;
        d.GameStarter = keptStarter;
        d.GameNumber = qint16(d.GameNumber - 1);
        shell::Knock(Neighbours.CheckGameMenu);
    }
    d.GameEndBoxShowing = 0;
    return Asked::PlayOn;
}

// The game ended inside another box of the person's (a command taken up while it stood): the
// question waits until that box has gone and no action is under way, and is put then, unless the
// table has moved on meanwhile (a new game, a session begun or ended).
void PutPlayAnotherLater(const QString& text, const KeptPace& pace)
{
    const qint16 game = Deal.GameNumber;
    const double seed = Deal.DealSeed;
    const bool wasOnline = online::Link.OnlineConnected != 0;
    online::AskAfterHandling([=] {
        shell::Trap("Gamectrl:AskPlayAnother", [&] {
            const auto& d = Deal;
            if (d.GameNumber != game || d.DealSeed != seed || !d.GameEnded || (online::Link.OnlineConnected != 0) != wasOnline)
                return;
            ActionScope action;
            shell::App.DialogSpeechLine = audio::GetRandomText(10);
            const Asked asked = AskPlayAnother(text);
            if (asked == Asked::Owed)
                PutPlayAnotherLater(text, pace);
            if (asked != Asked::PlayOn || !BeginNextGame())
                return;
            SleepAfterQuickDeal(pace);
        });
    });
}

} // namespace

void EndRound(bool flag)
{
    shell::Trap("Gamectrl:EndRound", [] {
        ActionScope action;
        auto& d = Deal;
        auto& p = prefs::Prefs;
        auto& b = scores::Board;
        const auto& a = strategy::Auto;
        auto& app = shell::App;

        const KeptPace pace{p.NoAnimation, p.QuickDeal, p.QuickDisplay};
        d.NewDealRequested = 0;
        if (online::Link.OnlineConnected && online::Link.GameLink.LinkLevel >= 2)
            online::Link.GameLink.PacketInProgress = 0;
        table::SetCanUndo(false);
        struct Kept {
            qint16 playerPoints, playerWon, playerTotal, opponentPoints, opponentWon, opponentTotal, skill, goal;
        } const kept{d.PlayerRoundPoints, d.PlayerRoundsWon, d.PlayerGameTotal, d.OpponentRoundPoints,
                     d.OpponentRoundsWon, d.OpponentGameTotal, b.SkillColumn, d.PointsGoal};
        shell::SetMousePointer(96);

        d.PlayerGameTotal = qint16(d.PlayerGameTotal + d.PlayerRoundPoints);
        d.OpponentGameTotal = qint16(d.OpponentGameTotal + d.OpponentRoundPoints);
        const qint16 P = d.PlayerGameTotal;
        const qint16 O = d.OpponentGameTotal;
        d.PointsGoal = GetPointsGoal(P, O);
        table::DrawButtonDown(14);

        const bool personMore = d.PlayerRoundPoints > d.OpponentRoundPoints;
        const bool computerMore = d.OpponentRoundPoints > d.PlayerRoundPoints;
        if (p.ScoreByRound)
            d.GameEnded = ((personMore && d.PlayerRoundsWon >= 2) || (computerMore && d.OpponentRoundsWon >= 2)) ? -1 : 0;
        else
            d.GameEnded = (P >= d.PointsGoal || O >= d.PointsGoal) ? -1 : 0;
        ShowStatus(11);

        QString sound;
        int chat;
        if (personMore) {
            sound = p.SoundRoundWin;
            d.RoundResultWord = "Won";
            app.DialogSpeechVoice = 0;
            chat = 5;
            d.PlayerRoundsWon = qint16(d.PlayerRoundsWon + 1);
            strategy::AddScenarioTrack(kPerson, 102);
        } else if (computerMore) {
            sound = p.SoundRoundLose;
            d.RoundResultWord = "Lost";
            app.DialogSpeechVoice = 1;
            chat = 4;
            d.OpponentRoundsWon = qint16(d.OpponentRoundsWon + 1);
            strategy::AddScenarioTrack(kComputer, 102);
        } else {
            sound = p.SoundRoundWin;
            d.RoundResultWord = "Tied";
            app.DialogSpeechVoice = 1;
            chat = 6;
            strategy::AddScenarioTrack(0, 103);
        }
        if (!audio::Audio.Sounds.QuietAutoPlay && !d.GameEnded) {
            shell::WaitForSilence();
            audio::PlaySoundEffect(sound, true, false);
        }
        app.DialogSpeechText = audio::GetRandomText(chat);

        scores::AddRoundToScoreboard(d.PlayerRoundPoints, d.OpponentRoundPoints);
        d.Phase = 1;
        audio::SpeakOut(app.DialogSpeechVoice, app.DialogSpeechText);
        d.LastTrickWinner = kNoSide;
        d.AutoPointerHeld = -1;

        if (!a.AutoPlayActive) {
            shell::SetMousePointer(96);
            b.RoundReplayChosen = b.RoundUndoChosen = b.OnlineReplayChosen = 0;
            scores::ShowEndRoundDialog();
            if (online::Link.OnlineConnected && b.OnlineReplayChosen) {
                online::IPLinkPrepareDrop(true);
                d.AutoPointerHeld = 0;
                return;
            }
            // Undo reads the deal's last turn file first: only a turn that was put back takes the
            // deal off the scoreboard; otherwise the deal stays scored and play goes on.
            bool takeBack = !online::Link.OnlineConnected && b.RoundReplayChosen;
            const qint16 dealPlayer = d.PlayerRoundPoints, dealOpponent = d.OpponentRoundPoints;
            if (!online::Link.OnlineConnected && !b.RoundReplayChosen && b.RoundUndoChosen) {
                b.ReturnTurn = d.BackupTurn;
                if (ReadBackup(5) == kBackupRestored)
                    takeBack = true;
                else
                    shell::ShowMessage(kTurnDataNotFound, 1, "OK", "", "", "", 1, "Undo");
            }
            if (takeBack) {
                d.GameEnded = 0;
                scores::SubtractRoundFromScoreboard(dealPlayer, dealOpponent);
                d.AutoPointerHeld = 0;
                if (b.RoundReplayChosen) {
                    d.PlayerRoundPoints = kept.playerPoints;
                    d.PlayerRoundsWon = kept.playerWon;
                    d.PlayerGameTotal = kept.playerTotal;
                    d.OpponentRoundPoints = kept.opponentPoints;
                    d.OpponentRoundsWon = kept.opponentWon;
                    d.OpponentGameTotal = kept.opponentTotal;
                    b.SkillColumn = kept.skill;
                    d.PointsGoal = kept.goal;
                    scores::RedrawScoresheet();
                    ClickmenuRestartRound(true);
                    return;
                }
                // The turn file holds the deal's points, deals won and totals of that turn.
                b.SkillColumn = kept.skill;
                d.PointsGoal = kept.goal;
                table::RedrawDisplay();
                audio::SpeakOut(1, "You have returned to trick " + QString::number(b.ReturnTurn));
                return;
            }
            scores::RedrawScoresheet();
        } else {
            scores::RedrawScoresheet();
            shell::WaitForSilence();
        }
        d.TerminateAfterGame = 0;

        if (!d.GameEnded) {
            d.RoundNumber = qint16(d.RoundNumber + 1);
            if (a.AutoPlayActive)
                shell::WaitAMoment(p.AutoPlaySpeed);
            table::DisplayGameCounter();
            scores::ResetGameTotals();
            d.RedealSameCards = 0;
            if (a.TutorialActive)
                strategy::DescribeScenarioTrack(1);
            d.AutoPointerHeld = 0;
            NewDeal();
            if (AutoPlayStopAsked())
                return;
        } else {
            // Under scoring by deals the game's totals are the deals won, as the score sheet's
            // totals row shows them: they decide the game, and they are what is said and kept.
            const qint16 personTotal = p.ScoreByRound ? d.PlayerRoundsWon : P;
            const qint16 computerTotal = p.ScoreByRound ? d.OpponentRoundsWon : O;
            const bool won = personTotal > computerTotal;
            const bool lost = personTotal < computerTotal;
            const QString word = won ? "Won" : lost ? "Lost" : "Tied";
            if (!a.AutoPlayActive) {
                ShowStatus(12);
                QString gameSound;
                int chatList;
                if (won) {
                    gameSound = p.SoundGameWin;
                    app.DialogSpeechVoice = 0;
                    d.GameResultText = SignedText(personTotal - computerTotal) + "points.";
                    chatList = 8;
                    b.GamesWon = qint16(b.GamesWon + 1);
                } else if (lost) {
                    gameSound = p.SoundGameLose;
                    app.DialogSpeechVoice = 1;
                    d.GameResultText = SignedText(computerTotal - personTotal) + "points.";
                    chatList = 7;
                    b.GamesLost = qint16(b.GamesLost + 1);
                } else {
                    app.DialogSpeechVoice = 0;
                    d.GameResultText = " with " + SignedText(personTotal) + " points each";
                    chatList = 9;
                }
                if (!gameSound.isEmpty()) {
                    shell::WaitForSilence();
                    audio::PlaySoundEffect(gameSound, true, false);
                }
                app.DialogSpeechText = audio::GetRandomText(chatList);
            } else if (won) {
                strategy::AddScenarioTrack(kPerson, 104);
                b.GamesWon = qint16(b.GamesWon + 1);
            } else if (lost) {
                strategy::AddScenarioTrack(kComputer, 104);
                b.GamesLost = qint16(b.GamesLost + 1);
            } else {
                strategy::AddScenarioTrack(0, 105);
            }
            const QString text = "You " + word + " This Game\n\n     Play Another?";
            scores::AddGameToScoreboard(d.GameNumber, personTotal, computerTotal);
            scores::CheckScoremasts();
            if (!a.AutoPlayActive) {
                app.DialogSpeechLine = audio::GetRandomText(10);
                const Asked asked = AskPlayAnother(text);
                if (asked == Asked::Owed)
                    PutPlayAnotherLater(text, pace);
                if (asked != Asked::PlayOn)
                    return;
            } else {
                audio::SpeakOut(app.DialogSpeechVoice, app.DialogSpeechText);
                shell::WaitForSilence();
            }
            if (!BeginNextGame())
                return;
        }

        SleepAfterQuickDeal(pace);
    }, flag);
}

} // namespace game
