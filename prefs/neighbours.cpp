/*
 * Defines the one shared set of callbacks into higher layers.
 */
#include "prefs/neighbours.h"

namespace prefs {
NeighbourCalls Neighbours;
}
