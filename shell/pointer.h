#pragma once
// The program's pointer codes: 96 normal, 97 wait, 98 busy; 999 puts back the code before.

namespace shell {

void SetMousePointer(int code);
// The pointer that fits the moment: the busy one while an online game waits on an action, else
// the one set last.
void ResetMousePointer();

} // namespace shell
