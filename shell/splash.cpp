#include "shell/splash.h"

#include "shell/state.h"

#include <QPointer>
#include <QWidget>

namespace shell {

namespace {
QPointer<QWidget> g_splash;
}

void RegisterSplash(QWidget* window)
{
    g_splash = window;
}

void CloseSplash()
{
    if (g_splash)
        g_splash->close();
    App.SplashShowing = 0;
}

} // namespace shell
