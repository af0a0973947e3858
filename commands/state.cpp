/*
 * Holds the one program-wide Menus object, starting from its declared defaults.
 */
#include "commands/state.h"

namespace commands {
MenusState Menus;
}
