#pragma once
// The game flow's door upward: the menus and toolbar, and the program's own ending and tip
// window, which live above the flow. Start-up fills the entries whose owners exist; an empty
// entry is skipped, so the flow runs the same with no window at all.
#include <functional>

namespace game {

struct NeighbourCalls {
    std::function<void(bool enabled)> StartMenusEnabled;   // the commands that need a deal under way
    std::function<void()> EnableMenus;                     // the top-level menus and the toolbar again
    std::function<void()> CheckGameMenu;                   // the game menu's new-game and replay items
    std::function<void(bool enabled)> EnableDoctorHandMenu;
    std::function<void(bool enabled)> EnableSwapCardsMenu;
    std::function<void()> ClickmenuQuit;                   // the Exit command
    std::function<void(int mode)> EndSession;              // the person's road out; may set EndingRequested
    std::function<void()> DisplayTip;                      // the tip of the day
    std::function<bool()> ConfigVisible;                   // the Preferences window is on screen
    std::function<void()> SetPlayerMenu;                   // the Player menu names the current player
    std::function<void()> LoadToolBar;                     // the player's toolbar
    std::function<void()> RecoverBar;                      // the toolbar's saved arrangement
    std::function<void()> CloseSplash;                     // closes the splash and clears SplashShowing
};

extern NeighbourCalls Neighbours;

} // namespace game
