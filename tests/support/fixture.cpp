#include "tests/support/fixture.h"

#include "scores/endrnd.h"
#include "shell/message.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace testsupport {

bool BoxCloser::operator()(QWidget* w)
{
    titles << w->windowTitle();
    if (auto* endOfDeal = qobject_cast<scores::EndRnd*>(w)) {
        endOfDeal->Command1->click();
        return true;
    }
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts << box->text();
        QAbstractButton* b = box->defaultButton();
        if (!b && !box->buttons().isEmpty())
            b = box->buttons().first();
        if (b)
            b->click();
        return true;
    }
    if (auto* dlg = qobject_cast<QDialog*>(w)) {
        dlg->reject();
        return true;
    }
    w->close();
    return true;
}

void WithModalDriver(const std::function<bool(QWidget*)>& onModal, const std::function<void()>& body)
{
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible())
            onModal(w);
    });
    timer.start();
    body();
    timer.stop();
}

void AnswerFirstButton(const std::function<void()>& body)
{
    PressFirstButtons(body);
}

SeenBoxes PressFirstButtons(const std::function<void()>& body)
{
    SeenBoxes seen;
    WithModalDriver(
        [&](QWidget* w) {
            if (auto* endOfDeal = qobject_cast<scores::EndRnd*>(w)) {
                seen.captions << endOfDeal->windowTitle();
                seen.texts << endOfDeal->Label1->text();
                endOfDeal->Command1->click();
                return true;
            }
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            seen.captions << box->windowTitle();
            seen.texts << box->Label1[0]->text() + box->Label1[1]->text();
            box->Command1[0]->click();
            return true;
        },
        body);
    return seen;
}

bool PumpUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

bool PumpFor(int ms, const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace testsupport
