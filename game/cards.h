#pragma once
// Card codes (10 x n + marker, n = 13 x (suit - 1) + rank) and the values that follow from the
// rule variations.
#include <QString>
#include <QtGlobal>

namespace game {

qint16 Suitof(qint16 card);        // 1 Clubs, 2 Diamonds, 3 Spades, 4 Hearts
qint16 Valueof(qint16 card);       // 2..13, the ace 14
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
