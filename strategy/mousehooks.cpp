/*
 * Routes made-up presses on the deck and on the person's hand to the handlers held in
 * TableMouse(), or to defaults that drive the game flow directly. The choice is made afresh at
 * each call, so a handler can be installed or emptied at any time. The defaults communicate
 * through game::Deal: a deck release ends in DeckToPlayer, and action 3 on the hand ends in
 * PlayerDiscard.
 */
#include "strategy/mousehooks.h"

#include "cards/services.h"
#include "game/flow.h"
#include "game/standins.h"
#include "game/state.h"
#include "prefs/state.h"
#include "strategy/state.h"

namespace strategy {

namespace {

// The least of the table's mouse handling that a made-up press needs: the same entry points
// of the game flow that a press on the table reaches.
void DefaultDeckMouseDown(int, int, double, double)
{
    auto& D = game::Deal;
    if (cards::Services.CardsShownOnTable || D.Phase == 2)
        return;
    if (D.MeldSelectCount > 0) {
        game::ErrorMessage(11);
        return;
    }
    D.SelectedHandPosition = 0;
}

void DefaultDeckMouseUp(int button, int, double x, double y)
{
    auto& D = game::Deal;
    if (D.Phase == 2 || D.PlayStatus != 2)
        return;
    D.MustWait = -1;
    // Goes through the public function, so an installed MouseOnDeck is used even when the release
    // itself is handled by default. Under automatic play MustWait is still set on return.
    MouseOnDeck(button, x, y);
    if (!Auto.AutoPlayActive)
        game::ClearMustWait();
}

void DefaultMouseOnDeck(int, double, double)
{
    auto& D = game::Deal;
    if (cards::Services.CardsShownOnTable)
        return;
    game::ErrorMessage(0);
    if (D.DealPending)
        return;
    if (D.PlayStatus == 3) {
        game::ErrorMessage(2);
        return;
    }
    if (D.MeldSelectCount > 0) {
        game::ErrorMessage(11);
        return;
    }
    // A position past the pack size means there is no card left to take.
    if (D.StockPosition > D.PackSize) {
        game::ErrorMessage(3);
        return;
    }
    if (!D.NewCardMark)
        D.NewCardSlot = 0;
    game::DeckToPlayer();
    D.NewCardMark = 0;
    // PlayStatus is read after the card has been taken, so it is the state DeckToPlayer leaves
    // that decides on the mark.
    if (D.PlayStatus != 1 && !prefs::Prefs.NoTakeHilite && !Auto.AutoPlayRequested)
        D.NewCardMark = -1;
}

void DefaultMouseOnPlayer(int action, double, double)
{
    auto& D = game::Deal;
    if (action != 3)
        return;
    // PlayerDiscard takes no argument, so the slot must be handed over first. Clearing the pressed
    // slot afterwards keeps it from serving a second time.
    D.SelectedHandPosition = D.PressedHandPosition;
    game::PlayerDiscard();
    D.PressedHandPosition = 0;
}

} // namespace

TableMouseOperations& TableMouse()
{
    // One set lives for the whole run, created on first use; returning a reference lets callers
    // install handlers by assigning to its members.
    static TableMouseOperations operations;
    return operations;
}

void DeckMouseDown(int button, int shift, double x, double y)
{
    if (TableMouse().DeckMouseDown)
        TableMouse().DeckMouseDown(button, shift, x, y);
    else
        DefaultDeckMouseDown(button, shift, x, y);
}

void DeckMouseUp(int button, int shift, double x, double y)
{
    if (TableMouse().DeckMouseUp)
        TableMouse().DeckMouseUp(button, shift, x, y);
    else
        DefaultDeckMouseUp(button, shift, x, y);
}

void MouseOnPlayer(int action, double x, double y)
{
    if (TableMouse().MouseOnPlayer)
        TableMouse().MouseOnPlayer(action, x, y);
    else
        DefaultMouseOnPlayer(action, x, y);
}

void MouseOnDeck(int button, double x, double y)
{
    if (TableMouse().MouseOnDeck)
        TableMouse().MouseOnDeck(button, x, y);
    else
        DefaultMouseOnDeck(button, x, y);
}

} // namespace strategy
