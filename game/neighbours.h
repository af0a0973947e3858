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
    // Automatic play and the tutorial.
    std::function<void()> DisableMenus;                    // the menus and the toolbar off for the spell
    std::function<void()> EnableHelpMenu;                  // AutoStep leaves the Help menu usable
    std::function<void()> ClickmenuDeal;                   // the tutorial's fresh game
    std::function<void()> TryTutorialUnderbar;             // makes room for the tutorial panel and opens it
    std::function<void(bool visible)> ShowUnderbarArea;    // the panel's labels, buttons and line
    std::function<void()> ShowTutorialLabels;              // the panel shows strategy::Auto.TutorialLabel
    std::function<void(bool enabled)> EnableTutorialButtons;
    std::function<void()> CloseTutorialPanel;              // the panel down, the window and preferences back
};

extern NeighbourCalls Neighbours;

} // namespace game
