#include "platform/registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QTemporaryFile>
#include <QVector>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The name a write of the store gives its new file until the rename: the store's name and a
// word of ours, then six letters or digits chosen at random.
constexpr char kStoreTemporaryStem[] = "registry.ini.corvane-write-";

struct Key {
    QString path;                              // as first written
    QVector<QPair<QString, QString>> values;   // name, data
    QHash<QString, qsizetype> index;           // case-folded name -> position in values
};

// A key may hold tens of thousands of values: names are found through the index, not by a scan.
qsizetype FindValue(const Key& key, const QString& name)
{
    return key.index.value(name.toCaseFolded(), -1);
}

void AppendValue(Key& key, const QString& name, const QString& data)
{
    key.index.insert(name.toCaseFolded(), key.values.size());
    key.values.append({name, data});
}

void RemoveValue(Key& key, qsizetype at)
{
    key.index.remove(key.values[at].first.toCaseFolded());
    key.values.removeAt(at);
    for (qsizetype i = at; i < key.values.size(); ++i)
        key.index[key.values[i].first.toCaseFolded()] = i;
}

// Keyed by the lower-case path, so parents sort before their children and lookups ignore case.
using Tree = QMap<QString, Key>;

struct FileStamp {
    bool present = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    qint64 mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

struct Store {
    Tree tree;
    bool loaded = false;
    FileStamp stamp;
    QList<Tree> snapshots; // one per open transaction
    bool dirty = false;    // changed inside a transaction, not yet on disk
    bool unreadable = false; // the file is there but could not be read: it is never written over
};

Store& S()
{
    static Store store;
    return store;
}

QString Normal(QString path)
{
    // A key path is one line of the file.
    path.replace('\n', ' ');
    path.replace('\r', ' ');
    while (path.endsWith('\\'))
        path.chop(1);
    while (path.startsWith('\\'))
        path.remove(0, 1);
    return path;
}

// The separator in map keys sorts below every character of a name, so a key's subkeys follow it
// directly and a sibling whose name merely begins alike ("X Other" beside "X") sorts after them.
constexpr QChar kSep = QChar(1);

QString Lower(const QString& path)
{
    QString lower = path.toLower();
    lower.replace('\\', kSep);
    return lower;
}

FileStamp StampOf(const QString& file)
{
    FileStamp st;
    struct stat sb {};
    if (::stat(QFile::encodeName(file).constData(), &sb) == 0) {
        st.present = true;
        st.dev = sb.st_dev;
        st.ino = sb.st_ino;
        st.size = sb.st_size;
        st.mtimeNs = qint64(sb.st_mtim.tv_sec) * 1000000000 + sb.st_mtim.tv_nsec;
    }
    return st;
}

// Text escapes of names and values: "\\", "\n", "\r", "\0", and in names "\=" and a leading "\[".
// A backslash before any other character stands for itself.
QString Escape(const QString& text, bool isName)
{
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == QChar(0))
            out += "\\0";
        else if (isName && c == '=')
            out += "\\=";
        else if (isName && i == 0 && c == '[')
            out += "\\[";
        else
            out += c;
    }
    return out;
}

QString Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(i + 1);
        if (n == 'n')
            out += '\n';
        else if (n == 'r')
            out += '\r';
        else if (n == '0')
            out += QChar(0);
        else if (n == '\\' || n == '=' || n == '[')
            out += n;
        else {
            out += c; // a plain backslash, as a hand-edited file may hold
            continue;
        }
        ++i;
    }
    return out;
}

// The position of the first "=" not escaped by a backslash, or -1.
qsizetype NameEnd(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '\\')
            ++i;
        else if (line.at(i) == '=')
            return i;
    }
    return -1;
}

void AddKeyTo(Tree& tree, const QString& path)
{
    // Every parent exists as a key of its own, as in the registry.
    const QStringList parts = path.split('\\');
    QString sofar;
    for (const QString& part : parts) {
        sofar = sofar.isEmpty() ? part : sofar + '\\' + part;
        const QString lower = Lower(sofar);
        if (!tree.contains(lower))
            tree.insert(lower, Key{sofar, {}, {}});
    }
}

