/*
 * Turns presses, moves and releases over the stock, the hand and the table into card actions, and
 * places the pointer where the next action is expected. PlayerMouseDown notes the pressed hand
 * position, PlayerMouseMove lifts that card into the floating card and arms a drop, and
 * PlayerMouseUp picks the zone it was dropped on. MouseOnPlayer then reorders the hand or plays
 * the card, while a drop on the table goes to the discard or the exchange. The steps share the
 * pressed and selected positions in game::Deal and the drag fields in Main, so they rely on
 * running in that order.
 */
#include "window/mouseact.h"

#include "audio/comments.h"
#include "audio/speech.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/floatcard.h"
#include "cards/showntable.h"
#include "cards/state.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/pointer.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/warning.h"
#include "strategy/hints.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/handseq.h"
#include "window/state.h"

#include <cmath>

namespace window {

namespace {

// The pointer moves to the table wait while automatic play runs or a window that places the
// pointer itself is up, and for the stock and the hand also while AutoMouse is off.
bool MayMoveToTable()
{
    // AutoMouseToStart does not come through here: it makes its own shorter test, which leaves out
    // both AutoMouse and ModalWindowUp.
    return prefs::Prefs.AutoMouse && !strategy::Auto.AutoPlayActive && !Main.ModalWindowUp;
}

// The scale is 1.0 at 15 twips per pixel, which is 96 dots per inch, and 0.8 at 12 twips. Dividing
// by it turns a designed 20 pixels into 25 on the finer screen.
double ScreenScaleY()
{
    return table::Display.TwipsPerPixelY / 15.0;
}

// The window's own client coordinates place the pointer: the title and menu bars lie outside
// them here, so no allowance is added for them.
void PointerTo(double x, double y)
{
    table::MovePointerTo(std::nearbyint(x), std::nearbyint(y));
}

} // namespace

// ---- Pointer placement and the wait pointer.

void AutoMouseToDeck()
{
    shell::Trap("Mouseact:AutoMouseToDeck", [] {
        if (!MayMoveToTable())
            return;
        const table::Area& a = table::Services.DeckBox;
        PointerTo(a.Left + a.Width / 2, a.Top + a.Height / 2);
    });
}

// Aims at the middle of the visible strip of the card at PlayerFocusSlot, so that field must be
// set before the call. Slot 0 is accepted and lands half a column left of the row; a slot below 0
// or above kHandSlots raises the subscript fault.
void AutoMouseToPlayer()
{
    shell::Trap("Mouseact:AutoMouseToPlayer", [] {
        if (!MayMoveToTable())
            return;
        const auto& d = game::Deal;
        const qint16 slot = d.PlayerFocusSlot;
        if (slot < 0 || slot > game::kHandSlots)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        const table::Area& a = table::Services.PlayerArea;
        const double spacing = d.PlayerHandWidth[1];
        // The spacing is rounded before it is multiplied: 17.6 counts as 18, so slot 3 starts 36
        // pixels into the row. The half column added below uses the unrounded 17.6.
        const qint16 offset = qint16((slot - 1) * qint16(std::nearbyint(spacing)));
        const double x = std::nearbyint(a.Left + d.PlayerHandLeft + offset + spacing / 2);
        double y = std::nearbyint(a.Top + a.Height / 2);
        const auto& cs = cards::Services;
        if (cs.HandStaggered && slot > 0 && d.PlayerHand[slot] != game::kEmptySlot) {
            // The suit indexes StaggerOffsets as suit - 1, so anything outside 1 to 4 must stop
            // here before the array is read. Slot 0 and empty slots never get this far.
            const int suit = game::Suitof(d.PlayerHand[slot]);
            if (suit < 1 || suit > 4)
                CV_RAISE(shell::kErrSubscript, "Subscript out of range");
            // In a staggered hand each suit sits at its own height, so the aim follows the suit's
            // offset and then goes 20 scaled pixels higher.
            y = std::nearbyint(y + cs.StaggerOffsets[suit - 1] - 20 / ScreenScaleY());
        }
        PointerTo(x, y);
    });
}

void AutoMouseToStart()
{
    shell::Trap("Mouseact:AutoMouseToStart", [] {
        if (game::Deal.PlayerJustSwitched || strategy::Auto.AutoPlayActive)
            return;
        const auto& t = table::Services;
        // The target is the middle of a strip six buttons wide plus 10 pixels: with a ButtonSize
        // of 24 the strip is 154 wide, so the pointer goes 77 from ButtonsLeft and 12 down.
        const qint16 width = qint16(6 * t.ButtonSize + 10);
        PointerTo(t.StatusBar.Left + t.ButtonsLeft + width / 2.0, t.StatusBar.Top + t.ButtonSize / 2.0);
    });
}

void CheckMousePosition()
{
    shell::Trap("Mouseact:CheckMousePosition", [] {
        auto& d = game::Deal;
        const auto& t = table::Services;
        // Either word of the wait: the partner's move is awaited, or a message to the partner is
        // still on its way; the pointer is not the person's to be moved then.
        const auto& link = online::Link.GameLink;
        if (link.OpponentMoveWait || link.SendInProgress)
            return;
        // This comes before the AutoDialog test, so the pointer goes to the start buttons even
        // when AutoDialog is off.
        if (t.WaitingForStart) {
            AutoMouseToStart();
            return;
        }
        if (!prefs::Prefs.AutoDialog)
            return;
        // Outside phase 2, a short hand sends the pointer to the stock, and a full hand with
        // status 2 sends it to the hand. A full hand with status 1 leaves it alone. Status 3 gets
        // in here only on the computer's turn, and then uses the focus slot stored earlier.
        if (d.Phase != 2 && (d.PlayStatus == 1 || d.PlayStatus == 2 || d.WhoseTurn == game::kComputer)) {
            if (d.PlayStatus == 3)
                AutoMouseToPlayer();
            else if (d.PlayerLiveCount < game::GetDealSize())
                AutoMouseToDeck();
            else if (d.PlayStatus == 2)
                AutoMouseToPlayer();
            return;
        }
        if (d.PlayStatus == 3) {
            // The slot is stored first because AutoMouseToPlayer reads it from Deal. A first live
            // card of 1 gives slot 0, which is still in its range; 0 would give -1 and raise the
            // fault there.
            d.PlayerFocusSlot = qint16(game::FirstPlayerLiveCard() - 1);
            AutoMouseToPlayer();
        }
    });
}

// Shape 97 goes on while inhibited and 96 comes back afterwards, the same pair that MouseOnDeck
// sets around a draw. Nothing changes while AutoPlayActive is -1.
void MouseInhibit(bool inhibit)
{
    shell::Trap("Mouseact:MouseInhibit", [=] {
        if (strategy::Auto.AutoPlayActive == -1)
            return;
        if (inhibit) {
            shell::SetMousePointer(97);
            return;
        }
        auto& a = shell::App;
        // The shape is set twice, once with the refresh flag up and once with it down, so the flag
        // is back at 0 for whoever sets the pointer next.
        a.MousePointerRefresh = -1;
        shell::SetMousePointer(96);
        a.MousePointerRefresh = 0;
        shell::SetMousePointer(96);
    }, inhibit);
}

// ---- The stock: the hint and the tutorial's scripted moves press and release it as a person
// would; the person's own presses never reach the disabled stock area.

void DeckMouseDown(int button, int shift, double x, double y)
{
    shell::Trap("Mouseact:DeckMouseDown", [=] {
        auto& D = game::Deal;
        const auto& t = table::Services;
        if (cards::Services.CardsShownOnTable)
            return;
        if (D.Phase == 2 || t.WaitingForStart)
            return;
        const double cardHeight = cards::Services.CardHeight;
        // When the area is taller than one card, its left 2 pixels and the top third of a card's
        // height do not count as the stock: with a card height of 96, a y of 31 is ignored and 32
        // is taken. Returning here only keeps the selected hand position; DeckMouseUp makes its
        // own checks.
        if (t.DeckBox.Height > cardHeight && (x < 2 || y < float(cardHeight) / 3.0f))
            return;
        if (D.MeldSelectCount != 0) {
            shell::ErrorMessage(11);
            return;
        }
        D.SelectedHandPosition = 0;
    }, button, shift, x, y);
}

void DeckMouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Mouseact:DeckMouseUp", [=] {
        auto& D = game::Deal;
        if (D.Phase == 2)
            return;
        shell::SetMousePointer(96);
        D.MustWait = -1;
        // With status 2 the x kept from the last hit test is passed on instead of this release's,
        // and the selected hand position is left standing. Other statuses clear the selection and
        // use the real point.
        if (D.PlayStatus == 2) {
            MouseOnDeck(button, Main.HitTestX, 0);
        } else {
            D.SelectedHandPosition = 0;
            MouseOnDeck(button, x, y);
        }
        // During automatic play MustWait stays set after the release; only a person's turn gets it
        // cleared here.
        if (!strategy::Auto.AutoPlayActive)
            game::ClearMustWait();
        cards::Services.DeckFaceUp = 0;
    }, button, shift, x, y);
}

