/*
 * Holds the single definition of the scores state that the header's references name.
 */
#include "scores/state.h"

namespace scores {
ScoresState Scores;
}
