#pragma once
// The desktop's top-level windows as a window search sees them: a handle, a title and whether
// the window shows. This program's own windows come from the toolkit. The toolkit cannot see
// another program's windows; a lister set here supplies them (none by default).
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace platform {

struct TopWindow {
    qint32 Handle = 0;
    QString Title;
    bool Visible = false;
};

// Handles of this program's own windows start here; a lister gives its windows other handles.
inline constexpr qint32 kOwnWindowHandleBase = 0x40000000;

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

} // namespace platform
