#pragma once
// The tutorial's explanations of the moves just made.

namespace strategy {

// Shows the explanations gathered on the scenario track; mode 4 after the person's card.
void DescribeScenarioTrack(int mode);

} // namespace strategy
