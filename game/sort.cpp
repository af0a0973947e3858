/*
 * Puts the two hands in order and closes them up. Each sorter gives the cards of the main part a
 * number, drops them into buckets by it and passes the buckets to a shared rebuild step, which
 * rewrites the hand in place and sets any box behind a gap of empty slots. Count, split index and
 * removed count change together there, so the live count is worked out only afterwards.
 */
#include "game/sort.h"

#include "game/cards.h"
#include "game/rules.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/error.h"

#include <bit>

namespace game {
namespace {

constexpr int kBuckets = 56;

// Gives keys 1 to 52 for values 2 to 14 and suits 1 to 4. Value 14 of suit 2 gives 13 * 1 + 13 =
// 26 by suit and 4 * 12 + 2 = 50 by value.
int SortKey(qint16 card, bool bySuit)
{
    const int r = Valueof(card) - 1; // two 1 ... ace 13
    const int s = Suitof(card);
    return bySuit ? 13 * (s - 1) + r : 4 * (r - 1) + s;
}

// Rebuilds one hand: the main part from the buckets, then the gap and the box in its order.
// `filled` has bit k set for each bucket k (1 to 56) that holds a card.
void Rebuild(qint16* hand, qint16& count, qint16& removed, qint16& split, const qint16* buckets, quint64 filled,
             bool kept)
{
    const qint16 oldSplit = split;
    const qint16 oldCount = count;
    // The box cards are saved first, since the main part and the gap are written over the same
    // slots.
    qint16 box[kHandSlots + 1];
    int boxCards = 0;
    if (oldSplit != kNoSplit)
        for (int i = qMax<int>(oldSplit, 1); i <= oldCount && i <= kHandSlots; ++i)
            if (hand[i] != kEmptySlot && hand[i] != 0)
                box[boxCards++] = hand[i];

    removed = 0;
    count = 0;
    // A kept order is read as it stands: walking it backwards would reverse the hand at every call.
    // Only the filled buckets are visited, in order.
    const bool highLow = prefs::Prefs.SortHighLow != 0 && !kept;
    for (quint64 left = filled; left != 0;) {
        const int k = highLow ? 63 - std::countl_zero(left) : std::countr_zero(left);
        left &= ~(quint64(1) << k);
        hand[++count] = buckets[k];
    }

    if (oldSplit != kNoSplit) {
        if (boxCards == 0) {
            split = kNoSplit;
        } else {
            // With 5 main cards, CardSlices 4 and 3 box cards, split becomes 6, the gap fills
            // slots 6 to 9, the box 10 to 12, and count ends at 12 with 4 of them removed.
            split = qint16(count + 1);
            for (int g = 0; g < Deal.CardSlices; ++g)
                hand[++count] = kEmptySlot;
            removed = Deal.CardSlices;
            for (int i = 0; i < boxCards; ++i)
                hand[++count] = box[i];
        }
    }
}

} // namespace

void SortPlayer(int mode)
{
    shell::Trap("Cardctrl:SortPlayer", [=] {
        auto& d = Deal;
        // The new card is remembered by its code, because the rebuild can change its slot.
        qint16 n = d.NewCardSlot > 0 ? d.PlayerHand[d.NewCardSlot] : 0;
        const int mainEnd = d.SplitIndex[0] != kNoSplit ? d.SplitIndex[0] - 1 : d.HandCount[1];

        // Highlights travel with their cards as a marker of 5 or more.
        for (int i = 1; i <= d.HandCount[1]; ++i) {
            if (d.PlayerHilites[i] != 0) {
                d.PlayerHilites[i] = 0;
                if (d.PlayerHand[i] != kEmptySlot)
                    d.PlayerHand[i] = qint16(d.PlayerHand[i] + 5);
            }
        }

        qint16 buckets[kBuckets + 1] = {};
        quint64 filled = 0;
        const bool kept = mode == 4 || d.SortLocked;
        int running = 0;
        for (int i = 1; i <= mainEnd; ++i) {
            const qint16 c = d.PlayerHand[i];
            if (c == kEmptySlot || c == 0)
                continue;
            // A running number as key reproduces the present order.
            const int key = kept ? ++running : SortKey(c, d.SortBySuitNow != 0);
            if (key >= 0 && key <= kBuckets) {
                buckets[key] = c;
                // Key 0 sets no bit, so bucket 0 is never read back.
                filled |= quint64(key >= 1) << key;
            }
        }
        Rebuild(d.PlayerHand, d.HandCount[1], d.PlayerRemovedCount, d.SplitIndex[0], buckets, filled, kept);

        for (int i = 1; i <= d.HandCount[1]; ++i) {
            qint16& c = d.PlayerHand[i];
            if (c == kEmptySlot)
                continue;
            if (c % 10 >= 5) {
                d.PlayerHilites[i] = -1;
                c = qint16(c - 5);
            }
            // Dividing by 10 drops the units digit, where the markers sit; clearing n ends the
            // search at the first match.
            if (n > 0 && c / 10 == n / 10) {
                d.NewCardSlot = qint16(i);
                n = 0;
            }
        }
        d.PlayerLiveCount = qint16(d.HandCount[1] - d.PlayerRemovedCount);
        if (mode == 1)
            d.PressedHandPosition = 0;
        CheckPlayerHiliteCount();
    }, mode);
}

void SortOpponent()
{
    shell::Trap("Cardctrl:SortOpponent", [] {
        auto& d = Deal;
        const int mainEnd = d.SplitIndex[1] != kNoSplit ? d.SplitIndex[1] - 1 : d.HandCount[0];
        qint16 buckets[kBuckets + 1] = {};
        quint64 filled = 0;
        int running = 0;
        for (int i = 1; i <= mainEnd; ++i) {
            const qint16 c = d.OpponentHand[i];
            if (c == kEmptySlot || c == 0)
                continue;
            // A face-down hand keeps its order, and the same condition passed as `kept` stops
            // Rebuild from reversing it.
            const int key = d.OpponentHandFaceUp ? SortKey(c, d.SortBySuitNow != 0) : ++running;
            if (key >= 0 && key <= kBuckets) {
                buckets[key] = c;
                filled |= quint64(key >= 1) << key;
            }
        }
        Rebuild(d.OpponentHand, d.HandCount[0], d.OpponentRemovedCount, d.SplitIndex[1], buckets, filled, !d.OpponentHandFaceUp);
        d.OpponentLiveCount = qint16(d.HandCount[0] - d.OpponentRemovedCount);
    });
}

} // namespace game
