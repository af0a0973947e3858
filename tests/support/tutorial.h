#pragma once
// The tutorial under way, as its start leaves it: automatic play runs the computer's side, a stop
// is asked for at once, and the notes of the rules and of play start from the first.
#include "strategy/state.h"
#include "strategy/tutorial.h"

namespace testsupport {

inline void TutorialUnderWay()
{
    auto& a = strategy::Auto;
    a.TutorialActive = -1;
    a.AutoPlayActive = -1;
    a.AutoPlayRequested = -1;
    strategy::AddRuleNote(0);
    strategy::AddOperationNotes(0);
}

} // namespace testsupport
