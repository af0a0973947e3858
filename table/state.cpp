/*
 * Holds the single TableState that Display, Services and GreyOut refer to.
 */
#include "table/state.h"

namespace table {
TableState Table;
}
