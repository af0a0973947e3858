#include "platform/process.h"

#include <QHash>
#include <QProcess>
#include <malloc.h>
#include <memory>

namespace platform {
namespace {
// Children started without waiting that still run, by process id; only these may be ended.
QHash<qint64, QProcess*>& Children()
{
    static QHash<qint64, QProcess*> children;
    return children;
}

// Process objects made for those children and not yet freed.
int& Held()
{
    static int held = 0;
    return held;
}

// A child that has ended leaves the table and is freed; its pid may already belong to a newer child.
void Forget(qint64 pid, QProcess* proc)
{
    if (Children().value(pid, nullptr) == proc)
        Children().remove(pid);
    proc->disconnect(proc, &QProcess::finished, nullptr, nullptr);
    proc->deleteLater();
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
    ++Held();
    QObject::connect(proc, &QObject::destroyed, [] { --Held(); });
    // The system hands out a pid again only once its process has ended, so an entry still under
    // this pid is a child whose end has not been collected yet: collect it and free the child
    // rather than lose it under the newcomer.
    if (QProcess* old = Children().value(result.pid, nullptr)) {
        old->waitForFinished(0);
        if (old->state() == QProcess::NotRunning)
            Forget(result.pid, old);
        else
            Children().remove(result.pid); // freeing it would signal the pid, now the newcomer's
    }
    Children().insert(result.pid, proc);
    const qint64 pid = result.pid;
    QObject::connect(proc, &QProcess::finished, proc, [pid, proc] { Forget(pid, proc); });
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
    Forget(pid, proc);
    return ended;
}

int ChildrenHeld()
{
    return Held();
}

void ReleaseFreeMemory()
{
    malloc_trim(0);
}

} // namespace platform
