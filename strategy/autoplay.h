#pragma once
// Automatic play of the person's hand: AutoPlay (whole games under an automatic player's name),
// AutoStep (the person's own game, a step at a time) and the tutorial, all through one engine;
// and the online automatic loop.
#include <QtGlobal>

namespace strategy {

// True: sets up, runs and ends one spell of the mode set beforehand (Auto.AutoPlayMode,
// Auto.TutorialActive); returns when it has ended. False: asks the running spell to stop.
void EnactAutoPlay(bool start);
// True: plays the person's hand in the online game until switched off or disconnected.
void OnlineAutoLoop(bool on);
qint16 ShowAutoStepStart();
// The AutoStep pause: the end of one step, and the wait for the next.
void StepEnd();
void WaitForStepStart();
// The AutoStep pause points of the computer's turn and the end of a trick.
bool AutoStepPausesHere();
void PointerToFirstButton();

} // namespace strategy
