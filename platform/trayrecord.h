#pragma once
// The notification-area icon's record and the mouse messages its callback carries.
#include <QIcon>
#include <QString>
#include <QtGlobal>

namespace platform {

inline constexpr int NIM_ADD = 0;
inline constexpr int NIM_DELETE = 2;

// Mouse messages of the icon, carried to the handler.
inline constexpr int WM_MOUSEMOVE = 512;
inline constexpr int WM_LBUTTONUP = 514;
inline constexpr int WM_LBUTTONDBLCLK = 515;
inline constexpr int WM_RBUTTONUP = 517;
inline constexpr int WM_MBUTTONUP = 520;

inline constexpr int kTrayTipLength = 64;

struct TrayIconRecord {
    qint32 cbSize = 0;
    qint32 hWnd = 0;
    qint32 uID = 0;
    qint32 uFlags = 0;
    qint32 uCallbackMessage = 0;
    QIcon hIcon;
    QString szTip; // always kTrayTipLength characters: the tip, a NUL, then blanks
};

// The tip as the icon record holds it, and the text shown from such a field (up to its NUL).
inline QString TrayTipField(const QString& tip)
{
    return (tip.left(kTrayTipLength - 1) + QChar(0)).leftJustified(kTrayTipLength, ' ');
}
inline QString TrayTipText(const QString& field)
{
    const qsizetype end = field.indexOf(QChar(0));
    return end < 0 ? field : field.left(end);
}

} // namespace platform
