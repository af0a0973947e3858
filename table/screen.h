#pragma once
// What the screen can show.

namespace table {

double GetSysColors();          // the number of colours the screen shows

} // namespace table
