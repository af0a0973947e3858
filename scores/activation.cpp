/*
 * Filters the whole application's events to run a callback when one window first shows and when a
 * dialog recorded over it hides. It returns false throughout, so each event still goes on to its
 * receiver.
 */
#include "scores/activation.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace scores {

ActivationWatch::ActivationWatch(QWidget* window, std::function<void()> activate)
    : QObject(window), window_(window), activate_(std::move(activate))
{
    qApp->installEventFilter(this);
}

ActivationWatch::~ActivationWatch()
{
    qApp->removeEventFilter(this);
}

bool ActivationWatch::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::Show && e->type() != QEvent::Hide)
        return false;
    if (watched == window_) {
        if (e->type() == QEvent::Show && !shown_) {
            shown_ = true;
            activate_();
        }
        return false;
    }
    auto* dialog = qobject_cast<QDialog*>(watched);
    // A dialog shown before the window's first show, or while the window is hidden, is not
    // recorded, so its hiding calls nothing.
    if (!dialog || !dialog->isWindow() || !shown_ || !window_->isVisible())
        return false;
    if (e->type() == QEvent::Show) {
        covering_.insert(dialog);
    } else if (covering_.remove(dialog)) {
        activate_();
    }
    return false;
}

} // namespace scores
