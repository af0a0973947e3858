#pragma once
// The float card that carries every moving card, its corners and its turn.
#include "platform/picture.h"

#include <QtGlobal>

namespace cards {

// Whether animation is off for the current move (no drag: NoAnimation; a drag: NoCardDrag).
bool AnimationOff();
// The float card's image (the whole card, whatever size its box has now) and its showing.
platform::Picture& FloatPic();
void RefreshFloat();
qint32 NormalFightTime();   // 0 for a rate outside 1 to 8
void PositionFloatCard(double x, double y);
void ShowFloatCard(qint16 card);
void HideTempFloat();
void FlipFloat();
void ShowPlayerFloatCard(qint16 card, qint16 slot);

// Interleaving of a moving card into the person's hand.
void SuperSlideEnd();
void SuperSlideCheckPop();
bool SuperSlideFloatIsClear();
void SuperSlideXorderSet(int mode);
qint16 SuperSlideLastPlayerAlive();

} // namespace cards