void MouseOnDeck(int button, double x, double y)
{
    shell::Trap("Mouseact:MouseOnDeck", [=] {
        auto& D = game::Deal;
        if (cards::Services.CardsShownOnTable)
            return;
        shell::ErrorMessage(0);
        Main.HitTestX = qint16(std::nearbyint(x));
        Main.HitTestY = qint16(std::nearbyint(y));
        // Nothing is drawn while a deal is pending. On the computer's turn the person is also told
        // so, and the pointer goes back to the stock.
        if (D.DealPending) {
            if (D.WhoseTurn == game::kComputer) {
                shell::ErrorMessage(1);
                AutoMouseToDeck();
            }
            return;
        }
        if (D.PlayStatus == 3) {
            shell::ErrorMessage(2);
            return;
        }
        if (D.MeldSelectCount != 0) {
            shell::ErrorMessage(11);
            return;
        }
        if (!D.NewCardMark)
            D.NewCardSlot = 0;
        // The position equal to PackSize can still be drawn: with a pack of 52, position 52 goes
        // on and 53 gives message 3.
        if (D.StockPosition > D.PackSize) {
            shell::ErrorMessage(3);
            return;
        }
        shell::SetMousePointer(97);
        game::DeckToPlayer();
        D.NewCardMark = 0;
        // The mark is decided after DeckToPlayer, so the status which that call leaves behind is
        // the one that counts.
        if (D.PlayStatus != 1 && !prefs::Prefs.NoTakeHilite && !strategy::Auto.AutoPlayRequested)
            D.NewCardMark = -1;
        shell::SetMousePointer(96);
    }, button, x, y);
}