Tree Parse(const QByteArray& bytes)
{
    // Whatever the file holds, the lines that read as keys and values are kept; the rest is dropped
    // and disappears with the next write.
    Tree tree;
    const QString text = QString::fromUtf8(bytes);
    Key* current = nullptr;
    for (QStringView line : QStringView(text).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() >= 2 && line.startsWith('[') && line.endsWith(']')) {
            const QString path = Normal(line.mid(1, line.size() - 2).toString());
            current = nullptr;
            if (path.isEmpty())
                continue;
            AddKeyTo(tree, path);
            current = &tree[Lower(path)];
            continue;
        }
        const qsizetype eq = NameEnd(line);
        if (!current || eq < 0)
            continue;
        const QString name = Unescape(line.left(eq));
        const QString data = Unescape(line.mid(eq + 1));
        const qsizetype at = FindValue(*current, name);
        if (at >= 0)
            current->values[at].second = data;
        else
            AppendValue(*current, name, data);
    }
    return tree;
}

QByteArray Serialise(const Tree& tree)
{
    QString out;
    for (const Key& key : tree) {
        // Key paths keep their backslashes as they are: no path holds a line break.
        out += '[' + key.path + "]\n";
        for (const auto& v : key.values)
            out += Escape(v.first, true) + '=' + Escape(v.second, false) + '\n';
        out += '\n';
    }
    return out.toUtf8();
}

void Load()
{
    Store& s = S();
    const QString file = RegistryFile();
    s.stamp = StampOf(file);
    s.tree.clear();
    s.loaded = true;
    s.unreadable = false;
    if (!s.stamp.present)
        return;
    // Only a regular file is read: opening a pipe or a device could wait for ever. Anything else
    // reads as an empty store, and the next write replaces it.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A store this user may write but not read, or no file handle to spare: what it holds is
        // still there, so a write must not replace it with what little memory holds.
        s.unreadable = true;
        return;
    }
    struct stat sb {};
    QFile f;
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || !f.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        s.unreadable = true;
        return;
    }
    s.tree = Parse(bytes);
}

// Picks up what another copy of the program wrote since we last looked; inside a transaction the
// memory copy is the truth until it commits.
void Fresh()
{
    Store& s = S();
    if (!s.snapshots.isEmpty())
        return;
    if (!s.loaded || s.unreadable || !(StampOf(RegistryFile()) == s.stamp))
        Load();
}

// The system itself gives up on a path after this many links.
constexpr int kMostLinks = 40;

// A store that is a link, or a link to a link, is written at the end of the chain, and every link
// stays. Empty for a chain that never ends (links in a ring): there is no file to write.
QString WriteTarget(const QString& file)
{
    QFileInfo info(file);
    for (int links = 0; info.isSymLink(); ++links) {
        if (links == kMostLinks)
            return {};
        info.setFile(info.symLinkTarget());
    }
    return info.filePath();
}

bool Flush()
{
    Store& s = S();
    if (s.unreadable)
        return false; // the write has no effect: the store on disk stays whole
    const QString file = RegistryFile();
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The new store goes to a file of a name of our own beside it, then takes the store's name
    // in one rename. A person's own files beside the store ("registry.ini.backup") never have such
    // a name, so the sweep at start can tell our leftovers from them.
    const QString target = WriteTarget(file);
    if (target.isEmpty())
        return false;
    QTemporaryFile out(QFileInfo(target).absolutePath() + '/' + kStoreTemporaryStem + "XXXXXX");
    if (!out.open())
        return false;
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Every write and the flush are checked: a buffered write that failed (a full disk) would
    // otherwise put an empty or cut-off file in place of the store.
    const QByteArray bytes = Serialise(s.tree);
    if (out.write(bytes) != bytes.size() || !out.flush() || out.error() != QFileDevice::NoError
        || ::fsync(out.handle()) != 0)
        return false; // the temporary file goes with `out`; the old store stays
    out.setAutoRemove(false);
    const QByteArray from = QFile::encodeName(out.fileName());
    out.close();
    if (::rename(from.constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(from.constData());
        return false;
    }
    s.stamp = StampOf(file);
    return true;
}

// After a change: at once to disk, or when the outermost transaction commits.
bool Changed()
{
    Store& s = S();
    if (!s.snapshots.isEmpty()) {
        s.dirty = true;
        return true;
    }
    return Flush();
}

bool HasChildren(const Tree& tree, const QString& lower)
{
    auto it = tree.lowerBound(lower + kSep);
    return it != tree.end() && it.key().startsWith(lower + kSep);
}

} // namespace

QString RegistryFile()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + "/.config";
    return config + "/Pellmoor Games/registry.ini";
}

bool RegKeyExists(const QString& key)
{
    Fresh();
    const QString path = Normal(key);
    return !path.isEmpty() && S().tree.contains(Lower(path));
}

