/*
 * Turns stored shape numbers into Qt cursors and applies them either to the whole program, through
 * Qt's override cursor, or to one widget. The override hides widget cursors while it is set. The
 * program's shape number is also kept here, apart from Qt's own state.
 */
#include "platform/pointer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace platform {

namespace {

int g_programShape = kShapeDefault;

// The desktop's frame that a window can be sized by; window managers draw it a few pixels wide.
constexpr int kSizingFrame = 4;

QCursor StandardCursor(int shape)
{
    switch (shape) {
    case kShapeSizeWE: return QCursor(Qt::SizeHorCursor);
    case kShapeHourglass: return QCursor(Qt::WaitCursor);
    case kShapeNoDrop: return QCursor(Qt::ForbiddenCursor);
    case kShapeArrowHourglass: return QCursor(Qt::BusyCursor);
    // The desktop has no icon pointer: the small square's nearest sign is the cross.
    case kShapeIcon: return QCursor(Qt::CrossCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

} // namespace

bool LoadPointerPicture(const QString& path, QCursor& picture)
{
    QImage img;
    if (!img.load(path, "PNG") || img.isNull())
        return false;
    bool okX = false;
    bool okY = false;
    const int hotX = img.text("HotX").toInt(&okX);
    const int hotY = img.text("HotY").toInt(&okY);
    // Both hot spot texts must be whole numbers; the caller's cursor is assigned only after this
    // check.
    if (!okX || !okY)
        return false;
    picture = QCursor(QPixmap::fromImage(img), hotX, hotY);
    return true;
}

void SetProgramPointer(int shape, const QCursor& picture)
{
    // Stored before the application check, so ProgramPointerShape reports it even when no cursor
    // can be shown yet.
    g_programShape = shape;
    if (!qGuiApp)
        return;
    if (shape == kShapeDefault) {
        // Overrides form a stack, and one entry left on it would still cover the widgets' own
        // cursors.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    const QCursor cursor = shape == kShapeCustom ? picture : StandardCursor(shape);
    // Replacing the top entry keeps repeated calls from growing the stack.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
}

int ProgramPointerShape()
{
    return g_programShape;
}

QCursor ProgramPointer()
{
    if (qGuiApp && QGuiApplication::overrideCursor())
        return *QGuiApplication::overrideCursor();
    return QCursor(Qt::ArrowCursor);
}

void SetWindowPointer(QWidget* over, int shape, const QCursor& picture)
{
    if (!over)
        return;
    if (shape == kShapeDefault)
        over->unsetCursor();
    else
        over->setCursor(shape == kShapeCustom ? picture : StandardCursor(shape));
}

QPoint PointerPosition()
{
    return QCursor::pos();
}

QRect WindowRectangle(const QWidget* w)
{
    // QRect::right() is one less than x + width: for x 10 and width 100 it gives 109, not 110.
    return w ? w->frameGeometry() : QRect();
}

int SizingFrameWidth()
{
    return kSizingFrame;
}

int SizingFrameHeight()
{
    return kSizingFrame;
}

void MovePointer(QWidget* of, QPoint point)
{
    if (of)
        QCursor::setPos(of->mapToGlobal(point));
}

} // namespace platform
