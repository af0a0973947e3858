/*
 * Finds, splits, completes and deletes files by name. Matches turns a name, with or without
 * wildcards, into absolute paths; FileExists needs just one hit from it, while KillFile unlinks
 * the full list and then polls FileExists. Those two swallow faults, whereas the path helpers and
 * KillTempFile report them through Trap. CheckPath and KillTempFile read folders from App, which
 * must be filled first.
 */
#include "shell/files.h"

#include "platform/clock.h"
#include "shell/error.h"
#include "shell/state.h"
#include "shell/pump.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace shell {
namespace {

bool HasWildcards(const QString& s)
{
    return s.contains('*') || s.contains('?');
}

// Ordinary files matching the name; wildcards apply to the file part only.
QStringList Matches(const QString& name, int limit)
{
    QStringList found;
    const int slash = int(name.lastIndexOf('/'));
    const QString folder = slash >= 0 ? name.left(slash) : QString(".");
    const QString file = slash >= 0 ? name.mid(slash + 1) : name;
    // A name ending in "/" has no file part and matches nothing, and neither does a wildcard in
    // the folder part.
    if (file.isEmpty() || HasWildcards(folder))
        return found;
    if (!HasWildcards(file)) {
        QFileInfo info(name);
        // Hidden files count as absent here, just as the listing below leaves them out for want of
        // QDir::Hidden.
        if (info.exists() && info.isFile() && !info.isHidden())
            found << info.absoluteFilePath();
        return found;
    }
    // A pattern such as "/a*.txt" has its slash at 0 and so an empty folder part, which means the
    // root.
    QDir dir(folder.isEmpty() ? QString("/") : folder);
    const auto entries = dir.entryInfoList({file}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        found << info.absoluteFilePath();
        // A limit of 0 means no limit.
        if (limit > 0 && found.size() >= limit)
            break;
    }
    return found;
}

} // namespace

bool FileExists(const QString& name)
{
    try {
        if (name.trimmed().isEmpty())
            return false;
        return !Matches(name, 1).isEmpty();
    } catch (...) {
        return false;
    }
}

QString FilePath(const QString& name)
{
    return Trap("General:FilePath", [&] {
        const int slash = int(name.lastIndexOf('/'));
        // "a/b.txt" gives "a"; a bare "b.txt" gives an empty string, which CheckPath takes as the
        // sign of a missing folder.
        return slash >= 0 ? name.left(slash) : QString();
    }, name);
}

QString PathFile(const QString& name)
{
    return Trap("General:PathFile", [&] {
        const int slash = int(name.lastIndexOf('/'));
        return slash >= 0 ? name.mid(slash + 1) : name;
    }, name);
}

QString CheckPath(const QString& name)
{
    return Trap("General:CheckPath", [&] {
        if (FilePath(name).isEmpty() && !name.isEmpty())
            return App.ProgramFolder + "/" + name;
        return name;
    }, name);
}

void KillFile(const QString& name)
{
    try {
        if (!FileExists(name))
            return;
        bool refused = false;
        // Each match is tried even after one is refused. errno is read only when unlink has
        // failed, since a success leaves an old value in it.
        for (const QString& f : Matches(name, 0))
            if (::unlink(QFile::encodeName(f).constData()) != 0
                && (errno == EACCES || errno == EPERM || errno == EROFS))
                refused = true;
        // A folder that may not be written will not let the file go however long one waits: only a
        // file still held by another program is waited for, and a close or a switch goes on at once.
        if (refused)
            return;
        // After a successful removal the first test ends the loop without waiting. Otherwise
        // events are pumped until the file is gone or kKillFileWaitMs has passed.
        const qint64 start = platform::TickCount();
        while (FileExists(name) && platform::TickCount() - start < kKillFileWaitMs)
            PumpEventsUnmarked();
    } catch (...) {
    }
}

void KillTempFile()
{
    Trap("General:KillTempFile", [] { KillFile(App.MakerFolder + "/Corvane Duel.tmp"); });
}

} // namespace shell
