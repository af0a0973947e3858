#pragma once
// The event pump, the program's one stopwatch and its pauses: the only places that pump events.
#include "shell/pump.h"

#include <QtGlobal>

namespace shell {

void GoDoEvents();                 // pumps once with InDoEvents set
// As GoDoEvents, but sleeps until an event comes when none is pending: for loops that wait on a
// press and would otherwise spin a core.
void GoDoEventsAwaiting();
// As GoDoEventsAwaiting, asleep no longer than `ms`: for a wait on the partner or on a time, which
// also looks again at what no event of this program tells (a deadline, another process).
void GoDoEventsAwaitingFor(int ms);
// How long a wait on the partner sleeps at most between its looks.
inline constexpr int kAwaitLookMs = 50;
// Pumps once so that the loaded main window shows what just changed and an online link's traffic
// goes on; with neither there is nothing to show or serve, and nothing is pumped. Loops that wait
// on an event call GoDoEvents instead.
void GoDoEventsForWindow();
qint32 ElapsedTime(int mode);      // 1 restarts the stopwatch and gives 0; else ms since the restart
// The pauses let a person see the table; without a main window they restart the stopwatch and
// return at once, pumping nothing.
void ForceWait(int milliseconds);
void WaitAMoment(int milliseconds);
void WaitForSilence();
// An online session's end waits for the game action in hand, or this side's own end puts the
// offline game back: neither has pauses, slides or waits for a sound to end, so the leave is
// carried out, and the offline game stands again, within a second at any pace.
bool LeaveHurries();
void WaitforLinkedProgram();

inline constexpr int kLinkedProgramWaitMs = 15000;

} // namespace shell
