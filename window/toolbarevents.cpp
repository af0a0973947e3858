/*
 * Routes the mouse events of the toolbar and its buttons to three handlers through one event
 * filter that the bar owns. The filter turns Qt's buttons, modifiers and positions into the stored
 * numbers and the bar's pixels, and each handler does its work inside shell::Trap. Right-button
 * presses and releases and context-menu requests stop at the filter; other events still reach
 * their widget.
 */
#include "window/toolbarevents.h"

#include "audio/speech.h"
#include "audio/spoken.h"
#include "commands/toolbar.h"
#include "shell/error.h"
#include "table/state.h"

#include <QMouseEvent>
#include <QObject>
#include <QToolBar>
#include <QToolButton>

namespace window {

namespace {

constexpr char kWatchName[] = "ToolbarWatch";

// Holds back both ways into the customise window, double-click and right-button release, while the
// floating card is visible.
bool CardInFlight()
{
    return table::Display.FloatCard.Visible != 0;
}

int StoredButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int StoredButtons(Qt::MouseButtons bs)
{
    // Held buttons add up: left and middle together give 1 + 4 = 5.
    return (bs & Qt::LeftButton ? 1 : 0) | (bs & Qt::RightButton ? 2 : 0) | (bs & Qt::MiddleButton ? 4 : 0);
}

int StoredShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

class ToolbarWatch : public QObject {
public:
    explicit ToolbarWatch(QToolBar* bar) : QObject(bar), bar_(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        switch (e->type()) {
        case QEvent::MouseMove: {
            const auto* me = static_cast<QMouseEvent*>(e);
            // An event's position is relative to the widget it hit, so a button's own pixels are
            // shifted into the bar's.
            const QPointF at = w->mapTo(bar_, me->position().toPoint());
            Toolbar_MouseMove(StoredButtons(me->buttons()), StoredShift(me->modifiers()), at.x(), at.y());
            break;
        }
        case QEvent::MouseButtonDblClick:
            Toolbar_DblClick();
            break;
        case QEvent::MouseButtonPress:
            // The right button belongs to the bar: kept here, its press never reaches the table
            // under the bar (whose right button raises the play menu), and its release comes back.
            if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
                e->accept();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease: {
            const auto* me = static_cast<QMouseEvent*>(e);
            const QPointF at = w->mapTo(bar_, me->position().toPoint());
            const int button = StoredButton(me->button());
            Toolbar_MouseUp(button, StoredShift(me->modifiers()), at.x(), at.y());
            // The right button's release is the bar's: a button under it does nothing more.
            return button == 2;
        }
        case QEvent::ContextMenu:
            // The right button is answered at its release above.
            return true;
        default:
            break;
        }
        return false;
    }

private:
    QToolBar* bar_;
};

} // namespace

void Toolbar_DblClick()
{
    shell::Trap("Corvane:Toolbar_DblClick", [] {
        if (!CardInFlight())
            commands::CustomizeToolbar();
    });
}

void Toolbar_MouseMove(int button, int shift, double x, double y)
{
    // Button, shift and position go to the trap only; the mute check doesn't use them.
    shell::Trap("Corvane:Toolbar_MouseMove", [] { commands::CheckMuteButtons(); }, button, shift, x, y);
}

void Toolbar_MouseUp(int button, int shift, double x, double y)
{
    shell::Trap("Corvane:Toolbar_MouseUp", [=] {
        // Runs for every release, before the button is looked at.
        audio::ResetSpeechActions();
        if (button == 2) {
            if (!CardInFlight())
                commands::CustomizeToolbar();
            return;
        }
        const QToolBar* bar = commands::Toolbar();
        if (!bar)
            return;
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // On a bar 400 wide, x = 410 or x = -1 triggers the check, while x = 400 still counts as
        // on the bar.
        if (x < 0 || x > bar->width() || y < 0 || y > bar->height())
            commands::CheckMuteButtons();
    }, button, shift, x, y);
}

void WatchToolbar(QToolBar* bar)
{
    if (!bar)
        return;
    // The name finds the filter made by an earlier call, so a bar has one filter however often
    // this runs. As the bar's child it is deleted with the bar.
    QObject* watch = bar->findChild<QObject*>(kWatchName, Qt::FindDirectChildrenOnly);
    if (!watch) {
        watch = new ToolbarWatch(bar);
        watch->setObjectName(kWatchName);
        bar->installEventFilter(watch);
        // Without tracking, Qt reports moves only while a button is held.
        bar->setMouseTracking(true);
    }
    for (QToolButton* b : bar->findChildren<QToolButton*>()) {
        // Installing twice would deliver each event twice: take it off first.
        b->removeEventFilter(watch);
        b->installEventFilter(watch);
        b->setMouseTracking(true);
    }
}

} // namespace window
