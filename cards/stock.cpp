// The stock box: the back, the face-up top card or nothing, and the float card's lifts from it.
#include "cards/stock.h"

#include "cards/copy.h"
#include "cards/floatcard.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/state.h"
#include "table/arith.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/waits.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/services.h"
#include "table/state.h"
#include "window/state.h"

namespace cards {
namespace {

using table::RoundEven;

game::DealState& D() { return game::Deal; }
table::Area& Box() { return table::Services.DeckBox; }
int DrawnW() { return Services.CardWidth - 1; }

void ShowBox()
{
    table::SetVisible(Box(), true);
    // Flags of this kind hold -1 for set and 0 for clear, so test them for nonzero and not against
    // 1.
    Services.DeckBoxVisible = -1;
}

void DrawBack(quint32 rop)
{
    if (!table::Drawing())
        return;
    CrdBlt(table::Pic(Box()), 0, 0, DrawnW(), Services.CardHeight, BackSheetX(), BackSheetY(), rop);
}

} // namespace

// Detects a move made by plain assignment. SetDeckBoxPlace leaves the record and its mirror equal,
// so a difference means other code has written DeckBoxLeft or DeckBoxTop since. After a placing at
// 40, 10, a record changed to 60 differs from the mirror's 40: the box goes to 60, 10 and the
// mirror follows. Code that reads the box's place calls this first.
void TakeDeckBoxPlace()
{
    auto& s = Services;
    if (s.DeckBoxLeft == s.DeckBoxMirror[0] && s.DeckBoxTop == s.DeckBoxMirror[1])
        return;
    // The deal moved the stock box by its own record of the place.
    SetDeckBoxPlace(s.DeckBoxLeft, s.DeckBoxTop);
}

void SetDeckBoxPlace(double left, double top)
{
    auto& s = Services;
    Box().Left = left;
    Box().Top = top;
    // Record and mirror must change together; if the mirror lagged, the next TakeDeckBoxPlace
    // would take this move for one made by the deal.
    s.DeckBoxLeft = s.DeckBoxMirror[0] = qint16(RoundEven(left));
    s.DeckBoxTop = s.DeckBoxMirror[1] = qint16(RoundEven(top));
    table::Place(Box());
}

// In phase 1 the face shows at odd stock positions above 1: 13 gives the face, 12 and 1 the back.
// A pending deal overrides this. The back route is not final, since ShowDeckBack decides again by
// the stock position.
void ShowDeck()
{
    shell::Trap("Carddisp:ShowDeck", [] {
        const auto& d = D();
        if (d.DealPending)
            ShowDeckBack(kSrcCopy);
        else if (d.StockPosition % 2 == 1 && d.Phase == 1 && d.StockPosition > 1)
            ShowDeckFace(kSrcCopy);
        else
            ShowDeckBack(1);
    });
}

// Takes either a raster operation or one of two codes: 1 and 999 both mean a plain copy, and 999
// also leaves a hidden table hidden.
void ShowDeckBack(int rasterOp)
{
    shell::Trap("Carddisp:ShowDeckBack", [&] {
        const auto& d = D();
        auto& t = table::Services;
        TakeDeckBoxPlace();
        const quint32 rop = (rasterOp == 1 || rasterOp == 999) ? platform::SRCCOPY : quint32(rasterOp);
        if (!t.Table.Visible && rasterOp != 999) {
            table::SetVisible(t.Table, true);
            table::Effect3D(t.Table, true, false);
            table::SetVisible(t.Scoresheet, true);
        }
        Services.DeckBoxEmpty = 0;
        // With a pack of 52 in phase 1 and a plain copy, position 51 draws the back, 52 shows the
        // last card's face unless the float card is visible, and 53 falls through to the clearing
        // below. Phase 2 draws the back at any position.
        if (rop == platform::NOTSRCCOPY || d.Phase == 2 || d.StockPosition < d.PackSize) {
            DrawBack(rop);
        } else if (d.Phase == 1 && d.StockPosition == d.PackSize) {
            if (table::FloatCardArea().Visible)
                DrawBack(rop);
            else
                ShowDeckFace(kSrcCopy);
        }
        if (d.StockPosition > d.PackSize && d.Phase == 1) {
            table::ClearDeckBox();
            Services.DeckBoxEmpty = -1;
        }
        ShowBox();
        table::Refresh(Box());
        Services.DeckFaceUp = 0;
    }, qint64(rasterOp));
}

// SRCCOPY draws the card plainly; any other value draws it inverted. A stock position outside the
// slots copies no picture, yet the box is still shown and marked face up.
void ShowDeckFace(int rasterOp)
{
    shell::Trap("Carddisp:ShowDeckFace", [&] {
        const auto& d = D();
        TakeDeckBoxPlace();
        if (table::Drawing() && d.StockPosition >= 1 && d.StockPosition <= game::kStockSlots) {
            SetImageCoords(d.Stock[d.StockPosition]);
            const quint32 rop = quint32(rasterOp) == platform::SRCCOPY ? platform::SRCCOPY : platform::NOTSRCCOPY;
            CrdBlt(table::Pic(Box()), 0, 0, DrawnW(), Services.CardHeight, Sheet.SheetX, Sheet.SheetY, rop);
        }
        Services.DeckBoxEmpty = 0;
        ShowBox();
        table::Refresh(Box());
        Services.DeckFaceUp = -1;
    }, qint64(rasterOp));
}

void ShowDeckNone()
{
    shell::Trap("Carddisp:ShowDeckNone", [] {
        table::ClearDeckBox();
        table::SetVisible(Box(), false);
        table::Refresh(Box());
        Services.DeckBoxVisible = 0;
        Services.DeckBoxEmpty = -1;
        Services.DeckFaceUp = 0;
    });
}

// The count is held between 1 and 4, each back lying one hand step right of the last. With a step
// of 18, n = 6 draws four backs at 0, 18, 36 and 54.
void ShowFloatDeal(int n)
{
    shell::Trap("Animate:ShowFloatDeal", [&] {
        if (!table::Drawing())
            return;
        platform::Picture& pic = FloatPic();
        const double s = D().PlayerHandWidth[1];
        const int count = n <= 1 ? 1 : std::min(n, 4);
        for (int k = 0; k < count; ++k)
            CrdBlt(pic, RoundEven(k * s), 0, DrawnW(), Services.CardHeight, BackSheetX(), BackSheetY(), platform::SRCCOPY);
        if (!table::FloatCardArea().Visible) {
            table::SetVisible(table::FloatCardArea(), true);
            Services.FloatCardVisible = -1;
        }
        RefreshFloat();
    }, n);
}

void FloatCardToDeck(bool showFace, bool singleSize)
{
    shell::Trap("Animate:FloatCardToDeck", [&] {
        auto& d = D();
        TakeDeckBoxPlace();
        auto& f = table::FloatCardArea();
        const int H = Services.CardHeight;
        // While PlayStatus is 1 the float card has room for three overlapping cards: a step of 18
        // and a drawn width of 71 give 2 * 18 + 71 = 107.
        const double w = (!singleSize && d.PlayStatus == 1) ? 2 * d.PlayerHandWidth[1] + DrawnW() : DrawnW();
        const int left = RoundEven(Box().Left);
        const int top = RoundEven(Box().Top);
        // The corners are fetched for the new place before the float card is moved there; keep
        // this order.
        GetFloatCorners(left, top, w, H);
        d.MousePressRejected = -1;
        table::Move(f, left, top, w, H);
        d.MousePressRejected = 0;
        if (d.PlayStatus == 1) {
            ShowFloatDeal(1);
            if (table::Drawing())
                shell::WaitAMoment(NormalFightTime() / 3);
        } else {
            // 999 stands in for a card code when no face is to be shown, which also keeps Stock
            // from being read at position 0.
            ShowFloatCard(showFace && d.StockPosition >= 1 ? d.Stock[d.StockPosition] : qint16(999));
            if (d.StockPosition == d.PackSize) {
                ShowDeckNone();
                // ShowDeckNone has just cleared this flag, so it has to be set again after the
                // call.
                Services.DeckFaceUp = -1;
            }
        }
        if (prefs::Prefs.NoAnimation && prefs::Prefs.TrueCorners)
            SetFloatCorners(true);
        RefreshFloat();
    }, showFace, singleSize);
}

// Needs a stock position that is a valid index into Stock, since the turning branch reads the card
// unchecked. The last card, or a setting against animation or flips, lifts the face at once;
// otherwise the back is lifted and turned over.
void ShowTopDeckCard()
{
    shell::Trap("Carddisp:ShowTopDeckCard", [] {
        auto& d = D();
        const auto& p = prefs::Prefs;
        if (d.StockPosition == d.PackSize || p.NoAnimation || p.NoFlip) {
            FloatCardToDeck(true, true);
        } else {
            FloatCardToDeck(false, true);
            if (!window::Main.DeckUpDuringDown) {
                d.MousePressRejected = -1;
                SetFlipInfo(1, 1, d.Stock[d.StockPosition]);
                // The target is the box's own place, where the float card already lies, so the
                // card turns without travelling.
                MoveFloatCard(2, true, Box().Left, RoundEven(Box().Top));
                d.MousePressRejected = 0;
            }
        }
        // The face is drawn in the box before the float card above it is hidden, so the back does
        // not show through in between.
        ShowDeckFace(kSrcCopy);
        table::SetVisible(table::FloatCardArea(), false);
        Services.FloatCardVisible = 0;
    });
}

void SlideDeckBox(double left, double top)
{
    shell::Trap("Animate:SlideDeckBox", [&] {
        TakeDeckBoxPlace();
        if (!table::Drawing()) {
            SetDeckBoxPlace(left, top);
            return;
        }
        if (AnimationOff())
            return;
        if (Box().Left == left && Box().Top == top)
            return;
        ShowDeckBack(999);
        ShowBox();
        // The float card covers the box before the box is hidden, and at the far end the box is
        // placed, redrawn and shown before the float card goes. Changing this order would leave a
        // moment with no stock to be seen.
        FloatCardToDeck(false, true);
        table::SetVisible(Box(), false);
        MoveFloatCard(3, false, left, top);
        SetDeckBoxPlace(left, top);
        table::ClearDeckBox();
        ShowDeckBack(kSrcCopy);
        ShowBox();
        HideFloatCard();
    }, left, top);
}

} // namespace cards
