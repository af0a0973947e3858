/*
 * Defines the single shared set of callbacks, each empty at first.
 */
#include "table/neighbours.h"

namespace table {
NeighbourCalls Neighbours;
}
