// The trick area: the trick in progress, the piles of won tricks, the review spread, the end of
// a trick, and gathering the cards back into the stock.
#include "cards/tricks.h"

#include "audio/sounds.h"
#include "cards/copy.h"
#include "cards/floatcard.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/state.h"
#include "cards/stock.h"
#include "game/sort.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "shell/waits.h"
#include "table/areas.h"
#include "table/arith.h"
#include "table/windowsize.h"
#include "table/services.h"
#include "table/state.h"

#include <cmath>

namespace cards {
namespace {

using table::RoundEven;

constexpr int kTrickPause = 200;    // ms the slid card rests on the losing one
constexpr int kPileX = 18;          // the piles' left edge in the trick area
constexpr int kPileStep = 2;        // each trick lies this much right of the one before

game::DealState& D() { return game::Deal; }
table::Area& Discard() { return table::Services.DiscardArea; }
int DrawnW() { return Services.CardWidth - 1; }

void PlaceSound()
{
    if (table::Drawing())
        audio::PlaySoundEffect(prefs::Prefs.SoundCardPlace, false, false);
}

// One timed shrink: a value runs from V toward its end value in at most NormalFightTime div
// divisor steps, one a millisecond; late steps are skipped.
template <class Floor, class Store, class Redraw>
void TimedShrink(double V, int divisor, int endValue, Floor floorOf, Store store, Redraw redraw)
{
    // If the time divided by the divisor comes to 0, the loop does not run and nothing is stored
    // or redrawn.
    const int N = qint16(NormalFightTime() / divisor);
    shell::ElapsedTime(1);
    for (int i = 1; i <= N; ++i) {
        const qint32 t = shell::ElapsedTime(2);
        // The right side comes to i, so a step is dropped once its millisecond has passed. If the
        // first redraw ends at 3 ms, step 2 is skipped and step 3 drawn. The last step can be
        // dropped too, so callers must not rely on endValue having been stored.
        if (t > RoundEven(double(i) / N * N))
            continue;
        // With V = 18 and N = 6 the values are 15, 12, 9, 6, 3 and 0; V itself is not stored.
        // floorOf then snaps small values to the end value, which lets the loop finish early.
        const int v = floorOf(int(std::floor(V - double(i) / N * V)));
        store(v);
        redraw();
        if (v == endValue)
            break;
        // Spins without yielding until the step's millisecond is reached.
        while (shell::ElapsedTime(2) < i) {
        }
    }
}

} // namespace

// Row 1 lies at the top edge and any other row a card height plus 2 below it, at 98 for a height
// of 96. Both sit against the area's right edge. The area is not refreshed here, so callers do
// that after drawing.
void PutImageDiscard(int row, qint16 card)
{
    shell::Trap("Carddisp:PutImageDiscard", [&] {
        auto& d = D();
        // The range is checked before the drawing test, so a bad row raises an error even when
        // nothing is drawn.
        if (row < 0 || row > game::kHandSlots)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        if (!table::Drawing())
            return;
        auto& area = Discard();
        const int y = row == 1 ? 0 : Services.CardHeight + 2;
        // A hidden area is cleared before it is shown, so that it does not come up with an earlier
        // picture in it.
        if (!area.Visible) {
            table::ClearDiscard(false);
            table::SetVisible(area, true);
        }
        SetImageCoords(card);
        CrdBlt(table::Pic(area), RoundEven(area.Width) - DrawnW(), y, DrawnW(), Services.CardHeight, Sheet.SheetX,
               Sheet.SheetY, d.PlayedHilites[row] ? platform::NOTSRCCOPY : platform::SRCCOPY);
    }, row, card);
}

void AddToDiscardDisplay(int row)
{
    shell::Trap("Carddisp:AddToDiscardDisplay", [&] {
        const auto& d = D();
        // PlayedCards is read from entry 1 here, so a count of 0 means there is no card to draw
        // and counts as an error.
        if (d.PlayedCount < 1 || d.PlayedCount > game::kHandSlots)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        PutImageDiscard(row, d.PlayedCards[d.PlayedCount]);
        table::Refresh(Discard());
    }, row);
}

// Pile 1 holds the computer's tricks and pile 2 the person's. The second argument counts from 0:
// the fourth trick passes 3 and lies at 18 + 2 * 3 = 24. With newTrick the float card first plays
// out the end of the trick; otherwise a back is just added to the pile.
void PutImageTrick(int pile, qint16 completed, bool newTrick)
{
    const int side = pile;
    const qint16 index = completed;
    const bool isNew = newTrick;
    shell::Trap("Carddisp:PutImageTrick", [&] {
        auto& area = Discard();
        const auto& g = table::Display;
        const int x0 = 2 * index;
        const int y0 = RoundEven(area.Height / 2 - g.TrickOffsets[side == 1 ? 0 : 1]);
        if (!table::Drawing())
            return;
        const int dw = DrawnW();
        const int H = Services.CardHeight;
        if (isNew && !prefs::Prefs.NoAnimation) {
            const double x = area.Left + area.Width - dw;
            // The float card slides onto the trick's other card, at the bottom edge for pile 1 and
            // at the top for pile 2. Clearing the whole column then takes away both drawn cards
            // while the float card stays in view.
            MoveFloatCard(1, false, x, side == 1 ? area.Top + area.Height - H : area.Top);
            table::BoxClear(area, area.Width - dw, 0, dw, area.Height, prefs::Prefs.MatColor);
            shell::WaitAMoment(kTrickPause);
            shell::WaitForSilence();
            SetFlipInfo(1, 1, 999);
            // The float card is placed in the table's coordinates, hence the area's Left and Top;
            // the copy into the area below uses x0 and y0 without them.
            MoveFloatCard(1, true, x0 + area.Left + kPileX, y0 + area.Top);
            PlaceSound();
        }
        CrdBlt(table::Pic(area), kPileX + x0, y0, dw, H, BackSheetX(), BackSheetY(), platform::SRCCOPY);
        // Redrawing a whole set of piles calls this once for each trick, so the refresh is left to
        // the caller in that case.
        if (isNew)
            table::Refresh(area);
        HideFloatCard();
    }, side, index, isNew);
}

void PutImageTrickSpread(int i, int slot)
{
    shell::Trap("Carddisp:PutImageTrickSpread", [&] {
        const auto& d = D();
        if (slot < 1 || slot > game::kHandSlots)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        // Two cards make a trick: i = 1 and 2 give trick 1, i = 3 and 4 give trick 2.
        const int t = (i - 1) / 2 + 1;
        if (t > game::kTrickSlots)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        auto& area = Discard();
        const int H = Services.CardHeight;
        // Each card moves on by half the pile step, and each new trick by 3 more pixels. With a
        // step of 30 the first four cards lie at 15, 30, 48 and 63.
        const int x = RoundEven(3 * (t - 1) + i * d.TrickPileStep / 2.0);
        // The winner sets the height: with cards 96 high, tricks won by the computer start 80
        // above the area's middle and the others 16 above it.
        const double lift = d.TrickWinners[t] == game::kComputer ? 5.0 * H / 6 : H / 6.0;
        const int y = RoundEven(area.Height / 2 - lift);
        SetImageCoords(d.PlayedCards[slot]);
        CrdBlt(table::Pic(area), x, y, DrawnW(), H, Sheet.SheetX, Sheet.SheetY, platform::SRCCOPY);
    }, i, slot);
}

// Mode 1 lays the won tricks out face up across the table's width; any other mode draws them as
// two piles of backs in a narrower area. The picture is rebuilt from the trick counts and winners,
// so callers can change those and call again, as RemoveTricks does for its animation.
void ShowTricks(int mode)
{
    shell::Trap("Carddisp:ShowTricks", [&] {
        auto& d = D();
        auto& t = table::Services;
        auto& area = Discard();
        if (!table::Drawing())
            return;
        const int n = d.OpponentTricks + d.PlayerTricks;
        const int dw = DrawnW();
        if (n >= 1) {
            table::ClearDiscard(false);
            if (mode == 1) {
                // The card of a trick under way stays off the spread, which would lie across it;
                // the end of the review puts it back in its place.
                const double before = area.Width;
                area.Width = t.Table.Width - 4;
                table::Place(area);
                // The widened part lies on the mat too: it shows the table's own cloth or colour.
                if (area.Width > before)
                    table::BoxClear(area, before, 0, area.Width - before, area.Height, prefs::Prefs.MatColor);
                // A width of 600 with 5 tricks gives 600 / 10 * 1.5 = 90. With 20 tricks it would
                // be about 22, so the floor of drawn width / 2.5 applies, 28 for a width of 71,
                // which keeps enough of each card in sight.
                d.TrickPileStep = qint16(RoundEven(area.Width / (2.0 * n) * 1.5));
                if (dw / 2.5 >= d.TrickPileStep)
                    d.TrickPileStep = qint16(RoundEven(dw / 2.5));
                // Maps the spread onto the latest complete tricks. With 13 cards played and 6
                // tricks won the offset is 13 - 12 - 1 = 0, so slots 1 to 12 are drawn and card 13
                // is left out.
                for (int i = 1; i <= 2 * n; ++i)
                    PutImageTrickSpread(i, i + d.PlayedCount - 2 * n - (d.PlayedCount % 2));
                table::Refresh(area);
            } else {
                area.Width = (dw + t.Table.Width) / 2 - 2;
                table::Place(area);
                for (int i = 1; i <= n && i <= game::kTrickSlots; ++i)
                    PutImageTrick(d.TrickWinners[i] == game::kComputer ? 1 : 2, qint16(i - 1), false);
                // Piles drawn again (another back, another colour) show at once, not at the next
                // time something else repaints them.
                table::Refresh(area); // the piles as drawn
            }
        }
        if (!table::Display.Sizes.DrawingSuspended)
            table::SetVisible(area, true);
        // An odd count with the person to play means one card awaits an answer. The clearing above
        // wiped it, so it is drawn again in the top row, except while the tricks are being
        // gathered.
        if (mode != 1 && d.PlayedCount % 2 == 1 && d.WhoseTurn == game::kPerson && !Services.GatheringTricks) {
            PutImageDiscard(1, d.PlayedCards[d.PlayedCount]);
            table::Refresh(area);
        }
    }, mode);
}

void ShowDiscard()
{
    // Played cards are drawn as they come; there is nothing to draw again here.
}

// Raises the person's pile to the computer's level, closes the joined pile up and sends it to the
// stock as one float card. The animation uses the trick counts as its own variables, leaving
// PlayerTricks at 0 and OpponentTricks lowered, so read them before calling. With no tricks won,
// neither the stock box nor the stock position changes.
void RemoveTricks()
{
    shell::Trap("Animate:RemoveTricks", [] {
        auto& d = D();
        auto& g = table::Display;
        auto& t = table::Services;
        const int n = d.OpponentTricks + d.PlayerTricks;
        if (n == 0)
            return;
        const qint16 kept = g.TrickOffsets[1];
        const bool animate = !prefs::Prefs.NoAnimation && table::Drawing();
        const int H = Services.CardHeight;
        auto redraw = [&] {
            ShowTricks(4);
            table::Refresh(Discard());
        };
        if (animate) {
            // ShowTricks runs for every step below and would draw a waiting card again, because
            // PlayedCount is still odd after that card has gone to the stock. This flag prevents
            // it.
            Services.GatheringTricks = -1;
            if (d.PlayerTricks > 0) {
                // With offsets of 80 and 16 the value shrinks from 64 to 0, so the person's offset
                // grows from 16 to 80 and both piles end at one height.
                TimedShrink(g.TrickOffsets[0] - g.TrickOffsets[1], 2, 0, [](int v) { return v <= 1 ? 0 : v; },
                            [&](int v) { g.TrickOffsets[1] = qint16(g.TrickOffsets[0] - v); }, redraw);
            }
            const int m = d.OpponentTricks + d.PlayerTricks;
            // From here the whole total is carried by OpponentTricks, so ShowTricks draws exactly
            // as many backs as the shrinking value says. The winners no longer matter to the
            // picture, the two piles being level.
            d.PlayerTricks = 0;
            TimedShrink(m, 2, 1, [](int v) { return v <= 2 ? 1 : v; },
                        [&](int v) { d.OpponentTricks = qint16(v); }, redraw);
            auto& area = Discard();
            const double fx = area.Left + kPileX;
            const double fy = area.Height / 2 + area.Top - 5.0 * H / 6;
            GetFloatCorners(fx, fy, table::FloatCardArea().Width, table::FloatCardArea().Height);
            PositionFloatCard(fx, fy);
            ShowFloatCard(999);
            Services.GatheringTricks = 0;
        }
        // The offset was spent on the animation; without this the person's next pile would be
        // drawn at the computer's height.
        g.TrickOffsets[1] = kept;
        table::ClearDiscard(true);
        // Centres the box in the space left of the table: a table at 200, a drawn width of 71 and
        // no tool bar offset give 130 / 2 = 65. This has to come before the float card's move,
        // which takes its target from the box.
        SetDeckBoxPlace(table::IntDiv(t.Table.Left - DrawnW() + table::ToolBarLeftOffset() + 1, 2), t.Table.Top + 2);
        if (animate)
            MoveFloatCard(1, false, t.DeckBox.Left, t.DeckBox.Top);
        // One past the last card: ShowDeckBack then draws a back in phase 2 but clears the box in
        // phase 1.
        d.StockPosition = qint16(d.PackSize + 1);
        ShowDeckBack(999);
        HideFloatCard();
    });
}

// Gathers in a fixed order: the person's hand, a card waiting in the trick area, the won tricks,
// then the computer's hand. Each group is taken over by the float card, removed from its own area
// and flown to the stock box.
void ReturnCardsToStock()
{
    shell::Trap("Animate:ReturnCardsToStock", [] {
        auto& d = D();
        auto& p = prefs::Prefs;
        auto& t = table::Services;
        // The request to skip holds for one call and is used up here.
        if (Services.SkipNextCardReturn) {
            Services.SkipNextCardReturn = 0;
            return;
        }
        shell::SetMousePointer(97);
        const qint16 keptCorners = p.TrueCorners;
        // A position below PackSize makes ShowDeckBack draw the back in either phase, so the stock
        // box fills as soon as the first cards arrive.
        d.StockPosition = qint16(d.PackSize - 1);
        if (!table::Drawing()) {
            // Without a window only the game state moves: the hand leaves, the piles are gathered.
            d.HandCount[1] = 0;
            if (d.OpponentTricks + d.PlayerTricks != 0)
                RemoveTricks();
            return;
        }
        const double spacingFloor = 1;
        // Closes a hand up by shrinking its spacing. The shrink runs to 0 so that it can end, but
        // 1 is stored in place of 0, so the spacing is never set to nothing.
        auto closeUp = [&](double start, auto store, auto redraw) {
            TimedShrink(start, 15, 0, [](int v) { return v <= 1 ? 0 : v; },
                        [&](int v) { store(v == 0 ? spacingFloor : v); }, redraw);
        };

        if (t.PlayerArea.Visible && d.PlayerLiveCount > 0) {
            const qint16 keptStagger = Services.HandStaggered;
            if (d.HandCount[1] > 1) {
                game::SortPlayer(1);
                ShowPlayer(true);
            }
            if (d.PlayerLiveCount > 1) {
                // Empty slots at the end are dropped so that HandCount points at the last real
                // card, which the float card takes over below. Both kEmptySlot and 0 count as
                // empty.
                while (d.HandCount[1] >= 1 && (d.PlayerHand[d.HandCount[1]] == game::kEmptySlot || d.PlayerHand[d.HandCount[1]] == 0))
                    d.HandCount[1] = qint16(d.HandCount[1] - 1);
                if (Services.HandStaggered) {
                    // The stagger is slid out while the flag is still set; the flag is then
                    // cleared for the redraws that follow and restored once the hand has gone.
                    SlideStagger(0);
                    Services.HandStaggered = 0;
                }
                // Corner handling is off only while the hand is redrawn step by step, and the
                // person's setting is put back before the float card appears.
                p.TrueCorners = 0;
                closeUp(d.PlayerHandWidth[1], [&](double v) { d.PlayerHandWidth[1] = v; },
                        [] { ClearPlayer(false); ShowPlayer(false); });
            }
            p.TrueCorners = keptCorners;
            // A single card left may lie in any slot: it travels from where it lies.
            qint16 slot = d.HandCount[1];
            double x = d.PlayerHandLeft;
            if (d.PlayerLiveCount == 1)
                for (int i = 1; i <= d.HandCount[1]; ++i)
                    if (d.PlayerHand[i] != game::kEmptySlot && d.PlayerHand[i] != 0) {
                        slot = qint16(i);
                        // With a step of 18, a lone card in slot 4 starts 54 to the right of the
                        // hand's left edge.
                        x = d.PlayerHandLeft + (i - 1) * d.PlayerHandWidth[1];
                        break;
                    }
            // During a deal the float card shows no face, and the move below then asks for no
            // turn. The lower bound of 1 keeps the index valid when HandCount has dropped to 0.
            const qint16 card = d.DealInProgress ? qint16(999) : d.PlayerHand[std::max<int>(slot, 1)];
            // The float card is put in place before the hand is hidden, so the cards do not vanish
            // before they start to move.
            FloatCardToPlayer(card, x, false);
            SetFlipInfo(1, 1, 999);
            table::SetVisible(t.PlayerArea, false);
            d.HandCount[1] = 0;
            MoveFloatCard(1, !d.DealInProgress, t.DeckBox.Left, t.DeckBox.Top);
            ShowDeckBack(999);
            HideFloatCard();
            shell::WaitForSilence();
            PlaceSound();
            Services.HandStaggered = keptStagger;
        }

        // The same test as in ShowTricks: the computer has led and its card waits in the top row.
        // That card is flown off alone, and only its own cell is cleared, so the piles stay until
        // RemoveTricks.
        if (t.DiscardArea.Visible && d.PlayedCount % 2 == 1 && d.WhoseTurn == game::kPerson) {
            FloatCardToTrick(game::kComputer);
            SetFlipInfo(1, 1, 999);
            table::BoxClear(t.DiscardArea, t.DiscardArea.Width - DrawnW(), 0, DrawnW(), Services.CardHeight, p.MatColor);
            table::Refresh(t.DiscardArea);
            MoveFloatCard(1, true, t.DeckBox.Left, t.DeckBox.Top);
            PlaceSound();
        }

        if (d.OpponentTricks + d.PlayerTricks != 0) {
            RemoveTricks();
            PlaceSound();
        }

        if (t.OpponentArea.Visible && d.OpponentLiveCount > 0) {
            if (d.HandCount[0] > 1) {
                game::SortOpponent();
                ShowOpponent(1);
            }
            if (d.OpponentLiveCount > 1) {
                while (d.HandCount[0] >= 1 && (d.OpponentHand[d.HandCount[0]] == game::kEmptySlot || d.OpponentHand[d.HandCount[0]] == 0))
                    d.HandCount[0] = qint16(d.HandCount[0] - 1);
                p.TrueCorners = 0;
                // The spacing is stored as a whole number here, unlike the person's, which is kept
                // as a double.
                closeUp(d.OpponentHandStep, [&](double v) { d.OpponentHandStep = qint16(v); },
                        [] { ClearOpponent(); ShowOpponent(0); });
            }
            p.TrueCorners = keptCorners;
            // The closed-up hand leaves from its first place with its last card; a single card
            // left may lie in any slot and travels from where it lies.
            qint16 slot = 1;
            qint16 card = d.OpponentHand[std::max<int>(d.HandCount[0], 1)];
            if (d.OpponentLiveCount == 1)
                for (int i = 1; i <= d.HandCount[0]; ++i)
                    if (d.OpponentHand[i] != game::kEmptySlot && d.OpponentHand[i] != 0) {
                        slot = qint16(i);
                        card = d.OpponentHand[i];
                        break;
                    }
            FloatCardToOpponent(card, slot, false, false);
            table::SetVisible(t.OpponentArea, false);
            SetFlipInfo(1, 1, 999);
            // Cards lying face up are turned over on the way; a hand already showing backs travels
            // without a turn.
            MoveFloatCard(1, d.OpponentHandFaceUp != 0, t.DeckBox.Left, t.DeckBox.Top);
            ShowDeckBack(999);
            shell::WaitForSilence();
            HideFloatCard();
            PlaceSound();
        }
    });
}

} // namespace cards
