// The end of a trick: the winner, the pause to see it, the points, the trick pile, and the
// play moving on (stock cards, the computer's lead, or the end of the deal).
#include "audio/speech.h"
#include "cards/services.h"
#include "game/backup.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/pauses.h"
#include "game/state.h"
#include "game/status.h"
#include "online/link.h"
#include "online/state.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "shell/waits.h"
#include "strategy/autoplay.h"
#include "strategy/state.h"
#include "strategy/tutorial.h"
#include "table/services.h"
#include "window/mouseact.h"

namespace game {

// Expects both cards of the trick to be the last two entries of PlayedCards. The order is fixed:
// decide the winner, pause, score, record the winner, raise the trick counters, then move play on;
// EndRound comes last because it needs the finished counts and points.
void EndTrick()
{
    shell::Trap("Gamectrl:EndTrick", [] {
        ActionScope action;
        auto& d = Deal;
        auto& t = table::Services;
        const auto& p = prefs::Prefs;
        const auto& a = strategy::Auto;
        // Snapshots taken before the waits and calls below. Comparing with them later tells
        // whether the phase or the deal has moved on while this trick was being finished.
        const qint16 startPhase = d.Phase;
        const qint16 startRound = d.RoundNumber;
        const qint16 startGame = d.GameNumber;
        // An online session that ends inside this trick has given the offline game back: nothing
        // of the online trick goes on there.
        const bool wasOnline = online::Link.OnlineConnected != 0;
        const auto sessionEnded = [wasOnline] { return wasOnline && !online::LinkUp(); };
        if (a.TutorialActive)
            strategy::AddRuleNote(4);

        // PlayedCount is the index of the newest card, so with PlayedCount at 6 the lead is entry
        // 5 and the reply entry 6.
        const qint16 lead = d.PlayedCards[d.PlayedCount - 1];
        const qint16 reply = d.PlayedCards[d.PlayedCount];
        const bool followerWins = FollowerWins(lead, reply, d.TrumpSuit);
        // FollowerWins only says whether the reply beats the lead; the side comes from who led. If
        // the computer led and the reply wins, the follower is the person, who takes the trick
        // with the reply as winCard.
        const qint16 follower = d.TrickLeader == kPerson ? kComputer : kPerson;
        const qint16 winner = followerWins ? follower : d.TrickLeader;
        const qint16 winCard = followerWins ? reply : lead;
        const qint16 loseCard = followerWins ? lead : reply;
        if (p.NoAnimation)
            HiliteDiscard(winner == kComputer ? 1 : 2, winCard);

        if (strategy::AutoStepPausesHere()) {
            strategy::StepEnd();
            if (a.AutoPlayPointerFollow)
                strategy::PointerToFirstButton();
            if (t.ButtonStates[0] == 2 && a.AutoPlayPaused) {
                // Holds the winner just for the length of the wait and goes back to 0 afterwards,
                // so a nonzero value means a trick is paused on the table.
                d.PausedTrickWinner = winner;
                strategy::WaitForStepStart();
                d.PausedTrickWinner = 0;
            }
        }

        d.MouseMovedByProgram = 0;
        if (a.AutoPlayActive)
            shell::WaitAMoment(p.AutoPlaySpeed);
        else
            shell::WaitAMoment(d.QuickDisplayNow ? kQuickTrickSeenPause : kTrickSeenPause);
        // Leaving here, before any score entry, point or trick counter is touched, keeps the
        // online trick out of the restored offline game.
        if (sessionEnded())
            return;

        // The tutorial's track keeps the trick's two cards and who led it.
        strategy::AddScenarioTrack(winner, 101);
        // The newest track entry sits at index ScenarioTrackCount itself, so the count must be
        // above 0 before it is used as an index.
        if (strategy::Auto.TutorialActive == -1 && strategy::Auto.ScenarioTrackCount > 0) {
            game::ScenarioRecord& entry = strategy::Auto.ScenarioTrack[strategy::Auto.ScenarioTrackCount];
            entry.Cards[1] = winCard;
            entry.Cards[2] = loseCard;
            entry.Spare = d.TrickLeader;
        }

        const int w = cards::DrawnCardWidth();
        const int h = cards::Services.CardHeight;
        if (!p.NoAnimation)
            cards::FloatCardToTrick(winner);
        if (winner == kPerson) {
            // A side that also won the last spoken trick gets a different set of lines (55 instead
            // of 54, or 53 instead of 52 for the computer). LastSpokenTrickWinner must therefore
            // be updated after the choice, not before it.
            audio::SpeakOut(0, audio::GetRandomText(d.LastSpokenTrickWinner == kPerson ? 55 : 54));
            shell::WaitForSilence();
            d.LastSpokenTrickWinner = kPerson;
            if (a.TutorialActive)
                strategy::DescribeScenarioTrack(1);
        } else {
            table::SetCanUndo(false);
            audio::SpeakOut(1, audio::GetRandomText(d.LastSpokenTrickWinner == kComputer ? 53 : 52));
            shell::WaitForSilence();
            d.LastSpokenTrickWinner = kComputer;
            if (a.TutorialActive)
                strategy::DescribeScenarioTrack(1);
        }
        // With animation only one card's box at the right edge is cleared, at the bottom for the
        // person and at the top for the computer. In an area 200 wide and 220 high with cards of
        // 70 by 96, the person's box starts at 130, 124. Without animation the whole right-hand
        // strip goes.
        if (!p.NoAnimation)
            table::BoxClear(t.DiscardArea, t.DiscardArea.Width - w, winner == kPerson ? t.DiscardArea.Height - h : 0, w, h,
                            p.MatColor);
        else
            table::BoxClear(t.DiscardArea, t.DiscardArea.Width - w, 0, w, t.DiscardArea.Height, p.MatColor);

        // Tricks of phase 1 earn a point only when the AllTricks preference is on; in phase 2 each
        // trick is worth one.
        if (d.Phase == 2 || p.AllTricks) {
            scores::AddScoreEntry(winner, "Trick", 1, winCard, loseCard);
            if (winner == kPerson)
                d.PlayerRoundPoints = qint16(d.PlayerRoundPoints + 1);
            else
                d.OpponentRoundPoints = qint16(d.OpponentRoundPoints + 1);
        }
        scores::RedrawScoresheet();
        // Worked out once, before the calls that move play on, so that the branches below and the
        // final EndRound test all act on the same answer.
        const bool dealOver = d.PlayerLiveCount + d.OpponentLiveCount == 0;

        // The flow records the trick's winner; the display then lays the trick on its pile.
        const int completed = d.OpponentTricks + d.PlayerTricks + 1;
        // Neither counter has been raised yet, hence the + 1: with 3 and 2 tricks taken, this one
        // goes into slot 6. The check keeps the write inside the 1-based slots.
        if (completed < 1 || completed > kTrickSlots)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        d.TrickWinners[completed] = winner;
        if (winner == kComputer) {
            cards::PutImageTrick(1, qint16(d.OpponentTricks + d.PlayerTricks), true);
            d.OpponentTricks = qint16(d.OpponentTricks + 1);
            d.LastTrickWinner = kComputer;
            if (p.SimpleBoxPlay && d.OpponentBoxActive) {
                cards::CollapseOpponentBox();
                d.OpponentBoxActive = 0;
            }
            if (!dealOver) {
                if (d.Phase == 1) {
                    table::DrawButtonDown(13);
                    d.OpponentAction = 2;
                } else {
                    // The number goes up only if the trick also began in this phase; a trick
                    // during which the phase changed is not counted as one of the new phase.
                    if (d.Phase == startPhase) {
                        d.TrickNumber = qint16(d.TrickNumber + 1);
                        table::DrawButtonDown(17);
                    }
                    d.TrickLeader = kComputer;
                    d.OpponentAction = 3;
                }
                // A false result ends the work here without touching the play status. EndRound is
                // not missed by this, since the branch runs only while the deal still has cards.
                if (!OpponentsTurn())
                    return;
                if (d.Phase == 1 && d.RoundNumber == startRound && d.GameNumber == startGame) {
                    SetPlayStatus(kPersonPlays);
                    window::AutoMouseToPlayer();
                } else {
                    // Reached when the computer's turn left phase 1 or brought on another round or
                    // game. If play is in phase 1 again, the focus is set one slot before the
                    // first live card: first live card 3 gives slot 2.
                    SetPlayStatus(kPersonPlays);
                    if (d.Phase == 1) {
                        d.PlayerFocusSlot = qint16(FirstPlayerLiveCard() - 1);
                        window::AutoMouseToPlayer();
                    }
                }
            }
        } else {
            cards::PutImageTrick(2, qint16(d.OpponentTricks + d.PlayerTricks), true);
            d.PlayerTricks = qint16(d.PlayerTricks + 1);
            d.LastTrickWinner = kPerson;
            if (d.PlayerBoxActive)
                cards::FlipPlayerBox();
            if (!dealOver) {
                if (d.Phase == 1) {
                    table::DrawButtonDown(13);
                    DeckToPlayer();
                } else {
                    d.TrickLeader = kPerson;
                }
            }
            // The deal's last trick has no trick after it to number: the counter stays at the
            // deal's last trick, as it does when the computer wins that trick.
            if (!dealOver && d.Phase == 2 && startPhase == 2) {
                d.TrickNumber = qint16(d.TrickNumber + 1);
                table::DrawButtonDown(17);
            }
            SetPlayStatus(kPersonPlays);
            // After the deal's last trick no card is left to play: a turn file then would put
            // the person back into a deal with empty hands.
            if (!dealOver && SavingTurns())
                WriteBackup(5);
            if (!dealOver)
                KeepGameInProgress();
            shell::SetMousePointer(96);
        }
        if (dealOver)
            EndRound(false);
    });
}

// Moves the deal into phase 2. The trick piles are removed while the counters still hold the phase
// 1 totals, and the counters are cleared after that; round points are kept.
void SetPhase2()
{
    shell::Trap("Gamectrl:SetPhase2", [] {
        auto& d = Deal;
        strategy::DescribeScenarioTrack(1);
        d.Phase = 2;
        audio::SpeakOut(0, audio::GetRandomText(51));
        // With no side as last winner, the next trick gets the first-win line whoever takes it.
        d.LastSpokenTrickWinner = kNoSide;
        scores::RedrawScoresheet();
        cards::RemoveTricks();
        table::DrawButtonDown(15);
        // With both counters at 0, EndTrick records the next winner in slot 1 again, over the
        // phase 1 entries.
        d.PlayerTricks = 0;
        d.OpponentTricks = 0;
        strategy::AddScenarioTrack(d.TrickLeader, 109);
    });
}

} // namespace game
