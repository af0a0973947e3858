#pragma once
// The tutorial's explanations of the moves just made.

namespace strategy {

// Shows the explanations gathered on the scenario track; mode 4 after the person's card.
void DescribeScenarioTrack(int mode);
// Starts automatic play; with true the tutorial. Automatic play comes with its own work; until
// then the tutorial cannot start and the program leaves tutorial mode again.
void EnactAutoPlay(bool tutorial);

} // namespace strategy
