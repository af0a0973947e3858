#include "cards/showall.h"

#include "shell/log.h"

namespace cards {

// The all-cards view comes with the doctoring of hands; until then the table stays as it is.
void ShowCardsOnTable(bool show, int first)
{
    qCInfo(lcCards) << "all-cards view not available" << show << first;
}

} // namespace cards
