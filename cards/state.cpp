#include "cards/state.h"

namespace cards {

CardsState Cards;

} // namespace cards
