#include "uninstall/unincode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <sys/stat.h>

namespace uninstall {
namespace {

constexpr char kTurnData[] = "Turn Data";
constexpr char kDownloads[] = "Downloads";

// The running system answers as the newest system the game knows (NT family, version 10).
constexpr int kNewestPlatformId = 2;
constexpr int kNewestMajor = 10;
constexpr int kNewestMinor = 0;

QString WithoutTrailingSeparator(QString p)
{
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    return p;
}

// The same home as the game's: never the root of the file system.
QString HomeFolder()
{
    QString home = QDir::homePath();
    if (home.isEmpty() || home == "/")
        home = QDir::tempPath();
    return WithoutTrailingSeparator(home);
}

bool IsLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A folder the removal may work in: named, absolute, and neither it nor any folder between it
// and `within` (when it lies there) is a symbolic link, so that no deletion reaches through a
// link into a folder the game never made. Empty when it may not be used.
QString Guarded(const QString& folder, const QString& within = QString())
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return QString();
    const QString path = QDir::cleanPath(folder);
    if (path == "/")
        return QString(); // the game never keeps its files at the root of the file system
    const QString root = within.isEmpty() || !QDir::isAbsolutePath(within) ? QString() : QDir::cleanPath(within);
    if (!root.isEmpty() && IsLink(root))
        return QString();
    QString step = path;
    for (;;) {
        if (IsLink(step))
            return QString();
        if (root.isEmpty() || step == root || !step.startsWith(root + "/"))
            break;
        step = QFileInfo(step).path();
    }
    return path;
}

QString Under(const QString& base, const char* name)
{
    return base.isEmpty() ? QString() : Guarded(base + "/" + name, base);
}

bool OwnerMayWrite(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IWUSR);
}

// Whether one matching entry was deleted; false ends the pattern.
bool DeleteEntry(const QFileInfo& entry)
{
    const QString path = entry.absoluteFilePath();
    if (IsLink(path)) {
        // A link to a folder counts as a folder and stays; any other link goes as a link, never
        // touching what it points at.
        if (entry.isDir())
            return false;
        return QFile::remove(path);
    }
    if (entry.isDir())
        return false;
    // A read-only file stops the pattern as it would for anyone, root included.
    if (!OwnerMayWrite(path))
        return false;
    return QFile::remove(path);
}

} // namespace

QString CutAtNull(const QString& text)
{
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

QString WindowsVersionName(int platformId, int major, int minor)
{
    if (platformId == 1) {
        if (minor < 10)
            return "95";
        if (minor < 90)
            return "98";
        return "ME";
    }
    if (major == 3)
        return "NT3";
    if (major == 4)
        return "NT4";
    if (major >= 6)
        return "Vista";
    return minor == 0 ? "2K" : "XP";
}

QString GetWindowsVersion()
{
    return WindowsVersionName(kNewestPlatformId, kNewestMajor, kNewestMinor);
}

QString GetShellFolderPath(int folder)
{
    QString path;
    if (folder == kAppDataFolder) {
        path = qEnvironmentVariable("XDG_DATA_HOME");
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            path = HomeFolder() + "/.local/share";
    } else if (folder == kDocumentsFolder) {
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || path == "/")
            path = HomeFolder() + "/Documents";
    }
    path = CutAtNull(path);
    return WithoutTrailingSeparator(path);
}

UninstallFolders DataFoldersFor(const QString& version, const QString& programFolder)
{
    UninstallFolders f;
    if (version != "XP" && version != "Vista") {
        f.UninstallSpecialFolders = false;
        f.UninstallMakerFolder = programFolder;
        f.UninstallDataFolder = programFolder;
        return f;
    }
    f.UninstallSpecialFolders = true;
    // A special folder that cannot be found leaves its folders empty: built on an empty path
    // they would name folders at the root of the file system.
    const QString appData = GetShellFolderPath(kAppDataFolder);
    const QString docs = GetShellFolderPath(kDocumentsFolder);
    if (!appData.isEmpty())
        f.UninstallMakerFolder = appData + "/" + kMakerName;
    if (!docs.isEmpty()) {
        f.UninstallMakerDocsFolder = docs + "/" + kMakerName;
        f.UninstallDataFolder = f.UninstallMakerDocsFolder + "/" + Uninst.UninstallProductName;
    }
    return f;
}

