#pragma once
// Every subsystem's door upward at once: emptied when the main window goes (and by tests).

namespace shell {

void ClearNeighbours();

} // namespace shell
