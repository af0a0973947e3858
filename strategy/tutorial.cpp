#include "strategy/tutorial.h"

#include "shell/error.h"
#include "strategy/state.h"

namespace strategy {

void DescribeScenarioTrack(int mode)
{
    shell::Trap("Tutorial:DescribeScenarioTrack", [] {
        // Nothing is gathered on the track until the moves record their explanations there; with
        // an empty track there is nothing to show.
        if (Auto.ScenarioTrackCount == 0)
            return;
    }, mode);
}


void EnactAutoPlay(bool tutorial)
{
    shell::Trap("Autoplay:EnactAutoPlay", [=] {
        // Asked to stop, a running automatic play is not to go on past its present move.
        if (!tutorial)
            Auto.AutoPlayRequested = 0;
        Auto.TutorialActive = 0;
    }, tutorial);
}

} // namespace strategy