// ---- The hand.

namespace {

// Element 1 of PlayerHandWidth is the distance from one card's left edge to the next; element 0,
// used by the callers, is the width of the whole row.
double Spacing()
{
    return game::Deal.PlayerHandWidth[1];
}

int DrawnWidth()
{
    return cards::Services.CardWidth - 1;
}

bool FloatShown()
{
    return table::FloatCardArea().Visible != 0;
}

// While the gap is open the drag handlers redraw the row through the SuperSlide calls; while it is
// closed they clear and show the row themselves. Many branches below differ only in this.
bool GapOpen()
{
    return cards::Services.SuperSlideActive != 0;
}

// Whole pixels, a half going to the even neighbour.
qint16 Whole(double v)
{
    // 2.5 becomes 2 and 3.5 becomes 4. The value must fit 16 bits, which window coordinates do.
    return qint16(std::nearbyint(v));
}

// How far above the hand area a dragged card still counts as over the hand.
int DragMargin()
{
    const int h = cards::Services.CardHeight;
    // With NoSuperSlide the margin is half a card: a height of 97 gives 48.5, rounded to 48.
    // Otherwise it is the full 97.
    return prefs::Prefs.NoSuperSlide ? Whole(h / 2.0) : h;
}

// The floating card's top-left corner in pixels of the hand area.
double FloatX()
{
    return table::FloatCardArea().Left - table::Services.PlayerArea.Left;
}

double FloatY()
{
    return table::FloatCardArea().Top - table::Services.PlayerArea.Top;
}

// The won-tricks pile and the table as rectangles of the hand area, edges included.
bool OverTrickPile(double fx, double fy)
{
    const auto& t = table::Services;
    const auto& d = game::Deal;
    const auto& pa = t.PlayerArea;
    const double left = t.Table.Left - pa.Left;
    // The pile widens by 2 pixels for each trick after the first, both sides counted together: 3
    // and 2 tricks add 8. The callers ask this before OverTable, so a point inside both counts as
    // the pile.
    const double right = t.DiscardArea.Left - pa.Left + 18 + DrawnWidth() + 2 * (d.PlayerTricks + d.OpponentTricks - 1);
    const double top = t.DiscardArea.Top - pa.Top;
    return fx >= left && fx <= right && fy >= top && fy <= top + t.DiscardArea.Height;
}

bool OverTable(double fx, double fy)
{
    const auto& t = table::Services;
    const auto& pa = t.PlayerArea;
    const double left = t.Table.Left - pa.Left;
    const double top = t.Table.Top - pa.Top;
    return fx >= left && fx <= left + t.Table.Width && fy >= top && fy <= top + t.Table.Height;
}

// The window x of a hand position's left edge.
double SlotWindowX(int position)
{
    // Position 1 is the row's left edge, and with a spacing of 18 position 3 lies 36 further
    // right. Position 0 is one column left of the row, used when a card goes to the front.
    return table::Services.PlayerArea.Left + game::Deal.PlayerHandLeft + (position - 1) * Spacing();
}

} // namespace

