#pragma once
// Program-wide values of the table display.
#include <QString>

namespace table {

struct DisplayState {
    QString MasterFontName = "MS Shell Dlg";
    double MasterFontSize = 8.25;
    double StatusBarFontSize = 8.25;
};

extern DisplayState Display;

} // namespace table
