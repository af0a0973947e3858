#pragma once
// Copying cards out of the card sheet: the card's place, the copy with rounded corners and
// highlight, the frame of a loose card picture, and the transparent copy.
#include "platform/picture.h"

#include <QtGlobal>

namespace cards {

// The raster-operation code of a card that is always tinted with CardHiliteColor.
inline constexpr quint32 kAlwaysTinted = 3;

// Sets Sheet.SheetX and Sheet.SheetY to the card's cell.
void SetImageCoords(qint16 card);

// Copies a card (or part of one) from (srcX, srcY) of the sheet to (x, y) of the target.
void CrdBlt(platform::Picture& target, int x, int y, int w, int h, int srcX, int srcY, quint32 rop);

// Gives a loose card picture a black frame and, with TrueCorners, rounded corners of the colour.
void TrimCard(platform::Picture& pic, int width, int height, qint32 colour);

// Copies the block, leaving the destination unchanged where the source has the transparent
// colour (0x00BBGGRR).
void TransBlt(platform::Picture& dest, int x, int y, int width, int height,
              const platform::Picture& src, int srcX, int srcY, qint32 transparentColour);
void CreateDCs(const platform::Picture& reference, int width, int height);

} // namespace cards
