#pragma once
// Finding a sibling program's window after a switch. No sibling program is installed beside
// this one, so none is ever found.
#include <QtGlobal>

namespace table {

qint32 LinkedProgActive();  // handle of the sibling's window, 0 when none
bool FoundWindowVisible();

} // namespace table
