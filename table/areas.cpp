#include "table/areas.h"

#include "platform/pointer.h"
#include "platform/windows.h"
#include "shell/door.h"
#include "shell/error.h"
#include "table/neighbours.h"
#include "table/state.h"
#include "table/arith.h"
#include "window/state.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <optional>
#include <vector>

namespace table {

namespace {

struct Registered {
    Area* model;
    platform::PictureBox* box;
};

std::vector<Registered>& Registry()
{
    static std::vector<Registered> list;
    return list;
}

// The main window, as it registered itself, and its client area.
QMainWindow* g_main = nullptr;
platform::PictureBox* g_client = nullptr;

QMainWindow* Loaded()
{
    return (g_main && window::Main.MainLoaded) ? g_main : nullptr;
}

int MenuBarHeight()
{
    QMainWindow* w = g_main;
    if (!w)
        return 0;
    QMenuBar* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar || !bar->isVisibleTo(w) || bar->actions().isEmpty())
        return 0;
    return bar->height();
}

// The caption and frame that the outer rectangle counts on top of the window's geometry
// (which already holds the menu bar), and where the window's own area begins inside it.
int ExtraWidth() { return 2 * GetSystemMetrics(SM_CXFRAME); }
int ExtraHeight() { return GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME); }
int InsetLeft() { return GetSystemMetrics(SM_CXFRAME); }
int InsetTop() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); }

QRect ScreenRect(bool available)
{
    const ScreenSize& s = Display.Screen;
    if (s.Width > 0 && s.Height > 0) {
        if (available)
            return QRect(0, 0, s.AvailableWidth > 0 ? s.AvailableWidth : s.Width,
                         s.AvailableHeight > 0 ? s.AvailableHeight : s.Height);
        return QRect(0, 0, s.Width, s.Height);
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return available ? screen->availableGeometry() : screen->geometry();
    return QRect(0, 0, 1024, 768);
}

// A hidden window keeps a new size to itself until it shows, while its native window (made early,
// for its handle) keeps the size it was made with; the window system then reports that old size
// back as a resize. The native window of a hidden one is given the window's size at once.
void ShareSizeWhileHidden(QWidget& w)
{
    if (!w.isVisible())
        if (QWindow* native = w.windowHandle())
            native->setGeometry(w.geometry());
}

// Gives the window the rectangle, frame and all (a window with no manager has no frame).
void PlaceOver(QWidget& w, const QRect& area)
{
    const QMargins frame = w.windowHandle() ? w.windowHandle()->frameMargins() : QMargins();
    w.setGeometry(area.marginsRemoved(frame));
    ShareSizeWhileHidden(w);
}

} // namespace

int GetSystemMetrics(int index)
{
    const SystemMetrics& m = Display.Metrics;
    switch (index) {
    case SM_CYCAPTION: return m.CaptionHeight;
    case SM_CYMENU: return m.MenuHeight >= 0 ? m.MenuHeight : MenuBarHeight();
    case SM_CXFRAME: return m.FrameWidth;
    case SM_CYFRAME: return m.FrameHeight;
    case SM_CXFULLSCREEN: return ScreenRect(true).width();
    // The full-screen client height leaves out a caption; the callers add it back.
    case SM_CYFULLSCREEN: return ScreenRect(true).height() - m.CaptionHeight;
    case 0: return ScreenRect(false).width();   // SM_CXSCREEN
    case 1: return ScreenRect(false).height();  // SM_CYSCREEN
    default: return 0;
    }
}

qint32 MainLeftTwips()
{
    if (QMainWindow* w = g_main)
        return qint32(w->geometry().x() - InsetLeft()) * Display.TwipsPerPixelX;
    return Display.MainLeft;
}

qint32 MainTopTwips()
{
    if (QMainWindow* w = g_main)
        return qint32(w->geometry().y() - InsetTop()) * Display.TwipsPerPixelY;
    return Display.MainTop;
}

qint32 MainWidthTwips()
{
    if (QMainWindow* w = g_main)
        return qint32(w->geometry().width() + ExtraWidth()) * Display.TwipsPerPixelX;
    return Display.MainWidth;
}

qint32 MainHeightTwips()
{
    if (QMainWindow* w = g_main)
        return qint32(w->geometry().height() + ExtraHeight()) * Display.TwipsPerPixelY;
    return Display.MainHeight;
}

double MainWidthPx()
{
    return double(MainWidthTwips()) / Display.TwipsPerPixelX;
}

double MainHeightPx()
{
    return double(MainHeightTwips()) / Display.TwipsPerPixelY;
}

void MoveMain(qint32 left, qint32 top, qint32 width, qint32 height)
{
    Display.MainLeft = left;
    Display.MainTop = top;
    Display.MainWidth = width;
    Display.MainHeight = height;
    if (QMainWindow* w = g_main) {
        const int x = RoundEven(double(left) / Display.TwipsPerPixelX) + InsetLeft();
        const int y = RoundEven(double(top) / Display.TwipsPerPixelY) + InsetTop();
        const int cw = std::max(1, RoundEven(double(width) / Display.TwipsPerPixelX) - ExtraWidth());
        const int ch = std::max(1, RoundEven(double(height) / Display.TwipsPerPixelY) - ExtraHeight());
        w->setGeometry(x, y, cw, ch);
        // Else the first window took the constructor's size, not the one chosen for the screen.
        ShareSizeWhileHidden(*w);
    }
}

