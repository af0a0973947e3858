/*
 * Holds the one shared set of callbacks, empty until filled.
 */
#include "scores/neighbours.h"

namespace scores {
NeighbourCalls Neighbours;
}
