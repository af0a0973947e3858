#pragma once
// The mouse pointer: its shape for the whole program or over one window, pointer pictures with
// their hot spots, and the pointer's place on the screen (the user32 stand-in).
#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace platform {

// The shapes the game sets and saves, by their stored values: 0 the window's own (the arrow),
// 4 icon, 9 west-east sizing arrows, 11 hourglass, 12 no-drop, 13 arrow with hourglass, 99 the
// custom picture given with it.
inline constexpr int kShapeDefault = 0;
inline constexpr int kShapeIcon = 4;
inline constexpr int kShapeSizeWE = 9;
inline constexpr int kShapeHourglass = 11;
inline constexpr int kShapeNoDrop = 12;
inline constexpr int kShapeArrowHourglass = 13;
inline constexpr int kShapeCustom = 99;

// Reads a pointer picture with the hot spot kept in its text ("HotX", "HotY"); false, with the
// picture left as it was, when the file cannot be read.
bool LoadPointerPicture(const QString& path, QCursor& picture);

// The application-wide pointer, shown over every window of the program while it is not 0.
void SetProgramPointer(int shape, const QCursor& picture);
int ProgramPointerShape();
// The cursor shown application-wide; the arrow when the shape is 0.
QCursor ProgramPointer();

// One window's own pointer, shown over it while the application-wide one is 0; a null widget
// changes nothing.
void SetWindowPointer(QWidget* over, int shape, const QCursor& picture);

// Where the pointer is on the screen, the window's outer rectangle (frame included, right and
// bottom as x + width and y + height), and the width and height of a window's sizing frame.
QPoint PointerPosition();
QRect WindowRectangle(const QWidget* w);
int SizingFrameWidth();
int SizingFrameHeight();

// Moves the screen pointer to a point of the widget (its own pixels); a null widget changes nothing.
void MovePointer(QWidget* of, QPoint point);

} // namespace platform
