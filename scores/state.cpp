#include "scores/state.h"

namespace scores {
ScoreboardState Board;
}
