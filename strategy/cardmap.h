#pragma once
// What the deciding side can know of the cards, and the numbers the strategies decide from.
#include <QtGlobal>

namespace strategy {

void LoadCardMap();                     // rebuilds CardMap and the known-card counts
void SetHandProfiles(bool Leading);     // per-suit profiles; in phase 1 also OtherHand
// With expected false: how many cards the other side may hold beat `card` under the mode.
// With expected true: that number scaled to the other hand's share of those cards.
double CountBetterCards(qint16 card, qint16 mode, bool expected);
qint16 Desirability(qint16 card);       // percentage of unseen cards that do not beat `card`
qint16 GetProbWin(qint16 card);         // win-chance score of leading `card`
qint16 CountWinners();
double EstOtherWinners();

// The sets through which every evaluation reads the map, for the side given by WhoseTurn.
bool DeciderIsComputer();
bool OtherMayHold(qint16 mapCode);      // the other side may hold a card with this code
bool InOtherHand(qint16 mapCode);       // ... and it lies in the other side's hand
bool UnseenByDecider(qint16 mapCode);

// A card code with marker 0 from suit (1-4) and value (2-14).
constexpr qint16 CardCode(int suit, int value)
{
    return qint16(((suit - 1) * 13 + (value == 14 ? 1 : value)) * 10);
}

} // namespace strategy
