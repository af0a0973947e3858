#include "platform/windows.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <map>
#include <unistd.h>
#include <vector>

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

} // namespace platform
