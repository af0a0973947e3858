/*
 * Defines the storage behind the references Deal and PlayerUndoCopy.
 */
#include "game/state.h"

namespace game {
GameState Game;
}
