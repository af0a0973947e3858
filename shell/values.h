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
// The name could name a player's file and section (the check of ValidPlayerName without its file).
bool PlayerNameFormOk(const QString& name);
// The folder exists and the program may write in it.
bool FolderWritable(const QString& folder);
bool ValidPlayerName(const QString& name);
bool LegalFontName(const QString& name);

} // namespace shell
