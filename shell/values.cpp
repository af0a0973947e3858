#include "shell/values.h"

#include "shell/error.h"
#include "shell/files.h"
#include "shell/state.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <cmath>

namespace shell {
namespace {

qint16 ToInt16(double v)
{
    const double r = std::nearbyint(v); // halves to the even neighbour
    if (!(r >= -32768.0 && r <= 32767.0))
        CV_RAISE(kErrOverflow, "Overflow");
    return qint16(r);
}

// The plain number-to-text form: whole numbers as digits, others in their shortest form.
QString NumberText(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15).toUpper();
}

} // namespace

qint16 LargerOf(double a, double b)
{
    return Trap("General:LargerOf", [=] { return ToInt16(a > b ? a : b); }, a, b);
}

qint16 SmallerOf(double a, double b)
{
    return Trap("General:SmallerOf", [=] { return ToInt16(a < b ? a : b); }, a, b);
}

double ReverseDigits(double number)
{
    return Trap("General:ReverseDigits", [=] {
        // A whole number from 0 below 10^15 is written as its digits alone (every shuffle
        // reverses one): its digits are reversed by arithmetic, exactly, as the text would be.
        if (number >= 0 && number < 1e15 && number == std::floor(number)) {
            qint64 n = qint64(number), reversed = 0;
            for (; n != 0; n /= 10)
                reversed = reversed * 10 + n % 10;
            return double(reversed);
        }
        QString text = NumberText(number).trimmed();
        std::reverse(text.begin(), text.end());
        if (int e = text.indexOf('E'); e >= 0)
            text = text.mid(e + 1);
        if (int dot = text.indexOf('.'); dot >= 0)
            text = text.left(dot);
        text.remove(' ');
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok && !text.isEmpty())
            CV_RAISE(13, "Type mismatch");
        return value;
    }, number);
}

QString RightFormat(double number, const QString& pattern)
{
    return Trap("General:RightFormat", [&] {
        // Patterns are digits only: "0" always written, "#" only when the number has a digit there.
        const int zeros = int(pattern.count('0'));
        QString text = QString::number(qint64(std::nearbyint(std::fabs(number))));
        if (text.size() < zeros)
            text = QString(zeros - text.size(), '0') + text;
        if (number < 0 && std::nearbyint(number) != 0)
            text.prepend('-');
        if (pattern.size() > text.size())
            text = QString(pattern.size() - text.size(), ' ') + text;
        return text;
    }, number, pattern);
}

QString YesOrNo(bool value)
{
    return value ? "Yes" : "No";
}

bool PlayerNameFormOk(const QString& name)
{
    // The files are named in lower case, which for a few letters is longer ("İ").
    if (name.isEmpty() || name.size() > 8 || name.toLower().size() > 8 || name.contains(' '))
        return false;
    // Names become file and registry section names: refuse what would change the path.
    static const QString forbidden = "/\\:*?\"<>|";
    for (const QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 32 || c.unicode() == 127)
            return false;
    return !name.startsWith('.');
}

bool FolderWritable(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

bool ValidPlayerName(const QString& name)
{
    return Trap("General:ValidPlayerName", [&] {
        if (!PlayerNameFormOk(name))
            return false;
        const QString test = App.MakerFolder + "/" + name + ".tmp";
        QFile file(test);
        const bool created = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.close();
        KillFile(test);
        return created;
    }, name);
}

bool LegalFontName(const QString& name)
{
    return Trap("General:LegalFontName", [&] {
        if (name == "MS Shell Dlg")
            return true;
        // The toolkit accepts any name, so ask the installed families instead.
        return QFontDatabase::hasFamily(name);
    }, name);
}

} // namespace shell
