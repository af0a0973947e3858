// The two hands: where their slots stand, how they are drawn from the card sheet, the box of
// the box deal, and the person's reordering.
#include "cards/hands.h"

#include "audio/sounds.h"
#include "cards/copy.h"
#include "cards/floatcard.h"
#include "cards/services.h"
#include "cards/state.h"
#include "table/arith.h"
#include "game/cards.h"
#include "game/rules.h"
#include "game/sort.h"
#include "game/state.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "window/handseq.h"
#include "table/backgrounds.h"
#include "table/windowsize.h"
#include "table/services.h"
#include "table/state.h"

#include <cmath>

namespace cards {
namespace {

using table::RoundEven;

constexpr quint32 kPlain = platform::SRCCOPY;
constexpr QRgb kNewCardGreen = 0x0095FF95; // 0x00BBGGRR of (149, 255, 149)

game::DealState& D() { return game::Deal; }
// One pixel less than the sheet's cell width; every width and right edge of a drawn card below is
// built on this value, so layout and blits must keep using the same one.
int DrawnW() { return Services.CardWidth - 1; }
// PlayerHandWidth holds two different things: index 0 is the pixel width of the whole hand, index
// 1 the step from one slot to the next. AdjustPlayerDisplay sets both.
double Spacing() { return game::Deal.PlayerHandWidth[1]; }

// Slots count from 1. The range is tested before the array is read, so callers may ask about slot
// 0 or the slot past the end and get false. Both kEmptySlot and 0 count as no card.
bool Holds(const qint16* hand, int i)
{
    return i >= 1 && i <= game::kHandSlots && hand[i] != game::kEmptySlot && hand[i] != 0;
}

bool FloatShown() { return table::FloatCardArea().Visible != 0; }


void ClearRect(table::Area& box, double x, double y, double w, double h)
{
    table::BoxClear(box, x, y, w, h, prefs::Prefs.MainTableColor);
}

// Paints a strip of the person's area with what lies behind the hand.
void StripClear(double x, double width)
{
    auto& area = table::Services.PlayerArea;
    if (prefs::Prefs.TableEffect && table::Display.MainEffectLoaded)
        table::DrawBackground(area, x, 0, width, area.Height, table::Display.picBackground);
    else
        ClearRect(area, x, 0, width, area.Height);
}

// Ends a box split when either part runs empty; the caller draws the hand.
void EndSplitIfEmpty()
{
    auto& d = D();
    const qint16 split = d.SplitIndex[0];
    if (split == game::kNoSplit)
        return;
    bool open = false;
    for (int i = 1; i <= split; ++i)
        open = open || Holds(d.PlayerHand, i);
    bool box = false;
    for (int i = split; i <= d.HandCount[1]; ++i)
        box = box || Holds(d.PlayerHand, i);
    if (open && box)
        return;
    // The split must be gone before the sort and the layout run, since both are to treat the hand
    // as one piece. AdjustPlayerDisplay also clears the card strip, which is why the caller has to
    // draw the hand afterwards.
    d.SplitIndex[0] = game::kNoSplit;
    game::SortPlayer(4);
    AdjustPlayerDisplay();
}

// Moves the cards from the split point on, in their order, left over the gap.
void CloseGap(qint16* hand, qint16 count, qint16& split)
{
    int to = split;
    for (int i = split; i <= count; ++i) {
        const qint16 c = hand[i];
        if (c == game::kEmptySlot || c == 0)
            continue;
        // Emptied before the write, because to may equal i when there is no gap yet; the other
        // order would erase the card just placed.
        hand[i] = game::kEmptySlot;
        hand[to++] = c;
    }
    split = count;
}

} // namespace

// ---- Layout.

int BackSheetX()
{
    // Backs 1 to 6 lie in their own cells; a picture back, or a number that names no back (a
    // damaged settings file), is the back cell, which the sheet's load fills with back 1 then.
    const int p = prefs::Prefs.CardPicture;
    // Columns count from 0: back 1 is column 2, back 3 is column 4 and back 6 is column 7; any
    // other number gives column 11.
    return (p >= 1 && p <= 6 ? p + 1 : 11) * Services.CardWidth;
}

int BackSheetY()
{
    return 4 * Services.CardHeight;
}

void DrawCardAt(table::Area& area, int x, int y, qint16 card, quint32 rop)
{
    if (!table::Drawing())
        return;
    // 999 stands for a face-down card. It is handled before SetImageCoords, so Sheet keeps the
    // coordinates of the last face looked up.
    if (card == 999) {
        CrdBlt(table::Pic(area), x, y, DrawnW(), Services.CardHeight, BackSheetX(), BackSheetY(), rop);
        return;
    }
    // Sheet is shared state: the lookup must come directly before the blit that reads SheetX and
    // SheetY, or another card's face is drawn.
    SetImageCoords(card);
    CrdBlt(table::Pic(area), x, y, DrawnW(), Services.CardHeight, Sheet.SheetX, Sheet.SheetY, rop);
}

// Sets the unsqueezed spacing that SetHorizontalOffset starts from. With a card width of 80, four
// slices give a step of 20 and the double spread's two slices give 40. CardSlicesShown is put back
// to the same count until the next layout narrows the hand.
void SetSlices()
{
    shell::Trap("Carddisp:SetSlices", [] {
        auto& d = D();
        d.CardSlices = prefs::Prefs.DoubleSpread ? 2 : 4;
        Services.SliceWidth = qint16(RoundEven(double(Services.CardWidth) / d.CardSlices));
        d.CardSlicesShown = d.CardSlices;
        // The trick spread's step (kept by the game as its pile step) gets its default once.
        if (d.TrickPileStep == 0)
            d.TrickPileStep = qint16(RoundEven(Services.CardWidth / 4.0));
    });
}

// Finds the slot step and the number of steps a card covers so that the hand fits its area. With a
// width of 80, 4 slices, 20 places and an area of 400, 20 * 20 + 4 * 20 = 480 is too wide; the
// loop goes down from 20 and stops at step 16 with 5 slices, as 320 + 80 = 400. With no places the
// default step stays, which also avoids dividing by zero.
void SetHorizontalOffset(qint16 side, qint16 places, qint16& step, qint16& slices)
{
    shell::Trap("Carddisp:SetHorizontalOffset", [&] {
        const auto& t = table::Services;
        int spacing = Services.SliceWidth;
        int s = D().CardSlices;
        const int W = RoundEven(side == game::kComputer ? t.OpponentArea.Width : t.PlayerArea.Width);
        const int d = DrawnW();
        const int count = places;
        if (count > 0 && count * spacing + s * spacing > W) {
            // An area narrower than its slots still gets a spacing of 1 and overflows.
            spacing = std::max(1, W / count);
            s = d / spacing;
            // W / count is rounded down, so adding one makes count * spacing exceed W. The loop
            // then runs at least once and works out s again for the new spacing. It goes down by
            // one, so the final step may still be odd.
            if (spacing % 2 == 1)
                spacing += 1;
            while (count * spacing + s * spacing > W && spacing > 1) {
                spacing -= 1;
                s = d / spacing;
                // Rounds the slice count up, so that the slices cover the whole card: at step 16 a
                // drawn width of 79 needs 5, since 4 cover just 64.
                if (s * spacing < d)
                    s += 1;
            }
        }
        step = qint16(spacing);
        slices = qint16(s);
    }, side, places, step, slices);
}

void AdjustOpponentDisplay(int mode)
{
    shell::Trap("Carddisp:AdjustOpponentDisplay", [&] {
        auto& d = D();
        SetHorizontalOffset(game::kComputer, d.HandCount[0], d.OpponentHandStep, d.OpponentSlices);
        // The last slot takes a full card and the others one step each. Ten slots at step 20 with
        // a drawn width of 79 make 9 * 20 + 79 = 259, and in an area of 599 the hand starts at
        // 170.
        d.OpponentHandWidth = (d.HandCount[0] - 1) * d.OpponentHandStep + DrawnW();
        d.OpponentHandLeft = qint16(RoundEven((table::Services.OpponentArea.Width - d.OpponentHandWidth) / 2));
        if (mode == 1)
            ClearOpponent();
    }, mode);
}

void AdjustPlayerDisplay()
{
    shell::Trap("Carddisp:AdjustPlayerDisplay", [] {
        auto& d = D();
        const qint16 before = d.CardSlicesShown;
        qint16 spacing = 0;
        SetHorizontalOffset(game::kPerson, d.HandCount[1], spacing, d.CardSlicesShown);
        // A new slice count changes how many steps a card covers, so the hand is sorted again with
        // it and then measured again from the slot count the sort leaves. This happens once per
        // call, not until the values settle.
        if (d.CardSlicesShown != before) {
            game::SortPlayer(4);
            SetHorizontalOffset(game::kPerson, d.HandCount[1], spacing, d.CardSlicesShown);
        }
        d.PlayerHandWidth[1] = spacing;
        d.PlayerHandWidth[0] = (d.HandCount[1] - 1) * spacing + DrawnW();
        d.PlayerHandLeft = qint16(RoundEven((table::Services.PlayerArea.Width - d.PlayerHandWidth[0]) / 2));
        ClearRect(table::Services.PlayerArea, 0, 0, table::Services.PlayerArea.Width, Services.CardHeight);
    });
}

// Takes one step off the hand's width for each empty slot at its end, leaving the left edge where
// it is: 259 at step 20 becomes 219 with two empty slots. It subtracts from the stored width, so
// it expects the full width that AdjustPlayerDisplay sets; a second call in a row would subtract
// again.
void AdjustPlayerWidth()
{
    shell::Trap("Carddisp:AdjustPlayerWidth", [] {
        auto& d = D();
        if (d.Phase != 1 || d.HandCount[1] <= 0)
            return;
        for (int i = d.HandCount[1]; i >= 1 && !Holds(d.PlayerHand, i); --i)
            d.PlayerHandWidth[0] -= d.PlayerHandWidth[1];
    });
}

void SetPlayerStagger(int percent)
{
    shell::Trap("Carddisp:SetPlayerStagger", [&] {
        // The full stagger step is 17 percent of the card height, scaled by percent and cut to a
        // whole pixel. Height 100 at 50 percent gives base 17 and step 8, so the offsets are 24,
        // 16, 8 and 0. PutImagePlayer indexes them by suit number less one.
        const int base = RoundEven(Services.CardHeight * 17 / 100.0);
        const int step = (percent * base) / 100;
        Services.StaggerPercent = qint16(percent);
        Services.StaggerOffsets[3] = 0;
        Services.StaggerOffsets[2] = qint16(step);
        Services.StaggerOffsets[1] = qint16(2 * step);
        Services.StaggerOffsets[0] = qint16(3 * step);
    }, percent);
}

// ---- Drawing.

void PutImagePlayer(qint16 slot, double width, int mode)
{
    shell::Trap("Carddisp:PutImagePlayer", [&] {
        if (!table::Drawing())
            return;
        auto& d = D();
        auto& area = table::Services.PlayerArea;
        const bool blank = mode == kDrawBlank;
        const bool back = mode == kDrawBack;
        const qint16 lifted = window::CardMousedSeq();
        const bool holds = Holds(d.PlayerHand, slot);
        if (!blank && (!holds || (slot == lifted && FloatShown())))
            return;
        const qint16 card = holds ? d.PlayerHand[slot] : 0;
        if (holds)
            SetImageCoords(card);
        const int H = Services.CardHeight;
        const int dw = DrawnW();
        const double s = Spacing();
        int y = 0;
        if (!back && Services.HandStaggered && holds && !(slot == lifted && FloatShown()))
            y = Services.StaggerOffsets[game::Suitof(card) - 1];

        // The last held slot, leaving out the lifted card. Nothing lies to the right of it, so its
        // width comes from the hand's total width and not from the caller: slot 10 of a hand 259
        // wide at step 20 gets 259 - 180 = 79.
        int last = 0;
        for (int i = d.HandCount[1]; i >= 1; --i)
            if (Holds(d.PlayerHand, i) && i != lifted) {
                last = i;
                break;
            }
        double w = width;
        if (slot >= last)
            w = d.PlayerHandWidth[0] - (slot - 1) * s;

        // Splits the room into a card part and a part to clear. Normally just the visible strip is
        // drawn, so one slot can be repainted without covering its right neighbour; with 100 of
        // room, 79 are drawn and 21 cleared. True corners and stagger draw the whole card, so
        // there the slots must be painted from left to right.
        double drawW = 0;
        double clearW = 0;
        if (!blank && (prefs::Prefs.TrueCorners || Services.HandStaggered))
            drawW = dw;
        else if (blank)
            clearW = w;
        else if (w > dw) {
            drawW = dw;
            clearW = w - dw;
        } else {
            drawW = w;
        }
        const double x = d.PlayerHandLeft + (slot - 1) * s;
        platform::Picture& pic = table::Pic(area);
        const int px = RoundEven(x);
        const int dwInt = RoundEven(drawW);
        if (dwInt != 0) {
            // The order of the tests decides which look wins: a selected card's mark comes before
            // the new-card green, and that before the plain face or back.
            if (d.PlayerHilites[slot] && slot != lifted) {
                CrdBlt(pic, px, y, dwInt, H, Sheet.SheetX, Sheet.SheetY, platform::NOTSRCCOPY);
            } else if (d.NewCardMark && slot == d.NewCardSlot && !strategy::Auto.AutoPlayActive) {
                auto& p = prefs::Prefs;
                const qint32 kept = p.CardHiliteColor;
                // The green is put in the shared preference just for this blit. The person's own
                // colour must be put back right after, or later marks would turn green too.
                p.CardHiliteColor = qint32(kNewCardGreen);
                CrdBlt(pic, px, y, dwInt, H, Sheet.SheetX, Sheet.SheetY, platform::NOTSRCCOPY);
                p.CardHiliteColor = kept;
            } else if (holds && !(slot == lifted && FloatShown())) {
                if (back)
                    CrdBlt(pic, px, y, dwInt, H, BackSheetX(), BackSheetY(), kPlain);
                else
                    CrdBlt(pic, px, y, dwInt, H, Sheet.SheetX, Sheet.SheetY, kPlain);
            }
            // When the step does not divide the card evenly, the slices reach past its right edge.
            // Five slices at 17 make 85, so the 6 pixels beyond a drawn width of 79 are cleared;
            // slots to the right are painted later and cover this again where they hold cards.
            if (dw < d.CardSlicesShown * s - 1 && dwInt == dw)
                ClearRect(area, x + dw, y, d.CardSlicesShown * s - dw, H);
        }
        if (RoundEven(clearW) != 0)
            ClearRect(area, x + drawW, y, clearW, H);
        // Empty slots remain after the last card, so one card width beside it is cleared to remove
        // a card that stood there before.
        if (slot == last && last != d.HandCount[1])
            ClearRect(area, x + dw, y, dw, H);
    }, slot, width, mode);
}

double OpponentSlotLeft(qint16 slot)
{
    const auto& d = D();
    return d.OpponentHandLeft + (slot - 1) * d.OpponentHandStep;
}

// Works like PutImagePlayer but without marks, stagger or a lifted card. The face or back is cut
// to the visible strip unless true corners are on. It does not clear the room of an empty slot, so
// ShowOpponent wipes the area first.
void PutImageOpponent(qint16 slot, double width, int mode)
{
    shell::Trap("Carddisp:PutImageOpponent", [&] {
        if (!table::Drawing())
            return;
        auto& d = D();
        auto& area = table::Services.OpponentArea;
        const bool blank = mode == kDrawBlank;
        const bool holds = Holds(d.OpponentHand, slot);
        if (!blank && !holds)
            return;
        if (holds)
            SetImageCoords(d.OpponentHand[slot]);
        int last = 0;
        for (int i = d.HandCount[0]; i >= 1; --i)
            if (Holds(d.OpponentHand, i)) {
                last = i;
                break;
            }
        double w = width;
        // The last card runs to the end of the hand whatever width was passed in, as no card
        // follows to cover it.
        if (slot >= last)
            w = d.OpponentHandWidth - (slot - 1) * d.OpponentHandStep;
        const int dw = DrawnW();
        double drawW = 0;
        if (!blank)
            drawW = prefs::Prefs.TrueCorners ? dw : std::min<double>(w, dw);
        const double x = OpponentSlotLeft(slot);
        const int H = Services.CardHeight;
        if (RoundEven(drawW) != 0 && holds) {
            platform::Picture& pic = table::Pic(area);
            if (mode == kDrawBack)
                CrdBlt(pic, RoundEven(x), 0, RoundEven(drawW), H, BackSheetX(), BackSheetY(), kPlain);
            else
                CrdBlt(pic, RoundEven(x), 0, RoundEven(drawW), H, Sheet.SheetX, Sheet.SheetY, kPlain);
            const double room = double(d.OpponentSlices) * d.OpponentHandStep;
            if (dw < room && RoundEven(drawW) == dw)
                ClearRect(area, x + dw, 0, room - dw, H);
        }
    }, slot, width, mode);
}

void ShowPlayer(bool visibleNow)
{
    shell::Trap("Carddisp:ShowPlayer", [&] {
        auto& d = D();
        auto& area = table::Services.PlayerArea;
        if (d.HandCount[1] == 0 || d.PlayerLiveCount == 0) {
            ClearPlayer(true);
            RefreshPlayer();
            return;
        }
        if (table::Services.WaitingForStart)
            return;
        if (visibleNow && !area.Visible)
            table::SetVisible(area, true);
        const double s = Spacing();
        const qint16 count = d.HandCount[1];
        // The pressed card counts as missing while the float card shows, so its slot is treated
        // like an empty one and the card is not seen twice.
        auto shown = [&](int i) {
            return i <= count && Holds(d.PlayerHand, i) && (i != d.PressedHandPosition || !FloatShown());
        };
        // Each slot is only drawn: with no window the walk has nothing to do.
        for (int i = 1; i <= count && table::Drawing(); ++i) {
            if (shown(i)) {
                // Empty slots after a card are joined to its width, up to CardSlicesShown of them,
                // and then skipped. With step 20, a card in slot 3 and the next in slot 6, k is 2,
                // the width is 60 and the walk goes on at 6. Empty slots beyond that limit are
                // blanked one by one.
                int k = 0;
                while (k < d.CardSlicesShown && i + k + 1 <= count && !shown(i + k + 1))
                    ++k;
                // From the split point on, cards stay face down while the box is active;
                // FlipPlayerBox ends this by clearing PlayerBoxActive. During a deal the whole
                // hand shows backs.
                const bool boxed = d.SplitIndex[0] != game::kNoSplit && i >= d.SplitIndex[0] && d.PlayerBoxActive;
                const int mode = (boxed || d.DealInProgress) ? kDrawBack : int(platform::SRCCOPY);
                PutImagePlayer(qint16(i), (k + 1) * s, mode);
                i += k;
            } else {
                PutImagePlayer(qint16(i), s, kDrawBlank);
            }
        }
        // Undoes the flag that ClearPlayer sets, since the area has cards on it again.
        d.PlayerAreaCleared = 0;
        area.Enabled = -1;
        RefreshPlayer();
        if (d.PlayStatus == 1 || strategy::Auto.AutoPlayActive)
            shell::GoDoEventsForWindow();
    }, visibleNow);
}

void ShowOpponent(int mode)
{
    shell::Trap("Carddisp:ShowOpponent", [&] {
        auto& d = D();
        auto& area = table::Services.OpponentArea;
        // The whole area is wiped before any early return, so an empty hand or a table waiting for
        // its start shows no old cards.
        ClearOpponent();
        if (table::Services.WaitingForStart)
            return;
        if (d.OpponentLiveCount == 0) {
            // The layout is set as for a single centred card, so that slot 1 still has a sensible
            // place: with an area of 599 and a drawn width of 79 it starts at 260.
            d.OpponentHandLeft = qint16(RoundEven((area.Width - DrawnW()) / 2));
            d.OpponentHandWidth = DrawnW();
            RefreshOpponent();
            return;
        }
        if (!area.Visible)
            table::SetVisible(area, true);
        const qint16 count = d.HandCount[0];
        const double step = d.OpponentHandStep;
        for (int i = 1; i <= count && table::Drawing(); ++i) {
            if (Holds(d.OpponentHand, i)) {
                int k = 0;
                while (k < d.OpponentSlices && i + k + 1 <= count && !Holds(d.OpponentHand, i + k + 1))
                    ++k;
                // Faces show just for slots before the split point, and then just when the hand is
                // face up; the box part keeps its backs. The back branch need not skip its empty
                // slots, because they paint nothing.
                const bool open = d.SplitIndex[1] == game::kNoSplit || i < d.SplitIndex[1];
                if (open && d.OpponentHandFaceUp) {
                    PutImageOpponent(qint16(i), (k + 1) * step, int(platform::SRCCOPY));
                    i += k;
                } else {
                    PutImageOpponent(qint16(i), (k + 1) * step, kDrawBack);
                }
            } else if (d.OpponentHandFaceUp) {
                PutImageOpponent(qint16(i), step, kDrawBlank);
            }
        }
        RefreshOpponent();
        if (d.PlayStatus == 1 || strategy::Auto.AutoPlayActive || online::Link.OnlineConnected)
            shell::GoDoEventsForWindow();
    }, mode);
}

// Repaints what changes when one slot gains or loses a card. The single-slot path draws into the
// picture but, unlike ShowPlayer, does not refresh the area. The argument clearFirst matters just
// for the full redraw.
void UpdatePlayer(qint16 slot, bool clearFirst)
{
    shell::Trap("Carddisp:UpdatePlayer", [&] {
        auto& d = D();
        if (d.PlayerLiveCount == 0) {
            ShowPlayer(true);
            return;
        }
        // In these modes each card is drawn at full width, so repainting one alone would cover its
        // right neighbour; the whole hand is drawn instead.
        if (prefs::Prefs.TrueCorners || Services.HandStaggered) {
            if (clearFirst)
                ClearPlayer(false);
            ShowPlayer(true);
            return;
        }
        int start = slot;
        int stop = slot;
        if (!Holds(d.PlayerHand, slot)) {
            // An emptied slot uncovers more of the card to its left, so painting starts at that
            // card if it reaches this far. With cards in 4 and 8, slot 7 just emptied and 4
            // slices, 7 - 4 = 3 is within reach: slot 4 is drawn with the room of slots 4 to 7.
            // Farther away, the slot itself is blanked.
            start = slot - 1;
            while (start >= 1 && !Holds(d.PlayerHand, start))
                --start;
            if (start < 1 || slot - start >= d.CardSlicesShown)
                start = slot;
        }
        while (stop + 1 <= game::kHandSlots && !Holds(d.PlayerHand, stop + 1) && stop <= d.HandCount[1])
            ++stop;
        PutImagePlayer(qint16(start), (stop - start + 1) * Spacing(),
                       Holds(d.PlayerHand, start) ? int(platform::SRCCOPY) : kDrawBlank);
        table::Services.PlayerArea.Enabled = -1;
    }, slot, clearFirst);
}

// With a box split the search starts at the split point and goes left, so box cards beyond it are
// not found. Returns 0 when no card is there, which is not a valid slot.
qint16 LastOpponentLive()
{
    return shell::Trap("Carddisp:LastOpponentLive", []() -> qint16 {
        const auto& d = D();
        const int start = d.SplitIndex[1] != game::kNoSplit ? d.SplitIndex[1] : d.HandCount[0];
        for (int i = start; i >= 1; --i)
            if (Holds(d.OpponentHand, i))
                return qint16(i);
        return 0;
    });
}

void ClearPlayer(bool refresh)
{
    shell::Trap("Carddisp:ClearPlayer", [&] {
        if (table::Display.Sizes.DrawingSuspended)
            return;
        auto& area = table::Services.PlayerArea;
        if (table::Drawing()) {
            if (prefs::Prefs.TableEffect && table::Display.MainEffectLoaded)
                table::DrawBackground(area, 0, 0, area.Width, area.Height, table::Display.picBackground);
            else
                table::Pic(area).Clear();
            if (refresh)
                table::Refresh(area);
        }
        // Set even when there is no window to draw on, but not while drawing is suspended.
        // ShowPlayer resets it after drawing cards.
        D().PlayerAreaCleared = -1;
    }, refresh);
}

void ClearOpponent()
{
    shell::Trap("Carddisp:ClearOpponent", [] {
        if (table::Display.Sizes.DrawingSuspended || !table::Drawing())
            return;
        auto& area = table::Services.OpponentArea;
        if (prefs::Prefs.TableEffect && table::Display.MainEffectLoaded)
            table::DrawBackground(area, 0, 0, area.Width, area.Height, table::Display.picBackground);
        else
            table::Pic(area).Clear();
    });
}

// Paints the strip without showing it yet; ClearPlayerBox does the same and refreshes at once.
void BlankPlayer(double x, double width)
{
    shell::Trap("Carddisp:BlankPlayer", [&] { StripClear(x, width); }, x, width);
}

void ClearPlayerBox(double x, double width)
{
    shell::Trap("Carddisp:ClearPlayerBox", [&] {
        StripClear(x, width);
        table::Refresh(table::Services.PlayerArea);
    }, x, width);
}

void RefreshPlayer()
{
    shell::Trap("Carddisp:RefreshPlayer", [] { table::Refresh(table::Services.PlayerArea); });
}

void PlayerRefresh()
{
    shell::Trap("Carddisp:PlayerRefresh", [] { table::Refresh(table::Services.PlayerArea); });
}

void RefreshOpponent()
{
    shell::Trap("Carddisp:RefreshOpponent", [] { table::Refresh(table::Services.OpponentArea); });
}

// ---- The box of the box deal.

void ClearPlayerLeft()
{
    shell::Trap("Carddisp:ClearPlayerLeft", [] {
        const auto& d = D();
        // The right edge of the card in slot split - 2: slot n ends at the hand's left plus (n -
        // 1) steps plus the drawn width, and here n - 1 is split - 3.
        const double right = d.PlayerHandLeft + (d.SplitIndex[0] - 3) * Spacing() + DrawnW();
        StripClear(0, right);
        table::Refresh(table::Services.PlayerArea);
    });
}

// Turns the box face up, either at once or by flipping a picture of all four cards on the float
// card. Both ways clear PlayerBoxActive before ShowPlayer, which would otherwise draw the backs
// again.
void FlipPlayerBox()
{
    shell::Trap("Carddisp:FlipPlayerBox", [] {
        auto& d = D();
        const auto& p = prefs::Prefs;
        const auto& a = strategy::Auto;
        const bool animated = table::Drawing() && !p.NoAnimation && !p.NoFlip
            && !(a.AutoPlayActive && !a.AutoPlayRequested && (a.AutoPlayMode || a.TutorialActive));
        if (!animated) {
            d.PlayerBoxActive = 0;
            ShowPlayer(true);
        } else {
            auto& area = table::Services.PlayerArea;
            auto& fc = table::FloatCardArea();
            const double s = Spacing();
            // The box's first slot lies a gap of CardSlices past the split point, which the deal
            // put three slots before the last open card; its cards are the hand's last four.
            const double bx = d.PlayerHandLeft + (d.HandCount[1] - 4) * s;
            // Four overlapping cards: three steps and one full card, so 3 * 20 + 79 = 139 at step
            // 20.
            const double bw = 3 * s + DrawnW();
            table::Move(fc, RoundEven(area.Left + bx), area.Top, bw, Services.CardHeight);
            Services.picfloattemp.SetSize(RoundEven(bw), Services.CardHeight);
            // The backs are copied from the player's area, so this must come before ClearPlayerBox
            // wipes them there.
            platform::BitBlt(FloatPic(), 0, 0, RoundEven(bw), Services.CardHeight, table::Pic(area), RoundEven(bx), 0,
                             platform::SRCCOPY);
            SetFlipInfo(4, qint16(d.HandCount[1] - 3), d.PlayerHand[d.HandCount[1] - 3]);
            table::SetVisible(fc, true);
            Services.FloatCardVisible = -1;
            SetFloatCorners(false);
            ClearPlayerBox(bx, bw + 1);
            d.PlayerBoxActive = 0;
            // Set around this one move. The target is the float card's own place, so the box turns
            // where it lies.
            Services.BoxFlipActive = -1;
            MoveFloatCard(0, true, fc.Left, RoundEven(area.Top));
            Services.BoxFlipActive = 0;
            // The faces are drawn under the float card before it is hidden, so that no gap shows
            // where the box was.
            ShowPlayer(false);
            table::SetVisible(area, true);
            HideFloatCard();
        }
        shell::WaitForSilence();
        audio::PlaySoundEffect(p.SoundCardPlace, false, false);
        if (p.SimpleBoxPlay)
            CollapsePlayerBox();
    });
}

void CollapsePlayerBox()
{
    shell::Trap("Carddisp:CollapsePlayerBox", [] {
        auto& d = D();
        if (d.SplitIndex[0] == game::kNoSplit)
            return;
        // If the range had an empty slot, packing leaves the hand's last slot empty and the split
        // point on it. CheckPlayerSplit then finds no card in the box part and ends the split.
        CloseGap(d.PlayerHand, d.HandCount[1], d.SplitIndex[0]);
        CheckPlayerSplit();
        game::SortPlayer(-1);
        ShowPlayer(true);
    });
}

void CollapseOpponentBox()
{
    shell::Trap("Carddisp:CollapseOpponentBox", [] {
        auto& d = D();
        if (d.SplitIndex[1] == game::kNoSplit)
            return;
        CloseGap(d.OpponentHand, d.HandCount[0], d.SplitIndex[1]);
        // The sort comes before the layout, which measures the slots and, with mode 1, wipes the
        // area for the drawing that follows.
        game::SortOpponent();
        AdjustOpponentDisplay(1);
        ShowOpponent(1);
    });
}

void CheckPlayerSplit()
{
    shell::Trap("Carddisp:CheckPlayerSplit", [] { EndSplitIfEmpty(); });
}

// ---- Reordering and marks.

void ShiftPlayerCards(qint16 from, qint16 to)
{
    shell::Trap("Carddisp:ShiftPlayerCards", [&] {
        auto& d = D();
        qint16* hand = d.PlayerHand;
        qint16* marks = d.PlayerHilites;
        qint16& S = d.SplitIndex[0];
        const int c = d.CardSlicesShown;
        // Equal slots would write the card over its neighbour; nothing moves.
        if (from == to || from < 1 || from > game::kHandSlots || to < 0 || to > game::kHandSlots)
            return;
        const bool emptyTarget = to < d.HandCount[1] && !Holds(hand, to + 1);
        // The gap before the box covers slots S to S + c - 1, so 6 to 9 for a split at 6 and 4
        // slices. A card is not dropped into these empty slots but goes through the shifting
        // below, which keeps the gap's length.
        const bool outsideGap = S == game::kNoSplit || to + 1 < S || to + 1 > S + c - 1;
        if (emptyTarget && outsideGap) {
            hand[to + 1] = hand[from];
            marks[to + 1] = marks[from];
            hand[from] = game::kEmptySlot;
            marks[from] = 0;
        } else if (from < to) {
            const qint16 card = hand[from];
            const qint16 mark = marks[from];
            // Moving right, the cards between close up to the left: from 2 to 5, slots 3 to 5
            // become 2 to 4 and the card lands in 5. If the split point is passed it moves left
            // with them, once at most, as i only grows.
            for (int i = from + 1; i <= to; ++i) {
                hand[i - 1] = hand[i];
                marks[i - 1] = marks[i];
                if (i == S)
                    --S;
            }
            hand[to] = card;
            marks[to] = mark;
            d.PlayerFocusSlot = to;
        } else {
            const qint16 card = hand[from];
            const qint16 mark = marks[from];
            // Moving left, the cards between make room to the right: from 5 to 2, slots 3 and 4
            // become 4 and 5 and the card lands in 3, with the split point moving right if it is
            // passed.
            for (int i = from - 1; i >= to + 1; --i) {
                hand[i + 1] = hand[i];
                marks[i + 1] = marks[i];
                if (i == S)
                    ++S;
            }
            hand[to + 1] = card;
            marks[to + 1] = mark;
            d.PlayerFocusSlot = qint16(to + 1);
        }
        // The move may have taken the last card from the open part or the box, in which case the
        // split ends here.
        if (S != game::kNoSplit)
            CheckPlayerSplit();
        game::CheckPlayerHiliteCount();
    }, from, to);
}

void SetPlayerSort()
{
    shell::Trap("Carddisp:SetPlayerSort", [] {
        table::ShowButtons(2);
        // With the sort locked the buttons are still updated, but the person's own order stays and
        // nothing is redrawn.
        if (!D().SortLocked) {
            game::SortPlayer(1);
            AdjustPlayerDisplay();
            ShowPlayer(true);
        }
    });
}

void ClearPlayerHilites()
{
    shell::Trap("Carddisp:ClearPlayerHilites", [] {
        auto& d = D();
        // Covers all slots, not just HandCount, so no mark is left to appear on a card when the
        // hand grows. The selection count is reset with the marks to keep the two in agreement;
        // drawing is left to the caller.
        for (int i = 1; i <= game::kHandSlots; ++i)
            d.PlayerHilites[i] = 0;
        d.MeldSelectCount = 0;
    });
}

} // namespace cards
