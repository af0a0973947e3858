#include "cards/services.h"

// The calls themselves live with their drawing: hands.cpp, stock.cpp, tricks.cpp, floatcard.cpp
// and interleave.cpp.

namespace cards {

} // namespace cards
