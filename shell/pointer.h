#pragma once
// The program's pointer codes: 96 normal, 97 wait, 98 busy; 999 puts back the code before.

namespace shell {

void SetMousePointer(int code);
// The pointer that fits the moment: the busy one while an online game waits on an action, else
// the one set last.
void ResetMousePointer();
// Counts a double-click on the table; the fourth, and every 54th after it, brings the advisory
// to use single clicks.
void TrapDoubleClick();

} // namespace shell
