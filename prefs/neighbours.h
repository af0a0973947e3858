#pragma once
// The preference store's door upward: the menus, the Preferences window and the splash live
// above it. Start-up fills the entries whose owners exist; an empty entry is skipped.
#include <QString>
#include <functional>

namespace prefs {

struct NeighbourCalls {
    std::function<void()> CheckGameMenu;       // the game menu's items after the rules changed
    std::function<void()> SetConfigSelector;   // loads the Preferences window's controls, unseen
    std::function<void()> CloseSplash;         // closes the splash window and clears SplashShowing
    std::function<void()> ShowSplash;          // shows the splash window, loading it when needed
    std::function<void(const QString&)> SetSplashStatus; // the splash's progress line
    std::function<void()> SaveFailed;          // the store could not be written: the person is told
};

extern NeighbourCalls Neighbours;

} // namespace prefs
