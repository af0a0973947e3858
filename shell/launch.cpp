#include "shell/launch.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace shell {

qint32 LaunchFile(const QString& fileOrAddress)
{
    const QUrl asAddress(fileOrAddress);
    QUrl url;
    if (asAddress.scheme() == "http" || asAddress.scheme() == "https") {
        url = asAddress;
    } else {
        if (!QFileInfo::exists(fileOrAddress))
            return kLaunchNotFound;
        url = QUrl::fromLocalFile(fileOrAddress);
    }
    return QDesktopServices::openUrl(url) ? kLaunchDone : kLaunchNoAssociation;
}

bool LaunchText(const QString& file)
{
    return QFileInfo(file).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

bool CanRunFile(const QString& file)
{
    const QString type = QMimeDatabase().mimeTypeForFile(file).name();
    QProcess query;
    query.start("xdg-mime", {"query", "default", type});
    if (!query.waitForStarted(2000))
        return false;
    query.waitForFinished(5000);
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
           && !query.readAllStandardOutput().trimmed().isEmpty();
}

bool ShowFolder(const QString& folder)
{
    return QFileInfo(folder).isDir() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace shell
