// Dealing the hands from the shuffled stock.
#include "audio/sounds.h"
#include "cards/services.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/gamesend.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/services.h"

#include <cmath>

namespace game {
namespace {

// True only while automatic play is still active but its request flag has been cleared, in auto
// play mode or the tutorial. DealCards asks before each pair of cards.
bool AutoPlayStopAsked()
{
    const auto& a = strategy::Auto;
    return (a.AutoPlayMode || a.TutorialActive) && !a.AutoPlayRequested && a.AutoPlayActive;
}

// Stores the card of one step in one hand and updates that side's counters.
void PlaceDealtCard(qint16 side, int step)
{
    auto& d = Deal;
    const bool person = side == kPerson;
    // The person takes the odd stock positions and the computer the even ones, whoever starts:
    // step 3 reads positions 5 and 6. The same pack therefore gives the same hands in either
    // dealing order.
    const qint16 card = d.Stock[person ? 2 * step - 1 : 2 * step];
    if (person) {
        // The removed count shifts cards past the box gap: with four gap slots, step 12 goes to
        // slot 16. HandCount is thus the highest slot in use, not the number of cards, and the
        // live count (16 - 4 = 12) leaves the gap out.
        const int slot = d.PlayerRemovedCount + step;
        d.PlayerHand[slot] = card;
        d.HandCount[1] = qint16(slot);
        d.PlayerLiveCount = qint16(d.HandCount[1] - d.PlayerRemovedCount);
    } else {
        const int slot = d.OpponentRemovedCount + step;
        d.OpponentHand[slot] = card;
        d.HandCount[0] = qint16(slot);
        d.OpponentLiveCount = qint16(d.HandCount[0] - d.OpponentRemovedCount);
    }
    // The card is not read through this position, but DealCards turns up the trump at it after the
    // last card. It has to hold its starting value before the deal, since nothing here resets it.
    d.StockPosition = qint16(d.StockPosition + 1);
}

// Must follow PlaceDealtCard for the same side, because the landing place comes from the HandCount
// just stored: with a count of 3 the card lands two steps right of the hand's left edge.
void AnimateDealtCard(qint16 side)
{
    auto& d = Deal;
    const auto& t = table::Services;
    const auto& p = prefs::Prefs;
    table::DrawButtonDown(15);
    const bool person = side == kPerson;
    if (!p.NoAnimation) {
        cards::FloatCardToDeck(false, true);
        const double x = person ? t.PlayerArea.Left + d.PlayerHandLeft + (d.HandCount[1] - 1) * d.PlayerHandStep
                                : t.OpponentArea.Left + d.OpponentHandLeft + (d.HandCount[0] - 1) * d.OpponentHandStep;
        const double y = person ? t.PlayerArea.Top : t.OpponentArea.Top;
        cards::MoveFloatCard(4, false, x, y);
    }
    if (person)
        cards::ShowPlayer(true);
    else
        cards::ShowOpponent(0);
    if (!p.NoAnimation)
        cards::HideFloatCard();
    if (!p.QuietDeal)
        audio::PlaySoundEffect(p.SoundCardPlace, false, false);
}

} // namespace

void DealCards()
{
    auto& d = Deal;
    // Every way out of the deal leaves the dealing flags clear.
    struct ClearFlags {
        ~ClearFlags() { Deal.DealInProgress = 0; Deal.DealAnimating = 0; }
    } clearFlags;
    shell::Trap("Gamectrl:DealCards", [&] {
        const auto& p = prefs::Prefs;
        const auto& t = table::Services;
        const bool box = p.BoxDeal != 0;
        const qint16 n = GetDealSize();
        d.CardSlices = p.DoubleSpread ? 2 : 4;

        if (box) {
            d.PlayerBoxActive = -1;
            d.OpponentBoxActive = -1;
            d.SplitIndex[0] = d.SplitIndex[1] = qint16(n - 3);
        } else {
            d.PlayerBoxActive = 0;
            d.OpponentBoxActive = 0;
            d.SplitIndex[0] = d.SplitIndex[1] = kNoSplit;
        }

        for (int i = 1; i <= kHandSlots; ++i)
            d.PlayedCards[i] = 0;
        d.HandCount[0] = d.HandCount[1] = 0;
        d.PlayerHonorsCount = d.OpponentHonorsCount = 0;
        d.PlayerRemovedCount = d.OpponentRemovedCount = 0;
        d.OpponentHandFaceUp = (p.ShowOpponentFaceUp && !online::Link.OnlineConnected) ? -1 : 0;

        // The gap takes up places like cards do, so the step between cards is worked out for both:
        // 15 cards and a gap of 4 need 19 places.
        const qint16 places = qint16(box ? n + d.CardSlices : n);
        cards::SetHorizontalOffset(kPerson, places, d.PlayerHandStep, d.CardSlicesShown);
        cards::SetHorizontalOffset(kComputer, places, d.OpponentHandStep, d.OpponentSlices);
        const int w = cards::DrawnCardWidth();
        // Overlapping cards each add one step and the last shows its full width: 12 cards at step
        // 20 and card width 70 give 11 * 20 + 70 = 290.
        d.PlayerHandWidth[0] = (n - 1) * d.PlayerHandStep + w;
        d.PlayerHandWidth[1] = d.PlayerHandStep;
        d.OpponentHandWidth = (n - 1) * d.OpponentHandStep + w;
        if (box) {
            d.PlayerHandWidth[0] += d.PlayerHandStep * d.CardSlices;
            d.OpponentHandWidth += d.OpponentHandStep * d.CardSlices;
        }
        // Measured from the area's own left edge, which AnimateDealtCard adds back. A hand wider
        // than its area gives a negative value.
        d.PlayerHandLeft = qint16(std::nearbyint((t.PlayerArea.Width - d.PlayerHandWidth[0]) / 2));
        d.OpponentHandLeft = qint16(std::nearbyint((t.OpponentArea.Width - d.OpponentHandWidth) / 2));

        d.TrickNumber = 1;
        d.BackupTurn = -99;
        d.PreviousBackupTurn = -99;
        cards::ClearPlayer(true);
        table::Services.PlayerArea.Visible = -1;
        if (!p.QuickDeal)
            cards::ShowDeckBack(cards::kSrcCopy);
        ShowStatus(3);
        d.DealInProgress = -1;
        d.DealAnimating = -1;

        for (int i = 1; i <= n; ++i) {
            if (box && i == 12) {
                // The gap before the box: the last four cards of each hand lie after it.
                for (int s = 12; s <= 11 + d.CardSlices; ++s)
                    d.PlayerHand[s] = d.OpponentHand[s] = kEmptySlot;
                // Counting the gap slots as both held and removed keeps the live count right: 11
                // slots become 15, of which 4 are removed, leaving 11 cards.
                d.HandCount[0] = qint16(d.HandCount[0] + d.CardSlices);
                d.HandCount[1] = qint16(d.HandCount[1] + d.CardSlices);
                d.PlayerRemovedCount = d.OpponentRemovedCount = d.CardSlices;
                d.SplitIndex[0] = d.SplitIndex[1] = 13;
            }
            // The quick deal only fills the hands; nothing is drawn or sounded per card, and a
            // stop request is not looked at.
            if (p.QuickDeal) {
                PlaceDealtCard(kPerson, i);
                PlaceDealtCard(kComputer, i);
            } else {
                // Checked before a pair, so stopping here leaves both hands equally long. The
                // return skips the trump and the swap below, and the caller has to notice that the
                // deal is incomplete.
                if (AutoPlayStopAsked() || online::Link.GameLink.DeferredDrop[0])
                    return;
                const qint16 first = WhoStartsRound(d.RoundNumber);
                const qint16 second = first == kPerson ? kComputer : kPerson;
                PlaceDealtCard(first, i);
                AnimateDealtCard(first);
                PlaceDealtCard(second, i);
                AnimateDealtCard(second);
            }
            if (strategy::Auto.AutoPlayActive)
                shell::GoDoEventsForWindow();
        }

        table::DisplayGameCounter();
        // Cleared here as well as by the guard, so that the trump, the counter and the swap below
        // already run with the deal marked as over.
        d.DealInProgress = 0;
        d.DealAnimating = 0;

        if (p.RotateTrumps) {
            // Trumps cycle with the round number: round 6 gives 5 % 5 + 1 = 1 with no-trump rounds
            // included, and 5 % 4 + 1 = 2 without them.
            d.TrumpSuit = qint16(p.NoTrumpRounds ? (d.RoundNumber - 1) % 5 + 1 : (d.RoundNumber - 1) % 4 + 1);
            FormalizeTrumpSuit();
        } else {
            d.TrumpSuit = Suitof(d.Stock[d.StockPosition]);
        }
        table::DisplayGameCounter();

        // Comes last because the loop gives the person the odd stock positions on either side of
        // the link. When both sides deal the same pack, the exchange makes their hands agree.
        if (online::Link.GameLink.OnlineRole == 2 && online::Link.OnlineConnected)
            SwapCards();
    });
}

void ConcludeDeal()
{
    shell::Trap("Carddisp:ConcludeDeal", [] {
        const auto& p = prefs::Prefs;
        const auto& t = table::Services;
        const int w = cards::DrawnCardWidth();
        // The margin left of the table starts after a toolbar standing on the left, as the table
        // layout has it; by either road the stock lands there, clear of the toolbar.
        const double left = std::floor((t.Table.Left - w + 1 + table::ToolBarLeftOffset()) / 2);
        const double top = t.Table.Top + 2;
        if (!p.QuickDeal && !p.NoAnimation) {
            cards::SlideDeckBox(left, top);
        } else {
            cards::Services.DeckBoxLeft = qint16(left);
            cards::Services.DeckBoxTop = qint16(top);
            // DealCards draws the deck back before dealing only when the deal is not quick, so
            // only then is there an old box to clear.
            if (!p.QuickDeal)
                table::ClearDeckBox();
        }
        if (p.QuickDeal || p.NoAnimation) {
            shell::WaitForSilence();
            // A quick deal makes no sound card by card; this single one stands for the whole deal.
            if (!p.QuietDeal) {
                shell::WaitForSilence();
                audio::PlaySoundEffect(p.SoundCardPlace, false, false);
            }
        }
        cards::ShowDeckBack(cards::kSrcCopy);
        cards::HideFloatCard();
    });
}

void SwapCards()
{
    shell::Trap("Cardctrl:SwapCards", [] {
        auto& d = Deal;
        qint16 copy[kStockSlots + 1] = {};
        const qint16 personCount = d.HandCount[1];
        for (int i = 1; i <= personCount && i <= kStockSlots; ++i)
            copy[i] = d.PlayerHand[i];
        // The person's cards must be saved before this overwrites them. Slots above the new count
        // keep their old cards, so a hand may only be read up to its HandCount.
        for (int i = 1; i <= d.HandCount[0]; ++i)
            d.PlayerHand[i] = d.OpponentHand[i];
        d.HandCount[1] = d.HandCount[0];
        for (int i = 1; i <= personCount && i <= kStockSlots; ++i)
            d.OpponentHand[i] = copy[i];
        d.HandCount[0] = personCount;
        // Both live counts below depend on the exchanged removed counts, so this has to come
        // first.
        std::swap(d.PlayerRemovedCount, d.OpponentRemovedCount);
        d.PlayerLiveCount = qint16(d.HandCount[1] - d.PlayerRemovedCount);
        d.OpponentLiveCount = qint16(d.HandCount[0] - d.OpponentRemovedCount);
    });
}

// Looks for the computer's card that equals the given one apart from the last digit, so 123 finds
// 124. The first match in slot order wins, and without one the number comes back unchanged.
qint16 NormalizeOppCardNum(qint16 card)
{
    return shell::Trap("Cardctrl:NormalizeOppCardNum", [=]() -> qint16 {
        const auto& d = Deal;
        for (int i = 1; i <= d.HandCount[0]; ++i)
            if (d.OpponentHand[i] / 10 == card / 10)
                return d.OpponentHand[i];
        return card;
    }, card);
}

} // namespace game
