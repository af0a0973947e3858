#pragma once
// Placing the table areas for the card size and the window size, the card-size classes and
// rescaling, the master font, and the screen and window sizes.
#include "table/fonts.h"
#include "table/services.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace table {

// ---- Table layout.
void AdjustTableLayout();
void PositionScoresheet();
void PositionOpponentArea();
void ShowLabels(bool visible);

// ---- Card size.
void AutoSizeCards();
qint16 CardSizeCode(int width);
void CheckCardBounds(int newClass, int oldClass);
// Empty when a fault came before the test.
std::optional<bool> CanShrinkNames(double size);
void CheckTesselCards(const QString& designName);

// ---- Master font (the font queries and the font list are in table/fonts.h).
QString PreferredMasterFont(const QString& candidate);
void SetMasterFont();

// ---- Screen metrics and window sizes.
void SetTaskBarAdjust();
qint32 RealScreenWidth();   // twips, less a task bar at the side
qint32 RealScreenHeight();  // twips, less a task bar at the top or bottom
double ScreenHeightScale(); // SetScreenRes's result: the height scale for a 640 x 480 window
void CheckWindowBounds(int width, int height);
void CheckResizeOK();
void CheckWindowSizeSetting();
void ResizeWindow(int windowState);
// Lays the window out for the size and state it has now when a notice of the window system's came
// while the window was busy and the table is not laid out for that size; otherwise nothing. The
// end of every resize handling and the end of the start call it.
void CatchUpResize();
void WindowPosition(int mode);

// ---- Borders.
void Effect3D(Area& box, bool sunken, bool clearFirst);

} // namespace table
