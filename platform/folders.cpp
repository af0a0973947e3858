/*
 * Finds the user's data and documents folders and the program's own data folder, and creates
 * folders. A path from the environment or from Qt counts only if it is absolute; otherwise a
 * folder under the home is used, or under the temp folder when the home is empty or the root.
 */
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace platform {
namespace {

QString Trimmed(QString p)
{
    // The size test keeps a lone "/" from becoming empty.
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    return p;
}

QString HomeFolder()
{
    QString home = QDir::homePath();
    // Never fall back to the root of the file system: a home we cannot name is the temp folder.
    if (home.isEmpty() || home == "/")
        home = QDir::tempPath();
    return Trimmed(home);
}

} // namespace

QString SpecialFolder(int csidl)
{
    switch (csidl) {
    case CSIDL_APPDATA: {
        QString data = qEnvironmentVariable("XDG_DATA_HOME");
        if (data.isEmpty() || !QDir::isAbsolutePath(data))
            data = HomeFolder() + "/.local/share";
        return Trimmed(data);
    }
    case CSIDL_PERSONAL: {
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (docs.isEmpty() || !QDir::isAbsolutePath(docs) || docs == "/")
            docs = HomeFolder() + "/Documents";
        return Trimmed(docs);
    }
    default:
        return QString();
    }
}

QString ProgramFolder()
{
    // Worked out once, on the first call, which must come after the application object exists, or
    // a wrong folder is kept.
    static const QString folder = [] {
        const QString exeDir = QCoreApplication::applicationDirPath();
        const QString buildTree = exeDir + "/programfolder";
        if (QFileInfo(buildTree).isDir())
            return buildTree;
        // A program in /usr/bin looks in /usr/share/corvane.
        const QString installed = QDir::cleanPath(exeDir + "/../share/corvane");
        if (QFileInfo(installed).isDir())
            return installed;
        return exeDir;
    }();
    return folder;
}

QString SystemName()
{
    return QSysInfo::prettyProductName();
}

bool MakeFolder(const QString& path)
{
    QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists())
        return false; // a file stands where the folder should be
    return QDir().mkpath(path);
}

} // namespace platform
