// The float card: the one picture that carries every moving card, its timed moves, its
// rounded corners, its turn, and its moves to and from the hands and the trick area.
#include "cards/floatcard.h"

#include "cards/copy.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/state.h"
#include "table/arith.h"
#include "game/cards.h"
#include "game/rules.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/waits.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/state.h"
#include "window/handseq.h"
#include "window/state.h"

#include <cmath>

namespace cards {
namespace {

using table::RoundEven;

constexpr QRgb kBlack = 0xFF000000u;

game::DealState& D() { return game::Deal; }
table::Area& Float() { return table::FloatCardArea(); }
// A card is drawn one pixel narrower than CardWidth, and the float card's size uses this width
// throughout.
int DrawnW() { return Services.CardWidth - 1; }
// The distance between neighbouring slots of the person's hand. It can be zero, so code that
// divides by it tests it first.
double Spacing() { return game::Deal.PlayerHandWidth[1]; }

void SetFloatVisible(bool visible)
{
    // Showing needs a surface to draw on, but hiding goes through without one, so the flags can
    // still be cleared.
    if (visible && !table::Drawing())
        return;
    table::SetVisible(Float(), visible);
    Services.FloatCardVisible = visible ? -1 : 0;
    if (visible)
        RefreshFloat();
}

// Keeps FloatMoving true only inside a move, whichever way the move ends.
struct MovingFlag {
    MovingFlag() { Services.FloatMoving = -1; }
    ~MovingFlag() { Services.FloatMoving = 0; }
};

// The surfaces under the float card, in the order they are tried.
struct Surface {
    table::Area* area;
    bool onlyVisible;
};

// Finds the colour that the table shows at a point, from the first surface in the list whose
// rectangle holds it, or else from the main window. The surfaces' own pictures are read and the
// float card is not among them. When it returns false, colour is unchanged.
bool ReadUnder(double px, double py, QRgb& colour)
{
    auto& t = table::Services;
    auto& g = table::Display;
    const Surface order[] = {{&t.PlayerArea, true}, {&t.OpponentArea, true}, {&t.DiscardArea, false},
                             {&t.DeckBox, false},    {&t.Table, false},       {&t.Scoresheet, false},
                             {&t.Rules, true},       {&g.Banner[0], true},    {&g.Banner[1], true}};
    for (const Surface& s : order) {
        table::Area& a = *s.area;
        if (s.onlyVisible && !a.Visible)
            continue;
        // The left and top edges belong to the surface and the right and bottom edges do not, so
        // touching surfaces do not both claim a pixel.
        if (a.Left <= px && px < a.Left + a.Width && a.Top <= py && py < a.Top + a.Height) {
            colour = platform::PixelAt(table::Pic(a), RoundEven(px - a.Left), RoundEven(py - a.Top));
            return true;
        }
    }
    if (platform::PictureBox* main = table::MainSurface()) {
        colour = platform::PixelAt(main->Pic(), RoundEven(px), RoundEven(py));
        return true;
    }
    return false;
}

// The three pixels of each corner and the inner pixel, for a card W x H.
struct CornerPixels {
    QPoint outer[5][4];
    QPoint inner[5];
};

CornerPixels Corners(int W, int H)
{
    CornerPixels c;
    // For a card of 71 x 96, corner 4 has the outer pixels (70,94), (69,95) and (70,95), and the
    // inner pixel (69,94).
    c.outer[1][1] = {0, 0};         c.outer[1][2] = {1, 0};         c.outer[1][3] = {0, 1};
    c.outer[2][1] = {W - 2, 0};     c.outer[2][2] = {W - 1, 0};     c.outer[2][3] = {W - 1, 1};
    c.outer[3][1] = {0, H - 2};     c.outer[3][2] = {0, H - 1};     c.outer[3][3] = {1, H - 1};
    c.outer[4][1] = {W - 1, H - 2}; c.outer[4][2] = {W - 2, H - 1}; c.outer[4][3] = {W - 1, H - 1};
    c.inner[1] = {1, 1};
    c.inner[2] = {W - 2, 1};
    c.inner[3] = {1, H - 2};
    c.inner[4] = {W - 2, H - 2};
    return c;
}

// The slot of the person's hand that holds a card code, for its mark.
qint16 SlotOfCard(qint16 card, double x)
{
    const auto& d = D();
    const double s = Spacing();
    if (s > 0) {
        // Reverses the slot position (slot - 1) * s + PlayerHandLeft: with s = 20 and a left edge
        // of 10, x = 50 gives slot 3. The guess counts only if that slot holds the card, compared
        // without the last digit of the code; otherwise PlayerSeq searches for it.
        const int slot = RoundEven((x - d.PlayerHandLeft) / s + 1);
        if (slot >= 1 && slot <= game::kHandSlots && d.PlayerHand[slot] / 10 == card / 10)
            return qint16(slot);
    }
    return game::PlayerSeq(card);
}

} // namespace

platform::Picture& FloatPic()
{
    // The float card's own image keeps the whole card while a turn or the hand shrinks the
    // picture box; the box shows its top-left part.
    platform::Picture& img = Services.FloatImage;
    const auto& f = Float();
    // The image grows to fit a wider float card but does not shrink here. HideFloatCard sets it
    // back to the size of one card.
    const int w = std::max(img.Width(), RoundEven(f.Width));
    const int h = std::max(img.Height(), RoundEven(f.Height));
    if (w != img.Width() || h != img.Height())
        img.SetSize(w, h);
    Sheet.FloatCardPicture = &img;
    return img;
}

void RefreshFloat()
{
    auto& f = Float();
    if (platform::PictureBox* box = table::BoxOf(f)) {
        table::Place(f);
        platform::Picture& shown = box->Pic();
        platform::BitBlt(shown, 0, 0, shown.Width(), shown.Height(), FloatPic(), 0, 0, platform::SRCCOPY);
        box->Refresh();
    }
}

// Two preferences share this test: during a drag NoCardDrag decides, and at other times
// NoAnimation.
bool AnimationOff()
{
    const auto& p = prefs::Prefs;
    return window::Main.DraggingCard ? p.NoCardDrag != 0 : p.NoAnimation != 0;
}

qint32 NormalFightTime()
{
    return shell::Trap("Animate:NormalFightTime", []() -> qint32 {
        static const qint32 times[] = {0, 100, 200, 300, 400, 500, 600, 800, 1000};
        const int rate = prefs::Prefs.AnimationRate;
        // A rate outside 1 to 8 gives 0, which leaves MoveFloatCard without frames, so the card
        // goes straight to its target.
        return rate >= 1 && rate <= 8 ? times[rate] : 0;
    });
}

void PositionFloatCard(double x, double y)
{
    shell::Trap("Animate:PositionFloatCard", [&] {
        if (AnimationOff())
            return;
        auto& f = Float();
        f.Left = x;
        f.Top = y;
        table::Place(f);
    }, x, y);
}

void ShowFloatCard(qint16 card)
{
    shell::Trap("Animate:ShowFloatCard", [&] {
        if (!table::Drawing())
            return;
        platform::Picture& pic = FloatPic();
        // The code 999 stands for a card back, here and in the other drawing methods.
        if (card == 999) {
            CrdBlt(pic, 0, 0, DrawnW(), Services.CardHeight, BackSheetX(), BackSheetY(), platform::SRCCOPY);
        } else {
            SetImageCoords(card);
            CrdBlt(pic, 0, 0, DrawnW(), Services.CardHeight, Sheet.SheetX, Sheet.SheetY, platform::SRCCOPY);
        }
        if (!Float().Visible)
            SetFloatVisible(true);
        Services.DeckFaceUp = -1;
        // Drawing the card has just covered its corners, so they are painted again from the
        // colours GetFloatCorners stored. With TrueCorners off this returns before its refresh, so
        // a caller redrawing a visible card calls RefreshFloat itself.
        SetFloatCorners(false);
    }, card);
}

// Parks the card off the table and restores single-card size in both the area and the image, so
// that the next move does not start with the width of a strip or a half-turned card. A running
// super slide ends with it.
void HideFloatCard()
{
    shell::Trap("Animate:HideFloatCard", [] {
        auto& f = Float();
        f.Visible = 0;
        Services.FloatCardVisible = 0;
        f.Left = -300;
        f.Height = Services.CardHeight;
        f.Width = DrawnW();
        table::Place(f);
        Services.FloatImage.SetSize(DrawnW(), Services.CardHeight);
        // Without a window the float card's picture is shown nowhere: clearing it is left to the
        // times a window is loaded.
        if (table::Drawing()) {
            Services.FloatImage.Clear();
            RefreshFloat();
        }
        if (Services.SuperSlideActive)
            SuperSlideEnd();
        Services.SuperSlideActive = 0;
    });
}

void HideTempFloat()
{
    // The turning face is an off-screen picture: nothing shows it, so there is nothing to park.
}

// Slides the float card to (x, y) in timed frames and, with flip, turns it on the way. The first
// half narrows the old face, the middle calls FlipFloat for the new one, and the second half
// widens it. A turn needs SetFlipInfo beforehand, because the frames are stretched from
// picfloattemp, which that call fills. The card must already be visible.
void MoveFloatCard(int pace, bool flip, double x, double y)
{
    shell::Trap("Animate:MoveFloatCard", [&] {
        auto& f = Float();
        if (AnimationOff() || !f.Visible || !table::Drawing())
            return;
        shell::GoDoEvents();
        MovingFlag moving;
        const auto& p = prefs::Prefs;
        // Pace 99 means the full base time without scaling by distance, and a turn from top to
        // bottom. Other paces divide the time.
        const int divisor = pace == 99 ? 0 : qint16(pace);
        const int x0 = RoundEven(f.Left);
        const int y0 = RoundEven(f.Top);
        const int w0 = RoundEven(f.Width);
        const int h0 = RoundEven(f.Height);
        enum class Axis { None, Side, TopBottom } axis = Axis::None;
        int a = 0;
        int b = 0;
        if (!p.NoFlip && flip) {
            // A strip wider than a card is high turns from top to bottom, a single card from side
            // to side. The one pixel in a or b shortens the outline and the stretched source along
            // the turning direction.
            axis = (pace == 99 || w0 > Services.CardHeight) ? Axis::TopBottom : Axis::Side;
            (axis == Axis::Side ? b : a) = 1;
            HideTempFloat();
        }
        SetFloatVisible(true);

        const qint32 base = NormalFightTime();
        qint32 T = base;
        if (divisor != 0) {
            T = T / divisor;
            if (!p.ConstantSpeed) {
                const float dist = std::sqrt(float((x - x0) * (x - x0) + (y - y0) * (y - y0)));
                const double halfWidth = table::MainWidthTwips() / (2.0 * table::Display.TwipsPerPixelX);
                if (dist != 0 && halfWidth > 0)
                    T = qint32(std::floor(T * double(dist) / halfWidth));
            }
        }
        shell::ElapsedTime(1);
        // The frame count comes from the base time, not from the shortened T: 500 gives 25 frames
        // with half = 12. A faster move keeps its frame count and drops those that come late.
        const int n = base / 20;
        const int half = n / 2;
        int cw = w0;
        int ch = h0;
        bool swapped = false;
        bool hurried = false;
        for (int i = 1; i <= n; ++i) {
            if (i == 1 || i == n) {
                cw = w0;
                ch = h0;
            }
            // Narrows towards zero at the middle: with w0 = 70 and half = 12, frame 6 is 35 wide
            // and frame 12 is 0.
            if (i > 1 && i < n && i <= half && !p.NoFlip) {
                if (axis == Axis::Side)
                    cw = RoundEven((1 - double(i) / half) * w0);
                else if (axis == Axis::TopBottom)
                    ch = RoundEven((1 - double(i) / half) * h0);
            }
            if (i > half) {
                // Runs once, at the first frame past the middle, even if that frame is later
                // dropped as late. Until then picfloattemp holds the old face.
                if (!swapped) {
                    swapped = true;
                    if (flip)
                        FlipFloat();
                    // With turning switched off nothing is stretched, so the new face is copied
                    // over in one step.
                    if (p.NoFlip && flip) {
                        platform::BitBlt(FloatPic(), 0, 0, cw, ch, Services.picfloattemp, 0, 0, platform::SRCCOPY);
                        RefreshFloat();
                    }
                }
                // Mirrors the first half: with w0 = 70 and half = 12, frame 18 is 6 * 70 / 12 = 35
                // wide. The last frame has its full size from the top of the loop.
                if (i < n && !p.NoFlip) {
                    if (axis == Axis::Side)
                        cw = ((i - half) * w0) / half;
                    else if (axis == Axis::TopBottom)
                        ch = ((i - half) * h0) / half;
                }
            }
            if (cw < 1)
                cw = 0;
            if (ch < 1)
                ch = 0;
            // The corner colours must be those of the destination, and they have to be stored
            // before the last frame paints its corners.
            if (i == n)
                GetFloatCorners(x, y, cw, ch);
            qint32 e = 0;
            for (;;) {
                // A session's end waiting for the action skips the rest of the slide: its frames
                // are all late, so only the last is drawn.
                if (!hurried && shell::LeaveHurries()) {
                    hurried = true;
                    T = 0;
                }
                e = shell::ElapsedTime(2);
                // Frame i starts once the time passes T * (i - 1) / n: with T = 250 and n = 25,
                // frame 11 waits for 100 and is drawn only if the clock has not passed 110.
                if (hurried || e > double(T) * (i - 1) / n)
                    break;
                // Asleep until the frame is due: the slide's time is mostly waiting.
                shell::AwaitEventsForUnmarked(int(double(T) * (i - 1) / n - e) + 1);
            }
            const qint32 due = RoundEven(double(i) / n * T);
            if (!(i == 1 || i == n || e <= due))
                continue; // late: dropped, never the first or the last
            // Around the middle of a turn the card is too thin to have an interior. Skipping it
            // keeps the stretched size, cw - 2 by ch - 2, above zero.
            if (cw > 2 && ch > 2) {
                int fh = ch;
                double fx = 0;
                double fy = 0;
                // During a super slide the hand moves along with the card: each frame prepares and
                // applies the slide for the new position, and the card takes the height that the
                // slide leaves it.
                if (!flip && Services.SuperSlideActive) {
                    fx = x0 + double(i) / n * (x - x0);
                    fy = y0 + double(i) / n * (y - y0);
                    qint16 pressed = D().PressedHandPosition;
                    SuperSlidePrepare(pressed, fx, fy);
                    SuperSlideApply(4, false);
                    fh = Services.SlideFloatHeight;
                    table::Refresh(table::Services.PlayerArea);
                } else {
                    // Half of the lost width and height is added, so a turning card shrinks around
                    // its centre: 70 narrowed to 35 shifts by 17.
                    fx = x0 + double(i) / n * (x - x0) + (w0 - cw) / 2;
                    fy = y0 + double(i) / n * (y - y0) + (h0 - ch) / 2;
                }
                table::Move(f, fx, fy, cw, fh);
                if (axis != Axis::None) {
                    // Every frame, the last too, redraws only the interior: the edge keeps the
                    // outline that the turning frames drew.
                    const platform::Picture& temp = Services.picfloattemp;
                    platform::StretchBlt(FloatPic(), 1, 1, cw - 2, ch - 2, temp, 1, 1, temp.Width() - b - 2,
                                         temp.Height() - a - 2, platform::SRCCOPY);
                }
            }
            // Frames before the last draw the black outline of the turning card. The last gets
            // rounded corners instead, if they are on and no deal is running; SetFloatCorners
            // refreshes the card itself.
            if (i < n) {
                if (ch > 2 && cw > 2 && axis != Axis::None)
                    platform::DrawBox(FloatPic(), 0, 0, cw - b, ch - a, kBlack);
                RefreshFloat();
            } else if (!p.TrueCorners || D().DealAnimating) {
                RefreshFloat();
            } else {
                SetFloatCorners(false);
            }
        }
        const bool sliding = Services.SuperSlideActive != 0;
        // Settles the card exactly on its target and at its starting height. This also does the
        // whole move when there were no frames. A height changed by a super slide is no reason by
        // itself to move it.
        if ((RoundEven(f.Height) != h0 && !sliding) || f.Top != y || f.Left != x) {
            if (sliding) {
                qint16 pressed = D().PressedHandPosition;
                SuperSlidePrepare(pressed, x, y);
                SuperSlideApply(4, false);
            }
            table::Move(f, x, y, f.Width, h0);
        }
        auto& t = table::Services;
        table::Refresh(t.DiscardArea);
        table::Refresh(t.Table);
        table::Refresh(t.Scoresheet);
        table::Refresh(t.PlayerArea);
        table::RefreshMain();
    }, pace, flip, x, y);
}

// ---- Corners.

void GetFloatCorners(double x, double y, double width, double height)
{
    // Stores the table colours under the twelve corner pixels for a card placed at (x, y), for
    // SetFloatCorners to paint later. It therefore runs with the card's target position and size,
    // before the corners are painted there.
    shell::Trap("Animate:GetFloatCorners", [&] {
        if (!prefs::Prefs.TrueCorners || D().DealAnimating || !table::Drawing())
            return;
        const auto& box = table::Services.DeckBox;
        // With animation off, the card's corners are read only at the place of the deck box.
        if ((box.Left != x || box.Top != y) && AnimationOff())
            return;
        const CornerPixels c = Corners(RoundEven(width), RoundEven(height));
        for (int k = 1; k <= 4; ++k)
            for (int j = 1; j <= 3; ++j) {
                QRgb colour = kBlack;
                // Where nothing lies under the pixel, the colour stored earlier stays.
                if (ReadUnder(x + c.outer[k][j].x(), y + c.outer[k][j].y(), colour))
                    Services.CornerColours[k][j] = colour;
            }
    }, x, y, width, height);
}

// Rounds the card by painting the stored table colours over its corner pixels. The argument only
// lifts the AnimationOff test; whether the bottom corners are painted depends on the super slide.
void SetFloatCorners(bool bottomToo)
{
    const bool force = bottomToo;
    if (!prefs::Prefs.TrueCorners || D().DealAnimating || !table::Drawing())
        return;
    if (!force && AnimationOff())
        return;
    try {
        auto& f = Float();
        const int W = RoundEven(f.Width);
        const int H = RoundEven(f.Height);
        platform::Picture& pic = FloatPic();
        const CornerPixels c = Corners(W, H);
        // A card shortened by a super slide is cut off at its lower edge, so it has no bottom
        // corners there to round.
        const bool bottom = !Services.SuperSlideActive || H == Services.CardHeight;
        for (int k = 1; k <= 4; ++k) {
            if (k >= 3 && !bottom)
                continue;
            for (int j = 1; j <= 3; ++j)
                platform::SetPixel(pic, c.outer[k][j].x(), c.outer[k][j].y(), Services.CornerColours[k][j] | kBlack);
        }
        // One black pixel inside each corner joins the two edges of the outline, which the painted
        // corner has interrupted.
        for (int k = 1; k <= 4; ++k)
            if (k <= 2 || bottom)
                platform::SetPixel(pic, c.inner[k].x(), c.inner[k].y(), kBlack);
        RefreshFloat();
    } catch (...) {
        // A corner that cannot be painted stays as it is; the card is still shown.
    }
}

// ---- The turn.

void SetFlipInfo(qint16 packet, qint16 count, qint16 card)
{
    // Prepares a turn: stores what FlipFloat will draw and copies the present face into
    // picfloattemp. Call it after the float card is drawn at its full size and before
    // MoveFloatCard with flip. The first argument is the number of cards FlipFloat draws.
    shell::Trap("Animate:SetFlipInfo", [&] {
        Services.FlipCount = packet;
        Services.FlipPacket = count;
        Services.FlipCard = card;
        if (!table::Drawing())
            return;
        auto& f = Float();
        platform::Picture& temp = Services.picfloattemp;
        temp.SetSize(RoundEven(f.Width), RoundEven(f.Height));
        platform::BitBlt(temp, 0, 0, temp.Width(), temp.Height(), FloatPic(), 0, 0, platform::SRCCOPY);
    }, packet, count, card);
}

// Draws the face that appears after the middle of a turn into picfloattemp: FlipCard at the left,
// then the rest of the packet, each overlapping the one before it.
void FlipFloat()
{
    shell::Trap("Animate:FlipFloat", [] {
        HideTempFloat();
        auto& d = D();
        platform::Picture& temp = Services.picfloattemp;
        const int W = DrawnW();
        const int H = Services.CardHeight;
        auto draw = [&](qint16 card, int x) {
            if (card == 999) {
                CrdBlt(temp, x, 0, W, H, BackSheetX(), BackSheetY(), platform::SRCCOPY);
            } else if (card >= 10) {
                SetImageCoords(card);
                CrdBlt(temp, x, 0, W, H, Sheet.SheetX, Sheet.SheetY, platform::SRCCOPY);
            }
        };
        draw(Services.FlipCard, 0);
        for (int k = 2; k <= Services.FlipCount; ++k) {
            if (d.PlayStatus == 1)
                draw(d.PlayerHand[k], RoundEven((k - 1) * Spacing()));
            else if (!Services.BoxFlipActive)
                draw(999, (k - 1) * d.TrickPileStep);
            else
                draw(d.PlayerHand[d.HandCount[1] - 4 + k], RoundEven((k - 1) * Spacing()));
        }
    });
}

// ---- Moves to and from the hands and the trick area.

void FloatCardToOpponent(qint16 card, qint16 slot, bool played, bool extra)
{
    const bool removed = played;
    const bool showFace = extra;
    shell::Trap("Animate:FloatCardToOpponent", [&] {
        auto& d = D();
        if (prefs::Prefs.NoAnimation)
            return;
        const auto& area = table::Services.OpponentArea;
        const bool cut = d.CutState != 0;
        qint16 e = slot;
        // While the opponent's cards are hidden the real slot is not used. The card leaves from or
        // arrives at the end of the live cards, or at the split: with 5 live cards left after a
        // play, e is 6.
        if (!(showFace || d.OpponentHandFaceUp || cut)) {
            if (d.SplitIndex[1] == game::kNoSplit)
                e = qint16(removed ? d.OpponentLiveCount + 1 : d.OpponentLiveCount);
            else
                e = qint16(removed ? d.SplitIndex[1] : d.SplitIndex[1] - 1);
        }
        auto& f = Float();
        f.Height = Services.CardHeight;
        f.Width = DrawnW();
        table::Place(f);
        const double step = d.OpponentHandStep;
        const double top = RoundEven(area.Top);
        const double x = cut ? area.Left + (e - 1) * step : d.OpponentHandLeft + area.Left + (e - 1) * step;
        GetFloatCorners(d.OpponentHandLeft + area.Left + (e - 1) * step, top, f.Width, f.Height);
        PositionFloatCard(x, top);
        ShowFloatCard((showFace || d.OpponentHandFaceUp || cut) ? card : qint16(999));
        RefreshFloat();
        // Comes last because it copies the face just drawn. It is given the real card even when a
        // back is shown, so a turn that follows reveals it.
        SetFlipInfo(1, 1, card);
    }, card, slot, removed, showFace);
}

void FloatCardToPlayer(qint16 card, double x, bool flag)
{
    shell::Trap("Animate:FloatCardToPlayer", [&] {
        auto& d = D();
        const auto& p = prefs::Prefs;
        if (AnimationOff())
            return;
        const double s = Spacing();
        const auto& area = table::Services.PlayerArea;
        // The hand starts to slide only for a drag. The slot is worked out from x by dividing by
        // the spacing, hence the test for zero.
        if (window::Main.DraggingCard && !p.NoSuperSlide && s > 0) {
            const qint16 slot = qint16(RoundEven((x - d.PlayerHandLeft) / s + 1));
            SuperSlideInit((slot - 1) * s + d.PlayerHandLeft, slot, slot, true);
        }
        auto& f = Float();
        f.Height = Services.CardHeight;
        f.Width = DrawnW();
        table::Place(f);
        const double top = RoundEven(area.Top);
        GetFloatCorners(x + area.Left, top, f.Width, f.Height);
        // In a cut x is a slot number and not a pixel position: slot 3 with a spacing of 20 lies
        // 40 pixels from the area's left edge.
        if (d.CutState == 0)
            PositionFloatCard(x + area.Left, top);
        else
            PositionFloatCard(area.Left + (x - 1) * s, top);
        // With 999 the float card keeps the picture it already has.
        if (card != 999)
            ShowPlayerFloatCard(card, SlotOfCard(card, x));
        RefreshFloat();
    }, card, x, flag);
}

void ShowPlayerFloatCard(qint16 card, qint16 slot)
{
    shell::Trap("Animate:ShowPlayerFloatCard", [&] {
        auto& d = D();
        auto& f = Float();
        if (!table::Drawing())
            return;
        platform::Picture& pic = FloatPic();
        if (card == 999) {
            // The code -1 matches neither branch: the picture stays, and only the corners,
            // position and visibility are dealt with.
            CrdBlt(pic, 0, 0, DrawnW(), Services.CardHeight, BackSheetX(), BackSheetY(), platform::SRCCOPY);
        } else if (card != -1) {
            SetImageCoords(card);
            // A marked card is drawn with its colours inverted, as NOTSRCCOPY copies the
            // complement of the source.
            const bool marked = slot >= 0 && slot <= game::kHandSlots && d.PlayerHilites[slot];
            CrdBlt(pic, 0, 0, DrawnW(), Services.CardHeight, Sheet.SheetX, Sheet.SheetY,
                   marked ? platform::NOTSRCCOPY : platform::SRCCOPY);
        }
        SetFloatCorners(false);
        const auto& area = table::Services.PlayerArea;
        // Applies to a hidden card in the hand's row. The suit's stagger offset is added just
        // before the card is shown, so a later call for the visible card does not add it again.
        if (f.Top == area.Top && !f.Visible) {
            if (Services.HandStaggered && card >= 10)
                f.Top += Services.StaggerOffsets[game::Suitof(card) - 1];
            SetFloatVisible(true);
            if (Services.SuperSlideActive)
                SuperSlideXorderSet(1);
        }
        Services.DeckFaceUp = -1;
        RefreshFloat();
    }, card, slot);
}

void ReturnFloatCardToPlayer()
{
    shell::Trap("Animate:ReturnFloatCardToPlayer", [] {
        auto& d = D();
        if (!Float().Visible)
            return;
        const auto& area = table::Services.PlayerArea;
        const qint16 pressed = d.PressedHandPosition;
        // The hand may have been re-sorted under the card since it was pressed.
        const qint16 place = window::CardMousedSeq();
        double yoff = 0;
        // In a staggered hand each suit has its own height, so the card returns to the offset of
        // its suit and not to the top of the area.
        if (Services.HandStaggered && !prefs::Prefs.NoSuperSlide && pressed >= 1 && d.PlayerHand[pressed] >= 10)
            yoff = Services.StaggerOffsets[game::Suitof(d.PlayerHand[pressed]) - 1];
        const bool sliding = Services.SuperSlideActive != 0;
        if (sliding)
            Services.SlideGapColumn = pressed;
        MoveFloatCard(1, false, (place - 1) * Spacing() + d.PlayerHandLeft + area.Left, RoundEven(area.Top) + yoff);
        if (sliding) {
            // The pressed position is cleared before the hand is drawn, and the float card is
            // hidden only after that, so the card does not vanish between the two. Without a super
            // slide the card stays floating at its place.
            d.PressedHandPosition = 0;
            d.SelectedHandPosition = 0;
            ShowPlayer(true);
            HideFloatCard();
            SuperSlideEnd();
        }
    });
}

// Lifts the card at the right end of the trick area onto the float card, at the same spot on the
// table. It does not move it; the person's card lies at the bottom edge and the other at the top.
void FloatCardToTrick(qint16 winner)
{
    shell::Trap("Animate:FloatCardToTrick", [&] {
        if (AnimationOff() || !table::Drawing())
            return;
        auto& t = table::Services;
        auto& f = Float();
        const int dw = DrawnW();
        const int H = Services.CardHeight;
        f.Width = dw;
        f.Height = H;
        table::Place(f);
        const double x = t.DiscardArea.Left + t.DiscardArea.Width - dw;
        const double y = RoundEven(winner == game::kPerson ? t.DiscardArea.Top + t.DiscardArea.Height - H : t.DiscardArea.Top);
        f.Left = x;
        f.Top = y;
        table::Place(f);
        GetFloatCorners(x, y, dw, H);
        // The source row matches the y used above: in an area 200 high with cards of 96, the
        // person's card starts at row 104.
        const int sy = winner == game::kPerson ? RoundEven(t.DiscardArea.Height) - H : 0;
        platform::BitBlt(FloatPic(), 0, 0, dw, H, table::Pic(t.DiscardArea), RoundEven(t.DiscardArea.Width) - dw, sy,
                         platform::SRCCOPY);
        RefreshFloat();
        SetFloatVisible(true);
    }, winner);
}

// Closes the stagger of the hand when percent is 0 and opens it otherwise, redrawing the whole
// hand at each step. Rounded corners are switched off in the shared preferences meanwhile.
void SlideStagger(int percent)
{
    const int target = percent;
    auto& p = prefs::Prefs;
    const qint16 keptCorners = p.TrueCorners;
    shell::Trap("Animate:SlideStagger", [&] {
        p.TrueCorners = 0;
        const int n = table::Drawing() ? NormalFightTime() / 2 : 0;
        shell::ElapsedTime(1);
        for (int i = 1; i <= n; ++i) {
            const qint32 e = shell::ElapsedTime(2);
            // Step i belongs to time i, so a step whose time has passed is skipped without
            // drawing.
            if (e > RoundEven(n * (double(i) / n)))
                continue;
            // q runs from 100 down to 0: with n = 250, step 125 gives 50. Values of 1 or less
            // become 0, which ends the loop early. Opening uses 100 - q.
            int q = int(std::floor(100 - (double(i) / n) * 100));
            if (q <= 1)
                q = 0;
            SetPlayerStagger(target == 0 ? q : 100 - q);
            ClearPlayer(false);
            ShowPlayer(false);
            if (q == 0)
                break;
            // Waits without sleeping until the clock reaches the step's own time.
            while (shell::ElapsedTime(2) < i) {
            }
        }
    }, target);
    // The corners come back even when a fault cut the slide short.
    p.TrueCorners = keptCorners;
    // Outside the trap, so the hand ends at the asked stagger even when no step was drawn or a
    // fault ended the slide.
    SetPlayerStagger(target);
    ClearPlayer(false);
    ShowPlayer(false);
}

void CopyFloatCardTo(table::Area& holder)
{
    shell::Trap("Carddisp:CopyFloatCardTo", [&] {
        if (!table::Drawing())
            return;
        platform::BitBlt(table::Pic(holder), 0, 0, RoundEven(holder.Width), RoundEven(holder.Height), FloatPic(), 0, 0,
                         platform::SRCCOPY);
        table::Refresh(holder);
    });
}

void FloatPlayerStrip(double stripWidth)
{
    shell::Trap("Carddisp:FloatPlayerStrip", [&] {
        if (!table::Drawing())
            return;
        auto& d = D();
        auto& area = table::Services.PlayerArea;
        auto& f = Float();
        f.Left = area.Left + d.PlayerHandLeft;
        f.Top = area.Top;
        // The width is set before FloatPic is called, because that call enlarges the image to the
        // float card's current width; the strip would otherwise be cut off.
        f.Width = stripWidth;
        f.Height = Services.CardHeight;
        platform::Picture& pic = FloatPic();
        platform::BitBlt(pic, 0, 0, RoundEven(stripWidth), Services.CardHeight, table::Pic(area), d.PlayerHandLeft, 0,
                         platform::SRCCOPY);
        SetFloatVisible(true);
    }, stripWidth);
}

void FloatCardBacks(int count, int step)
{
    shell::Trap("Carddisp:FloatCardBacks", [&] {
        if (!table::Drawing())
            return;
        platform::Picture& pic = FloatPic();
        // Each back covers part of the one before it. The float card needs its full width
        // beforehand: 4 backs with a step of 20 and a drawn width of 70 take 3 * 20 + 70 = 130
        // pixels.
        for (int i = 1; i <= count; ++i)
            CrdBlt(pic, (i - 1) * step, 0, DrawnW(), Services.CardHeight, BackSheetX(), BackSheetY(), platform::SRCCOPY);
        SetFloatVisible(true);
    }, count, step);
}

} // namespace cards
