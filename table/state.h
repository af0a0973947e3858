#pragma once
// Program-wide values of the table display.
#include "platform/picture.h"

#include <QIcon>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace table {

// A picture area of the main window, in pixels.
struct Area {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    qint16 Visible = 0;
    qint16 Enabled = -1;
};

struct TableServicesState {
    qint16 WaitingForStart = 0;
    qint16 StartPointerMoved = 0;  // the start button has moved the pointer and spoken; 0 again for a new player
    qint16 CanUndo = 0;
    // Element 0 the button set on show (0 play, 1 automatic play running, 2 paused); 1 to 6 -1
    // while that button is live.
    qint16 ButtonStates[7] = {};
    qint16 AutoPlayButtonsShown = 0;
    qint16 HiliteButton = 0;      // the status-bar button highlighted under the pointer, 0 none
    qint16 DealButtonShown = 0;   // the raised Deal button is the last thing drawn in the row
    qint16 RedrawingAllButtons = 0;
    qint16 StatusBarBold = 0;     // the bar's text is drawn bold
    qint16 StatusBarUnderline = 0; // underlined: spoken words that wait for "OK"

    // ---- The status bar's geometry, pixels of the bar, worked out by SetButtonPositions.
    qint16 ButtonSize = 22;
    qint16 ButtonsLeft = 0;
    qint16 ButtonsRight = 0;
    qint16 StockCounterLeft = 3;
    qint16 StockCounterWidth = 0;
    qint16 StockCounterRight = 0;
    qint16 CounterPanelWidth = 0;
    qint16 PanelThird = 0;
    qint16 MiddlePanelLeft = 0;
    qint16 CounterPanelLeft = 0;
    qint16 ButtonGroups = 0;      // text panels right of the buttons; 0 until the bar is made
    qint16 ButtonCount = 4;       // buttons in the row, and the number of the last one
    qint16 StatusButtonCount = 5; // the number of the online button

    // The table areas, laid out for 72-pixel cards in a 640 x 480 window until the layout
    // of the table display places them.
    Area Table{88, 104, 460, 180, 0, -1};
    Area PlayerArea{1, 284, 630, 96, 0, -1};
    Area OpponentArea{94, 1, 448, 96, 0, -1};
    Area DiscardArea{90, 104, 264, 180, 0, -1};
    Area DeckBox{8, 106, 72, 96, 0, -1};
    Area StatusBar{0, 400, 640, 44, 0, -1};
    Area Scoresheet{552, 104, 84, 180, 0, -1};
    Area Rules{552, 290, 84, 60, 0, -1};

    QString RulesHeading;          // the rules panel as last drawn
    QStringList RulesLines;
};

// The window-size values of the table display.
struct WindowSizeState {
    qint16 WindowSize640 = 0;
    qint16 WindowSize800 = 0;
    qint16 WindowSize1024 = 0;
    qint16 WindowSize1280 = 0;
    qint16 WindowSizeCustomActive = 0;
    qint16 WindowSizeCustom = 0;
    qint16 WindowSizeHeight = 0;   // 480, 600, 768, 1024, the custom height, or -1 maximised
    QString CustomSizeCaption = "Custom Size";
    qint32 MainWindowLeft = 0;     // twips
    qint16 DrawingSuspended = 0;
    qint16 ResizeInProgress = 0;   // the resize handler's re-entry guard; also called ResizeGuard and WindowResizeBusy
    qint16 RealScreenWidthPx = 0;  // 0 until measured
    // A notice of the window system's that came while the window was busy with a change of its
    // own, and the outer size (twips) the table was last laid out for: the notice is caught up
    // with once the window is free, if the window's size is not the one laid out.
    qint16 ResizeNoticeMissed = 0;
    qint32 LaidOutWidth = 0;
    qint32 LaidOutHeight = 0;
};

// Whether a build has finished, and the width of the last build that refitted the table.
struct SheetLoadState {
    qint16 CardSheetBuilt = 0;
    qint16 LastSheetCardWidth = 0;
};

// The main window's non-client parts, in pixels. The window manager draws the caption and frame
// outside the window's geometry; they are its frame as it reports it (TakeWindowFrame), 0 with no
// manager. The menu line is the menu bar's height (0 while the window has no menu). Tests set
// other values to check the layout formulas.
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
    qint16 StatusBarBusy = 0;          // a batch of status-bar items is being drawn: one refresh at its end

    // ---- A custom picture fitted to card size: its pan range and drag scale.
    qint16 CustomBackSlackX = 0;
    qint16 CustomBackSlackY = 0;
    qint16 CustomBackDragScale = 1;

    // ---- The status bar's button pictures (310 x 297, three groups of icon sizes).
    platform::Picture Buttons;

    // ---- Backgrounds.
    qint16 MainEffectLoaded = 0;
    qint16 MatEffectLoaded = 0;
    platform::Picture picBackground;
    platform::Picture picTableCloth;

    WindowSizeState Sizes;
    SheetLoadState SheetLoad;
};

// The main window shown in grey and made inert while a sibling program starts, and the search for
// that program's window.
struct GreyOutState {
    qint16 WindowGreyed = 0;
    // Each control's own enabled state (a timer's: running) as the grey-out found it, put back on
    // restore. Kept beside the controls, not on them; a control deleted meanwhile leaves a null
    // entry that the restore passes over.
    QList<QPair<QPointer<QObject>, bool>> SavedEnabled;
    QIcon SavedIcon;             // the window's own icon while a grey one stands in
    QString WindowSearchText;    // the title fragment searched for; emptied once a window is found
    qint32 FoundWindowHandle = 0;
};

// The table display's one program-wide instance; Display, Services and GreyOut name its parts.
struct TableState {
    DisplayState Display;
    TableServicesState Services;
    GreyOutState GreyOut;
};

extern TableState Table;
inline DisplayState& Display = Table.Display;
inline TableServicesState& Services = Table.Services;
inline GreyOutState& GreyOut = Table.GreyOut;

} // namespace table