std::optional<QString> RegGetValue(const QString& key, const QString& name)
{
    Fresh();
    auto it = S().tree.constFind(Lower(Normal(key)));
    if (it == S().tree.cend())
        return std::nullopt;
    const qsizetype at = FindValue(*it, name);
    if (at < 0)
        return std::nullopt;
    return it->values[at].second;
}

bool RegCreateKey(const QString& key)
{
    Fresh();
    const QString path = Normal(key);
    if (path.isEmpty())
        return false;
    if (S().tree.contains(Lower(path)))
        return true;
    AddKeyTo(S().tree, path);
    return Changed();
}

bool RegSetValue(const QString& key, const QString& name, const QString& data)
{
    Fresh();
    const QString path = Normal(key);
    if (path.isEmpty())
        return false;
    Tree& tree = S().tree;
    AddKeyTo(tree, path);
    Key& k = tree[Lower(path)];
    const qsizetype at = FindValue(k, name);
    if (at >= 0) {
        if (k.values[at].second == data)
            return true;
        k.values[at].second = data;
        return Changed();
    }
    AppendValue(k, name, data);
    return Changed();
}

bool RegDeleteKey(const QString& key)
{
    Fresh();
    const QString lower = Lower(Normal(key));
    Tree& tree = S().tree;
    if (lower.isEmpty() || !tree.contains(lower) || HasChildren(tree, lower))
        return false;
    tree.remove(lower);
    return Changed();
}

bool RegDeleteValue(const QString& key, const QString& name)
{
    Fresh();
    auto it = S().tree.find(Lower(Normal(key)));
    if (it == S().tree.end())
        return false;
    const qsizetype at = FindValue(*it, name);
    if (at < 0)
        return false;
    RemoveValue(*it, at);
    return Changed();
}

QList<QPair<QString, QString>> RegValues(const QString& key)
{
    Fresh();
    auto it = S().tree.constFind(Lower(Normal(key)));
    if (it == S().tree.cend())
        return {};
    return QList<QPair<QString, QString>>(it->values.begin(), it->values.end());
}

QStringList RegKeyTree(const QString& key)
{
    Fresh();
    QStringList keys;
    const QString lower = Lower(Normal(key));
    const Tree& tree = S().tree;
    for (auto it = tree.lowerBound(lower); it != tree.end(); ++it) {
        if (it.key() != lower && !it.key().startsWith(lower + kSep))
            break;
        keys << it->path;
    }
    return keys;
}

RegTransaction::RegTransaction()
{
    Fresh();
    S().snapshots.append(S().tree);
}

RegTransaction::~RegTransaction()
{
    Store& s = S();
    if (done_ || s.snapshots.isEmpty())
        return;
    s.tree = s.snapshots.takeLast();
    if (s.snapshots.isEmpty() && s.dirty) {
        // Only changes of inner transactions that committed remain; the outermost gave them up too.
        s.dirty = false;
    }
}

bool RegTransaction::Commit()
{
    Store& s = S();
    if (done_ || s.snapshots.isEmpty())
        return true;
    done_ = true;
    s.snapshots.removeLast();
    if (s.snapshots.isEmpty() && s.dirty) {
        s.dirty = false;
        return Flush();
    }
    return true;
}

int RemoveStaleStoreTemporaries(const QDateTime& before)
{
    if (!before.isValid())
        return 0;
    const QString target = WriteTarget(RegistryFile());
    if (target.isEmpty())
        return 0; // links in a ring: no store's folder to look in
    const QFileInfo store(target);
    const QString stem = kStoreTemporaryStem;
    QDir folder = store.absoluteDir();
    int removed = 0;
    for (const QString& name : folder.entryList({stem + "??????"}, QDir::Files | QDir::Hidden | QDir::System)) {
        // Only a name our write gives (the stem and six letters or digits) is ours; a person's
        // own files beside the store never have one.
        const QStringView tail = QStringView(name).mid(stem.size());
        if (!std::all_of(tail.begin(), tail.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }))
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat sb {};
        if (::lstat(path.constData(), &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_uid != ::getuid())
            continue;
        const qint64 changedMs = qint64(sb.st_mtim.tv_sec) * 1000 + sb.st_mtim.tv_nsec / 1000000;
        if (changedMs >= before.toMSecsSinceEpoch())
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

void RegForgetCache()
{
    Store& s = S();
    s.loaded = false;
    s.tree.clear();
    s.snapshots.clear();
    s.dirty = false;
}

} // namespace platform
