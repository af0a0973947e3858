#pragma once
// The card-distribution window: where every card may lie, as the computer reckons it.

namespace strategy {

void ShowCardDist();

} // namespace strategy
