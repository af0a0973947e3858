/*
 * Turns fractions into whole numbers, rounding both operands before dividing, so a divisor of 0.5
 * becomes 0 and raises error 11.
 */
#include "table/arith.h"

#include "shell/error.h"

#include <cmath>

namespace table {

qint32 RoundEven(double v)
{
    return qint32(std::nearbyint(v));
}

qint32 IntDiv(double a, double b)
{
    const qint32 d = RoundEven(b);
    if (d == 0)
        CV_RAISE(11, "Division by zero");
    return RoundEven(a) / d;
}

} // namespace table
