#pragma once
// Card codes (10 x n + marker, n = 13 x (suit - 1) + rank) and the values that follow from the
// rule variations.
#include <QString>
#include <QtGlobal>

namespace game {

// Plain arithmetic that cannot fault, so no trap: the computer's choice calls these for every
// card it weighs, and they must cost no more than the division itself.
inline qint16 Suitof(qint16 card)  // 1 Clubs, 2 Diamonds, 3 Spades, 4 Hearts
{
    return qint16(((card / 10) - 1) / 13 + 1);
}
inline qint16 Valueof(qint16 card) // 2..13, the ace 14
{
    const int v = card / 10 - 13 * ((card / 10 - 1) / 13);
    return qint16(v == 1 ? 14 : v);
}
// Suitof only grows with the code, so the codes of one suit form one run: lo to hi, both
// included (suit 1: -119 to 139; suit n >= 2: 130(n - 1) + 10 to 130n + 9). False for a suit
// below 1, whose codes are left to Suitof.
inline bool SuitCodeRun(qint16 suit, int& lo, int& hi)
{
    if (suit < 1)
        return false;
    lo = suit == 1 ? -119 : 130 * (suit - 1) + 10;
    hi = 130 * suit + 9;
    return true;
}
QString DescribeSuit(qint16 card);
QString DescribeValue(qint16 card);
QString DescribeCard(qint16 card); // "Queen of Hearts"

qint16 GetDealSize();              // cards dealt to each hand
qint16 GetStockSize();             // cards in the pack
qint16 GetPointsGoal(qint16 scoreA, qint16 scoreB);
void FormalizeTrumpSuit();         // the trump-rotation index in TrumpSuit becomes a suit

// The trick rule: whether the card that answered beats the card that led, with these trumps.
bool FollowerWins(qint16 lead, qint16 follow, qint16 trumpSuit);

} // namespace game
