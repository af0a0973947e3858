#include "cards/prefs_hooks.h"

#include "cards/services.h"
#include "prefs/sizes.h"
#include "prefs/state.h"

#include <cmath>

namespace cards {

[[gnu::weak]] bool LoadCards(int width)
{
    // No sheet is built here; the size is recorded so that drawing and layout see it.
    Services.CardWidth = qint16(width);
    Services.CardHeight = qint16(std::lround(width * 96.0 / 72.0));
    if (!prefs::Prefs.CardReloadFlag) {
        for (int code = 1; code <= 4; ++code)
            if (prefs::kCardWidths[code] == width)
                prefs::CheckmenuCards(code);
    }
    return true;
}

} // namespace cards
