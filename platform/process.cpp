#include "platform/process.h"

#include <QHash>
#include <QProcess>
#include <memory>

namespace platform {
namespace {
// Children started without waiting, by process id; only these may be ended.
QHash<qint64, QProcess*>& Children()
{
    static QHash<qint64, QProcess*> children;
    return children;
}
} // namespace

StartResult StartProgram(const QString& program, const QStringList& arguments, bool wait)
{
    StartResult result;
    auto* proc = new QProcess();
    proc->setProgram(program);
    proc->setArguments(arguments);
    proc->setProcessChannelMode(QProcess::ForwardedChannels);
    proc->start();
    if (!proc->waitForStarted(-1)) {
        delete proc;
        return result;
    }
    result.started = true;
    result.pid = proc->processId();
    if (wait) {
        proc->waitForFinished(-1);
        result.exitCode = proc->exitStatus() == QProcess::NormalExit ? proc->exitCode() : -1;
        delete proc;
        return result;
    }
    result.exitCode = kStillActive;
    Children().insert(result.pid, proc);
    QObject::connect(proc, &QProcess::finished, proc, [proc] {
        // Keep the entry so the exit code can still be read; the object lives on until ended.
        Q_UNUSED(proc);
    });
    return result;
}

qint32 ChildExitCode(qint64 pid)
{
    QProcess* proc = Children().value(pid, nullptr);
    if (!proc)
        return -1;
    if (proc->state() != QProcess::NotRunning)
        proc->waitForFinished(0);
    if (proc->state() != QProcess::NotRunning)
        return kStillActive;
    return proc->exitStatus() == QProcess::NormalExit ? proc->exitCode() : -1;
}

bool EndChild(qint64 pid)
{
    QProcess* proc = Children().value(pid, nullptr);
    if (!proc)
        return false;
    if (proc->state() != QProcess::NotRunning)
        proc->waitForFinished(0);
    if (proc->state() == QProcess::NotRunning)
        return false;
    proc->kill();
    const bool ended = proc->waitForFinished(2000);
    Children().remove(pid);
    proc->deleteLater();
    return ended;
}

} // namespace platform
