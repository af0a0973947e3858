#pragma once
// One pass of the event loop, for the waits and for the few loops that wait on the system.

namespace shell {

void PumpEventsUnmarked();  // pumps once without marking the program as pumping
// Sleeps until an event comes when none is pending, then delivers what is there, unmarked: for a
// loop that waits on the person and changes only in an event handler.
void AwaitEventsUnmarked();
// As AwaitEventsUnmarked, but sleeps no longer than `ms`: for a pause, which would otherwise keep a
// core busy pumping an empty queue until its time is up. Under a clock that a test steps by hand,
// time passes only as the loop runs: it pumps once and returns.
void AwaitEventsForUnmarked(int ms);

} // namespace shell
