#pragma once
// Calls from the card-sheet build into the preference store, the table display, the shell and
// the hand layout. Their owners (or the start-up) set them; one left empty is skipped, except
// the design check, which then tests the layout files itself.
#include <QString>
#include <functional>

namespace cards {

struct NeighbourCalls {
    std::function<void()> CloseSplash;                       // closes the splash, clears SplashShowing
    std::function<void(int)> CheckmenuCards;                 // size code 1 to 4
    std::function<void()> SetCardLimits;
    std::function<void()> SaveCardSize;
    std::function<void()> ColorButtons;
    std::function<void(int)> ClearDisplay;
    std::function<void(const QString&)> CheckTesselCards;    // sets DesignHasAllSizes
    std::function<void()> SetSlices;                         // refits hand slices; TrickSpreadStep is 0 then
    std::function<void(int, int)> CheckCardBounds;          // new and old size class (CardSizeCode)
    std::function<void()> DisableMenus;                      // the all-cards view keeps the menus off
    std::function<void()> EnableMenus;
};

extern NeighbourCalls Neighbours;

// What the design check does when no table display is there to do it: DesignHasAllSizes
// becomes true when the design's layout files for sizes 1, 3 and 4 exist.
void CheckTesselCardsHere(const QString& designName);

// The table display's size class of a card width: 1 below 90, 2 at 90, 3 above.
int CardSizeCode(int width);

} // namespace cards
