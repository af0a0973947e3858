#pragma once
// The table display's door upward: the toolbar, the menus, the splash window, the tutorial, the
// file selector, and the game flow's rules panel, start button and turn backups live above the
// display. Start-up fills the entries whose owners exist; one left empty
// is skipped (an offset reads 0).
#include <QtGlobal>
#include <functional>

class QWidget;

namespace table {

struct NeighbourCalls {
    std::function<qint32()> ToolBarTopOffset;    // height of a toolbar docked at the top, shown
    std::function<qint32()> ToolBarLeftOffset;   // width of a toolbar docked at the left, shown
    std::function<void()> CheckToolBarDisplay;   // restores the toolbar's saved button layout
    std::function<QWidget*()> Toolbar;           // the toolbar, to keep it above the float card
    std::function<void(bool speak)> ShowStartButton; // the flow waits for the start button
    std::function<bool()> SavingTurns;           // the flow writes turn backups (unset: no)
    std::function<void()> CloseSplash;           // closes the splash and clears SplashShowing
    std::function<void()> ShowRules;             // the game flow draws the rules panel in force
    std::function<bool()> BriefOverviewShown;    // the tutorial's overview was shown (unset: yes)
    std::function<bool()> FileSelectorShowing;   // the file selector window is on screen
    std::function<void()> DisableMenus;          // the menu bar greyed while the window is inert
    std::function<void()> EnableMenus;           // and usable again
    std::function<void()> StartHostWaitingTimer; // the waiting host's watchdog, which blinks the online button
};

extern NeighbourCalls Neighbours;

} // namespace table
