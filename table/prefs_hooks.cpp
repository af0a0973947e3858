#include "table/prefs_hooks.h"

#include "prefs/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace table {

WindowSizeState Sizes;

namespace {

constexpr double kTwipsPerInch = 1440;

QScreen* Screen()
{
    return QGuiApplication::primaryScreen();
}

// Sizes the main window, when it is loaded, and marks the size in use.
void SwitchTo(int width, int height, qint16 WindowSizeState::*flag)
{
    Sizes.WindowSize640 = Sizes.WindowSize800 = Sizes.WindowSize1024 = Sizes.WindowSize1280 = 0;
    Sizes.WindowSizeCustomActive = 0;
    if (flag)
        Sizes.*flag = -1;
    Sizes.WindowSizeHeight = qint16(height);
    window::MainForm* w = window::MainWindow();
    if (w && window::Main.MainLoaded) {
        w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
        w->resize(width, height);
    }
}

} // namespace

[[gnu::weak]] double GetSysColors()
{
    const QScreen* s = Screen();
    const int depth = s ? s->depth() : 24;
    return std::pow(2.0, depth);
}

[[gnu::weak]] void SetScreenRes()
{
    const QScreen* s = Screen();
    Sizes.RealScreenWidthPx = qint16(s ? s->availableGeometry().width() : 1024);
}

[[gnu::weak]] double TwipsPerPixelY()
{
    const QScreen* s = Screen();
    const double dpi = s ? s->logicalDotsPerInchY() : 96;
    return dpi > 0 ? kTwipsPerInch / dpi : 15;
}

[[gnu::weak]] qint32 RealScreenHeight()
{
    const QScreen* s = Screen();
    return qint32((s ? s->availableGeometry().height() : 768) * TwipsPerPixelY());
}

[[gnu::weak]] void SetMasterFont()
{
    // Nothing is drawn in the master font until the status bar and score sheet exist.
}

[[gnu::weak]] void ShowColors()
{
    // The table areas that take these colours do not exist yet.
}

[[gnu::weak]] void SetmenuresCustomCaption()
{
    Sizes.CustomSizeCaption = QString("Custom (%1 x %2)").arg(prefs::Prefs.CustomWidth).arg(prefs::Prefs.CustomHeight);
    Sizes.WindowSizeCustom = -1;
}

[[gnu::weak]] void SwitchToRes640() { SwitchTo(640, 480, &WindowSizeState::WindowSize640); }
[[gnu::weak]] void SwitchToRes800() { SwitchTo(800, 600, &WindowSizeState::WindowSize800); }
[[gnu::weak]] void SwitchToRes1024() { SwitchTo(1024, 768, &WindowSizeState::WindowSize1024); }
[[gnu::weak]] void SwitchToRes1280() { SwitchTo(1280, 1024, &WindowSizeState::WindowSize1280); }

[[gnu::weak]] void SwitchToResCustom()
{
    SwitchTo(prefs::Prefs.CustomWidth, prefs::Prefs.CustomHeight, nullptr);
    Sizes.WindowSizeCustomActive = -1;
}

[[gnu::weak]] void SwitchToResMax()
{
    window::MainForm* w = window::MainWindow();
    if (w && window::Main.MainLoaded)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

[[gnu::weak]] void LoadCustomCard()
{
    // The card sheet that takes the picture back is built by the card images.
}

} // namespace table
