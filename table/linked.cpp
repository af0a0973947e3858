/*
 * Turns the main window grey and inert and back again, and looks for a sibling program's window by
 * its title. GoGray saves each control's own enabled state in GreyOut before disabling it, and the
 * opposite call restores from that list. For the search, LinkedProgActive sets the text in GreyOut
 * and enumerates the windows; LinkedWindowsProc compares each title and records the match, which
 * FoundWindowVisible reads afterwards.
 */
#include "table/linked.h"

#include "commands/state.h"
#include "game/siblings.h"
#include "game/state.h"
#include "platform/picturebox.h"
#include "platform/windows.h"
#include "shell/error.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "table/areas.h"
#include "table/neighbours.h"
#include "table/state.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QTimer>
#include <cmath>

namespace table {
namespace {

constexpr int kGreyColorfulness = -100;

// Each step of the grey-out stands alone: one that fails is passed over and the next one runs.
template <class F>
void Step(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

// A control's own enabled state: a widget's, not the one it inherits from a disabled parent.
bool OwnEnabled(QObject* o)
{
    // GoGray disables controls as it goes, and isEnabled() is false for a child of a disabled
    // parent. Saving that would leave the child disabled after the restore; this attribute marks
    // only a widget disabled itself.
    if (auto* w = qobject_cast<QWidget*>(o))
        return !w->testAttribute(Qt::WA_ForceDisabled);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isEnabled();
    if (auto* t = qobject_cast<QTimer*>(o))
        return t->isActive();
    return true;
}

// The counterpart of OwnEnabled; for a timer, enabled means running. A stopped timer starts again
// with its whole interval, and one already running is left alone because start() would restart its
// interval.
void SetOwnEnabled(QObject* o, bool enabled)
{
    if (auto* w = qobject_cast<QWidget*>(o)) {
        w->setEnabled(enabled);
    } else if (auto* a = qobject_cast<QAction*>(o)) {
        a->setEnabled(enabled);
    } else if (auto* t = qobject_cast<QTimer*>(o)) {
        if (!enabled)
            t->stop();
        else if (!t->isActive())
            t->start();
    }
}

// The main window's controls in their order: its widgets (but not the windows it owns, such as
// an open box), its menu items and its timers.
QList<QObject*> Controls(QMainWindow* main)
{
    QList<QObject*> controls;
    for (QObject* o : main->findChildren<QObject*>()) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            if (w->isWindow())
                continue;
            controls << o;
        } else if (qobject_cast<QAction*>(o) || qobject_cast<QTimer*>(o)) {
            controls << o;
        }
    }
    return controls;
}

// Builds the grey icon size by size from Qt's disabled rendering; an icon that lists no sizes
// gives an empty one.
QIcon GreyIcon(const QIcon& icon)
{
    QIcon grey;
    for (const QSize& size : icon.availableSizes())
        grey.addPixmap(icon.pixmap(size, QIcon::Disabled));
    return grey;
}

} // namespace

void SetMono(platform::PictureBox* pic, bool on)
{
    try {
        if (!pic)
            return;
        // The box keeps its colour picture; only how it shows changes, so turning grey off
        // repaints it from the colours it kept.
        pic->SetColorfulness(on ? kGreyColorfulness : 0);
        // repaint() draws at once, where update() would wait for the event loop.
        pic->repaint();
    } catch (...) {
    }
}

