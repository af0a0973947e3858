/*
 * Holds the single Neighbours table, whose callbacks all start out empty.
 */
#include "online/neighbours.h"

namespace online {
NeighbourCalls Neighbours;
}
