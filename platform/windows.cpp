#include "platform/windows.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <vector>

namespace platform {
namespace {

WindowLister g_otherWindows;
// Every own window ever handed out, so that a handle keeps naming the same window; a window
// that has gone leaves a null entry behind and its handle names nothing.
std::vector<QPointer<QWindow>> g_ownWindows;

qint32 OwnHandle(QWindow* w)
{
    for (size_t i = 0; i < g_ownWindows.size(); ++i)
        if (g_ownWindows[i] == w)
            return kOwnWindowHandleBase + qint32(i);
    g_ownWindows.emplace_back(w);
    return kOwnWindowHandleBase + qint32(g_ownWindows.size() - 1);
}

QList<TopWindow> AllWindows()
{
    QList<TopWindow> all;
    if (qGuiApp)
        for (QWindow* w : QGuiApplication::topLevelWindows())
            all.append({OwnHandle(w), w->title(), w->isVisible()});
    if (g_otherWindows)
        all.append(g_otherWindows());
    return all;
}

bool FindWindow(qint32 handle, TopWindow& found)
{
    if (handle >= kOwnWindowHandleBase) {
        const size_t i = size_t(handle - kOwnWindowHandleBase);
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
    if (handle < kOwnWindowHandleBase)
        return nullptr;
    const size_t i = size_t(handle - kOwnWindowHandleBase);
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

} // namespace platform