void PlayerMouseDown(int button, int shift, double x, double y)
{
    shell::Trap("Mouseact:PlayerMouseDown", [=] {
        auto& d = game::Deal;
        auto& m = Main;
        const auto& pa = table::Services.PlayerArea;
        d.MustWait = -1;
        // Only a later move arms the drop, so a plain click never reorders the hand in
        // MouseOnPlayer.
        m.HandDropArmed = 0;
        if (x >= 0 && x <= pa.Width && y >= 0 && y <= pa.Height) {
            GetPlayerSelect(1, button, x, y);
            // The selection changes as the pointer moves over other cards; this copy keeps the
            // card that was picked up. Position 0 means that no card was hit, and the move handler
            // then does nothing.
            d.PressedHandPosition = d.SelectedHandPosition;
            m.PressedCard = d.PlayerHand[d.PressedHandPosition];
            if (!prefs::Prefs.NoCardDrag) {
                m.DragStartX = Whole(x);
                m.DragStartY = Whole(y);
            }
        }
        if (!strategy::Auto.AutoPlayActive)
            game::ClearMustWait();
    }, button, shift, x, y);
}

void PlayerMouseMove(int button, int shift, double x, double y)
{
    shell::Trap("Mouseact:PlayerMouseMove", [=] {
        auto& d = game::Deal;
        auto& m = Main;
        auto& cs = cards::Services;
        const auto& t = table::Services;
        const auto& p = prefs::Prefs;
        if (button != 1 || d.MousePressRejected || m.DraggingCard)
            return;
        if (t.WaitingForStart) {
            if (d.WhoseTurn == game::kComputer && !strategy::Auto.AutoPlayActive)
                shell::ErrorMessage(1);
            return;
        }
        const qint16 split = d.SplitIndex[0];
        // With a split hand and PlayerBoxActive set, cards to the right of the split cannot be
        // dragged.
        if (d.PressedHandPosition > split && split != game::kNoSplit && d.PlayerBoxActive)
            return;
        if (d.PressedHandPosition == 0)
            return;
        m.DraggingCard = -1;
        const double spacing = Spacing();
        // The card lifts only after more than 5 pixels in either direction: pressed at x 100, 105
        // is still a click and 106 starts the drag.
        if (std::abs(float(x) - m.DragStartX) > 5 || std::abs(float(y) - m.DragStartY) > 5) {
            if (!FloatShown()) {
                cards::FloatCardToPlayer(d.PlayerHand[CardMousedSeq()],
                                         strategy::GetPlayerX(d.PlayerHand[d.PressedHandPosition]), false);
                // The first shift is measured from the press, not from the point where the 5
                // pixels were passed, so the card catches up with the pointer.
                m.LastDragX = m.DragStartX;
                m.LastDragY = m.DragStartY;
                cards::BlankPlayer(d.PlayerHandLeft + (CardMousedSeq() - 1) * spacing, DrawnWidth());
                if (GapOpen())
                    cs.SlideGapColumn = d.PressedHandPosition;
                else
                    cards::ShowPlayer(true);
            }
            const bool moved = Whole(x) != m.LastDragX || Whole(y) != m.LastDragY;
            if ((moved && !p.NoCardDrag) || GapOpen()) {
                const auto& f = table::FloatCardArea();
                // The card moves by the pointer's change since the last step, which keeps the
                // grabbed spot under the pointer: a left of 200, with x going from 100 to 112,
                // becomes 212.
                const double left = f.Left + x - m.LastDragX;
                const double top = f.Top + y - m.LastDragY;
                cards::GetFloatCorners(left, top, f.Width, f.Height);
                if (GapOpen()) {
                    qint16 pressed = d.PressedHandPosition;
                    cards::SuperSlidePrepare(pressed, left, top);
                    cards::SuperSlideApply(4, true);
                } else {
                    cards::PositionFloatCard(left, top);
                    cards::SetFloatCorners(false);
                }
                m.LastDragX = Whole(x);
                m.LastDragY = Whole(y);
                AfterDragRefresh();
            }
            // The drag reference goes to the area's corner once the card has moved.
            if ((Whole(x) != m.DragStartX || Whole(y) != m.DragStartY) && (m.DragStartX != 0 || m.DragStartY != 0)) {
                // With the reference at 0 the 5-pixel test passes nearly everywhere in the area,
                // so a card carried back to where it was picked up goes on following the pointer.
                m.DragStartX = 0;
                m.DragStartY = 0;
            }
        }
        m.DraggingCard = 0;

        const bool shown = FloatShown();
        // Once a card floats, its top-left corner decides what it is over, not the pointer. The
        // margin makes up for a corner above the hand: with a margin of 96, an fy of -96 still
        // counts as over the hand.
        const double fx = shown ? Whole(FloatX()) : Whole(x);
        const double fy = shown ? Whole(FloatY()) : Whole(y);
        const int margin = shown ? DragMargin() : 0;
        GetPlayerSelect(4, button, fx, fy);
        const qint16 s = CardMousedSeq();
        const qint16 sel = d.SelectedHandPosition;
        const auto& pa = t.PlayerArea;
        const bool overHand = fx >= d.PlayerHandLeft && fx <= d.PlayerHandLeft + d.PlayerHandWidth[0]
                              && fy >= -margin && fy <= pa.Height;
        int pointer = 90;
        if (overHand) {
            if (CrossingBox(sel, s)) {
                // The drop is armed although it crosses the box, but PlayerMouseUp repeats the
                // CrossingBox test, gives message 10 and sends the card back.
                m.HandDropArmed = -1;
            } else if (sel != 0 && sel != s) {
                pointer = 93;
                m.HandDropArmed = -1;
            } else if (sel == s) {
                pointer = 96;
                // Over its own place the card has nowhere new to go, so the drop is disarmed,
                // unless the open gap has to be closed by a real drop.
                m.HandDropArmed = shown && GapOpen() ? -1 : 0;
            } else {
                m.HandDropArmed = -1;
            }
        } else if (OverTrickPile(fx, fy) && d.PlayStatus == 3) {
            pointer = 90;
        } else if (OverTable(fx, fy) && d.PlayStatus == 3) {
            pointer = 91;
        } else if (fy >= 0 && fy <= pa.Height) {
            // Beside the row but at the hand's height the drop is armed too; MouseOnPlayer turns
            // it into a move to the front or the end.
            pointer = 93;
            m.HandDropArmed = -1;
        }
        shell::SetMousePointer(pointer);
    }, button, shift, x, y);
    // Cleared outside the trap as well, so a fault between the two settings inside does not shut
    // out the moves that follow.
    Main.DraggingCard = 0;
}

void PlayerMouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Mouseact:PlayerMouseUp", [=] {
        auto& d = game::Deal;
        auto& m = Main;
        auto& cs = cards::Services;
        const auto& t = table::Services;
        const auto& p = prefs::Prefs;
        shell::ErrorMessage(0);
        if (d.MousePressRejected)
            return;
        // The right button goes on without a pressed card, and so does any button while meld cards
        // are selected.
        if (button != 2 && d.PressedHandPosition == 0 && d.MeldSelectCount == 0)
            return;
        m.DragStartX = 0;
        m.DragStartY = 0;
        const double spacing = Spacing();
        // No card was dragged, so a gap is prepared at the pressed column for a card that may fly
        // from the row. If none does, the end of this handler closes it.
        if (!FloatShown() && !p.NoAnimation)
            cards::SuperSlideInit(d.PlayerHandLeft + (d.PressedHandPosition - 1) * spacing, d.PressedHandPosition,
                                  d.PressedHandPosition, true);
        double fx = Whole(x);
        double fy = Whole(y);
        int margin = 0;
        if (FloatShown()) {
            margin = DragMargin();
            fy = Whole(FloatY());
            // With a row starting at 10, a spacing of 18 and the gap at column 3, fx becomes 54 +
            // 10 - 9 = 55, the middle of the strip from 46 to 64. A gap at the last column is left
            // out, so that the card's own left edge can fall right of the row and send it to the
            // end.
            if (GapOpen() && fy + margin > 0 && cs.SlideGapColumn > 0 && cs.SlideGapColumn < d.HandCount[1]) {
                // Halfway between the gap's column and the next.
                fx = cs.SlideGapColumn * spacing + d.PlayerHandLeft - Whole(spacing) / 2;
                // MouseOnPlayer makes no lookup of its own while a card floats over an open gap,
                // so the selection has to be right before it is called.
                GetPlayerSelect(4, 1, fx, fy);
            } else {
                fx = Whole(FloatX());
            }
        }
        if (platform::ProgramPointerShape() != platform::kShapeDefault)
            shell::SetMousePointer(96);
        const auto& pa = t.PlayerArea;
        // The zones are tried in order: first the hand with its margin, then, for the left button
        // in status 3 only, the trick pile and the table. A drop on the hand never plays a card
        // with the left button.
        if (fx >= 0 && fx <= pa.Width && fy <= pa.Height && fy + margin >= 0) {
            if (CrossingBox(d.SelectedHandPosition, CardMousedSeq())) {
                shell::ErrorMessage(10);
                cards::ReturnFloatCardToPlayer();
            } else if (button == 1 && shift == 4) {
                MouseOnPlayer(2, fx, fy); // Alt with the left button acts as the right
            } else {
                MouseOnPlayer(button, fx, fy);
            }
        } else if (!(button == 1 && d.PlayStatus == 3)) {
            cards::ReturnFloatCardToPlayer();
        } else if (p.NoDragDrop) {
            // The return skips the closing steps below, so the pressed position is cleared here
            // while a floating card stays up.
            d.PressedHandPosition = 0;
            return;
        } else if (OverTrickPile(fx, fy)) {
            cards::ReturnFloatCardToPlayer();
        } else if (OverTable(fx, fy)) {
            if (cs.CardsShownOnTable) {
                // Asked once, before the exchange: afterwards the card dropped has left the hand
                // by design, and the view stays open to show the exchange.
                const qint16 dropped = CardMousedSeq();
                if (dropped > 0) {
                    d.SelectedHandPosition = dropped;
                    // The point is in pixels of the hand area and the table expects its own: with
                    // the hand at 100 and the table at 40, an fx of 30 becomes 90.
                    cards::SelectedCardOnTable(fx - t.Table.Left + pa.Left, fy - t.Table.Top + pa.Top);
                } else {
                    cards::ShowCardsOnTable(false, 1);
                }
            } else {
                d.SelectedHandPosition = CardMousedSeq();
                game::PlayerDiscard();
            }
        }
        m.HandDropArmed = 0;
        d.PressedHandPosition = 0;
        if (FloatShown()) {
            cards::ShowPlayer(true);
            cards::HideFloatCard();
        } else if (GapOpen()) {
            // A gap prepared for a flight that did not happen (a refused play) closes again.
            cards::HideFloatCard();
        }
        auto& a = strategy::Auto;
        // The text serves only as a signal here: a random line from group 50 is spoken, and
        // clearing the text keeps it from being spoken again at the next release.
        if (!a.PlayerScoringText.isEmpty()) {
            audio::SpeakOut(0, audio::GetRandomText(50));
            a.PlayerScoringText.clear();
        }
    }, button, shift, x, y);
}

