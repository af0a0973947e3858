#pragma once
// The trap every procedure puts around its body. A caught fault goes through the shell's door
// to the reporter; with the door empty it is kept in the shell's state and logged.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace shell {

// A run-time fault with the number and description the reporter shows.
struct Fault : std::exception {
    qint32 Number;
    QString Description;
    int Line;
    Fault(qint32 number, QString description, int line)
        : Number(number), Description(std::move(description)), Line(line) {}
    const char* what() const noexcept override { return "Corvane fault"; }
};

// Fault numbers for the platform's own faults.
inline constexpr qint32 kErrOverflow = 6;
inline constexpr qint32 kErrOutOfMemory = 7;
inline constexpr qint32 kErrSubscript = 9;
inline constexpr qint32 kErrFileNotFound = 53;
inline constexpr qint32 kErrFileIO = 57;
inline constexpr qint32 kErrPathAccess = 75;
inline constexpr qint32 kErrLowGraphics = 480;
inline constexpr qint32 kErrInternal = 51;

[[noreturn]] inline void Raise(qint32 number, const QString& description, int line)
{
    throw Fault(number, description, line);
}
#define CV_RAISE(number, description) ::shell::Raise((number), (description), __LINE__)

// Argument values as the location text shows them.
QString FormatArg(const QString& v);
QString FormatArg(const char* v);
QString FormatArg(bool v);
QString FormatArg(double v);
QString FormatArg(float v);
template <class T>
    requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
QString FormatArg(T v) { return QString::number(v); }

// "Module:Procedure" or "Module:Procedure (a, b, c)".
template <class... A>
QString Location(const char* where, const A&... args)
{
    QString text = QString::fromUtf8(where);
    if constexpr (sizeof...(A) > 0) {
        QStringList parts{FormatArg(args)...};
        text += " (" + parts.join(", ") + ")";
    }
    return text;
}

// Reports the exception being handled, with its number, text and the procedure's location.
void ReportCaught(const QString& location);

// Runs a procedure's body; a fault is reported with the procedure's location and the
// procedure then returns a default value, as if it had completed.
template <class F, class... A>
auto Trap(const char* where, F&& body, const A&... args) -> std::invoke_result_t<F>
{
    using R = std::invoke_result_t<F>;
    try {
        return body();
    } catch (...) {
        ReportCaught(Location(where, args...));
    }
    if constexpr (!std::is_void_v<R>)
        return R{};
}

} // namespace shell
