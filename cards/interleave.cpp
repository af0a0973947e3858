// Interleaving: while a card floats over the person's hand, the hand is composed off screen
// with a gap at the card's own slot and the card drawn between the cards at its insertion
// column, and the changed strip is copied to the hand area.
#include "cards/copy.h"
#include "cards/floatcard.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/state.h"
#include "table/arith.h"
#include "game/cards.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/neighbours.h"
#include "table/state.h"

#include <QWidget>
#include <cmath>

namespace cards {
namespace {

using table::RoundEven;

game::DealState& D() { return game::Deal; }
table::Area& Float() { return table::FloatCardArea(); }
int DrawnW() { return Services.CardWidth - 1; }

// Both kEmptySlot and 0 mean that no card is there, so code that scans the hand should ask this
// function and not compare with one of the two values.
bool Empty(int i)
{
    const qint16 c = D().PlayerHand[i];
    return i < 1 || i > game::kHandSlots || c == game::kEmptySlot || c == 0;
}

// Fills the off-screen hand with the table's own look, the background picture or the plain colour.
// The composition is redrawn from nothing on every SuperSlidePrepare, and without this step cards
// of the last one would show through in the gap.
void SuperSlideClearTemp(platform::Picture& box)
{
    shell::Trap("Superslide:SuperSlideClearTemp", [&] {
        const int w = box.Width();
        const int h = box.Height();
        if (prefs::Prefs.TableEffect && table::Display.MainEffectLoaded)
            table::DrawBackgroundHand(box, 0, 0, w, h);
        else
            platform::FillBox(box, 0, 0, w - 1, h - 1, platform::FromColorRef(prefs::Prefs.MainTableColor));
    }, 0);
}

// Points 1 to 12 are three per card corner: the corner pixel and its neighbour along either edge.
// Index 0 is padding, so that k matches the index in SlideCorners. With CardWidth 72 and x = 10, W
// is 71 and the right-hand corner pixels lie in column 80.
QPoint CornerPoint(int k, int x, int y)
{
    const int W = DrawnW();
    const int H = Services.CardHeight;
    const QPoint pts[13] = {{0, 0},
                            {x, y}, {x + 1, y}, {x, y + 1},
                            {x + W - 1, y}, {x + W - 2, y}, {x + W - 1, y + 1},
                            {x, y + H - 1}, {x, y + H - 2}, {x + 1, y + H - 1},
                            {x + W - 1, y + H - 1}, {x + W - 2, y + H - 1}, {x + W - 1, y + H - 2}};
    return pts[k];
}

// Saves what the composition shows under the card's corners. It must run before the card is copied
// there, and with the same x and y as SuperSlideApplyCorners, or the wrong pixels come back.
void SuperSlideGetCorners(int x, int y)
{
    shell::Trap("Superslide:SuperSlideGetCorners", [&] {
        if (!prefs::Prefs.TrueCorners || D().DealAnimating)
            return;
        for (int k = 1; k <= 12; ++k) {
            const QPoint p = CornerPoint(k, x, y);
            Services.SlideCorners[k] = platform::PixelAt(Services.PlayerSuperSlideArea, p.x(), p.y());
        }
    }, x, y);
}

void SuperSlideApplyCorners(int x, int y)
{
    shell::Trap("Superslide:SuperSlideApplyCorners", [&] {
        if (!prefs::Prefs.TrueCorners || D().DealAnimating)
            return;
        for (int k = 1; k <= 12; ++k) {
            const QPoint p = CornerPoint(k, x, y);
            // The saved pixel goes back over the card's square corner, which makes it look
            // rounded. The OR sets the alpha byte, so the pixel is written fully opaque.
            platform::SetPixel(Services.PlayerSuperSlideArea, p.x(), p.y(), Services.SlideCorners[k] | 0xFF000000u);
        }
    }, x, y);
}

// Draws one hand slot into the composition. An empty slot returns early, and in kDrawBlank the
// width becomes 0, so nothing is drawn then either.
void SuperSlidePutImage(platform::Picture& box, qint16 slot, double width, int mode)
{
    shell::Trap("Superslide:SuperSlidePutImage", [&] {
        auto& d = D();
        const bool empty = Empty(slot);
        if (mode != kDrawBlank && empty)
            return;
        const qint16 card = empty ? 0 : d.PlayerHand[slot];
        if (!empty)
            SetImageCoords(card);
        // A face is shifted down by its suit's offset in a staggered hand. Backs stay level, and
        // so does the dragged slot while the floating card is visible.
        int yoff = 0;
        if (Services.HandStaggered && !empty && mode != kDrawBack && (!Float().Visible || slot != Services.DragSlot))
            yoff = Services.StaggerOffsets[game::Suitof(card) - 1];
        int lastLive = 0;
        for (int i = d.HandCount[1]; i >= 1; --i)
            if (!Empty(i)) {
                lastLive = i;
                break;
            }
        const double s = d.PlayerHandWidth[1];
        int w = RoundEven(width);
        // The last card has no neighbour over it, so it gets what remains of the hand's width.
        // With a hand 300 wide and steps of 20, slot 13 gets 300 - 12 * 20 = 60, which is still
        // capped at the card's drawn width below.
        if (slot >= lastLive)
            w = RoundEven(d.PlayerHandWidth[0] - (slot - 1) * s);
        // Rounded corners and staggering both show parts of a card beyond its own slice, so the
        // whole card is drawn and later cards cover it. This relies on the caller going through
        // the slots from left to right.
        if ((prefs::Prefs.TrueCorners || Services.HandStaggered) && mode != kDrawBlank)
            w = DrawnW();
        else if (mode == kDrawBlank)
            w = 0;
        else
            w = std::min(w, DrawnW());
        const int x = RoundEven(d.PlayerHandLeft + (slot - 1) * s);
        if (w == 0)
            return;
        const int H = Services.CardHeight;
        // A highlighted card is shown by copying its face inverted; automatic play turns that off.
        if (d.PlayerHilites[slot] && !strategy::Auto.AutoPlayActive && !empty)
            CrdBlt(box, x, yoff, w, H, Sheet.SheetX, Sheet.SheetY, platform::NOTSRCCOPY);
        else if (!empty && mode == kDrawBack)
            CrdBlt(box, x, yoff, w, H, BackSheetX(), BackSheetY(), platform::SRCCOPY);
        else if (!empty)
            CrdBlt(box, x, yoff, w, H, Sheet.SheetX, Sheet.SheetY, platform::SRCCOPY);
    }, 0, slot, width, mode);
}

} // namespace

// Starts a slide with the gap at gapColumn and x as the last drawn position. If a condition below
// rules interleaving out, the state stays untouched, so SuperSlideActive keeps its earlier value.
void SuperSlideInit(double x, qint16 slot, qint16 gapColumn, bool flag)
{
    shell::Trap("Superslide:SuperSlideInit", [&] {
        const auto& d = D();
        const auto& p = prefs::Prefs;
        // Interleaving is part of the animation: without a window there is nothing to interleave.
        if (d.PlayStatus == 5 || d.PlayStatus == 1 || p.NoSuperSlide || p.NoAnimation || !table::Drawing())
            return;
        auto& s = Services;
        s.SlideLastX = qint16(RoundEven(x));
        s.SuperSlideActive = -1;
        // -998 means that no composition is waiting; SuperSlideApply then leaves the hand area
        // alone.
        s.SlidePending = -998;
        s.DragSlot = slot;
        s.SlideGapColumn = gapColumn;
        s.SlideReentryPending = 0;
        s.SlideGapOpen = 0;
    }, x, slot, gapColumn, flag);
}

// True when the card is wholly above or below the hand. It measures with the full card height,
// since SuperSlideApply may have cut the floating box down to the part above the hand. With the
// hand at 400 and H = 96, a Top of 304 is clear and 305 is not.
bool SuperSlideFloatIsClear()
{
    return shell::Trap("Superslide:SuperSlideFloatIsClear", []() -> bool {
        const auto& f = Float();
        const auto& area = table::Services.PlayerArea;
        const int H = Services.CardHeight;
        return f.Top + H <= area.Top || area.Top + H < f.Top;
    });
}

// The highest live slot apart from the dragged one, or 0 when no other card is left.
qint16 SuperSlideLastPlayerAlive()
{
    return shell::Trap("Superslide:SuperSlideLastPlayerAlive", []() -> qint16 {
        for (int k = D().HandCount[1]; k >= 1; --k)
            if (!Empty(k) && k != Services.DragSlot)
                return qint16(k);
        return 0;
    });
}

// Works out the gap column for the floating card's position and composes the hand around it off
// screen. Nothing reaches the window until SuperSlideApply, which uses the values left in Services
// here.
void SuperSlidePrepare(qint16& slot, double left, double top)
{
    shell::Trap("Superslide:SuperSlidePrepare", [&] {
        auto& s = Services;
        auto& d = D();
        const auto& f = Float();
        const auto& area = table::Services.PlayerArea;
        const int dw = DrawnW();
        const int H = s.CardHeight;
        // A floating picture larger than one card cannot be put between cards. Its position and
        // full height are recorded, and SlidePending stays at -998, so that SuperSlideApply can
        // move it without copying a hand.
        if (f.Width > dw || f.Height > H) {
            s.SlidePending = -998;
            s.SlideFloatHeight = qint16(RoundEven(f.Height));
            s.SlideFloatBehind = 0;
            s.SlideFloatX = qint16(RoundEven(left));
            s.SlideFloatY = qint16(RoundEven(top));
            return;
        }
        int px = RoundEven(left);
        int py = RoundEven(top);
        // Passing -998 for both coordinates asks for the floating card's present position.
        if (left == -998 && top == -998) {
            px = RoundEven(f.Left);
            py = RoundEven(f.Top);
        }
        const bool clear = SuperSlideFloatIsClear();
        s.SlideNewX = qint16(RoundEven(px - area.Left));
        const double rel = px - area.Left - d.PlayerHandLeft;
        s.SlideDirection = s.SlideNewX < s.SlideLastX ? -1 : 1;
        const int spacing = RoundEven(d.PlayerHandWidth[1]);
        // Columns under the card's left and right edges, counted from 1. With spacing 20, rel 45
        // and dw 71, leftCol is 45 / 20 + 1 = 3 and rightCol is 115 / 20 + 1 = 6.
        int leftCol = 1;
        int rightCol = 1;
        if (spacing != 0) {
            leftCol = RoundEven(rel) / spacing + 1;
            rightCol = RoundEven(rel + dw - 1) / spacing + 1;
        }
        // Integer division rounds towards zero, so -5 / 20 + 1 would give column 1. The step down
        // makes it 0, left of the first card.
        if (rel < 0)
            --leftCol;
        if (rel + dw - 1 < 0)
            --rightCol;

        int G = s.SlideGapColumn;
        const int S = d.CardSlicesShown;
        const bool trueSlide = prefs::Prefs.TrueSlide != 0;
        // The gap follows the card only while FloatMoving is off. Leaving the hand sets
        // SlideReentryPending, and the next call with the card back over the hand then takes the
        // gap straight from its edge instead of moving on from the old column.
        if (!s.FloatMoving) {
            bool settle = true;
            if (!clear && s.SlideReentryPending) {
                G = (s.SlideDirection == 1 && trueSlide) ? rightCol : leftCol;
                s.SlideReentryPending = 0;
            } else if (clear) {
                s.SlideReentryPending = -1;
                s.SlideGapOpen = -1;
                settle = false;
            } else if (s.SlideDirection == 1) {
                // With TrueSlide the gap lags by S columns. For S = 3 and G = 2, leftCol 5 changes
                // nothing and leftCol 6 moves G to 3. Without it, G becomes leftCol as soon as
                // that is larger.
                if (trueSlide ? leftCol > G + S : leftCol > G)
                    G = trueSlide ? leftCol - S : leftCol;
            } else {
                if (trueSlide ? leftCol < G - S : leftCol - 1 < G)
                    G = trueSlide ? leftCol + S : leftCol;
            }
            // The gap is moved down to a live card, so that the floating card lies directly over
            // one. If there is none, G ends at 0, which means under the whole hand.
            if (settle && G <= d.HandCount[1])
                while (G >= 1 && Empty(G))
                    --G;
        }
        G = std::clamp(G, -1, int(d.HandCount[1]));
        s.SlideGapColumn = qint16(G);

        platform::Picture& comp = s.PlayerSuperSlideArea;
        comp.SetSize(std::max(1, RoundEven(area.Width)), H);
        SuperSlideClearTemp(comp);
        bool drawn = false;
        // Draws the floating card into the composition if it reaches into the hand area. With its
        // top 30 above the hand and H = 96, the lower 66 rows are drawn here and the floating box
        // keeps a height of 30. Once the top is at or below the hand's top edge, the box height is
        // 0.
        auto drawFloat = [&]() -> bool {
            if (py + H > area.Top) {
                const int ftop = RoundEven(py - area.Top);
                if (ftop > 0) {
                    s.SlideFloatHeight = 0;
                    s.SlideFloatBehind = -1;
                } else {
                    s.SlideFloatHeight = qint16(-ftop);
                    s.SlideFloatBehind = 0;
                }
                const double fleft = px - area.Left;
                SuperSlideGetCorners(RoundEven(fleft), ftop);
                platform::BitBlt(comp, RoundEven(fleft), ftop, dw, H, FloatPic(), 0, 0, platform::SRCCOPY);
                SuperSlideApplyCorners(RoundEven(fleft), ftop);
                drawn = true;
                return true;
            }
            s.SlideFloatHeight = qint16(H);
            s.SlideFloatBehind = 0;
            return false;
        };
        // A gap before column 1 puts the floating card under the hand, so it has to be drawn ahead
        // of the loop.
        if (s.SlideGapColumn < 1 && !drawFloat())
            s.SlideReentryPending = -1;
        const int last = SuperSlideLastPlayerAlive();
        const int count = d.HandCount[1];
        const double sp = d.PlayerHandWidth[1];
        for (int i = 1; i <= count; ++i) {
            if (!(Empty(i) || i == s.DragSlot)) {
                // j counts the empty or dragged slots after this card, at most S of them, and the
                // card is widened over them. With slots 5 and 6 empty and S at least 2, card 4
                // gets three steps of width and the loop goes on at 7.
                int j = 0;
                while (j < S && i + j + 1 <= count && (i + j + 1 == s.DragSlot || Empty(i + j + 1)))
                    ++j;
                // When the dragged card was the hand's end, SuperSlidePutImage does not treat the
                // card before it as the last one, so the extra width has to come from here.
                if (i == last && !prefs::Prefs.TrueCorners)
                    j = S;
                const bool boxed = d.SplitIndex[0] != game::kNoSplit && i >= d.SplitIndex[0] && d.PlayerBoxActive;
                const int mode = (d.DealInProgress || boxed) ? kDrawBack : int(platform::SRCCOPY);
                SuperSlidePutImage(comp, qint16(i), (j + 1) * sp, mode);
                i += j;
            }
            // The test is >= because i may have jumped past the gap column. Cards drawn after this
            // point cover the floating card, which is what places it inside the hand.
            if (i >= s.SlideGapColumn && !drawn)
                drawFloat();
        }
        // Catches the cases where the loop ended before the gap column, such as an empty hand.
        if (!drawn)
            drawFloat();
        s.SlidePending = slot;
        s.SlideFloatX = qint16(px);
        s.SlideFloatY = qint16(py);
    }, slot, left, top);
}

// Copies the waiting composition to the hand and, if flag is set, moves the floating box to match.
// With flag false just the hand and the stacking order change.
void SuperSlideApply(int mode, bool flag)
{
    const bool moveFloat = flag;
    shell::Trap("Superslide:SuperSlideApply", [&] {
        auto& s = Services;
        auto& area = table::Services.PlayerArea;
        if (s.SlidePending != -998 && table::Drawing()) {
            int x = 0;
            int w = RoundEven(area.Width);
            // Mode 4 copies the strip that covers both the old and the new place of the card.
            // Going from 100 to 112 with CardWidth 72 gives x = 100 and w = 84. Other modes copy
            // the full width.
            if (mode == 4) {
                x = std::min(s.SlideLastX, s.SlideNewX);
                w = std::abs(s.SlideNewX - s.SlideLastX) + s.CardWidth;
            }
            platform::BitBlt(table::Pic(area), x, 0, w, s.CardHeight, s.PlayerSuperSlideArea, x, 0, platform::SRCCOPY);
            table::Refresh(area);
            // Set only after a copy, so that after a skipped one the next strip still reaches back
            // to what is on screen.
            s.SlideLastX = s.SlideNewX;
        }
        auto& f = Float();
        if (moveFloat)
            table::Move(f, s.SlideFloatX, s.SlideFloatY, f.Width, s.SlideFloatHeight);
        // With no part left above the hand, the box goes to the back and the card is seen through
        // the composition alone.
        SuperSlideXorderSet(s.SlideFloatBehind || s.SlideFloatHeight == 0 ? 1 : 0);
        if (moveFloat)
            SetFloatCorners(false);
        // A composition is used once; another copy needs a new SuperSlidePrepare.
        s.SlidePending = -998;
    }, mode, moveFloat);
}

// Mode 0 brings the floating box to the front, other modes send it to the back. FloatSentBack
// remembers the state, so repeated calls do no restacking.
void SuperSlideXorderSet(int mode)
{
    shell::Trap("Superslide:SuperSlideXorderSet", [&] {
        auto& s = Services;
        platform::PictureBox* box = table::BoxOf(Float());
        if (mode == 0) {
            if (!s.FloatSentBack)
                return;
            if (box) {
                box->raise();
                // The raise above would also put the card over the status bar, toolbar and tip, so
                // they are raised again after it, the tip last and therefore topmost.
                if (platform::PictureBox* bar = table::BoxOf(table::Services.StatusBar))
                    bar->raise();
                if (QWidget* tb = table::Neighbours.Toolbar ? table::Neighbours.Toolbar() : nullptr)
                    tb->raise();
                if (platform::PictureBox* tip = table::BoxOf(table::Display.Tip))
                    tip->raise();
            }
            s.FloatSentBack = 0;
        } else if (!s.FloatSentBack) {
            if (box)
                box->lower();
            s.FloatSentBack = -1;
        }
    }, mode);
}

// Ends the slide by redrawing the hand in the normal way, then brings the floating box back to the
// front. A call without an active slide does nothing.
void SuperSlideEnd()
{
    shell::Trap("Superslide:SuperSlideEnd", [] {
        if (!Services.SuperSlideActive)
            return;
        Services.SuperSlideActive = 0;
        ClearPlayer(false);
        ShowPlayer(true);
        SuperSlideXorderSet(0);
    });
}

// Once the card rests, moves the gap to the column under its left edge and redraws, if that column
// lies before the gap or TrueSlide is on. The floating box itself is not moved.
void SuperSlideCheckPop()
{
    shell::Trap("Superslide:SuperSlideCheckPop", [] {
        auto& s = Services;
        if (s.FloatMoving || !s.SuperSlideActive)
            return;
        const auto& d = D();
        const int spacing = RoundEven(d.PlayerHandWidth[1]);
        if (spacing <= 0)
            return; // no laid-out hand to find a column in
        const auto& f = Float();
        const auto& area = table::Services.PlayerArea;
        const int col = RoundEven(f.Left - area.Left - d.PlayerHandLeft) / spacing + 1;
        if (col < s.SlideGapColumn || prefs::Prefs.TrueSlide) {
            s.SlideGapColumn = qint16(col);
            // SuperSlidePrepare takes the slot by reference, so it is given a copy and not the
            // deal's own value.
            qint16 pressed = d.PressedHandPosition;
            SuperSlidePrepare(pressed, f.Left, f.Top);
            SuperSlideApply(4, false);
            table::Refresh(table::Services.PlayerArea);
        }
    });
}

} // namespace cards
