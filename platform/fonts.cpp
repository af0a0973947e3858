/*
 * Answers font questions through Qt: the status bar's face and height, and the installed families,
 * which a separate thread can load ahead of the first lookup.
 */
#include "platform/fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <cmath>

namespace platform {

bool GetStatusFontMetrics(StatusFontMetrics& metrics)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // The platform theme's status-bar font, which the application keeps for that class.
    const QFont font = QApplication::font("QStatusBar");
    QString face = font.family();
    if (const qsizetype zero = face.indexOf(QChar(0)); zero >= 0)
        face.truncate(zero);
    metrics.FaceName = face;
    // Qt gives -1 for the size unit a font was not set in. 9 points become -12.
    if (font.pixelSize() > 0)
        metrics.Height = -font.pixelSize();
    else if (font.pointSizeF() > 0)
        metrics.Height = -qint32(std::lround(font.pointSizeF() * 96 / 72));
    else
        metrics.Height = 0;
    return true;
}

std::jthread WarmFontDatabase()
{
    // A caller that drops the returned object at once waits here for the whole read.
    return std::jthread([] { QFontDatabase::families(); });
}

void EnumFontFamilies(const std::function<qint32(const QString& faceName)>& proc)
{
    for (const QString& family : QFontDatabase::families())
        if (proc(family) == 0)
            return;
}

} // namespace platform
