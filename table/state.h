#pragma once
// Program-wide values of the table display.
#include "platform/picturebox.h"
#include "table/services.h"

#include <QString>
#include <QtGlobal>

namespace table {

// The main window's non-client parts, in pixels. The window manager draws the real caption and
// frame outside the window's geometry, so they count 0 here; the menu line is the menu bar's
// height (0 while the window has no menu). Tests set other values to check the layout formulas.
struct SystemMetrics {
    int CaptionHeight = 0;   // SM_CYCAPTION
    int MenuHeight = -1;     // SM_CYMENU; -1 = the main window's menu bar
    int FrameWidth = 0;      // SM_CXFRAME
    int FrameHeight = 0;     // SM_CYFRAME
};

// The screen, in pixels; all 0 = ask the toolkit for the primary screen.
struct ScreenSize {
    int Width = 0;
    int Height = 0;
    int AvailableWidth = 0;   // less a task bar at the left or right
    int AvailableHeight = 0;  // less a task bar at the top or bottom
};

struct DisplayState {
    // ---- Units.
    qint16 TwipsPerPixelX = 15;
    qint16 TwipsPerPixelY = 15;
    SystemMetrics Metrics;
    ScreenSize Screen;

    // ---- The main window's outer rectangle in twips, kept while no window is loaded (tests of
    // the arithmetic, and before the window exists). With a window its geometry is the truth.
    qint32 MainLeft = 0;
    qint32 MainTop = 0;
    qint32 MainWidth = 640 * 15;
    qint32 MainHeight = 480 * 15;
    qint16 MainState = 0;     // 0 normal, 1 minimised, 2 maximised (no window loaded)

    // ---- Areas that the game flow does not move (the others are in Services).
    Area Banner[2] = {Area{1, 12, 72, 37, 0, -1}, Area{567, 12, 72, 37, 0, -1}};
    Area Tip{-300, 0, 200, 20, 0, -1};
    Area FloatCard{-300, 0, 71, 96, 0, -1};   // picFloatCard

    // ---- Master font and the values that follow the card size.
    QString MasterFontName = "MS Shell Dlg";
    double MasterFontSize = 8.25;
    double StatusBarFontSize = 8.25;
    double StatusBarHeight = 0;   // before rounding; 0 until the first CheckCardBounds
    qint16 TrickOffsets[2] = {80, 16};
    qint16 ToolbarRelayoutPending = 0;  // the toolbar was shown, hidden or moved

    // ---- Screen and window sizes.
    qint32 TaskBarWidth = 0;      // twips
    qint32 TaskBarHeight = 0;     // twips
    double ScreenScale = 1;
    qint16 PresetSwitchPending = 0;
    qint16 LastResizeState = 0;
    qint32 SavedWindowRect[4] = {};  // left, width, top, height in twips

    // ---- The preferences window's size lists (working values).
    qint16 CardSizeChoice = 0;
    qint16 CardSizeInUse = 0;
    qint16 PendingScreenSize = 0;
    qint16 ScreenSizeInUse = 0;
    qint16 ScreenSizeComboLoading = 0;
    qint16 StatusBarBusy = 0;          // a batch of status-bar items is being drawn

    // ---- A custom picture fitted to card size: its pan range and drag scale.
    qint16 CustomBackSlackX = 0;
    qint16 CustomBackSlackY = 0;
    qint16 CustomBackDragScale = 1;

    // ---- Backgrounds.
    qint16 MainEffectLoaded = 0;
    qint16 MatEffectLoaded = 0;
    platform::Picture picBackground;
    platform::Picture picTableCloth;
};

extern DisplayState Display;

// Rounding used for every stored fraction: halves go to the even neighbour.
qint32 RoundEven(double v);
// The integer division "\": both operands rounded, the quotient truncated toward zero.
qint32 IntDiv(double a, double b);

} // namespace table
