/*
 * Defines the one shared table of calls, empty at first.
 */
#include "shell/neighbours.h"

namespace shell {
NeighbourCalls Neighbours;
}
