#pragma once
// The system's font answers: the font it gives status bars (face name and height), and the
// installed font families.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <thread>

namespace platform {

// Of the system's window metrics the program reads only the status font. Height follows the
// usual logical-font rule: negative for a character height in pixels (at 96 pixels per inch),
// positive for a cell height, 0 for "the default".
struct StatusFontMetrics {
    qint32 Height = 0;
    QString FaceName;
};

// False when the system cannot answer (no widget application is running).
bool GetStatusFontMetrics(StatusFontMetrics& metrics);

// Starts reading the system's fonts into the font database on a thread of its own, once the
// application object exists: the first font lookup of the program then finds the fonts read,
// or waits only for the rest. The thread touches nothing but the font database, which guards
// itself; it is joined when the returned thread object goes.
std::jthread WarmFontDatabase();

// Calls proc with each installed font family's face name, until proc returns 0.
void EnumFontFamilies(const std::function<qint32(const QString& faceName)>& proc);

} // namespace platform
