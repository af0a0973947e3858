/*
 * Holds the one shared table of calls, empty until filled.
 */
#include "audio/neighbours.h"

namespace audio {
NeighbourCalls Neighbours;
}
