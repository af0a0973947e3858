#include "uninstall/unincode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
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

QFileInfoList Matching(const QString& folder, const QString& pattern);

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
    for (const QFileInfo& e : Matching(folder, pattern))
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

namespace {

// The files the game makes, folder by folder, in the order Full Removal deletes them.
struct Patterns {
    QString folder;
    QStringList patterns;
};

QList<Patterns> GameFiles(const UninstallFolders& folders)
{
    const QString maker = Guarded(folders.UninstallMakerFolder);
    const QString data = Guarded(folders.UninstallDataFolder,
                                 folders.UninstallSpecialFolders ? folders.UninstallMakerDocsFolder : QString());
    // "*.cvs.bad*": the damaged scoreboards the game kept aside when it reset the player's.
    return {
        {data, {"/*.cvs", "/*.cvk", "/*.cvsoff", "/*.cvkoff", "/*.cvstmp", "/*.cvktmp", "/*.cvs.bad*"}},
        // The copies the game parks for an online session and AutoStep, its record of the games
        // for replays, and a transfer it had pending, all kept in the maker folder.
        {maker, {"/*.cvsoff", "/*.cvkoff", "/*.cvktmp", "/Corvane Duel.tmp", "/xferpend.cv"}},
        {maker, {"/corvane.hlp", "/corvane.pdf", "/*.cvh"}},
        {Under(maker, kTurnData), {"/*.cvt"}},
        {Under(maker, kDownloads),
         {"/cv*.exe", "/msi*.exe", "/zvk*.exe", "/upd*.exe", "/t4s*.exe", "/t5s*.msi", "/mmv*.exe", "/wsp*.exe"}},
        // The diagnostic files with the preference export they take in, word lists and grammars.
        {data, {"/*dump.txt", "/*diag.txt", "/*corvspch.txt", "/*corvgram.xml", "/corvdiag.tmp", "/plgprefs.reg"}},
        {maker, {"/*.txt", "/corvane.tmp"}},
        {data, {"/cvstart.log"}},
    };
}

// The entries of the folder that match one pattern, sorted without regard to case.
QFileInfoList Matching(const QString& folder, const QString& pattern)
{
    const QString dir = Guarded(folder);
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return {};
    QString name = pattern;
    if (name.startsWith('/') || name.startsWith('\\'))
        name.remove(0, 1);
    // One name in this one folder: a pattern that names another folder is never followed.
    if (name.isEmpty() || name.contains('/') || name.contains('\\'))
        return {};
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(name),
                                   QRegularExpression::CaseInsensitiveOption);
    if (!match.isValid())
        return {};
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
    return found;
}

QString StoreSectionOfGame()
{
    return QString("HKEY_CURRENT_USER\\Software\\") + kMakerName + "\\" + Uninst.UninstallProductName;
}

// A key the game alone writes: its product key and everything below it, and its sections of the
// older per-application store.
bool GamesKey(const QString& path)
{
    const QString legacy = QString("Legacy Settings\\") + Uninst.UninstallProductName;
    for (const QString& own : {StoreSectionOfGame(), legacy})
        if (path.compare(own, Qt::CaseInsensitive) == 0 || path.startsWith(own + "\\", Qt::CaseInsensitive))
            return true;
    return false;
}

struct StoreKey {
    QString path;
    QStringList lines; // its values, as the file holds them
};

QList<StoreKey> ReadStore(const QByteArray& bytes)
{
    QList<StoreKey> keys;
    for (QString line : QString::fromUtf8(bytes).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() >= 2 && line.startsWith('[') && line.endsWith(']')) {
            keys.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        if (!line.isEmpty() && !keys.isEmpty())
            keys.last().lines << line;
    }
    return keys;
}

