#pragma once
// The main window's picture areas and its outer rectangle as the table display measures them.
// Each area's place and visibility live in its model (table::Area); the picture box on the
// window follows the model whenever the area is drawn into, refreshed or synchronised, so
// code that moves an area by its model (the deal, the cut) is shown at the next drawing.
#include "platform/picturebox.h"
#include "table/services.h"

#include <QtGlobal>

class QMainWindow;
class QWidget;

namespace table {

// ---- System metrics (pixels), by the platform's index numbers.
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
int GetSystemMetrics(int index);

// ---- The main window's outer rectangle (caption, menu and frame included) in twips, and its
// state: 0 normal, 1 minimised, 2 maximised.
qint32 MainLeftTwips();
qint32 MainTopTwips();
qint32 MainWidthTwips();
qint32 MainHeightTwips();
double MainWidthPx();    // outer width / TwipsPerPixelX, fraction kept
double MainHeightPx();
void MoveMain(qint32 left, qint32 top, qint32 width, qint32 height);
// The window manager's frame around the main window becomes its caption and sizing frame, so
// that the window's outer rectangle is the frame's, as the manager draws it. Where nothing is
// known of a manager (the windowless platform) the metrics stay as they are.
void TakeWindowFrame();
int MainWindowState();
void SetMainWindowState(int state);
bool MainVisible();
void ShowMain();
void RefreshMain();

// The extra height of a menu bar that wrapped onto more rows; 0 for one row.
double MenuBarOffset();
// The toolbar's share of the client area, pixels.
qint32 ToolBarTopOffset();
qint32 ToolBarLeftOffset();

// ---- The main window registers itself (and its client area) as it is made, and null as it goes.
void RegisterMainWindow(QMainWindow* window, platform::PictureBox* client);
// The registered main window, loaded or not; null when there is none.
QMainWindow* MainWidget();
// Places a window centred over the main window and `below` pixels lower, or centred on the
// screen while the main window is not shown.
void PlaceOverMain(QWidget& window, int below);
// The screen pointer to a point of the client area (pixels); nothing without a window.
void MovePointerTo(double x, double y);

// ---- Areas.
// The window's picture box for an area; null while no main window is loaded.
platform::PictureBox* BoxOf(const Area& area);
// The main window's own surface (its client area); null without a window.
platform::PictureBox* MainSurface();
// Registers the picture box that shows an area (the main window does this as it builds them).
void RegisterArea(Area& area, platform::PictureBox* box);
void UnregisterAreas();

// Whether areas are drawn at all: the main window is loaded.
bool Drawing();

// The area's picture at the model's size, for drawing (only while Drawing()).
platform::Picture& Pic(Area& area);
// The picture box follows the model: rounded place and size, visibility.
void Place(Area& area);
void SyncAreas();
void Refresh(Area& area);
void SetVisible(Area& area, bool visible);
void Move(Area& area, double left, double top, double width, double height);

// Every area whose picture the corner colours and redraws consider, by name.
Area& FloatCardArea();

} // namespace table
