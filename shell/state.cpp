/*
 * Defines the one App object through which the shell's code shares state.
 */
#include "shell/state.h"

namespace shell {
ShellState App;
}