// The value the game leaves in the maker's key, naming itself as the last game run.
bool GamesValue(const StoreKey& key, const QString& line)
{
    const QString maker = QString("HKEY_CURRENT_USER\\Software\\") + kMakerName;
    return key.path.compare(maker, Qt::CaseInsensitive) == 0
           && line.compare("LastGameRun=" + Uninst.UninstallProductName, Qt::CaseInsensitive) == 0;
}

} // namespace

QString StoreFile()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = HomeFolder() + "/.config";
    return WithoutTrailingSeparator(base) + "/" + kMakerName + "/registry.ini";
}

bool RemoveStoreSections()
{
    const QFileInfo info(StoreFile());
    if (!info.exists())
        return true;
    // The store may be reached through links; the file at their end is the one replaced.
    const QString file = info.canonicalFilePath();
    QFile in(file);
    if (file.isEmpty() || !QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    const QList<StoreKey> keys = ReadStore(in.readAll());
    in.close();
    bool changed = false;
    bool anyValue = false;
    QByteArray out;
    for (const StoreKey& key : keys) {
        if (GamesKey(key.path)) {
            changed = true;
            continue;
        }
        out += ('[' + key.path + "]\n").toUtf8();
        for (const QString& line : key.lines) {
            if (GamesValue(key, line)) {
                changed = true;
                continue;
            }
            anyValue = true;
            out += (line + "\n").toUtf8();
        }
        out += "\n";
    }
    if (!anyValue) {
        // Nothing of any other program is kept there: the store goes, and its folder when empty.
        if (!QFile::remove(file))
            return false;
        RemoveFolder(QFileInfo(file).path());
        return true;
    }
    if (!changed)
        return true;
    QSaveFile save(file);
    if (!save.open(QIODevice::WriteOnly) || save.write(out) != out.size())
        return false;
    save.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return save.commit();
}

QStringList LeftBehind(const UninstallFolders& folders)
{
    QStringList left;
    for (const Patterns& p : GameFiles(folders))
        for (const QString& pattern : p.patterns)
            for (const QFileInfo& e : Matching(p.folder, pattern))
                if (!left.contains(e.absoluteFilePath()))
                    left << e.absoluteFilePath();
    const QFileInfo store(StoreFile());
    if (store.exists()) {
        QFile in(store.absoluteFilePath());
        const bool read = in.open(QIODevice::ReadOnly);
        const QList<StoreKey> keys = read ? ReadStore(in.readAll()) : QList<StoreKey>();
        const bool games = !read || std::any_of(keys.begin(), keys.end(), [](const StoreKey& k) {
            return GamesKey(k.path) && !k.lines.isEmpty();
        });
        if (games)
            left << store.absoluteFilePath();
    }
    return left;
}

QStringList RemoveCreatedFiles(const UninstallFolders& folders)
{
    const QString maker = Guarded(folders.UninstallMakerFolder);
    const QString docs = folders.UninstallSpecialFolders ? Guarded(folders.UninstallMakerDocsFolder) : QString();
    const QString data = Guarded(folders.UninstallDataFolder,
                                 folders.UninstallSpecialFolders ? folders.UninstallMakerDocsFolder : QString());
    const QString turnData = Under(maker, kTurnData);
    const QString downloads = Under(maker, kDownloads);

    const QList<Patterns> files = GameFiles(folders);
    // The housekeeping files of the last two rows are DoEnd's, below.
    for (qsizetype i = 0; i + 2 < files.size(); ++i)
        for (const QString& pattern : files[i].patterns)
            DeleteMatchingFiles(files[i].folder, pattern);

    RemoveFolder(downloads);
    RemoveFolder(turnData);
    DoEnd(folders);
    RemoveStoreSections();
    // Once the housekeeping files are gone too, the game's own folders are empty: a fresh
    // installation finds none of them. A folder that holds anything else stays.
    if (folders.UninstallSpecialFolders) {
        RemoveFolder(data);
        RemoveFolder(docs);
        RemoveFolder(maker);
    }
    return LeftBehind(folders);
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
