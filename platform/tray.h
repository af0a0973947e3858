#pragma once
// The notification-area icon: one icon per program, added and deleted with its record, whose
// mouse messages reach a handler as the message numbers the icon's callback carries.
#include "platform/trayrecord.h"

#include <QString>
#include <functional>

namespace platform {

// Adds (NIM_ADD) or deletes (NIM_DELETE) the icon; false when the desktop has no notification
// area or the message is not known. Adding an icon that is shown updates it.
bool Shell_NotifyIcon(int message, const TrayIconRecord& record);
// Whether the desktop has a notification area to put an icon in.
bool TrayAvailable();
// The icon as the person sees it: shown, and its tip.
bool TrayIconShown();
QString TrayIconTip();

// Receives the icon's mouse messages (WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONUP, WM_MBUTTONUP).
void SetTrayMessageHandler(std::function<void(int message)> handler);
// What the icon does when the person clicks it: the handler gets the message of that click.
void DeliverTrayMessage(int message);

} // namespace platform
