#include "platform/pointer.h"

#include <QCursor>
#include <QWidget>

namespace platform {

void ShowPointer(QWidget* over, PointerShape shape)
{
    if (!over)
        return;
    switch (shape) {
    case PointerShape::Wait: over->setCursor(Qt::WaitCursor); break;
    case PointerShape::Busy: over->setCursor(Qt::BusyCursor); break;
    case PointerShape::Normal: over->unsetCursor(); break;
    }
}

void MovePointer(QWidget* of, QPoint point)
{
    if (of)
        QCursor::setPos(of->mapToGlobal(point));
}

} // namespace platform