// Mode 1 moves a card within the hand, mode 2 plays the card under the point, and mode 3 plays the
// pressed card without looking at the point. It first settles SelectedHandPosition, by a lookup or
// from what the caller left there, then acts on it. An early return leaves HandDropArmed and the
// floating card to the caller.
void MouseOnPlayer(int mode, double x, double y)
{
    shell::Trap("Mouseact:MouseOnPlayer", [=] {
        auto& d = game::Deal;
        auto& m = Main;
        auto& cs = cards::Services;
        const auto& p = prefs::Prefs;
        const auto& pa = table::Services.PlayerArea;
        const auto& f = table::FloatCardArea();
        shell::ErrorMessage(0);
        const qint16 pressed = d.PressedHandPosition;
        double yOff = 0;
        if (cs.HandStaggered && pressed > 0 && pressed <= d.HandCount[1] && d.PlayerHand[pressed] != game::kEmptySlot)
            yOff = cs.StaggerOffsets[game::Suitof(d.PlayerHand[pressed]) - 1];
        const double right = d.PlayerHandLeft + d.PlayerHandWidth[0];
        const double rowTop = pa.Top + yOff;

        if (mode == 3 || x < right) {
            if (mode == 3) {
                d.SelectedHandPosition = d.PressedHandPosition;
            } else if (!FloatShown()) {
                GetPlayerSelect(1, mode, x, y);
                if (p.NoDragDrop) {
                    if (d.SelectedHandPosition == 0) {
                        d.PressedHandPosition = 0;
                        return;
                    }
                    // With NoDragDrop the lookup only tells whether a card was hit; the card acted
                    // on is the one pressed.
                    d.SelectedHandPosition = d.PressedHandPosition;
                }
            } else if (!GapOpen()) {
                GetPlayerSelect(4, mode, FloatX(), FloatY());
            }
            // Nothing was hit: a right click gives up, a point inside the row sends the card back,
            // and a point at or left of the row's start moves the pressed card to the front.
            if (d.SelectedHandPosition == 0) {
                if (mode == 2) {
                    d.PressedHandPosition = 0;
                    return;
                }
                if (x > d.PlayerHandLeft) {
                    cards::ReturnFloatCardToPlayer();
                    d.PressedHandPosition = 0;
                    return;
                }
                if (d.PressedHandPosition != 0) {
                    // Dropped left of the row: the card goes to the front.
                    const bool gap = GapOpen();
                    if (!gap)
                        cards::MoveFloatCard(1, false, SlotWindowX(0), rowTop);
                    // The card itself is remembered because the shift renumbers the positions;
                    // PlayerSeq then finds where it went. The shift's second argument is the
                    // position the card goes behind, so 0 means the front and HandCount[1] the
                    // end.
                    const qint16 card = d.PlayerHand[d.PressedHandPosition];
                    cards::ShiftPlayerCards(d.PressedHandPosition, 0);
                    if (!gap) {
                        cards::ClearPlayer(false);
                        d.PressedHandPosition = 0;
                    }
                    cs.DragSlot = game::PlayerSeq(card);
                    if (gap) {
                        qint16 first = 1;
                        cards::SuperSlidePrepare(first, f.Left, f.Top + yOff);
                        cards::SuperSlideApply(1, false);
                        cards::MoveFloatCard(1, false, SlotWindowX(cs.SlideGapColumn == cs.DragSlot ? 0 : 1), rowTop);
                    } else {
                        cards::ShowPlayer(true);
                    }
                    cards::HideFloatCard();
                    return;
                }
            }
        } else if (p.NoDragDrop) {
            GetPlayerSelect(4, mode, FloatX(), FloatY());
            if (d.SelectedHandPosition == 0) {
                d.PressedHandPosition = 0;
                return;
            }
        }

        if (mode == 1) {
            if (m.HandDropArmed) {
                // Moving to the end is possible only in an unsplit hand; with a split, a drop
                // right of the row changes nothing here.
                if (x > right && d.SplitIndex[0] == game::kNoSplit && d.PressedHandPosition != 0) {
                    // Dropped right of the row: the card goes to the end.
                    cards::ShiftPlayerCards(d.PressedHandPosition, d.HandCount[1]);
                    cards::ClearPlayer(false);
                    cards::AdjustPlayerDisplay();
                    d.PressedHandPosition = 0;
                    cards::ShowPlayer(true);
                    cards::HideFloatCard();
                } else if (x <= right && d.SelectedHandPosition != d.PressedHandPosition) {
                    // Dropped on another card: the card goes right after it.
                    const bool gap = GapOpen();
                    if (!gap)
                        cards::MoveFloatCard(1, false, SlotWindowX(d.SelectedHandPosition + 1), rowTop);
                    // Empty slots are stepped over to the left, so the card lands behind a real
                    // one: with 7 and 6 empty and 5 filled, 7 becomes 5. The search stops at 1
                    // even if that slot is empty.
                    while (d.PlayerHand[d.SelectedHandPosition] == game::kEmptySlot && d.SelectedHandPosition > 1)
                        --d.SelectedHandPosition;
                    const qint16 card = d.PlayerHand[d.PressedHandPosition];
                    cards::ShiftPlayerCards(d.PressedHandPosition, d.SelectedHandPosition);
                    if (!gap)
                        cards::ClearPlayer(false);
                    cs.DragSlot = game::PlayerSeq(card);
                    d.PressedHandPosition = 0;
                    if (gap) {
                        qint16 next = qint16(d.SelectedHandPosition + 1);
                        cards::SuperSlidePrepare(next, f.Left, f.Top + yOff);
                        cards::SuperSlideApply(1, false);
                        cards::MoveFloatCard(1, false, SlotWindowX(d.SelectedHandPosition + 1), rowTop);
                    }
                    cards::ShowPlayer(true);
                    cards::HideFloatCard();
                }
            } else if (d.SelectedHandPosition != 0 && cs.CardsShownOnTable) {
                game::PlayerHilite(d.SelectedHandPosition);
            }
        } else if (strategy::Auto.AutoPlayActive || mode == 3 || !p.ConfirmPlay) {
            if (d.SelectedHandPosition != 0) {
                // Playing drops any position armed by an earlier click, so it cannot match a
                // different card that later takes the same place.
                m.ArmedPlayPosition = 0;
                game::PlayerDiscard();
            }
        } else if (d.SelectedHandPosition != 0 && m.ArmedPlayPosition == d.SelectedHandPosition) {
            shell::ErrorMessage(18);
            m.ArmedPlayPosition = 0;
        } else {
            m.ArmedPlayPosition = d.SelectedHandPosition;
        }

        // A card still floating over an open gap was neither moved nor played. It is looked up
        // where it floats, freed from the neighbours if the gap has wandered from its column, and
        // sent back.
        if (FloatShown() && GapOpen()) {
            GetPlayerSelect(4, mode, FloatX(), FloatY());
            if (d.SelectedHandPosition == d.PressedHandPosition && d.PressedHandPosition != cs.SlideGapColumn)
                ExtricatePlayerSlideCard();
            cards::ReturnFloatCardToPlayer();
        }
    }, mode, x, y);
}

