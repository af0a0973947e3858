#pragma once
// The mouse pointer: its shape over a window and its place on the screen (the user32 stand-in).
#include <QPoint>

class QWidget;

namespace platform {

enum class PointerShape { Normal, Wait, Busy };

// Shows the shape over the widget and its children; a null widget changes nothing.
void ShowPointer(QWidget* over, PointerShape shape);
// Moves the screen pointer to a point of the widget (its own pixels); a null widget changes nothing.
void MovePointer(QWidget* of, QPoint point);

} // namespace platform
