#include "window/mouseact.h"

#include "cards/hands.h"
#include "cards/state.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/warning.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/state.h"

#include <cmath>

namespace window {

namespace {

// The pointer moves to the table wait while automatic play runs or a window that places the
// pointer itself is up, and for the stock and the hand also while AutoMouse is off.
bool MayMoveToTable()
{
    return prefs::Prefs.AutoMouse && !strategy::Auto.AutoPlayActive && !Main.ModalWindowUp;
}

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
        const qint16 offset = qint16((slot - 1) * qint16(std::nearbyint(spacing)));
        const double x = std::nearbyint(a.Left + d.PlayerHandLeft + offset + spacing / 2);
        double y = std::nearbyint(a.Top + a.Height / 2);
        const auto& cs = cards::Services;
        if (cs.HandStaggered && slot > 0 && d.PlayerHand[slot] != game::kEmptySlot) {
            const int suit = game::Suitof(d.PlayerHand[slot]);
            if (suit < 1 || suit > 4)
                CV_RAISE(shell::kErrSubscript, "Subscript out of range");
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
        const qint16 width = qint16(6 * t.ButtonSize + 10);
        PointerTo(t.StatusBar.Left + t.ButtonsLeft + width / 2.0, t.StatusBar.Top + t.ButtonSize / 2.0);
    });
}

void CheckMousePosition()
{
    shell::Trap("Mouseact:CheckMousePosition", [] {
        auto& d = game::Deal;
        const auto& t = table::Services;
        if (online::Link.GameLink.OpponentMoveWait)
            return;
        if (t.WaitingForStart) {
            AutoMouseToStart();
            return;
        }
        if (!prefs::Prefs.AutoDialog)
            return;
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
            d.PlayerFocusSlot = qint16(game::FirstPlayerLiveCard() - 1);
            AutoMouseToPlayer();
        }
    });
}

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
        a.MousePointerRefresh = -1;
        shell::SetMousePointer(96);
        a.MousePointerRefresh = 0;
        shell::SetMousePointer(96);
    }, inhibit);
}

// ---- The stock's and the hand's mouse operations as the game flow needs them: the press and
// release on the stock, the take, and the play of the pressed card.

void DeckMouseDown(int button, int shift, double x, double y)
{
    shell::Trap("Mouseact:DeckMouseDown", [] {
        auto& D = game::Deal;
        if (cards::Services.CardsShownOnTable || D.Phase == 2)
            return;
        if (D.MeldSelectCount > 0) {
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
        if (D.Phase == 2 || D.PlayStatus != 2)
            return;
        D.MustWait = -1;
        MouseOnDeck(button, x, y);
        if (!strategy::Auto.AutoPlayActive)
            game::ClearMustWait();
    }, button, shift, x, y);
}

void MouseOnDeck(int button, double x, double y)
{
    shell::Trap("Mouseact:MouseOnDeck", [] {
        auto& D = game::Deal;
        if (cards::Services.CardsShownOnTable)
            return;
        shell::ErrorMessage(0);
        if (D.DealPending)
            return;
        if (D.PlayStatus == 3) {
            shell::ErrorMessage(2);
            return;
        }
        if (D.MeldSelectCount > 0) {
            shell::ErrorMessage(11);
            return;
        }
        if (D.StockPosition > D.PackSize) {
            shell::ErrorMessage(3);
            return;
        }
        if (!D.NewCardMark)
            D.NewCardSlot = 0;
        game::DeckToPlayer();
        D.NewCardMark = 0;
        if (D.PlayStatus != 1 && !prefs::Prefs.NoTakeHilite && !strategy::Auto.AutoPlayRequested)
            D.NewCardMark = -1;
    }, button, x, y);
}

void MouseOnPlayer(int action, double x, double y)
{
    shell::Trap("Mouseact:MouseOnPlayer", [=] {
        auto& D = game::Deal;
        if (action != 3)
            return;
        D.SelectedHandPosition = D.PressedHandPosition;
        game::PlayerDiscard();
        D.PressedHandPosition = 0;
    }, action, x, y);
}


} // namespace window
