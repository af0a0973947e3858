#pragma once

namespace shell {

// The ordered last stage of the program; sets EndingRequested as its last step.
void EndProgram();

} // namespace shell
