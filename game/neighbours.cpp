/*
 * Holds the one shared call table, its entries empty until assigned.
 */
#include "game/neighbours.h"

namespace game {
NeighbourCalls Neighbours;
}
