#include "game/state.h"

namespace game {
DealState Deal;
UndoCopyState PlayerUndoCopy;
}
