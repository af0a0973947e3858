#include "cards/state.h"

namespace cards {

SheetState Sheet;

int SizeCodeOfWidth(int width)
{
    switch (width) {
    case 58: return 1;
    case 72: return 2;
    case 90: return 3;
    case 112: return 4;
    default: return 0;
    }
}

} // namespace cards
