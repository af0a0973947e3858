#include "platform/windows.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <unistd.h>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace platform {
namespace {

WindowLister g_otherWindows;
// Every own window ever handed out, so that a handle keeps naming the same window; a window
// that has gone leaves a null entry behind and its handle names nothing.
std::vector<QPointer<QWindow>> g_ownWindows;

std::map<qint32, qint32> g_exStyles;

qint32 OwnBase()
{
    static const qint32 base = kOwnWindowHandleBase + ((qint32(::getpid()) & 0x3FFF) << 16);
    return base;
}

bool IsOwnHandle(qint32 handle)
{
    return (handle & ~0xFFFF) == OwnBase();
}

qint32 OwnHandle(QWindow* w)
{
    for (size_t i = 0; i < g_ownWindows.size(); ++i)
        if (g_ownWindows[i] == w)
            return OwnBase() + qint32(i);
    g_ownWindows.emplace_back(w);
    return OwnBase() + qint32(g_ownWindows.size() - 1);
}

QList<TopWindow> OwnList()
{
    QList<TopWindow> own;
    if (qGuiApp)
        for (QWindow* w : QGuiApplication::topLevelWindows())
            own.append({OwnHandle(w), w->title(), w->isVisible()});
    return own;
}

QList<TopWindow> AllWindows()
{
    QList<TopWindow> all = OwnList();
    if (g_otherWindows)
        all.append(g_otherWindows());
    return all;
}

bool FindWindow(qint32 handle, TopWindow& found)
{
    if (IsOwnHandle(handle)) {
        const size_t i = size_t(handle - OwnBase());
        if (i >= g_ownWindows.size() || !g_ownWindows[i])
            return false;
        QWindow* w = g_ownWindows[i];
        found = {handle, w->title(), w->isVisible()};
        return true;
    }
    if (handle == 0 || !g_otherWindows)
        return false;
    for (const TopWindow& w : g_otherWindows())
        if (w.Handle == handle) {
            found = w;
            return true;
        }
    return false;
}

QWindow* OwnWindow(qint32 handle)
{
    if (!IsOwnHandle(handle))
        return nullptr;
    const size_t i = size_t(handle - OwnBase());
    return i < g_ownWindows.size() ? g_ownWindows[i].data() : nullptr;
}

} // namespace

bool ShowWindowNormal(qint32 handle)
{
    QWindow* w = OwnWindow(handle);
    if (!w)
        return false;
    w->showNormal();
    return true;
}

bool SetForegroundWindow(qint32 handle)
{
    QWindow* w = OwnWindow(handle);
    if (!w)
        return false;
    w->raise();
    w->requestActivate();
    return true;
}

void SetOtherWindowLister(WindowLister lister)
{
    g_otherWindows = std::move(lister);
}

void EnumWindows(const std::function<bool(qint32 handle)>& proc)
{
    for (const TopWindow& w : AllWindows())
        if (!proc(w.Handle))
            return;
}

QString GetWindowText(qint32 handle)
{
    TopWindow w;
    return FindWindow(handle, w) ? w.Title : QString();
}

bool IsWindowVisible(qint32 handle)
{
    TopWindow w;
    return FindWindow(handle, w) && w.Visible;
}

qint32 OwnWindowHandle(QWindow* window)
{
    return window ? OwnHandle(window) : 0;
}

QList<TopWindow> OwnWindows()
{
    return OwnList();
}

qint32 GetWindowLong(qint32 handle, int index)
{
    TopWindow w;
    if (index != GWL_EXSTYLE || !IsOwnHandle(handle) || !FindWindow(handle, w))
        return 0;
    const auto it = g_exStyles.find(handle);
    return it == g_exStyles.end() ? (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE) : it->second;
}

qint32 SetWindowLong(qint32 handle, int index, qint32 value)
{
    const qint32 before = GetWindowLong(handle, index);
    TopWindow w;
    if (index == GWL_EXSTYLE && IsOwnHandle(handle) && FindWindow(handle, w))
        g_exStyles[handle] = value;
    return before;
}

#if QT_CONFIG(xcb)
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The 32-bit values of a window's property of the type given; none when it is missing.
std::vector<quint32> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    std::vector<quint32> values;
    if (name == XCB_ATOM_NONE)
        return values;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr);
    if (reply && reply->type == type && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

} // namespace
#endif

bool WindowSystemMaximises()
{
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return true;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A running manager names its own check window on the root and on that window itself; a
    // manager that ended leaves the root's entry naming a window that is gone.
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<quint32> named = Property(c, root, check, XCB_ATOM_WINDOW);
    if (named.empty() || Property(c, named[0], check, XCB_ATOM_WINDOW) != named)
        return false;
    const std::vector<quint32> supported = Property(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    const auto knows = [&](const char* name) {
        const xcb_atom_t atom = Atom(c, name);
        return atom != XCB_ATOM_NONE && std::find(supported.begin(), supported.end(), atom) != supported.end();
    };
    return knows("_NET_WM_STATE_MAXIMIZED_VERT") && knows("_NET_WM_STATE_MAXIMIZED_HORZ");
#else
    return true;
#endif
}

} // namespace platform