void FindDataFolders()
{
    const UninstallFolders keep = Uninst.Folders;
    Uninst.Folders = DataFoldersFor(GetWindowsVersion(), QCoreApplication::applicationDirPath());
    // The old systems' branch leaves the maker documents folder as it was.
    if (!Uninst.Folders.UninstallSpecialFolders)
        Uninst.Folders.UninstallMakerDocsFolder = keep.UninstallMakerDocsFolder;
}

void DeleteMatchingFiles(const QString& folder, const QString& pattern)
{
    const QString dir = Guarded(folder);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return;
    QString name = pattern;
    if (name.startsWith('/') || name.startsWith('\\'))
        name.remove(0, 1);
    // One name in this one folder: a pattern that names another folder is never followed.
    if (name.isEmpty() || name.contains('/') || name.contains('\\'))
        return;
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(name),
                                   QRegularExpression::CaseInsensitiveOption);
    if (!match.isValid())
        return;

    QFileInfoList found;
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& e : entries)
        if (match.match(e.fileName()).hasMatch())
            found << e;
    // A fixed order, without regard to case, so that which files a failure leaves is foreseeable.
    std::sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int c = QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    for (const QFileInfo& e : found)
        if (!DeleteEntry(e))
            return;
}

void RemoveFolder(const QString& path)
{
    const QString dir = Guarded(path);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return;
    // rmdir refuses a folder that still holds anything: what other programs keep there stays.
    QDir().rmdir(dir);
}

void RemoveCreatedFiles(const UninstallFolders& folders)
{
    const QString maker = Guarded(folders.UninstallMakerFolder);
    const QString docs = folders.UninstallSpecialFolders ? Guarded(folders.UninstallMakerDocsFolder) : QString();
    const QString data = Guarded(folders.UninstallDataFolder,
                                 folders.UninstallSpecialFolders ? folders.UninstallMakerDocsFolder : QString());
    const QString turnData = Under(maker, kTurnData);
    const QString downloads = Under(maker, kDownloads);

    // "*.cvs.bad": a damaged scoreboard the game kept aside when it reset the player's.
    for (const char* p : {"/*.cvs", "/*.cvk", "/*.cvsoff", "/*.cvkoff", "/*.cvstmp", "/*.cvktmp", "/*.cvs.bad"})
        DeleteMatchingFiles(data, p);
    for (const char* p : {"/corvane.hlp", "/corvane.pdf", "/*.cvh"})
        DeleteMatchingFiles(maker, p);
    DeleteMatchingFiles(turnData, "/*.cvt");
    for (const char* p : {"/cv*.exe", "/msi*.exe", "/zvk*.exe", "/upd*.exe", "/t4s*.exe", "/t5s*.msi", "/mmv*.exe",
                          "/wsp*.exe"})
        DeleteMatchingFiles(downloads, p);
    for (const char* p : {"/*dump.txt", "/*diag.txt", "/*corvspch.txt", "/*corvgram.xml"})
        DeleteMatchingFiles(data, p);

    RemoveFolder(downloads);
    RemoveFolder(turnData);
    if (folders.UninstallSpecialFolders) {
        RemoveFolder(data);
        RemoveFolder(docs);
        RemoveFolder(maker);
    }
    DoEnd(folders);
}

void DoEnd(const UninstallFolders& folders)
{
    const QString maker = Guarded(folders.UninstallMakerFolder);
    const QString data = Guarded(folders.UninstallDataFolder,
                                 folders.UninstallSpecialFolders ? folders.UninstallMakerDocsFolder : QString());
    DeleteMatchingFiles(maker, "/*.txt");
    DeleteMatchingFiles(maker, "/corvane.tmp");
    DeleteMatchingFiles(data, "/cvstart.log");
}

} // namespace uninstall