void GoGray(bool on)
{
    auto& g = GreyOut;
    // A second grey call would otherwise save the already disabled states over the real ones.
    if (on == (g.WindowGreyed != 0))
        return;
    QMainWindow* main = MainWidget();
    auto& d = game::Deal;
    if (on) {
        // Set before any events are run below, so that input handled meanwhile already finds the
        // flags on.
        Step([&] {
            d.MustWait = -1;
            d.MousePressRejected = -1;
        });
        Step([] {
            if (Neighbours.Toolbar)
                if (QWidget* bar = Neighbours.Toolbar())
                    bar->setEnabled(false);
        });
        Step([] {
            if (Neighbours.DisableMenus)
                Neighbours.DisableMenus();
        });
        Step([] { shell::GoDoEvents(); });
    }
    Step([&] { SetMono(MainSurface(), on); });
    Step([&] {
        if (!main)
            return;
        if (on) {
            g.SavedEnabled.clear();
            for (QObject* o : Controls(main)) {
                // One Step for each control, so a control that fails does not keep the rest from
                // being greyed.
                Step([&] {
                    if (auto* box = qobject_cast<platform::PictureBox*>(o))
                        SetMono(box, true);
                    // The state has to be recorded before the next line changes it. The QPointer
                    // turns null if the control is deleted in the meantime.
                    g.SavedEnabled.append({QPointer<QObject>(o), OwnEnabled(o)});
                    SetOwnEnabled(o, false);
                });
            }
        } else {
            for (const auto& [o, enabled] : g.SavedEnabled) {
                // Gone while the window was grey: nothing to put back.
                if (!o)
                    continue;
                Step([&] {
                    if (auto* box = qobject_cast<platform::PictureBox*>(o.data()))
                        SetMono(box, false);
                    SetOwnEnabled(o.data(), enabled);
                });
            }
            g.SavedEnabled.clear();
        }
    });
    Step([] { shell::GoDoEvents(); });
    if (on) {
        // Set outside any Step, so the window counts as grey even if some steps failed, and the
        // restoring call is not turned away.
        g.WindowGreyed = -1;
        Step([&] {
            if (!main)
                return;
            // The original icon is kept first, since the window's own is replaced right after.
            g.SavedIcon = main->windowIcon();
            main->setWindowIcon(GreyIcon(g.SavedIcon));
        });
        Step([] {
            shell::App.MousePointerRefresh = -1;
            shell::SetMousePointer(97);
        });
    } else {
        g.WindowGreyed = 0;
        Step([&] {
            if (main)
                main->setWindowIcon(g.SavedIcon);
            g.SavedIcon = QIcon();
        });
        // Input is let in again only after the controls have their saved states back.
        Step([&] {
            d.MustWait = 0;
            d.MousePressRejected = 0;
        });
        // The toolbar was disabled before the states were saved. If it is among the window's
        // controls, the restore above has left it disabled, so it is enabled here explicitly.
        Step([] {
            if (Neighbours.Toolbar)
                if (QWidget* bar = Neighbours.Toolbar())
                    bar->setEnabled(true);
        });
        Step([] {
            if (Neighbours.EnableMenus)
                Neighbours.EnableMenus();
        });
        Step([] { shell::GoDoEvents(); });
    }
}

qint32 LinkedProgActive()
{
    return shell::Trap("Monochrome:LinkedProgActive", []() -> qint32 {
        auto& g = GreyOut;
        // Reset first, so a search without a match returns 0 and not the window of an earlier one.
        g.FoundWindowHandle = 0;
        const qint16 target = commands::Menus.SwitchTarget;
        // Another target sets no search text; if the text is empty, the callback stops at the
        // first window and the result stays 0.
        if (target >= 1 && target <= 8)
            g.WindowSearchText = QString::fromUtf8(game::kSiblingPrograms[target].Title);
        platform::EnumWindows([](qint32 window) { return LinkedWindowsProc(window, 0) != 0; });
        return g.FoundWindowHandle;
    });
}

// Takes the first window whose title holds both the program's title and the maker's mark, in exact
// case. It still returns 1 on a match; the emptied search text makes the next call return 0, so a
// later window cannot replace the match.
qint32 LinkedWindowsProc(qint32 window, qint32 value)
{
    return shell::Trap("Monochrome:LinkedWindowsProc", [&]() -> qint32 {
        auto& g = GreyOut;
        // An empty search text ends the search: a window was found on the call before.
        if (g.WindowSearchText.isEmpty())
            return 0;
        const QString title = platform::GetWindowText(window);
        if (!title.isEmpty() && title.contains(g.WindowSearchText, Qt::CaseSensitive)
            && title.contains(kSiblingMakerMark, Qt::CaseSensitive)) {
            g.WindowSearchText.clear();
            g.FoundWindowHandle = window;
        }
        return 1;
    }, window, value);
}

// Looks at the handle left by the last LinkedProgActive and does no search itself; a handle of 0
// is simply not visible.
bool FoundWindowVisible()
{
    return shell::Trap("Monochrome:FoundWindowVisible", [] {
        return GreyOut.FoundWindowHandle != 0 && platform::IsWindowVisible(GreyOut.FoundWindowHandle);
    });
}

} // namespace table
