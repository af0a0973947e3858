#pragma once
// The program's pointer codes: 96 normal, 97 wait, 98 busy; 999 puts back the code before.

namespace shell {

void SetMousePointer(int code);

} // namespace shell
