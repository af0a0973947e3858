// Taking stock cards after a first-half trick: the winner the face-up card, the loser the next.
#include "audio/sounds.h"
#include "cards/services.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/pauses.h"
#include "game/sort.h"
#include "game/state.h"
#include "game/status.h"
#include "online/link.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "strategy/tutorial.h"
#include "table/areas.h"
#include "table/services.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <cmath>

namespace game {

// Moves the stock card at StockPosition into the person's hand, brings it there on screen and
// passes the game on. The order matters: the card is inserted and the position advanced before
// SortPlayer, its slot is looked up again after the sort, and the drawing works from that slot. At
// the end it sets the computer's next step and calls OpponentsTurn before it returns.
void DeckToPlayer()
{
    shell::Trap("Playr:DeckToPlayer", [] {
        ActionScope action;
        auto& d = Deal;
        auto& cs = cards::Services;
        auto& t = table::Services;
        const auto& p = prefs::Prefs;
        const auto& a = strategy::Auto;

        d.TakenCardSlot = 0;
        SetPlayStatus(kPersonTakes);
        const bool droppedIntoGap = cs.SuperSlideActive && !p.NoSuperSlide;
        // Odd stock positions hold the face-up card of a pair, and the hand keeps that as 2 added
        // to the code: 120 taken from position 27 would be stored as 122.
        const qint16 marker = d.StockPosition % 2 == 1 ? 2 : 0;
        if (!p.NoTakeHilite && !a.AutoPlayRequested)
            d.NewCardMark = -1;
        shell::Knock(Neighbours.EnableSwapCardsMenu, false);

        const qint16 c = qint16(d.Stock[d.StockPosition] + marker);
        // The count grows first, so h is the new last slot and the cards to be moved lie at h - 1
        // and below.
        d.HandCount[1] = qint16(d.HandCount[1] + 1);
        const qint16 h = d.HandCount[1];
        d.PlayerLiveCount = qint16(h - d.PlayerRemovedCount);

        qint16 wanted = d.SelectedHandPosition;
        if (cs.SuperSlideActive && cs.SlideGapColumn < h) {
            wanted = cs.SlideGapColumn;
            d.SelectedHandPosition = wanted;
        }
        qint16 received = 0;
        qint16& split = d.SplitIndex[0];
        if (split != kNoSplit) {
            // The card has to join the main part, slots 1 to split - 1; any other position becomes
            // the last main slot.
            if (wanted > split - 1 || wanted < 1) {
                wanted = qint16(split - 1);
                d.SelectedHandPosition = wanted;
            }
            if (d.SortLocked && wanted != 0) {
                // A negative gap column stands for a place before the first card, so the card goes
                // to slot 1.
                if (cs.SuperSlideActive && cs.SlideGapColumn < 0) {
                    wanted = 0;
                    d.SelectedHandPosition = 0;
                }
                split = qint16(split + 1);
                // Copying from the top down moves each card before its slot is overwritten. With h
                // 13, split 6 and wanted 3, slots 4 to 12 move to 5 to 13, the card takes slot 4
                // and split is now 7.
                for (int i = h - 1; i >= wanted + 1; --i)
                    d.PlayerHand[i + 1] = d.PlayerHand[i];
                d.PlayerHand[wanted + 1] = c;
                received = qint16(wanted + 1);
            } else {
                // The card goes behind the last main card and pushes gap and box up by one; when
                // the order is not locked, SortPlayer finds its final place.
                for (int i = h - 1; i >= split; --i)
                    d.PlayerHand[i + 1] = d.PlayerHand[i];
                d.PlayerHand[split] = c;
                received = split;
                split = qint16(split + 1);
            }
        } else {
            d.SelectedHandPosition = 0;
            // Without a box, only a drop before the first card in a locked order goes to the
            // front; otherwise the card joins at the end.
            if (d.SortLocked && cs.SuperSlideActive && cs.SlideGapColumn < 0) {
                for (int i = h - 1; i >= 1; --i)
                    d.PlayerHand[i + 1] = d.PlayerHand[i];
                d.PlayerHand[1] = c;
                received = 1;
            } else {
                d.PlayerHand[h] = c;
                received = h;
                if (d.SortLocked)
                    d.SelectedHandPosition = qint16(h - 1);
            }
        }
        // SortPlayer reads this slot to follow the card, so it has to be set before the sort.
        if (d.NewCardMark)
            d.NewCardSlot = received;

        t.DeckBox.Enabled = 0;
        t.PlayerArea.Enabled = 0;
        if (strategy::Auto.TutorialActive) {
            game::ScenarioRecord& r = strategy::Auto.PlayerScenarios[1];
            r.Kind = 1;
            r.Count = 1;
            // The record gets the stock's own code, without the marker.
            r.Cards[1] = d.Stock[d.StockPosition];
            strategy::AddScenarioTrack(kPerson, 1);
        }
        shell::WaitForSilence();
        // Worked out before StockPosition moves on, because SetPhase2 is called only after the
        // card has been drawn in the hand.
        const bool lastCard = d.StockPosition >= d.PackSize && d.Phase == 1;
        if (d.StockPosition % 2 == 0 && d.StockPosition != d.PackSize)
            cards::ShowTopDeckCard();
        d.StockPosition = qint16(d.StockPosition + 1);
        SortPlayer(1);
        if (d.NewCardSlot > 0)
            d.SelectedHandPosition = d.NewCardSlot;
        table::SetCanUndo(false);
        table::DrawButtonDown(13);

        const qint16 taken = d.Stock[d.StockPosition - 1];
        qint16 f = 0;
        // The units digit is left out, as the hand's copy may carry the marker. With no match f
        // stays 0, hence the f >= 1 test below.
        for (int i = 1; i <= d.HandCount[1]; ++i)
            if (d.PlayerHand[i] / 10 == taken / 10) {
                f = qint16(i);
                break;
            }
        d.PlayerFocusSlot = f;

        const double spacing = d.PlayerHandWidth[1];
        if (!p.NoAnimation && !cs.SuperSlideActive && !p.NoSuperSlide)
            cards::SuperSlideInit(d.PlayerHandLeft + (f - 1) * spacing, f, f, true);
        const double b = t.PlayerArea.Left + d.PlayerHandLeft;
        // With the area at 100, PlayerHandLeft 20, spacing 18 and f 4, the target is 100 + 20 + 54
        // = 174.
        const double target = b + (f - 1) * spacing;
        const double target2 = std::nearbyint(target);
        const double y = std::nearbyint(t.PlayerArea.Top);
        const int suit = Suitof(taken);
        const double stagger = cs.HandStaggered && !p.NoSuperSlide && suit >= 1 ? cs.StaggerOffsets[suit - 1] : 0;
        const auto& fl = table::FloatCardArea();
        // The dragged card is above the hand, not yet over it.
        const auto whollyAbove = [&] { return fl.Top + cs.CardHeight < t.PlayerArea.Top; };
        if (droppedIntoGap && f >= 1) {
            cs.DragSlot = f;
            if (whollyAbove())
                cs.SlideGapColumn = f;
            // The hand is laid out without the new card, its gap under the floating card.
            const qint16 kept = d.PlayerHand[f];
            d.PlayerHand[f] = kEmptySlot;
            cards::AdjustPlayerDisplay();
            if (whollyAbove()) {
                cards::ShowPlayer(true);
            } else {
                qint16 slot = cs.DragSlot;
                cards::SuperSlidePrepare(slot, fl.Left, fl.Top + stagger);
                cards::SuperSlideApply(1, false);
            }
            // Slot f was empty only for the layout above; without this line the card would be lost
            // from the hand.
            d.PlayerHand[f] = kept;
            if (whollyAbove() && cs.SlideGapColumn != f - 1) {
                const int w = cards::DrawnCardWidth();
                if (fl.Left < target) {
                    if (cs.SlideGapColumn > 0)
                        cards::MoveFloatCard(1, false, b + (cs.SlideGapColumn - d.CardSlicesShown) * spacing, y + stagger);
                    else if (fl.Left + w > b)
                        cards::MoveFloatCard(1, false, b - w, y + stagger);
                } else if (fl.Left > target) {
                    // Stops CardSlicesShown - 1 steps left of the target: with f 6,
                    // CardSlicesShown 4 and spacing 18 this is b + 36, the target b + 90.
                    cards::MoveFloatCard(1, false, b + (f - d.CardSlicesShown) * spacing, y + stagger);
                }
            }
            cs.SlideGapColumn = qint16(f - 1);
        }
        shell::WaitForSilence();
        window::AutoMouseToPlayer();
        // The card approaches its slot; with no gap open yet one opens as it comes.
        if ((!p.NoAnimation || window::Main.DraggingCard) && !cs.SuperSlideActive && !p.NoSuperSlide) {
            if (!droppedIntoGap)
                cards::MoveFloatCard(1, false, b + (f - d.CardSlicesShown) * spacing, y + stagger);
            cards::SuperSlideInit(target2 - t.PlayerArea.Left, f, f, false);
            cards::MoveFloatCard(1, false, target2, y + stagger);
        } else {
            cards::MoveFloatCard(1, false, target2, y + stagger);
        }
        if (!cs.SuperSlideActive)
            table::Refresh(t.Table);
        // The advance is taken back for this one call, so that FloatCardToDeck runs with the
        // position of the card just taken, as it does in DeckToOpponent.
        d.StockPosition = qint16(d.StockPosition - 1);
        cards::FloatCardToDeck(true, true);
        d.StockPosition = qint16(d.StockPosition + 1);
        cards::ShowDeckBack(cards::kSrcCopy);
        cards::MoveFloatCard(1, false, target, y);
        cards::AdjustPlayerDisplay();
        // The hand is drawn with the card in it before the floating card is hidden, so the card
        // does not vanish in between.
        cards::ShowPlayer(true);
        cards::HideFloatCard();
        table::DrawButtonDown(15);
        audio::PlaySoundEffect(p.SoundCardPlace, false, false);

        SetPlayStatus(kPersonPlays);
        t.PlayerArea.Enabled = -1;
        if (lastCard)
            SetPhase2();
        // After the second card of a pair the position is odd and a new face-up card is shown.
        // After the first, say 27 with 28 now next, the person has taken the winner's card and so
        // leads. The Phase test leaves the leader alone outside the stock half.
        if ((d.StockPosition - 1) % 2 == 0 && d.StockPosition < d.PackSize)
            cards::ShowTopDeckCard();
        else if (d.Phase == 1)
            d.TrickLeader = kPerson;

        // If the person leads, the computer still has to take its card, and the trick is counted
        // here. If the computer leads, DeckToOpponent has already counted it and the next step is
        // to play a card.
        if (d.TrickLeader != kComputer) {
            SetPlayStatus(kComputerPlays);
            d.OpponentAction = 2;
            d.TrickNumber = qint16(d.TrickNumber + 1);
            table::DrawButtonDown(17);
        } else {
            SetPlayStatus(kComputerPlays);
            d.OpponentAction = 3;
            if (strategy::Auto.TutorialActive)
                strategy::DescribeScenarioTrack(4);
        }
        if (OpponentsTurn()) {
            SetPlayStatus(kPersonPlays);
            shell::SetMousePointer(96);
        }
    });
}

// Moves the stock card at StockPosition into the computer's hand. If it was the first of a pair,
// the computer won the trick: it becomes the leader and DeckToPlayer is called from here for the
// person's card. If it was the second, the person has already taken theirs and only the next top
// card is shown. Once the stock is used up, neither happens.
void DeckToOpponent()
{
    shell::Trap("Carddisp:DeckToOpponent", [] {
        ActionScope action;
        auto& d = Deal;
        auto& t = table::Services;
        const auto& p = prefs::Prefs;
        const auto& a = strategy::Auto;
        const bool faceUp = d.StockPosition % 2 == 1;
        const qint16 c = d.Stock[d.StockPosition];

        if (!p.NoAnimation) {
            cards::FloatCardToDeck(d.OpponentHandFaceUp || faceUp, false);
            if (d.StockPosition >= d.PackSize)
                cards::ShowDeckNone();
            else
                cards::ShowDeckBack(cards::kSrcCopy);
        } else {
            if (!p.NoStockHilite) {
                if (d.StockPosition >= d.PackSize)
                    cards::ShowDeckNone();
                else if (d.OpponentHandFaceUp)
                    cards::ShowDeckFace(cards::kSrcCopy);
                else
                    cards::ShowDeckBack(cards::kNotSrcCopy);
            }
            shell::WaitAMoment(a.AutoPlayActive ? p.AutoPlaySpeed : d.QuickDisplayNow ? kQuickStockCardPause : kStockCardPause);
        }
        // The landing place follows the last live card, so it is worked out before the new card
        // enters the hand.
        const double x = d.OpponentHandLeft + cards::LastOpponentLive() * d.OpponentHandStep;
        // A face-up stock card going into a face-down hand is turned over on its way.
        if (faceUp && !d.OpponentHandFaceUp) {
            cards::SetFlipInfo(1, 1, 999);
            cards::MoveFloatCard(1, true, t.OpponentArea.Left + x, std::nearbyint(t.OpponentArea.Top));
        } else {
            cards::MoveFloatCard(1, false, t.OpponentArea.Left + x, std::nearbyint(t.OpponentArea.Top));
        }

        const qint16 code = qint16(c + (faceUp ? 2 : 0));
        if (d.SplitIndex[1] == kNoSplit) {
            d.HandCount[0] = qint16(d.HandCount[0] + 1);
            d.OpponentHand[d.HandCount[0]] = code;
        } else {
            // The first gap slot takes the card without any shifting, so HandCount stays and the
            // gap is one short until SortOpponent rebuilds it: split 6 with gap 6 to 9 becomes
            // split 7, then gap 7 to 10. SortOpponent also sets the live count again.
            d.OpponentHand[d.SplitIndex[1]] = code;
            d.SplitIndex[1] = qint16(d.SplitIndex[1] + 1);
        }
        d.OpponentLiveCount = qint16(d.HandCount[0] - d.OpponentRemovedCount);
        if (strategy::Auto.TutorialActive) {
            if (faceUp) {
                ScenarioRecord& r = d.OpponentScenarios[1];
                r.Kind = 1;
                r.Count = 1;
                r.Cards[1] = c;
                strategy::AddScenarioTrack(kComputer, 1);
            } else {
                // A face-down card is tracked by a bare code, without its value.
                strategy::AddScenarioTrack(kComputer, 110);
            }
        }

        table::DrawButtonDown(15);
        SortOpponent();
        cards::AdjustOpponentDisplay(1);
        cards::ShowOpponent(1);
        shell::GoDoEventsForWindow();
        cards::HideFloatCard();
        audio::PlaySoundEffect(p.SoundCardPlace, false, false);

        d.StockPosition = qint16(d.StockPosition + 1);
        table::DrawButtonDown(15);
        if (d.StockPosition <= d.PackSize) {
            if (d.StockPosition % 2 == 1) {
                cards::ShowTopDeckCard();
            } else {
                d.TrickLeader = kComputer;
                d.TrickNumber = qint16(d.TrickNumber + 1);
                table::DrawButtonDown(17);
                const bool wasOnline = online::Link.OnlineConnected != 0;
                DeckToPlayer();
                // The partner's lead that followed may have ended the session: the table is the
                // offline game's again.
                if (wasOnline && !online::LinkUp())
                    return;
                SetPlayStatus(kPersonPlays);
            }
        }
    });
}

} // namespace game