// Brings a floating card back towards its own column s when the gap g stands elsewhere, so it does
// not slide through its neighbours. MouseOnPlayer calls it just before ReturnFloatCardToPlayer,
// with the selection already looked up.
void ExtricatePlayerSlideCard()
{
    shell::Trap("Mouseact:ExtricatePlayerSlideCard", [] {
        auto& d = game::Deal;
        auto& cs = cards::Services;
        const auto& pa = table::Services.PlayerArea;
        const auto& f = table::FloatCardArea();
        const qint16 s = d.SelectedHandPosition;
        const qint16 g = cs.SlideGapColumn;
        // With s = 5 and k = 2, a gap at 3 goes on, since 4 is less than 7, while a gap at 6 or
        // beyond returns, as does a gap already at 5.
        const qint16 k = d.CardSlicesShown;
        if (!(g + 1 < s + k && s >= 1 && s != g))
            return;
        double yOff = 0;
        if (cs.HandStaggered && !prefs::Prefs.NoSuperSlide && d.PlayerHand[s] != game::kEmptySlot)
            yOff = cs.StaggerOffsets[game::Suitof(d.PlayerHand[s]) - 1];
        qint16 slot = s;
        cards::SuperSlidePrepare(slot, f.Left, f.Top + yOff);
        // A gap too far left is pulled up to k columns before the card: with s = 5 and k = 2, a
        // gap at 1 becomes 3.
        if (g < s - k)
            cs.SlideGapColumn = qint16(s - k);
        cards::SuperSlideApply(1, false);
        // The card drops half-way from where it floats to the row.
        const int h = Whole(pa.Top - f.Top + yOff);
        // A card floating at 300 over a row at 340, without stagger, has h = 40 and stops at 320;
        // ReturnFloatCardToPlayer covers the rest.
        cards::MoveFloatCard(1, false, pa.Left + d.PlayerHandLeft + (cs.SlideGapColumn - k) * Spacing(), f.Top + h / 2);
        // The gap is set to the card's own column last, because the move above still needs the old
        // one and the return that follows starts from the new one.
        cs.SlideGapColumn = s;
    });
}

// Runs after each drag step, because the card can pass over any of these areas and what it
// uncovers has to be redrawn while the button is still down.
void AfterDragRefresh()
{
    shell::Trap("Mouseact:AfterDragRefresh", [] {
        auto& t = table::Services;
        table::Refresh(table::FloatCardArea());
        table::Refresh(t.Table);
        table::RefreshMain();
        table::Refresh(t.PlayerArea);
        table::Refresh(t.DeckBox);
        table::Refresh(t.DiscardArea);
        table::Refresh(t.OpponentArea);
        table::Refresh(t.Scoresheet);
        table::Refresh(t.Rules);
    });
}

void TableMouseUp(double x, double y)
{
    shell::Trap("Mouseact:TableMouseUp", [=] {
        if (!cards::Services.CardsShownOnTable)
            return;
        // With a hand card selected, the release exchanges it at this point; without one it closes
        // the view. The point is already in the table's own pixels, unlike the one PlayerMouseUp
        // has to convert.
        if (game::Deal.SelectedHandPosition != 0)
            cards::SelectedCardOnTable(x, y);
        else
            cards::ShowCardsOnTable(false, 1);
    }, x, y);
}

} // namespace window
