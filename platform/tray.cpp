/*
 * Keeps at most one notification-area icon and turns clicks on it into Windows-style message
 * numbers. An add request creates the icon on first use and refreshes it afterwards; a delete
 * request destroys it. Clicks pass through MessageFor to DeliverTrayMessage, which drops them
 * while no handler is set.
 */
#include "platform/tray.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QSystemTrayIcon>

namespace platform {
namespace {

// The icon is a child of qApp, so this pointer turns null by itself if the application deletes it
// first.
QPointer<QSystemTrayIcon> g_icon;
std::function<void(int)> g_handler;

int MessageFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return WM_LBUTTONUP;
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONUP;
    default:
        return 0;
    }
}

QSystemTrayIcon* Icon()
{
    if (!g_icon) {
        g_icon = new QSystemTrayIcon(qApp);
        QObject::connect(g_icon, &QSystemTrayIcon::activated, g_icon, [](QSystemTrayIcon::ActivationReason r) {
            // Zero marks an activation without a message, such as Unknown, and is not delivered.
            if (const int message = MessageFor(r))
                DeliverTrayMessage(message);
        });
    }
    return g_icon;
}

} // namespace

bool TrayAvailable()
{
    return qApp && QSystemTrayIcon::isSystemTrayAvailable();
}

bool Shell_NotifyIcon(int message, const TrayIconRecord& record)
{
    if (!qApp)
        return false;
    // Handled before the availability test, so deletion works without a notification area and
    // succeeds even when no icon exists.
    if (message == NIM_DELETE) {
        // Gone with its window-system resources: an icon left behind outlives the display.
        delete g_icon;
        return true;
    }
    if (message != NIM_ADD || !TrayAvailable())
        return false;
    QSystemTrayIcon* icon = Icon();
    QIcon picture = record.hIcon.isNull() ? QApplication::windowIcon() : record.hIcon;
    if (picture.isNull())
        picture = QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
    icon->setIcon(picture);
    // Cuts the padded field at its NUL: "Chess" stored as 64 characters shows as 5.
    icon->setToolTip(TrayTipText(record.szTip));
    icon->show();
    return true;
}

bool TrayIconShown()
{
    return g_icon && g_icon->isVisible();
}

QString TrayIconTip()
{
    return g_icon ? g_icon->toolTip() : QString();
}

void SetTrayMessageHandler(std::function<void(int message)> handler)
{
    g_handler = std::move(handler);
}

void DeliverTrayMessage(int message)
{
    if (g_handler)
        g_handler(message);
}

} // namespace platform
