#pragma once
// The two hands: slot layout, drawing from the card sheet, the box of the box deal and the
// person's reordering. The game flow's calls are in cards/services.h; these are the rest.
#include "table/services.h"

#include <QtGlobal>

namespace cards {

// Draw modes of one hand slot: a face for any other value (the callers pass SRCCOPY).
inline constexpr int kDrawBack = 1;
inline constexpr int kDrawBlank = 2;

void SetSlices();
void PutImagePlayer(qint16 slot, double width, int mode);
void PutImageOpponent(qint16 slot, double width, int mode);
// The x in the computer's area at which the card of that slot is drawn, as the hand is laid out.
double OpponentSlotLeft(qint16 slot);
void BlankPlayer(double x, double width);
void ClearPlayerBox(double x, double width);
void PlayerRefresh();
void RefreshOpponent();
void ShiftPlayerCards(qint16 from, qint16 to);
void SetPlayerSort();

// The chosen back's place in the card sheet.
int BackSheetX();
int BackSheetY();
// Draws a card face (or the back for 999) at (x, y) of an area, drawn width x CardHeight.
void DrawCardAt(table::Area& area, int x, int y, qint16 card, quint32 rop = 0x00CC0020);

} // namespace cards
