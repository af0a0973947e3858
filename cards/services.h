#pragma once
// What the game flow asks of card drawing and animation: the floating card, the stock box,
// the hands and the trick area. Each call keeps the game state it is responsible for (trick
// winners, stock position, box layout, hand layout) whether or not a window shows it; the
// drawing, animation and pauses happen only while the main window is loaded.
#include "cards/state.h"
#include "table/state.h"
#include "platform/picture.h"

#include <QtGlobal>

namespace cards {

inline int DrawnCardWidth() { return Services.CardWidth - 1; }

// Floating card.
void MoveFloatCard(int pace, bool flip, double x, double y);
void HideFloatCard();
void FloatCardToDeck(bool showFace, bool singleSize);
void FloatCardToOpponent(qint16 card, qint16 slot, bool played, bool extra);
void FloatCardToPlayer(qint16 card, double x, bool flag);
void FloatCardToTrick(qint16 winner);
void ReturnFloatCardToPlayer();
void SetFlipInfo(qint16 packet, qint16 count, qint16 card);
void GetFloatCorners(double x, double y, double width, double height);
void SetFloatCorners(bool bottomToo);
// The floating card's picture copied into a holder area that takes the card's place.
void CopyFloatCardTo(table::Area& holder);
// The person's hand as dealt, a strip one card high from PlayerHandLeft, lifted into the floating
// card over it, which then shows; the hand's own area is left as it is.
void FloatPlayerStrip(double stripWidth);
// The chosen card back drawn into the floating card `count` times, `step` pixels apart.
void FloatCardBacks(int count, int step);

// Stock box.
void ShowDeckBack(int rasterOp);
void ShowDeckFace(int rasterOp);
void ShowTopDeckCard();
void ShowDeckNone();
void SlideDeckBox(double left, double top);
void ReturnCardsToStock();

// Hands.
void ShowPlayer(bool visibleNow);
void ShowOpponent(int mode);
void ClearPlayer(bool refresh);
void ClearPlayerLeft();
void ClearOpponent();
void UpdatePlayer(qint16 slot, bool clearFirst);
void RefreshPlayer();
void AdjustPlayerDisplay();
void AdjustPlayerWidth();
void AdjustOpponentDisplay(int mode);
void SetHorizontalOffset(qint16 side, qint16 places, qint16& step, qint16& slices);
void SetPlayerStagger(int percent);
void SlideStagger(int percent);
qint16 LastOpponentLive();
void ClearPlayerHilites();
void CollapseOpponentBox();
void CollapsePlayerBox();
void CheckPlayerSplit();
void FlipPlayerBox();
void SuperSlideInit(double x, qint16 slot, qint16 gapColumn, bool flag);
void SuperSlidePrepare(qint16& slot, double left, double top);
void SuperSlideApply(int mode, bool flag);

// Trick area.
void AddToDiscardDisplay(int row);
void PutImageDiscard(int row, qint16 card);
void PutImageTrick(int pile, qint16 completed, bool newTrick); // a new trick is laid with its animation
void RemoveTricks();
void ShowTricks(int mode);

// Raster operations as the stock and trick calls take them.
inline constexpr int kSrcCopy = int(platform::SRCCOPY);
inline constexpr int kNotSrcCopy = int(platform::NOTSRCCOPY);

} // namespace cards
