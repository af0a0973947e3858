#include "platform/modal.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace platform {

namespace {

// Ends the wait when the dialog is hidden by any means, as exec's own loop does.
class HideWatch : public QObject {
public:
    explicit HideWatch(QEventLoop& loop) : loop_(loop) {}
    bool hidden = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A spontaneous hide is the window system's (a minimise), not a close.
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            hidden = true;
            loop_.quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

} // namespace

int RunModal(QDialog& dialog)
{
    QPointer<QDialog> alive = &dialog;
    const bool deleteOnClose = dialog.testAttribute(Qt::WA_DeleteOnClose);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    const bool wasShowModal = dialog.testAttribute(Qt::WA_ShowModal);
    dialog.setAttribute(Qt::WA_ShowModal, true);
    dialog.setResult(0);
    QEventLoop loop;
    HideWatch watch(loop);
    dialog.installEventFilter(&watch);
    dialog.show();
    if (alive && !watch.hidden && dialog.isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!alive)
        return QDialog::Rejected;
    dialog.removeEventFilter(&watch);
    dialog.setAttribute(Qt::WA_ShowModal, wasShowModal);
    const int result = dialog.result();
    if (deleteOnClose)
        delete &dialog;
    return result;
}

} // namespace platform
