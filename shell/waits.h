#pragma once
// The event pump, the program's one stopwatch and its pauses: the only places that pump events.
#include "shell/pump.h"

#include <QtGlobal>

namespace shell {

void GoDoEvents();                 // pumps once with InDoEvents set
qint32 ElapsedTime(int mode);      // 1 restarts the stopwatch and gives 0; else ms since the restart
void ForceWait(int milliseconds);
void WaitAMoment(int milliseconds);
void WaitForSilence();
void WaitforLinkedProgram();

inline constexpr int kLinkedProgramWaitMs = 15000;

} // namespace shell
