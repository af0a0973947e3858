#include "strategy/carddist.h"

#include "shell/log.h"

namespace strategy {

// The window comes with the tutoring tools; until then nothing is shown.
void ShowCardDist()
{
    qCInfo(lcStrategy) << "card-distribution window not available";
}

} // namespace strategy
