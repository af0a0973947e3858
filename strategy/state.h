#pragma once
// Program-wide values of computer play, automatic play and the tutorial.
#include <QtGlobal>

namespace strategy {

struct AutoState {
    qint16 AutoPlayActive = 0;    // automatic play, AutoStep, the tutorial or the online loop plays
    qint16 AutoPlayMode = 0;      // -1 continuous, 0 step by step
    qint16 AutoPlayRequested = 0; // the loop is to go on; the stop button clears it
    qint16 AutoPlayStopping = 0;
    qint16 QuickAutoPlay = 0;
    qint16 TutorialActive = 0;
    qint16 TutorialSkipAhead = 0;
    qint16 TutorialUnderbarMode = 0; // 0 no tutorial panel, 1 or 2 the explanation panel is in use
};

extern AutoState Auto;

} // namespace strategy
