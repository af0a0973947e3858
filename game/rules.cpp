/*
 * Decides whether a side may play a given card, and answers the small questions about hands,
 * stock, variations and round order that depend on the current deal. PlayRefusal is the full
 * check: it validates the slot, then asks BoxRefusal, then FollowRefusal when a lead is waiting,
 * and the first nonzero code wins. Both sides go through the same code because SideOf maps either
 * one onto a Side. The state lives in the global Deal, which is written here by
 * CheckPlayerHiliteCount and WhoStartsRound.
 */
#include "game/rules.h"

#include "game/cards.h"
#include "game/state.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/state.h"
#include "scores/state.h"
#include "strategy/state.h"

namespace game {
namespace {

// One side's view of Deal. Hand points into the live hand while the other fields are copies, so
// take a new Side after Deal changes.
struct Side {
    const qint16* Hand;
    qint16 Count;
    qint16 Split;
    qint16 BoxActive;
    qint16 Live;
    qint16 TricksWon;
};

Side SideOf(qint16 side)
{
    // The two arrays are indexed opposite ways round: the computer has HandCount[0] but
    // SplitIndex[1], the person HandCount[1] but SplitIndex[0].
    const auto& d = Deal;
    if (side == kComputer)
        return {d.OpponentHand, d.HandCount[0], d.SplitIndex[1], d.OpponentBoxActive, d.OpponentLiveCount, d.OpponentTricks};
    return {d.PlayerHand, d.HandCount[1], d.SplitIndex[0], d.PlayerBoxActive, d.PlayerLiveCount, d.PlayerTricks};
}

bool Holds(qint16 code)
{
    return code != kEmptySlot && code != 0;
}

} // namespace

qint16 CardsInBox(qint16 side)
{
    const Side s = SideOf(side);
    if (s.Split == kNoSplit)
        return 0;
    qint16 n = 0;
    // Hand slots count from 1, so a split below 1 must not pull slot 0 into the count.
    for (int i = qMax<int>(s.Split, 1); i <= s.Count && i <= kHandSlots; ++i)
        if (Holds(s.Hand[i]))
            ++n;
    return n;
}

bool IsBoxCard(qint16 side, qint16 slot)
{
    const Side s = SideOf(side);
    return s.Split != kNoSplit && slot > s.Split;
}

bool BoxFollowAllowed(qint16 side)
{
    const auto& d = Deal;
    const Side s = SideOf(side);
    // An odd PlayedCount means a lead awaits its answer: with 5 cards played, the fifth is the led
    // card read below.
    if (s.TricksWon <= 0 || d.PlayedCount % 2 == 0)
        return false;
    const qint16 led = Suitof(d.PlayedCards[d.PlayedCount]);
    const int mainEnd = s.Split == kNoSplit ? s.Count : s.Split - 1;
    for (int i = 1; i <= mainEnd && i <= kHandSlots; ++i)
        if (Holds(s.Hand[i]) && Suitof(s.Hand[i]) == led)
            return false;
    return true;
}

qint16 BoxRefusal(qint16 side, qint16 slot)
{
    const Side s = SideOf(side);
    // The box rules bind only while live cards remain outside the box: 6 live with 4 in the box
    // leaves 2, so they apply; 4 live with 4 in the box leaves none, and the box plays freely.
    if (!IsBoxCard(side, slot) || s.Live - CardsInBox(side) <= 0)
        return 0;
    if (Deal.PlayedCount % 2 == 0)
        return 12;
    return BoxFollowAllowed(side) ? 0 : 13;
}

qint16 FollowRefusal(qint16 side, qint16 slot)
{
    const auto& d = Deal;
    const Side s = SideOf(side);
    // Tested before the suit, so even a box card of the led suit is refused while the box is
    // active and more than four cards are live.
    if (IsBoxCard(side, slot) && s.Live > 4 && s.BoxActive)
        return 11;
    const qint16 led = Suitof(d.PlayedCards[d.PlayedCount]);
    if (Suitof(s.Hand[slot]) == led)
        return 0;
    const int end = s.Split == kNoSplit ? s.Count : s.Split;
    // The hand is searched by the led suit's run of codes instead of by a division per card.
    int lo = 0, hi = 0;
    // Without a code run for the led suit, each card's suit is worked out instead; both searches
    // give the same verdict.
    if (!SuitCodeRun(led, lo, hi)) {
        for (int i = 1; i <= end && i <= kHandSlots; ++i)
            if (i != slot && Holds(s.Hand[i]) && Suitof(s.Hand[i]) == led)
                return 15;
        return 0;
    }
    for (int i = 1; i <= end && i <= kHandSlots; ++i) {
        const int c = s.Hand[i];
        if (i != slot && Holds(s.Hand[i]) && c >= lo && c <= hi)
            return 15;
    }
    return 0;
}

qint16 PlayRefusal(qint16 side, qint16 slot)
{
    return shell::Trap("Gamectrl:PlayRefusal", [=]() -> qint16 {
        const Side s = SideOf(side);
        // The range tests must come first, as they guard the read of Hand[slot]; FollowRefusal
        // reads that slot without checking it again.
        if (slot < 1 || slot > s.Count || slot > kHandSlots || !Holds(s.Hand[slot]))
            return -1;
        if (const qint16 box = BoxRefusal(side, slot))
            return box;
        if (Deal.PlayedCount % 2 == 1)
            return FollowRefusal(side, slot);
        return 0;
    }, side, slot);
}

bool RulesActive()
{
    // The same four options feed RulesPanelLines(false), so this is true exactly when that list
    // has lines; ScoresActive pairs with the scoring list likewise. A new variation belongs in
    // both places.
    const auto& p = prefs::Prefs;
    return p.NoTrumpRounds || p.SimpleBoxPlay || p.RotateTrumps || p.BoxDeal;
}

bool ScoresActive()
{
    const auto& p = prefs::Prefs;
    return p.FullHonors || p.PartialHonors || p.ScoreByRound || p.AllTricks;
}

QStringList RulesPanelLines(bool scoring)
{
    const auto& p = prefs::Prefs;
    QStringList lines;
    if (scoring) {
        if (p.ScoreByRound) lines << "Score Rounds";
        if (p.AllTricks) lines << "All Tricks";
        if (p.FullHonors) lines << "Full Honors";
        if (p.PartialHonors) lines << "+ Part Honors";
    } else {
        if (p.BoxDeal) lines << "Box Deal";
        if (p.SimpleBoxPlay) lines << "+ Simple Play";
        if (p.RotateTrumps) lines << "Trump Rotate";
        if (p.NoTrumpRounds) lines << "+ No Trumps";
    }
    return lines;
}

void CheckPlayerHiliteCount()
{
    shell::Trap("Playr:CheckPlayerHiliteCount", [] {
        auto& d = Deal;
        qint16 n = 0;
        for (int i = 1; i <= d.HandCount[1]; ++i)
            if (d.PlayerHilites[i] != 0)
                ++n;
        d.MeldSelectCount = n;
    });
}

qint16 FirstPlayerLiveCard()
{
    return shell::Trap("Playr:FirstPlayerLiveCard", []() -> qint16 {
        const auto& d = Deal;
        for (int i = 1; i <= d.HandCount[1]; ++i)
            if (d.PlayerHand[i] != kEmptySlot)
                return qint16(i);
        // An empty hand gives 1, so compare the result with HandCount[1] before using it as a
        // slot.
        return qint16(d.HandCount[1] + 1);
    });
}

qint16 PlayerSeq(qint16 card)
{
    return shell::Trap("Playr:PlayerSeq", [=]() -> qint16 {
        const auto& d = Deal;
        // Cards match on the code without its last digit: 124 finds a slot holding 120, since both
        // give 12.
        for (int i = 1; i <= d.HandCount[1]; ++i)
            if (d.PlayerHand[i] / 10 == card / 10)
                return qint16(i);
        return qint16(0);
    }, card);
}

qint16 OppCardSeq(qint16 card)
{
    return shell::Trap("Oppnent:OppCardSeq", [=]() -> qint16 {
        const auto& d = Deal;
        for (int i = 1; i <= d.HandCount[0]; ++i)
            if (d.OpponentHand[i] / 10 == card / 10)
                return qint16(i);
        return qint16(0);
    }, card);
}

qint16 StockCount()
{
    return shell::Trap("Carddisp:StockCount", []() -> qint16 {
        const auto& d = Deal;
        if (d.StockPosition > d.PackSize)
            return 0;
        // StockPosition is itself still in the stock: position 30 in a pack of 32 leaves 3 cards.
        // Below 1, the whole pack counts.
        if (d.StockPosition >= 1)
            return qint16(d.PackSize - d.StockPosition + 1);
        return d.PackSize;
    });
}

QString GameRecordFile()
{
    return shell::App.MakerFolder + "/Corvane Duel.tmp";
}

qint16 WhoStartsRound(qint16 round)
{
    return shell::Trap("Gamectrl:WhoStartsRound", [=]() -> qint16 {
        auto& d = Deal;
        const auto& b = scores::Board;
        if (d.GameNumber == 1 && !online::Link.OnlineConnected && strategy::Auto.AutoPlayActive) {
            // This path also sets GameStarter, so the call is more than a lookup.
            d.GameStarter = kComputer;
            return round % 2 == 1 ? kPerson : kComputer;
        }
        // Compares the latest RoundTable entry, and the side with the lower figure leads. Equal
        // figures fall through to the alternation below, where GameStarter leads the odd rounds.
        if (prefs::Prefs.LoserStarts && round > 1 && b.RoundCount >= 1 && b.RoundCount < int(b.RoundTable.size())) {
            const qint16 person = b.RoundTable[b.RoundCount][3];
            const qint16 computer = b.RoundTable[b.RoundCount][4];
            if (person != computer)
                return person > computer ? kComputer : kPerson;
        }
        if (d.GameStarter == kPerson)
            return round % 2 == 1 ? kPerson : kComputer;
        return round % 2 == 1 ? kComputer : kPerson;
    }, round);
}

bool SavingTurns()
{
    return shell::Trap("Gamectrl:SavingTurns", [] {
        return !strategy::Auto.AutoPlayActive && !online::Link.OnlineConnected && !prefs::Prefs.NoTurnSave;
    });
}

} // namespace game
