#include "shell/error.h"

#include "shell/log.h"
#include "shell/neighbours.h"
#include "shell/state.h"

namespace shell {

namespace {

// With no reporter (the rules run alone, or before start-up has filled the door) the fault is
// kept in the shell's state and logged, so a caller or a test still sees it.
void Record(qint32 number, const QString& description, const QString& location, qint32 line)
{
    auto& a = App;
    a.LastFaultNumber = number;
    a.LastFaultText = description;
    a.LastFaultLocation = location;
    a.LastFaultLine = line;
    ++a.FaultCount;
    qCWarning(lcShell).noquote() << "fault" << number << description << "at" << location << "line" << line;
}

void Pass(qint32 number, const QString& description, const QString& location, qint32 line)
{
    if (Neighbours.ReportError)
        Neighbours.ReportError(number, description, location, line);
    else
        Record(number, description, location, line);
}

} // namespace

QString FormatArg(const QString& v) { return v; }
QString FormatArg(const char* v) { return QString::fromUtf8(v); }
QString FormatArg(bool v) { return v ? "True" : "False"; }
QString FormatArg(double v) { return QString::number(v, 'g', 15); }
QString FormatArg(float v) { return QString::number(double(v), 'g', 7); }

void ReportCaught(const QString& location)
{
    try {
        throw;
    } catch (const Fault& f) {
        Pass(f.Number, f.Description, location, f.Line);
    } catch (const std::bad_alloc&) {
        Pass(kErrOutOfMemory, "Out of memory", location, 0);
    } catch (const std::out_of_range& e) {
        Pass(kErrSubscript, "Subscript out of range", location, 0);
    } catch (const std::overflow_error&) {
        Pass(kErrOverflow, "Overflow", location, 0);
    } catch (const std::exception& e) {
        Pass(kErrInternal, QString::fromLocal8Bit(e.what()), location, 0);
    } catch (...) {
        Pass(kErrInternal, "Internal error", location, 0);
    }
}

} // namespace shell
