#include "platform/windows.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QPointer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace platform {
namespace {

// How long a window manager's answer to the question of a frame is waited for.
constexpr int kFrameAnswerMs = 500;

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

namespace {

#if QT_CONFIG(xcb)
xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The atoms a running window manager says it knows; none when no manager runs. A running manager
// names its own check window on the root and on that window itself; a manager that ended leaves
// the root's entry naming a window that is gone.
std::vector<quint32> ManagerKnows(xcb_connection_t* c)
{
    const xcb_window_t root = Root(c);
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<quint32> named = Property(c, root, check, XCB_ATOM_WINDOW);
    if (named.empty() || Property(c, named[0], check, XCB_ATOM_WINDOW) != named)
        return {};
    return Property(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
}

bool Knows(xcb_connection_t* c, const std::vector<quint32>& known, const char* name)
{
    const xcb_atom_t atom = Atom(c, name);
    return atom != XCB_ATOM_NONE && std::find(known.begin(), known.end(), atom) != known.end();
}

// The frame extents the manager has put on a window: left, right, top, bottom.
std::optional<QMargins> FrameExtents(xcb_connection_t* c, xcb_window_t window)
{
    const std::vector<quint32> v = Property(c, window, Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (v.size() != 4)
        return std::nullopt;
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}
#endif

} // namespace

bool WindowSystemMaximises()
{
#if QT_CONFIG(xcb)
    xcb_connection_t* c = Connection();
    if (!c)
        return true;
    const std::vector<quint32> known = ManagerKnows(c);
    return Knows(c, known, "_NET_WM_STATE_MAXIMIZED_VERT") && Knows(c, known, "_NET_WM_STATE_MAXIMIZED_HORZ");
#else
    return true;
#endif
}

std::optional<QMargins> WindowManagerFrame(QWindow* window)
{
#if QT_CONFIG(xcb)
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return std::nullopt;
    const std::vector<quint32> known = ManagerKnows(c);
    if (known.empty())
        return QMargins();
    if (!Knows(c, known, "_NET_FRAME_EXTENTS"))
        return window->frameMargins();
    const xcb_window_t id = xcb_window_t(window->winId());
    if (const auto frame = FrameExtents(c, id))
        return frame;
    // A window not yet shown has no frame: the manager is asked what it will give it, so that
    // the window is placed with its title bar on the screen from the first. The manager answers
    // at once; its answer is waited for a short while at most, after which the window is placed
    // as if it had no frame.
    if (Knows(c, known, "_NET_REQUEST_FRAME_EXTENTS")) {
        xcb_client_message_event_t ask{};
        ask.response_type = XCB_CLIENT_MESSAGE;
        ask.format = 32;
        ask.window = id;
        ask.type = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ask));
        xcb_flush(c);
        const QDeadlineTimer limit(kFrameAnswerMs);
        while (!limit.hasExpired()) {
            if (const auto frame = FrameExtents(c, id))
                return frame;
            QThread::msleep(2);
        }
    }
    return window->frameMargins();
#else
    return window ? std::optional<QMargins>(window->frameMargins()) : std::nullopt;
#endif
}

} // namespace platform
