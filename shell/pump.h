#pragma once
// One pass of the event loop, for the waits and for the few loops that wait on the system.

namespace shell {

void PumpEventsUnmarked();  // pumps once without marking the program as pumping

} // namespace shell
