#pragma once
// When a window of the scores "becomes active": on its first show, and each time one of the
// program's own dialogs that opened over it closes. A return from another application is not
// an activation: the window's state must not be reset under the person's hands.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QWidget;

namespace scores {

class ActivationWatch : public QObject {
public:
    ActivationWatch(QWidget* window, std::function<void()> activate);
    ~ActivationWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* window_;
    std::function<void()> activate_;
    bool shown_ = false;
    QSet<QObject*> covering_;   // own dialogs shown over the window and not yet closed
};

} // namespace scores
