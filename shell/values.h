#pragma once
// Small value and text helpers.
#include <QString>
#include <QtGlobal>

namespace shell {

qint16 LargerOf(double a, double b);
qint16 SmallerOf(double a, double b);

template <class T>
T CheckLimits(T value, T lower, T upper)
{
    if (value > upper)
        return upper;
    if (value < lower)
        return lower;
    return value;
}

double ReverseDigits(double number);
QString RightFormat(double number, const QString& pattern);
QString YesOrNo(bool value);
bool ValidPlayerName(const QString& name);
bool LegalFontName(const QString& name);

} // namespace shell
