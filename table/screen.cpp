/*
 * Derives the colour count from the primary screen's depth, taking 24 bits without one.
 */
#include "table/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace table {

double GetSysColors()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const int depth = s ? s->depth() : 24;
    return std::pow(2.0, depth);
}

} // namespace table
