#include "cards/showntable.h"

#include "cards/services.h"
#include "cards/state.h"
#include "shell/error.h"
#include "table/services.h"

namespace cards {

// The laid-out pack comes with the hand-doctoring tools of the menus. Until they draw it nothing
// sets CardsShownOnTable, so no card of a layout lies under any point; leaving the layout is
// what the mouse relies on: the flag goes and the table is drawn again as play has it.

void ShowCardsOnTable(bool show, int first)
{
    shell::Trap("Animate:ShowCardsOnTable", [=] {
        if (show)
            return;
        Services.CardsShownOnTable = 0;
        table::RedrawDisplay();
    }, show, first);
}

void SelectedCardOnTable(double x, double y)
{
    shell::Trap("Animate:SelectedCardOnTable", [=] {
        // No layout is drawn, so no card of it lies under the point: nothing to exchange.
    }, x, y);
}

} // namespace cards
