#pragma once
// The table's arithmetic on twips and pixels.
#include <QtGlobal>

namespace table {

// Rounding used for every stored fraction: halves go to the even neighbour.
qint32 RoundEven(double v);
// The integer division "\": both operands rounded, the quotient truncated toward zero.
qint32 IntDiv(double a, double b);

} // namespace table
