#pragma once
// The desktop's top-level windows as a window search sees them: a handle, a title and whether
// the window shows. This program's own windows come from the toolkit. The toolkit cannot see
// another program's windows; a lister set here supplies them (none by default).
#include <QList>
#include <QMargins>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class QWindow;

namespace platform {

struct TopWindow {
    qint32 Handle = 0;
    QString Title;
    bool Visible = false;
};

// Handles of this program's own windows start here, with the process's number in the next bits so
// that two copies never hand out the same handle; a lister gives its windows other handles.
inline constexpr qint32 kOwnWindowHandleBase = 0x40000000;

// The extended style's index and its bit that gives a window a taskbar button.
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr qint32 WS_EX_APPWINDOW = 0x40000;
inline constexpr qint32 WS_EX_WINDOWEDGE = 0x100;

using WindowLister = std::function<QList<TopWindow>()>;
// Other programs' top-level windows, in the desktop's order; an empty lister lists none.
void SetOtherWindowLister(WindowLister lister);

// Calls proc with each top-level window's handle, this program's own first, until proc returns
// false. The list is taken once, before the first call.
void EnumWindows(const std::function<bool(qint32 handle)>& proc);
// The window's title; empty for a handle that names no window (any more).
QString GetWindowText(qint32 handle);
bool IsWindowVisible(qint32 handle);
// Restores a minimised or hidden window to its normal state; false when the handle names no
// window this program can reach (another program's windows are only listed, never moved).
bool ShowWindowNormal(qint32 handle);
// Raises the window and asks for it to be the active one; false as above.
bool SetForegroundWindow(qint32 handle);

// The handle of one of this program's windows (0 for none), and all of them with their titles.
qint32 OwnWindowHandle(QWindow* window);
QList<TopWindow> OwnWindows();

// The extended style (GWL_EXSTYLE) of one of this program's windows: WS_EX_APPWINDOW and
// WS_EX_WINDOWEDGE until it is written. SetWindowLong returns the value it replaced, 0 for a
// handle or index it does not know.
qint32 GetWindowLong(qint32 handle, int index);
qint32 SetWindowLong(qint32 handle, int index, qint32 value);

// Whether the window system gives a window the maximised size when asked for that state. On X it
// is the window manager that does it, and only one that says it knows the maximised state; with
// none running (a bare X server) the request changes nothing on the screen. Other window systems,
// and the windowless platform, size a maximised window themselves.
bool WindowSystemMaximises();

// The frame that a window manager puts around `window` (title bar and borders), as the manager
// reports it, asked of it before the window first shows: none where no manager runs; nothing
// known on a platform that has no window manager (the windowless one).
std::optional<QMargins> WindowManagerFrame(QWindow* window);

} // namespace platform
