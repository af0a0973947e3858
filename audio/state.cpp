/*
 * Defines the single Audio object that holds the shared audio state.
 */
#include "audio/state.h"

namespace audio {
AudioState Audio;
}
