#pragma once
// Calls from the table display into the toolbar, the status bar's geometry and the splash
// window, whose owners set them when they land. One left empty does nothing (an offset reads 0).
#include <QtGlobal>
#include <functional>

class QWidget;

namespace table {

struct NeighbourCalls {
    std::function<qint32()> ToolBarLeftOffset;   // width of a toolbar docked at the left, shown
    std::function<void()> CheckToolBarDisplay;   // restores the toolbar's saved button layout
    std::function<QWidget*()> Toolbar;           // the toolbar, to keep it above the float card
    std::function<void()> SetButtonPositions;    // the status bar's buttons for its height
    std::function<void()> CloseSplash;           // closes the splash and clears SplashShowing
    std::function<void()> SetSlices;             // refits the hands' slices
    std::function<bool()> BriefOverviewShown;    // the tutorial's overview was shown (unset: yes)
    std::function<bool()> FileSelectorShowing;   // the file selector window is on screen
};

extern NeighbourCalls Neighbours;

} // namespace table
