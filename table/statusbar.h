#pragma once
// The status bar along the bottom of the main window: a picture painted item by item (buttons
// cut from the button bitmap, text panels, counters and the wide centre button), laid out from
// the bar's height and the window's width, with the hover highlight and tip of its buttons.
// The flow's part of it (items, start button, undo button) is declared in table/services.h.
#include "table/services.h"

#include <QFont>
#include <QRgb>
#include <QString>

class QWidget;

namespace platform {
class PictureBox;
}

namespace table {

// Makes the bar on the main window's client area, registers it as picStatusBar, and loads the
// button bitmap. The main window calls it once as it builds its areas.
platform::PictureBox* CreateStatusBar(QWidget* parent);

// The button bitmap from the program folder's "Cards/allbutts.wmf".
void LoadButtons();
// Recolours the background of the bitmap's group in use to the bar's colour.
void ColorButtons();

// The geometry of the bar for its height and the window's width.
void SetButtonPositions();

// One raised or sunken box with a caption fitted into it.
void ShowPressLabel(int style, double left, double right, double top, double bottom, QRgb colour, int fill,
                    const QString& caption);

// A caption as the bar shows it in a box `room` pixels wide: cut at its end and followed by
// "...", or with keepEnd cut at its front and preceded by "...". shift is the width dropped at
// the front beyond that of the dots.
struct FittedCaption {
    QString Text;
    double Shift = 0;
};
FittedCaption FitCaption(const QString& caption, double room, bool keepEnd);

// The goal counter's caption: the points the game is played to, or the three deals to win.
QString GoalCaption();

// The font the bar draws its text in now (its face and size, bold while StatusBarBold is set).
QFont StatusBarFont();
// A text's width in that font, as drawn on the bar.
double StatusBarTextWidth(const QString& text);

void RedrawCounters();
void HidePicTip();
void ButtonHilite(int interval, int item);
void ShowButtonDesc();
// The tip text of the highlighted button, empty for none.
QString ButtonDescText();

// The item under a point of the bar (bar pixels): a button 1 to 6, the message panel 10 (11
// while a warning shows), the left end 13, the goal counter 14, the wide centre button 998 (deal
// or cut) or 999 (stop automatic play), or 0 for nothing that reacts.
int WhereMouseOnStatus(double x, double y);

} // namespace table
