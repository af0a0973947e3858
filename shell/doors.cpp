/*
 * Puts a default-made table of upward calls in place of each subsystem's filled one. A Knock on an
 * emptied entry is then skipped or gives a default value, until the tables are filled again.
 */
#include "shell/doors.h"

#include "audio/neighbours.h"
#include "cards/neighbours.h"
#include "game/neighbours.h"
#include "online/neighbours.h"
#include "prefs/neighbours.h"
#include "scores/neighbours.h"
#include "shell/neighbours.h"
#include "table/neighbours.h"

namespace shell {

void ClearNeighbours()
{
    shell::Neighbours = shell::NeighbourCalls{};
    prefs::Neighbours = prefs::NeighbourCalls{};
    game::Neighbours = game::NeighbourCalls{};
    cards::Neighbours = cards::NeighbourCalls{};
    table::Neighbours = table::NeighbourCalls{};
    audio::Neighbours = audio::NeighbourCalls{};
    scores::Neighbours = scores::NeighbourCalls{};
    online::Neighbours = online::NeighbourCalls{};
}

} // namespace shell
