// The person's card: checked against the box and follow-suit rules, recorded, and the play
// handed on to the end of the trick or the computer's answer.
#include "audio/sounds.h"
#include "cards/services.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/pauses.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "online/gamesend.h"
#include "online/state.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "shell/waits.h"
#include "shell/warning.h"
#include "strategy/choice.h"
#include "strategy/hints.h"
#include "strategy/honours.h"
#include "strategy/tutorial.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/services.h"

namespace game {

// Plays the selected card in a fixed order: the checks, the undo backup, the sending to the
// partner, and only then the change to the hand. Up to the sending nothing has left the hand, so
// each refusal can simply return. Afterwards the play goes to EndTrick when the person has
// answered, or to OpponentsTurn when the person has led.
void PlayerDiscard()
{
    shell::Trap("Playr:PlayerDiscard", [] {
        ActionScope action;
        auto& d = Deal;
        auto& t = table::Services;
        auto& cs = cards::Services;
        const auto& p = prefs::Prefs;
        const qint16 slot = d.SelectedHandPosition;
        if (slot < 0 || slot > kHandSlots)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        // Only a card the person holds, and only when it is the person's move.
        if (d.PlayStatus != kPersonPlays) {
            shell::ErrorMessage(1);
            return;
        }
        // A slot outside 0 to kHandSlots has raised an error above; slot 0, a slot past the hand's
        // end or an emptied one is ignored without a message.
        if (slot < 1 || slot > d.HandCount[1] || d.PlayerHand[slot] == kEmptySlot || d.PlayerHand[slot] == 0)
            return;
        const qint16 card = d.PlayerHand[slot];

        shell::Knock(Neighbours.EnableDoctorHandMenu, false);
        d.PressedHandPosition = 0;
        if (d.MeldSelectCount >= 1) {
            shell::ErrorMessage(11);
            if (cs.FloatCardVisible)
                cards::ReturnFloatCardToPlayer();
            return;
        }
        if (const qint16 refusal = BoxRefusal(kPerson, slot)) {
            // The floating card goes back before the message, so the hand is whole while the
            // person reads it.
            if (cs.FloatCardVisible)
                cards::ReturnFloatCardToPlayer();
            shell::ErrorMessage(refusal);
            return;
        }
        // Only an answer is tested for following suit; a card that leads has nothing to follow.
        if (d.TrickLeader == kComputer && !ValidDiscard())
            return;

        t.PlayerArea.Enabled = 0;
        // Undo is offered only for an answer during phase 1, and the backup must be taken while
        // the card is still in the hand.
        if (d.Phase == 1 && d.TrickLeader == kComputer) {
            BackupGameStatus(kPerson, 1);
            table::SetCanUndo(true);
        } else {
            table::SetCanUndo(false);
        }

        const qint16 keptMustWait = d.MustWait;
        d.MustWait = -1;
        const qint16 keptBar = t.StatusBar.Enabled;
        t.StatusBar.Enabled = 0;
        const qint16 keptRejected = d.MousePressRejected;
        // Remembered before the sending, because a lost link can clear OnlineConnected meanwhile.
        // The test after it then still knows that this card was meant for a partner and stops.
        const bool wasOnline = online::Link.OnlineConnected != 0;
        if (wasOnline)
            TransmitPlayerActions();
        d.MustWait = keptMustWait;
        t.StatusBar.Enabled = keptBar;
        d.MousePressRejected = keptRejected;
        if (wasOnline && !online::LinkUp())
            return; // the card was not sent, so it is not played

        d.DealUntouched = 0;
        d.PlayedCount = qint16(d.PlayedCount + 1);
        // The last digit records who played: 2 for the person, 1 for the computer. Whole division
        // drops the old digit, so card 273 is noted as 27 * 10 + 2 = 272.
        d.PlayedCards[d.PlayedCount] = qint16((card / 10) * 10 + 2);
        if (!cs.FloatCardVisible)
            cards::FloatCardToPlayer(card, strategy::GetPlayerX(card), true);
        // With the super slide the slot is emptied only after the card has flown to the table;
        // without it the slot is emptied and redrawn before the flight.
        const bool gap = cs.SuperSlideActive != 0;
        if (gap) {
            shell::WaitForSilence();
            qint16 pressed = d.PressedHandPosition;
            const auto& f = table::FloatCardArea();
            cards::SuperSlidePrepare(pressed, f.Left, f.Top);
            cards::SuperSlideApply(4, false);
        } else {
            RemovePlayer(slot);
            shell::WaitForSilence();
            cards::UpdatePlayer(slot, true);
        }
        cards::AdjustPlayerWidth();
        cards::MoveFloatCard(1, false, t.DiscardArea.Left + t.DiscardArea.Width - cards::DrawnCardWidth(),
                             t.DiscardArea.Top + cs.CardHeight + 2);
        if (gap) {
            RemovePlayer(slot);
            shell::WaitForSilence();
            cards::UpdatePlayer(slot, true);
        }
        audio::PlaySoundEffect(p.SoundCardPlace, false, false);
        cards::RefreshPlayer();

        auto& b = scores::Board;
        // In the first two tricks the column follows the skill setting up or down; from trick 3 on
        // it can only rise. A change from 4 to 2 in trick 5 leaves it at 4.
        if (p.OpponentSkill[0] > b.SkillColumn || d.TrickNumber < 3)
            b.SkillColumn = p.OpponentSkill[0];
        table::DrawButtonDown(13);
        cards::AddToDiscardDisplay(2);
        cards::HideFloatCard();
        if (strategy::Auto.TutorialUnderbarMode > 0)
            strategy::DescribeScenarioTrack(4);
        strategy::CheckHonors();

        if (d.TrickLeader == kComputer) {
            shell::SetMousePointer(97);
            EndTrick();
            shell::SetMousePointer(96);
            return;
        }
        d.LastTrickWinner = kPerson;
        // In phase 2 the computer answers only if it holds more cards than the person, whose count
        // has just gone down by one: 5 against 4 calls for an answer, 4 against 4 does not. In
        // phase 1 it answers unless the person is still to take a card.
        const bool answer = (d.Phase == 2 || d.PlayStatus == kPersonTakes)
                                ? d.OpponentLiveCount > d.PlayerLiveCount
                                : true;
        if (answer) {
            shell::SetMousePointer(97);
            SetPlayStatus(kComputerPlays);
            d.OpponentAction = 3;
            OpponentsTurn();
        }
    });
}

// FollowRefusal gives 0 for an allowed card and otherwise the number of the message to show, so
// the person has already been told when this returns false.
bool ValidDiscard()
{
    return shell::Trap("Playr:ValidDiscard", []() -> bool {
        if (const qint16 refusal = FollowRefusal(kPerson, Deal.SelectedHandPosition)) {
            shell::ErrorMessage(refusal);
            return false;
        }
        return true;
    });
}

void TransmitPlayerActions()
{
    shell::Trap("Playr:TransmitPlayerActions", [] {
        auto& d = Deal;
        auto& gl = online::Link.GameLink;
        auto& t = table::Services;
        if (!online::Link.OnlineConnected)
            return;
        const qint16 keptMustWait = d.MustWait;
        d.MustWait = -1;
        const qint16 keptBar = t.StatusBar.Enabled;
        t.StatusBar.Enabled = 0;
        const qint16 keptRejected = d.MousePressRejected;
        // A drop of the link during the send puts the kept busy state back as well.
        struct Restore {
            qint16 mustWait, bar, rejected;
            ~Restore()
            {
                Deal.MustWait = mustWait;
                table::Services.StatusBar.Enabled = bar;
                Deal.MousePressRejected = rejected;
            }
        } restore{keptMustWait, keptBar, keptRejected};
        // Nothing is sent until the partner is waiting for a move, with the first flag set and the
        // second clear. Each round also looks for a pending drop, which would otherwise leave this
        // loop without an end.
        while (!gl.OpponentAwaitsMove[0] || gl.OpponentAwaitsMove[1]) {
            if (online::DoIPActionsAndDropPending())
                return;
            online::IPWaitAMoment(3, kPartnerMoveWait);
        }
        gl.SendInProgress = -1;
        // Card 273 goes out as "DS273", the form AwaitPartnerMove takes apart. The number is read
        // from the hand, so this must run before RemovePlayer empties the slot.
        gl.LastMoveMessage = "DS" + QString::number(d.PlayerHand[d.SelectedHandPosition]);
        online::IPSend("OR", gl.LastMoveMessage);
        while (gl.AckAwaited)
            if (online::DoIPActionsAndDropPending())
                return;
    });
}

// The slot is marked empty and the cards behind it stay put, so HandCount still counts it: 13
// slots with 1 removed leave 12 live cards. Calling it twice for one slot would count the card
// twice.
void RemovePlayer(qint16 slot)
{
    shell::Trap("Playr:RemovePlayer", [=] {
        auto& d = Deal;
        d.PlayerHand[slot] = kEmptySlot;
        d.PlayerRemovedCount = qint16(d.PlayerRemovedCount + 1);
        d.PlayerLiveCount = qint16(d.HandCount[1] - d.PlayerRemovedCount);
    }, slot);
}

// Switches the mark on one card and keeps MeldSelectCount in step; PlayerDiscard refuses to play
// while that count is 1 or more. When cards are shown on the table the other marks are cleared
// before a new one is set.
void PlayerHilite(qint16 slot)
{
    shell::Trap("Playr:PlayerHilite", [=] {
        auto& d = Deal;
        const bool shown = cards::Services.CardsShownOnTable != 0;
        if (d.PlayerHilites[slot] == -1) {
            d.PlayerHilites[slot] = 0;
            d.MeldSelectCount = qint16(d.MeldSelectCount - 1);
            if (shown)
                d.SelectedHandPosition = 0;
        } else {
            if (shown) {
                cards::ClearPlayerHilites();
                cards::ShowPlayer(true);
            }
            d.PlayerHilites[slot] = -1;
            d.MeldSelectCount = qint16(d.MeldSelectCount + 1);
        }
        d.PlayerFocusSlot = slot;
        d.PressedHandPosition = 0;
        if (!strategy::Auto.AutoPlayActive) {
            cards::UpdatePlayer(slot, true);
            cards::RefreshPlayer();
        }
        SetPlayStatus(d.PlayStatus);
    }, slot);
}

} // namespace game
