/*
 * Puts card codes into English words and answers the rule questions of hand size, points goal,
 * trumps and trick winner. Suitof and Valueof do the decoding, and the variations are read from
 * the preferences at each call, so an answer changes as soon as they do.
 */
#include "game/cards.h"

#include "game/state.h"
#include "prefs/state.h"
#include "shell/error.h"

namespace game {

QString DescribeSuit(qint16 card)
{
    return shell::Trap("Carddisp:DescribeSuit", [=]() -> QString {
        static const char* const names[] = {"Clubs", "Diamonds", "Spades", "Hearts"};
        const int s = Suitof(card);
        return s >= 1 && s <= 4 ? QString(names[s - 1]) : QString();
    }, card);
}

QString DescribeValue(qint16 card)
{
    return shell::Trap("Carddisp:DescribeValue", [=]() -> QString {
        static const char* const names[] = {"Two", "Three", "Four", "Five", "Six", "Seven", "Eight",
                                            "Nine", "Ten", "Jack", "Queen", "King"};
        const int v = Valueof(card);
        if (v == 1 || v == 14)
            return "Ace";
        return v >= 2 && v <= 13 ? QString(names[v - 2]) : QString();
    }, card);
}

QString DescribeCard(qint16 card)
{
    return shell::Trap("Carddisp:DescribeCard", [=] { return DescribeValue(card) + " of " + DescribeSuit(card); }, card);
}

qint16 GetDealSize()
{
    return shell::Trap("Gamectrl:GetDealSize", []() -> qint16 { return prefs::Prefs.BoxDeal == -1 ? 15 : 13; });
}

qint16 GetStockSize()
{
    return 52;
}

// The goal rises only while both scores have reached it: without AllTricks, 55 and 62 move it from
// 50 to 60, where 55 falls short.
qint16 GetPointsGoal(qint16 scoreA, qint16 scoreB)
{
    return shell::Trap("Gamectrl:GetPointsGoal", [=]() -> qint16 {
        const bool all = prefs::Prefs.AllTricks != 0;
        int goal = all ? 100 : 50;
        const int step = all ? 20 : 10;
        while (scoreA >= goal && scoreB >= goal)
            goal += step;
        return qint16(goal);
    }, scoreA, scoreB);
}

// Works in place and swaps 1 with 4, so a second call would undo the first for those suits; call
// it once per rotation index.
void FormalizeTrumpSuit()
{
    shell::Trap("Gamectrl:FormalizeTrumpSuit", [] {
        auto& t = Deal.TrumpSuit;
        switch (t) {
        case 1: t = 4; break; // Hearts
        case 4: t = 1; break; // Clubs
        case 5: t = 0; break; // no trumps
        default: break;       // 2 Diamonds and 3 Spades stay
        }
    });
}

bool FollowerWins(qint16 lead, qint16 follow, qint16 trumpSuit)
{
    const qint16 ls = Suitof(lead);
    const qint16 fs = Suitof(follow);
    if (fs == ls)
        return Valueof(follow) > Valueof(lead);
    // Off suit, only a trump wins: the Two of Clubs beats the King of Hearts with trump suit 1,
    // but not with 0.
    return trumpSuit != 0 && fs == trumpSuit;
}

} // namespace game