void TakeWindowFrame()
{
    QMainWindow* w = g_main;
    if (!w || !w->windowHandle())
        return;
    const std::optional<QMargins> frame = platform::WindowManagerFrame(w->windowHandle());
    if (!frame)
        return;
    SystemMetrics& m = Display.Metrics;
    m.FrameWidth = frame->left();
    m.FrameHeight = frame->bottom();
    m.CaptionHeight = frame->top() - frame->bottom();
}

int MainWindowState()
{
    if (QMainWindow* w = g_main) {
        const Qt::WindowStates s = w->windowState();
        if (s & Qt::WindowMinimized)
            return 1;
        return (s & Qt::WindowMaximized) ? 2 : 0;
    }
    return Display.MainState;
}

void SetMainWindowState(int state)
{
    Display.MainState = qint16(state);
    if (QMainWindow* w = g_main) {
        Qt::WindowStates s = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (state == 1)
            s |= Qt::WindowMinimized;
        else if (state == 2)
            s |= Qt::WindowMaximized;
        // Where no window manager gives a maximised window its size, the window takes the
        // screen's free area itself: otherwise it would stay where it stood, at its old size,
        // perhaps partly off the screen.
        if (state == 2 && !platform::WindowSystemMaximises())
            PlaceOver(*w, ScreenRect(true));
        w->setWindowState(s);
    }
}

bool MainVisible()
{
    QMainWindow* w = g_main;
    return w && w->isVisible();
}

void ShowMain()
{
    if (QMainWindow* w = Loaded())
        w->show();
}

void RefreshMain()
{
    if (platform::PictureBox* s = MainSurface())
        s->Refresh();
}

double MenuBarOffset()
{
    return shell::Trap("General:MenuBarOffset", []() -> double {
        QMainWindow* w = g_main;
        if (!w)
            return 0;
        QMenuBar* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (!bar || bar->actions().size() < 2)
            return 0;
        const QRect first = bar->actionGeometry(bar->actions().first());
        const QRect last = bar->actionGeometry(bar->actions().last());
        const double t = first.top();
        const double b = first.bottom() + 1;
        const double l = last.bottom() + 1;
        if (b - t == 0)
            CV_RAISE(11, "Division by zero");
        return ((l - t) / (b - t) - 1) * GetSystemMetrics(SM_CYMENU);
    });
}

qint32 ToolBarTopOffset()
{
    return shell::Knock(Neighbours.ToolBarTopOffset);
}

qint32 ToolBarLeftOffset()
{
    return shell::Knock(Neighbours.ToolBarLeftOffset);
}

void RegisterMainWindow(QMainWindow* window, platform::PictureBox* client)
{
    g_main = window;
    g_client = window ? client : nullptr;
}

QMainWindow* MainWidget()
{
    return g_main;
}

void PlaceOverMain(QWidget& window, int below)
{
    QRect area;
    if (g_main && g_main->isVisible()) {
        area = g_main->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
        below = 0;
    }
    if (area.isValid())
        window.move(area.x() + (area.width() - window.width()) / 2,
                    area.y() + (area.height() - window.height()) / 2 + below);
}

void MovePointerTo(double x, double y)
{
    if (platform::PictureBox* s = MainSurface())
        platform::MovePointer(s, QPoint(RoundEven(x), RoundEven(y)));
}

// ---- Areas.

platform::PictureBox* BoxOf(const Area& area)
{
    if (!Loaded())
        return nullptr;
    for (const Registered& r : Registry())
        if (r.model == &area)
            return r.box;
    return nullptr;
}

platform::PictureBox* MainSurface()
{
    QMainWindow* w = Loaded();
    if (!w)
        return nullptr;
    // A window not yet shown has not placed its client area: place it now, so that what is
    // painted there covers the whole client area.
    if (QLayout* layout = w->layout())
        layout->activate();
    return g_client;
}

void RegisterArea(Area& area, platform::PictureBox* box)
{
    for (Registered& r : Registry())
        if (r.model == &area) {
            r.box = box;
            return;
        }
    Registry().push_back({&area, box});
}

void UnregisterAreas()
{
    Registry().clear();
}

bool Drawing()
{
    return Loaded() != nullptr;
}

void Place(Area& area)
{
    platform::PictureBox* box = BoxOf(area);
    if (!box)
        return;
    const QRect r(RoundEven(area.Left), RoundEven(area.Top), std::max(0, RoundEven(area.Width)),
                  std::max(0, RoundEven(area.Height)));
    if (box->geometry() != r)
        box->setGeometry(r);
    const bool visible = area.Visible != 0;
    if (box->isVisibleTo(box->parentWidget()) != visible)
        box->setVisible(visible);
    box->setEnabled(area.Enabled != 0);
}

void SyncAreas()
{
    if (!Loaded())
        return;
    for (Registered& r : Registry())
        Place(*r.model);
}

platform::Picture& Pic(Area& area)
{
    platform::PictureBox* box = BoxOf(area);
    if (!box) {
        // Callers draw only while Drawing(); a scratch picture keeps a stray call harmless.
        static platform::Picture scratch;
        scratch.SetSize(std::max(1, RoundEven(area.Width)), std::max(1, RoundEven(area.Height)));
        return scratch;
    }
    Place(area);
    return box->Pic();
}

void Refresh(Area& area)
{
    if (platform::PictureBox* box = BoxOf(area)) {
        Place(area);
        box->Refresh();
    }
}

void SetVisible(Area& area, bool visible)
{
    area.Visible = visible ? -1 : 0;
    Place(area);
}

void Move(Area& area, double left, double top, double width, double height)
{
    area.Left = left;
    area.Top = top;
    area.Width = width;
    area.Height = height;
    Place(area);
}

Area& FloatCardArea()
{
    return Display.FloatCard;
}

} // namespace table
