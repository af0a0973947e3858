#pragma once
// What the game flow asks of card drawing and animation: the floating card, the stock box,
// the hands and the trick area. Each call keeps the game state it is responsible for (trick
// winners, stock position, box layout, hand layout) whether or not a window shows it; the
// drawing, animation and pauses happen only while the main window is loaded.
#include "platform/picturebox.h"

#include <QtGlobal>

namespace cards {

struct CardServicesState {
    qint16 CardWidth = 72;   // pixels; the drawn width is one less
    qint16 CardHeight = 96;
    qint16 FloatCardVisible = 0;   // picFloatCard is shown: a card is in flight
    qint16 SuperSlideActive = 0;   // a gap is open in the person's hand
    qint16 SlideGapColumn = 0;
    qint16 DragSlot = 0;
    qint16 CardsShownOnTable = 0;  // the show-cards mode
    qint16 HandStaggered = 0;
    qint16 StaggerOffsets[5] = {}; // by suit - 1; element 4 is never set
    qint16 StaggerPercent = 0;
    qint16 SkipNextCardReturn = 0;
    qint16 DeckBoxVisible = 0;
    qint16 DeckBoxEmpty = 0;       // the stock box shows no card
    qint16 DeckBoxLeft = 0;        // the stock box's place in whole pixels (the deal sets it too)
    qint16 DeckBoxTop = 0;
    qint16 DeckBoxMirror[2] = {};  // DeckBoxLeft and DeckBoxTop as the table display last set them
    qint16 FlipPacket = 0;         // the spare value SetFlipInfo keeps
    qint16 FlipCount = 0;
    qint16 FlipCard = 999;

    // ---- Hand layout.
    qint16 SliceWidth = 18;

    // ---- Stock, tricks, box.
    qint16 DeckFaceUp = 0;
    qint16 GatheringTricks = 0;
    qint16 BoxFlipActive = 0;

    // ---- Float card.
    qint16 FloatMoving = 0;
    qint16 FloatSentBack = 0;
    quint32 CornerColours[5][4] = {};  // corners 1-4, pixels 1-3 (0x00BBGGRR as read)

    // ---- Interleaving.
    qint16 SlideGapOpen = 0;
    qint16 SlideReentryPending = 0;
    qint16 SlideLastX = 0;
    qint16 SlideNewX = 0;
    qint16 SlideDirection = 1;
    qint16 SlidePending = -998;
    qint16 SlideFloatX = 0;
    qint16 SlideFloatY = 0;
    qint16 SlideFloatHeight = 0;
    qint16 SlideFloatBehind = 0;
    quint32 SlideCorners[13] = {};

    // ---- Off-screen pictures of the hidden services window.
    platform::Picture FloatImage;            // picFloatCard's persistent image
    platform::Picture picfloattemp;          // the turning card
    platform::Picture PlayerSuperSlideArea;  // the interleaved hand
};

extern CardServicesState Services;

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

// Stock box.
void ShowDeckBack(int rasterOp);
void ShowDeckFace(int rasterOp);
void ShowTopDeckCard();
void ShowDeckNone();
void SlideDeckBox(double left, double top);
void ReturnCardsToStock();
qint16 StockCount();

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
void PutImageTrick(int pile, qint16 completed, bool record);
void RemoveTricks();
void ShowTricks(int mode);

// Raster operations as the stock and trick calls take them.
inline constexpr int kSrcCopy = int(platform::SRCCOPY);
inline constexpr int kNotSrcCopy = int(platform::NOTSRCCOPY);

} // namespace cards
