#include "platform/registry.h"
#include "tests/prefs/prefs_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace prefstest;
using platform::RegGetValue;
using platform::RegSetValue;

const QString kKey = "HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel\\Ann";

class RegistryTest : public PrefsTest {};

// Runs work in a child process and returns its exit code; -1 when it did not end by itself in
// time (a read that blocks is ended by the alarm, so a hang fails the test instead of stalling it).
template <typename Work>
int InChild(Work work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(testsupport::kHungMs / 1000); // only a hung child runs into it
        ::_exit(work());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(RegistryTest, ValuesSurviveTheFileWithEveryAwkwardCharacter)
{
    struct Row { const char* name; QString data; };
    const Row rows[] = {
        {"Plain", "text"},
        {"", "the key's default value"},
        {"Spaces", "  around  "},
        {"Empty", ""},
        {"Equals=In=Name", "a=b"},
        {"[Bracket", "[section]"},
        {"Backslash", "C:\\folder\\file"},
        {"Lines", "one\ntwo\r\nthree"},
        {"Zero", QString("text") + QChar(0)},
        {"Unicode", QString::fromUtf8("K\xC3\xB6nig \xE2\x99\xA0")},
    };
    for (const Row& r : rows)
        ASSERT_TRUE(RegSetValue(kKey, r.name, r.data));
    // A person reading the file sees a value as the game stored it: only names escape "=" and a
    // leading "[", since the first bare "=" of a line ends the name.
    const QByteArray file = ReadAll(platform::RegistryFile());
    EXPECT_TRUE(file.contains("\nEquals\\=In\\=Name=a=b\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("\n\\[Bracket=[section]\n")) << file.toStdString();
    platform::RegForgetCache(); // read back from the file, not from memory
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(RegGetValue(kKey, r.name).value_or("<missing>"), r.data);
    }
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    RegSetValue(kKey, "AutoSave", "0");
    RegSetValue(kKey.toUpper(), "AUTOSAVE", "-1");
    EXPECT_EQ(RegGetValue(kKey, "autosave").value_or(""), "-1");
    ASSERT_EQ(platform::RegValues(kKey).size(), 1);
    EXPECT_EQ(platform::RegValues(kKey).first().first, "AutoSave");
}

TEST_F(RegistryTest, KeysExistWithTheirParentsAndOnlyChildlessKeysDelete)
{
    EXPECT_FALSE(platform::RegKeyExists(kKey));
    RegSetValue(kKey, "X", "1");
    EXPECT_TRUE(platform::RegKeyExists(kKey));
    EXPECT_TRUE(platform::RegKeyExists(ProductKey()));
    EXPECT_FALSE(platform::RegDeleteKey(ProductKey())); // still has a player below it
    EXPECT_TRUE(platform::RegKeyExists(kKey));
    EXPECT_TRUE(platform::RegDeleteKey(kKey));
    EXPECT_FALSE(platform::RegKeyExists(kKey));
    EXPECT_TRUE(platform::RegDeleteKey(ProductKey()));
    // An empty key is a key.
    ASSERT_TRUE(platform::RegCreateKey(kKey));
    platform::RegForgetCache();
    EXPECT_TRUE(platform::RegKeyExists(kKey));
    EXPECT_TRUE(platform::RegValues(kKey).isEmpty());
}

TEST_F(RegistryTest, KeyTreeListsParentsBeforeChildrenAndStaysInside)
{
    RegSetValue(kKey, "A", "1");
    RegSetValue(kKey + "-PreSafe", "B", "2");
    RegSetValue(QString(kUserMaker) + " Other\\X", "C", "3"); // a sibling whose name only begins alike
    const QStringList tree = platform::RegKeyTree(kUserMaker);
    EXPECT_EQ(tree, QStringList({kUserMaker, ProductKey(), kKey, kKey + "-PreSafe"}));
}

TEST_F(RegistryTest, ATransactionWritesTheFileOnceWhenItCommits)
{
    RegSetValue(kKey, "Before", "1");
    const QByteArray before = ReadAll(platform::RegistryFile());
    {
        platform::RegTransaction t;
        RegSetValue(kKey, "During", "2");
        platform::RegDeleteValue(kKey, "Before");
        EXPECT_EQ(ReadAll(platform::RegistryFile()), before); // nothing on disk yet
        EXPECT_EQ(RegGetValue(kKey, "During").value_or(""), "2"); // but readers see it
        t.Commit();
    }
    platform::RegForgetCache();
    EXPECT_EQ(RegGetValue(kKey, "During").value_or(""), "2");
    EXPECT_FALSE(RegGetValue(kKey, "Before").has_value());
}

TEST_F(RegistryTest, AFaultInsideATransactionLeavesTheStoreAsItWas)
{
    RegSetValue(kKey, "Keep", "1");
    const QByteArray before = ReadAll(platform::RegistryFile());
    try {
        platform::RegTransaction t;
        platform::RegDeleteKey(kKey);
        RegSetValue(kKey, "Half", "x");
        throw std::runtime_error("fault half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(RegGetValue(kKey, "Keep").value_or(""), "1");
    EXPECT_FALSE(RegGetValue(kKey, "Half").has_value());
    EXPECT_EQ(ReadAll(platform::RegistryFile()), before);
}

TEST_F(RegistryTest, AnInnerRollbackKeepsTheOuterTransactionsWork)
{
    {
        platform::RegTransaction outer;
        RegSetValue(kKey, "Outer", "1");
        {
            platform::RegTransaction inner;
            RegSetValue(kKey, "Inner", "2");
        } // not committed
        outer.Commit();
    }
    platform::RegForgetCache();
    EXPECT_EQ(RegGetValue(kKey, "Outer").value_or(""), "1");
    EXPECT_FALSE(RegGetValue(kKey, "Inner").has_value());
}

TEST_F(RegistryTest, ChangesByAnotherCopyOfTheProgramAreSeen)
{
    RegSetValue(kKey, "Mine", "1");
    // Another process replaces the file (a new file, as our own writes make).
    const QString other = platform::RegistryFile() + ".other";
    WriteFile(other, "[" + kKey.toUtf8() + "]\nMine=2\nTheirs=3\n");
    ASSERT_TRUE(QFile::remove(platform::RegistryFile()));
    ASSERT_TRUE(QFile::rename(other, platform::RegistryFile()));
    EXPECT_EQ(RegGetValue(kKey, "Mine").value_or(""), "2");
    EXPECT_EQ(RegGetValue(kKey, "Theirs").value_or(""), "3");
}

TEST_F(RegistryTest, DamagedFilesReadWhatTheyCanAndTheNextWriteIsClean)
{
    struct Row { const char* what; QByteArray bytes; QString expectKeep; };
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 131 + 7) % 256);
    const QByteArray good = "[" + kKey.toUtf8() + "]\nKeep=yes\n";
    const Row rows[] = {
        {"empty", "", ""},
        {"truncated", good + "Other=som", "yes"},
        {"binary", binary, ""},
        {"binary after good lines", good + binary, "yes"},
        {"values before any key", "Loose=1\n" + good, "yes"},
        {"huge value", good + "Huge=" + QByteArray(2'000'000, 'a') + "\n", "yes"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        WriteFile(platform::RegistryFile(), r.bytes);
        platform::RegForgetCache();
        EXPECT_EQ(RegGetValue(kKey, "Keep").value_or(""), r.expectKeep);
        ASSERT_TRUE(RegSetValue(kKey, "New", "1"));
        platform::RegForgetCache();
        EXPECT_EQ(RegGetValue(kKey, "New").value_or(""), "1");
        EXPECT_EQ(RegGetValue(kKey, "Keep").value_or(""), r.expectKeep);
        EXPECT_FALSE(RegGetValue(kKey, "Loose").has_value());
    }
}

TEST_F(RegistryTest, ASaveThatCannotBeWrittenWholeKeepsTheOldFileAndReportsFailure)
{
    // The new store is far bigger than the child may write; each row stops it at another point.
    struct Row { const char* what; rlim_t limit; bool inTransaction; };
    const Row rows[] = {
        {"nothing can be written", 0, false},
        {"a few bytes", 10, false},
        {"part of the file", 64 * 1024, false},
        {"part of the file, in a transaction", 64 * 1024, true},
        {"all but the end", 199 * 1024, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(RegSetValue(kKey, "Keep", "yes"));
        const QByteArray before = ReadAll(platform::RegistryFile());
        ASSERT_FALSE(before.isEmpty());
        const int code = InChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit lim{r.limit, r.limit};
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
                return 21;
            const QString big(200 * 1024, 'x');
            bool saved = false;
            if (r.inTransaction) {
                platform::RegTransaction t;
                RegSetValue(kKey, "Big", big);
                saved = t.Commit();
            } else {
                saved = RegSetValue(kKey, "Big", big);
            }
            return saved ? 20 : 0;
        });
        EXPECT_EQ(code, 0); // 20: the save reported success; 21: no limit could be set
        EXPECT_EQ(ReadAll(platform::RegistryFile()), before);
        // No temporary file is left beside the store.
        EXPECT_EQ(QDir(QFileInfo(platform::RegistryFile()).absolutePath()).entryList(QDir::Files),
                  QStringList({"registry.ini"}));
        platform::RegForgetCache();
        EXPECT_EQ(RegGetValue(kKey, "Keep").value_or(""), "yes");
        EXPECT_FALSE(RegGetValue(kKey, "Big").has_value());
    }
}

// A person may keep the store as a link to a link (say into a folder of their own files): every
// write lands in the file at the chain's end, beside which the new file is made, and each link of
// the chain stays a link.
TEST_F(RegistryTest, AStoreBehindAChainOfTwoLinksIsWrittenAtTheChainsEnd)
{
    const QString file = platform::RegistryFile();
    const QString mine = testsupport::TempHome() + "/mine";
    const QString middle = mine + "/links/corvane.ini";
    const QString real = mine + "/files/corvane-store.ini";
    struct Row { const char* what; QString first; QString second; };
    const Row rows[] = {
        {"both links name their targets whole", middle, real},
        {"both links name their targets from their own folders", "", "../files/corvane-store.ini"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QDir(mine).removeRecursively();
        QFile::remove(file);
        WriteFile(real, "[" + kKey.toUtf8() + "]\nKeep=yes\n");
        QDir().mkpath(QFileInfo(middle).absolutePath());
        QDir().mkpath(QFileInfo(file).absolutePath());
        const QString first = r.first.isEmpty() ? QDir(QFileInfo(file).absolutePath()).relativeFilePath(middle) : r.first;
        ASSERT_EQ(::symlink(QFile::encodeName(r.second).constData(), QFile::encodeName(middle).constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(first).constData(), QFile::encodeName(file).constData()), 0);
        platform::RegForgetCache();
        ASSERT_EQ(RegGetValue(kKey, "Keep").value_or(""), "yes");

        for (const char* round : {"1", "2"}) {
            ASSERT_TRUE(RegSetValue(kKey, "Round", round));
            EXPECT_TRUE(QFileInfo(file).isSymLink());
            EXPECT_TRUE(QFileInfo(middle).isSymLink());
            const QByteArray held = ReadAll(real);
            EXPECT_TRUE(held.contains("\nKeep=yes\n")) << held.toStdString();
            EXPECT_TRUE(held.contains(QByteArray("\nRound=") + round + "\n")) << held.toStdString();
        }
        EXPECT_EQ(QFileInfo(real).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        // Nothing of the write is left anywhere along the chain.
        for (const QString& folder : {QFileInfo(file).absolutePath(), mine + "/links", mine + "/files"})
            EXPECT_EQ(QDir(folder).entryList({"*corvane-write*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
                      QStringList());
        platform::RegForgetCache();
        EXPECT_EQ(RegGetValue(kKey, "Round").value_or(""), "2");
    }
    QFile::remove(file);
    QDir(mine).removeRecursively();
}

// Links that lead round in a ring end in no file: a write has nothing to replace and fails at
// once, the sweep at start finds nothing of ours, and the links stay as the person made them.
TEST_F(RegistryTest, AStoreBehindARingOfLinksIsNeverWrittenAndTheLinksStay)
{
    const QString file = platform::RegistryFile();
    const QString other = testsupport::TempHome() + "/mine/links/corvane.ini";
    QFile::remove(file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QDir().mkpath(QFileInfo(other).absolutePath());
    ASSERT_TRUE(QFile::link(other, file));
    ASSERT_TRUE(QFile::link(file, other));
    // An old file of the write's name in the folder the program was started from is not the
    // store's: the sweep leaves it.
    const QString started = testsupport::TempHome() + "/mine/started";
    const QString stray = WriteFile(started + "/registry.ini.corvane-write-a1b2c3");
    {
        QFile f(stray);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    const int code = InChild([&] {
        if (::chdir(QFile::encodeName(started).constData()) != 0)
            return 22;
        platform::RegForgetCache();
        if (RegSetValue(kKey, "New", "1"))
            return 20;
        if (platform::RemoveStaleStoreTemporaries(QDateTime::currentDateTime().addSecs(60)) != 0)
            return 21;
        return 0;
    });
    EXPECT_EQ(code, 0); // -1: the write or the sweep went round the ring for ever; 20: a write "succeeded"
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    EXPECT_TRUE(QFileInfo(other).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(stray));
    QFile::remove(file);
    QDir(testsupport::TempHome() + "/mine").removeRecursively();
}

TEST_F(RegistryTest, AKeyWithTwentyThousandValuesReadsWhole)
{
    constexpr int kCount = 20000;
    QByteArray file = "[" + kKey.toUtf8() + "]\n";
    for (int i = 0; i < kCount; ++i)
        file += "Value" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\n";
    // Later lines for a name already read replace its data, whatever their case.
    file += "VALUE5=replaced\nvalue19999=last\nValue0=first\n";
    WriteFile(platform::RegistryFile(), file);
    platform::RegForgetCache();

    const auto values = platform::RegValues(kKey);
    ASSERT_EQ(values.size(), kCount);
    struct Row { int index; const char* name; const char* data; };
    const Row rows[] = {
        {0, "Value0", "first"},
        {1, "Value1", "7"},
        {5, "Value5", "replaced"},
        {12345, "Value12345", "86415"},
        {19998, "Value19998", "139986"},
        {19999, "Value19999", "last"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(values[r.index].first, r.name);
        EXPECT_EQ(values[r.index].second, r.data);
        EXPECT_EQ(RegGetValue(kKey, QString(r.name).toLower()).value_or("<missing>"), r.data);
    }
    // Changing and deleting values keeps the lookups right.
    ASSERT_TRUE(platform::RegDeleteValue(kKey, "value3"));
    ASSERT_TRUE(RegSetValue(kKey, "VALUE4", "changed"));
    ASSERT_TRUE(RegSetValue(kKey, "Added", "new"));
    platform::RegForgetCache();
    const auto after = platform::RegValues(kKey);
    ASSERT_EQ(after.size(), kCount);
    EXPECT_EQ(after[3], (QPair<QString, QString>{"Value4", "changed"}));
    EXPECT_EQ(after.last(), (QPair<QString, QString>{"Added", "new"}));
    EXPECT_FALSE(RegGetValue(kKey, "Value3").has_value());
    EXPECT_EQ(RegGetValue(kKey, "value19999").value_or("<missing>"), "last");
}

TEST_F(RegistryTest, AStoreThatIsNotARegularFileReadsAsEmptyAtOnce)
{
    const QString file = platform::RegistryFile();
    const QByteArray name = QFile::encodeName(file);
    const QByteArray store = "[" + kKey.toUtf8() + "]\nKeep=yes\n";
    int pipeEnd = -1; // held open by the test while the child reads
    struct Row { const char* what; std::function<bool()> make; bool replacedByNextWrite; };
    const Row rows[] = {
        // With no writer, opening the pipe to read would wait for ever.
        {"a pipe with no writer", [&] { return ::mkfifo(name.constData(), 0600) == 0; }, true},
        {"a pipe holding a store",
         [&] {
             if (::mkfifo(name.constData(), 0600) != 0)
                 return false;
             pipeEnd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
             return pipeEnd >= 0 && ::write(pipeEnd, store.constData(), store.size()) == store.size();
         },
         true},
        {"a link to a device without end",
         [&] { return ::symlink("/dev/zero", name.constData()) == 0; }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QDir(QFileInfo(file).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(r.make());
        const int code = InChild([&] {
            // Reading without end is stopped by the memory limit rather than by the machine. The
            // address checker maps its shadow memory as data, so under it the child's time limit
            // stands in.
#ifndef __SANITIZE_ADDRESS__
            const rlimit lim{512 << 20, 512 << 20};
            ::setrlimit(RLIMIT_DATA, &lim);
#endif
            platform::RegForgetCache();
            if (platform::RegKeyExists(kKey) || RegGetValue(kKey, "Keep").has_value())
                return 20;
            // The next write replaces it with a store of its own.
            if (r.replacedByNextWrite && !RegSetValue(kKey, "New", "1"))
                return 21;
            return 0;
        });
        if (pipeEnd >= 0)
            ::close(pipeEnd);
        pipeEnd = -1;
        EXPECT_EQ(code, 0); // -1: the read hung or the child died; 20: it read a store; 21: the write failed
        if (code == 0 && r.replacedByNextWrite) {
            EXPECT_TRUE(QFileInfo(file).isFile());
            platform::RegForgetCache();
            EXPECT_EQ(RegGetValue(kKey, "New").value_or(""), "1");
        }
    }
    QFile::remove(file);
}

// A store that is there but cannot be read is never replaced by a write: what it holds would be
// lost for every player. A read that failed only for the moment is tried again before the write.
TEST_F(RegistryTest, AStoreThatCannotBeReadIsNeverWrittenOver)
{
    const QByteArray store = "[" + kKey.toUtf8() + "]\nKeep=yes\n";

    // A store this user may write but not read.
    {
        SCOPED_TRACE("a store that may be written but not read");
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        const QString folder = config.path() + "/Pellmoor Games";
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& dir : {config.path(), folder})
            ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
        const QString file = folder + "/registry.ini";
        WriteFile(file, store);
        const bool root = ::geteuid() == 0; // the child then runs as another user, whose store it is
        if (root)
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0200), 0);
        const int code = InChild([&] {
            if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                return 22;
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
            platform::RegForgetCache();
            if (RegGetValue(kKey, "Keep").has_value())
                return 20;
            return RegSetValue(kKey, "New", "1") ? 21 : 0;
        });
        ::chmod(QFile::encodeName(file).constData(), 0600);
        EXPECT_EQ(code, 0); // 20: it was read after all; 21: the write reported success; 22: no other user
        EXPECT_EQ(ReadAll(file), store);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"registry.ini"}));
    }

    // No file handle to spare while it is read; there is one again for the write.
    {
        SCOPED_TRACE("no file handle for the read");
        const QString file = platform::RegistryFile();
        QDir().mkpath(QFileInfo(file).absolutePath());
        WriteFile(file, store);
        platform::RegForgetCache();
        const int code = InChild([&] {
            rlimit kept {};
            if (::getrlimit(RLIMIT_NOFILE, &kept) != 0)
                return 22;
            const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (lowestFree < 0)
                return 22;
            ::close(lowestFree);
            const rlimit none{rlim_t(lowestFree), kept.rlim_max};
            if (::setrlimit(RLIMIT_NOFILE, &none) != 0)
                return 22;
            const bool read = RegGetValue(kKey, "Keep").has_value();
            ::setrlimit(RLIMIT_NOFILE, &kept);
            if (read)
                return 20;
            return RegSetValue(kKey, "New", "1") ? 0 : 21;
        });
        EXPECT_EQ(code, 0); // 20: it was read after all; 21: the write failed; 22: no limit set
        platform::RegForgetCache();
        EXPECT_EQ(RegGetValue(kKey, "Keep").value_or(""), "yes");
        EXPECT_EQ(RegGetValue(kKey, "New").value_or(""), "1");
    }
}

} // namespace
