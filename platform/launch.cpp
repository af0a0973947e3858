/*
 * Hands files and web addresses to the desktop's programs. ShellExecute sorts an item into address
 * or path and reports a kLaunch code, EditTextFile falls back to the environment's editors, and
 * FindExecutable only queries the association without opening the file.
 */
#include "platform/launch.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {
namespace {

bool IsWebAddress(const QString& item)
{
    const QUrl url(item);
    // A scheme needs two letters or more, so C:/notes.txt is not an address; a name that exists on
    // disk counts as a file.
    return url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1 && !QFileInfo::exists(item);
}

} // namespace

QString FindExecutable(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return QString();
    const QString mime = QMimeDatabase().mimeTypeForFile(file).name();
    const QString query = QStandardPaths::findExecutable("xdg-mime");
    if (query.isEmpty() || mime.isEmpty())
        return QString();
    QProcess process;
    process.start(query, {"query", "default", mime});
    // A query that cannot start, outlasts five seconds, crashes or exits non-zero looks the same
    // as no association.
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

int ShellExecute(const QString& item)
{
    if (IsWebAddress(item))
        return QDesktopServices::openUrl(QUrl(item)) ? kLaunchDone : kLaunchNoAssociation;
    if (!QFileInfo::exists(item))
        return kLaunchFileNotFound;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(item).absoluteFilePath())) ? kLaunchDone
                                                                                              : kLaunchNoAssociation;
}

bool EditTextFile(const QString& path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(file).isFile())
        return false;
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return true;
    for (const char* name : {"VISUAL", "EDITOR"}) {
        // Splitting comes before the file is added: "ed -s" gives program ed with -s, and a path
        // with spaces stays one argument.
        QStringList words = QProcess::splitCommand(qEnvironmentVariable(name));
        if (words.isEmpty())
            continue;
        const QString program = words.takeFirst();
        words.append(file);
        if (QProcess::startDetached(program, words))
            return true;
    }
    return false;
}

} // namespace platform
