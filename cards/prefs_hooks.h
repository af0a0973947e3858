#pragma once
// What the preference store asks of the card images before the card loader lands.

namespace cards {

// Builds the card sheet at a card width (58, 72, 90 or 112); true on success.
bool LoadCards(int width);

} // namespace cards
