/*
 * Defines the one program-wide preferences object that the header declares extern.
 */
#include "prefs/state.h"

namespace prefs {
PrefsState Prefs;
}
