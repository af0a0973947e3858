/*
 * Defines the single MainState object, which starts from its in-class defaults.
 */
#include "window/state.h"

namespace window {
MainState Main;
}
