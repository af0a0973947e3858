#include "strategy/state.h"

namespace strategy {
AutoState Auto;
}
