#include "table/linked.h"

namespace table {

qint32 LinkedProgActive()
{
    return 0;
}

bool FoundWindowVisible()
{
    return false;
}

} // namespace table
