#pragma once
// The person's hand as the mouse sees it: which card lies under a point, where the pressed card
// stands now, and which side of the box boundary a position lies on. Plain reads of the deal and
// the hand layout, so the drawing and the float moves ask them as well as the mouse actions.
#include <QtGlobal>

namespace window {

// Hit test of the person's hand: mode 1 a pointer position (honours the staggered layout),
// mode 4 the floating card's top-left corner. The result goes to SelectedHandPosition; the
// point, rounded, to HitTestX and HitTestY. The button has no effect.
void GetPlayerSelect(int mode, int button, double x, double y);
// True when positions a and b lie on different sides of the box boundary.
bool CrossingBox(qint16 a, qint16 b);
// The hand position at which the pressed card lies now; 0 once it has left the hand.
qint16 CardMousedSeq();

} // namespace window
