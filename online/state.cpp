/*
 * Holds the single instance of the state that online play shares.
 */
#include "online/state.h"

namespace online {
LinkState Link;
}
