#pragma once
// The scores' door upward: the menus' game items and Player menu, the person's road out of the
// program, the splash window and the player window, which live above the scoreboard. Start-up
// fills the entries whose owners exist.
#include <functional>

namespace scores {

struct NeighbourCalls {
    std::function<void()> CheckGameMenu;      // the game menu's items follow the game count
    std::function<void(int mode)> EndSession; // 999: the forced end without questions
    std::function<void()> CloseSplash;        // closes the splash and clears SplashShowing
    std::function<void()> SetPlayerMenu;      // the Player menu lists the other players
    std::function<void()> ShowSwitchForm;     // the player window, laid out for SwitchFormMode, modal
};

extern NeighbourCalls Neighbours;

} // namespace scores
