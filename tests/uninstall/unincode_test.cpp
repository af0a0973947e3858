// The removal on temporary folders: which entries each pattern takes and which it must leave,
// the two modes over a whole set of game folders, and the folder rule.
#include "tests/uninstall/tree.h"
#include "uninstall/state.h"
#include "uninstall/unincode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using uninsttest::ListTree;
using uninsttest::MakeTree;
using namespace uninstall;

class Removal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); root = tmp.path(); }
    void TearDown() override { uninsttest::MakeWritable(root); }
    QTemporaryDir tmp;
    QString root;
};

struct PatternRow {
    const char* name;
    const char* pattern;
    QStringList before;   // under root/f; "out/..." lies outside the folder
    QStringList after;    // the whole tree afterwards
};

TEST_F(Removal, EachPatternTakesItsMatchesAndStopsAtTheFirstThatCannotGo)
{
    const std::vector<PatternRow> rows = {
        {"a star matches without case", "/*.cvs",
         {"f/Ann.cvs", "f/BOB.CVS", "f/carl.Cvs", "f/dan.cvsoff", "f/eve.cvk", "f/x.cvs.bak"},
         {"f/", "f/dan.cvsoff", "f/eve.cvk", "f/x.cvs.bak"}},
        {"a whole name matches without case", "/corvane.hlp",
         {"f/Corvane.HLP", "f/corvane.hlp.old", "f/corvane.pdf"},
         {"f/", "f/corvane.hlp.old", "f/corvane.pdf"}},
        {"a name start", "/cv*.exe",
         {"f/cv191026.exe", "f/CVsetup.EXE", "f/acv.exe", "f/cv.exe.part"},
         {"f/", "f/acv.exe", "f/cv.exe.part"}},
        {"a name end", "/*diag.txt",
         {"f/plgdiag.txt", "f/CorvDiag.TXT", "f/diagnose.txt"},
         {"f/", "f/diagnose.txt"}},
        {"hidden files match too", "/*.cvt", {"f/.a.cvt", "f/b.cvt"}, {"f/"}},
        {"nothing matches", "/*.cvk", {"f/a.cvs"}, {"f/", "f/a.cvs"}},
        // Sorted without case a.cvs comes first and goes; a sort by code would put B first and keep all.
        {"a read-only file ends the pattern", "/*.cvs",
         {"f/a.cvs", "f/B.cvs!", "f/c.cvs"},
         {"f/", "f/B.cvs", "f/c.cvs"}},
        {"a matching folder ends the pattern and is not entered", "/*.cvs",
         {"f/a.cvs", "f/b.cvs/inner.cvs", "f/c.cvs"},
         {"f/", "f/b.cvs/", "f/b.cvs/inner.cvs", "f/c.cvs"}},
        {"a link to a folder outside counts as a folder", "/*.cvs",
         {"out/kept.cvs", "f/a.cvs", "f/b.cvs@out", "f/c.cvs"},
         {"f/", "f/b.cvs@", "f/c.cvs", "out/", "out/kept.cvs"}},
        {"a link to a file goes as a link", "/*.cvs",
         {"out/kept.cvs", "f/a.cvs@out/kept.cvs"},
         {"f/", "out/", "out/kept.cvs"}},
        {"a pattern naming another folder is refused", "/sub/*.cvs",
         {"f/sub/a.cvs"}, {"f/", "f/sub/", "f/sub/a.cvs"}},
        {"a pattern climbing out is refused", "/../out/*.cvs",
         {"out/a.cvs", "f/"}, {"f/", "out/", "out/a.cvs"}},
        {"a pattern with a backslash works as well", "\\*.cvt", {"f/a.cvt"}, {"f/"}},
    };
    for (const PatternRow& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir t;
        ASSERT_TRUE(t.isValid());
        MakeTree(t.path(), row.before);
        DeleteMatchingFiles(t.path() + "/f", row.pattern);
        EXPECT_EQ(ListTree(t.path()), row.after);
        uninsttest::MakeWritable(t.path());
    }
}

TEST_F(Removal, AFolderThatIsEmptyRelativeOrALinkIsNeverWorkedIn)
{
    MakeTree(root, {"a.cvs", "work/a.cvs", "out/a.cvs", "linked@out"});
    const QStringList before = ListTree(root);
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    DeleteMatchingFiles("", "/*.cvs");
    DeleteMatchingFiles("work", "/*.cvs");
    DeleteMatchingFiles(".", "/*.cvs");
    DeleteMatchingFiles(root + "/linked", "/*.cvs");
    DeleteMatchingFiles(root + "/missing", "/*.cvs");
    RemoveFolder("");
    RemoveFolder("work");
    RemoveFolder(root + "/linked");
    QDir::setCurrent(cwd);
    EXPECT_EQ(ListTree(root), before);
}

TEST_F(Removal, AFolderIsRemovedOnlyWhenEmpty)
{
    MakeTree(root, {"empty/", "full/keep.dat"});
    RemoveFolder(root + "/empty");
    RemoveFolder(root + "/full");
    EXPECT_EQ(ListTree(root), QStringList({"full/", "full/keep.dat"}));
}

// The game's folders under root: a = application data, d = documents.
UninstallFolders GameFolders(const QString& root)
{
    UninstallFolders f;
    f.UninstallSpecialFolders = true;
    f.UninstallMakerFolder = root + "/a/Pellmoor Games";
    f.UninstallMakerDocsFolder = root + "/d/Pellmoor Games";
    f.UninstallDataFolder = root + "/d/Pellmoor Games/Corvane Duel";
    return f;
}

const QStringList kDataFiles = {
    "d/Pellmoor Games/Corvane Duel/Ann.cvs", "d/Pellmoor Games/Corvane Duel/Ann.cvk",
    "d/Pellmoor Games/Corvane Duel/Ann.cvsoff", "d/Pellmoor Games/Corvane Duel/Ann.cvkoff",
    "d/Pellmoor Games/Corvane Duel/Ann.cvstmp", "d/Pellmoor Games/Corvane Duel/Ann.cvktmp",
    "d/Pellmoor Games/Corvane Duel/ann.cvs.bad", // damaged scoreboards kept aside by resets
    "d/Pellmoor Games/Corvane Duel/ann.cvs.bad2",
    "d/Pellmoor Games/Corvane Duel/plgdump.txt", "d/Pellmoor Games/Corvane Duel/plgdiag.txt",
    "d/Pellmoor Games/Corvane Duel/corvdiag.txt", "d/Pellmoor Games/Corvane Duel/Anncorvspch.txt",
    "d/Pellmoor Games/Corvane Duel/Anncorvgram.xml",
};
const QStringList kMakerFiles = {
    "a/Pellmoor Games/corvane.hlp", "a/Pellmoor Games/corvane.pdf", "a/Pellmoor Games/host.cvh",
    "a/Pellmoor Games/Downloads/cv191026.exe", "a/Pellmoor Games/Downloads/msi2.exe",
    "a/Pellmoor Games/Downloads/zvk1.exe", "a/Pellmoor Games/Downloads/upd3.exe",
    "a/Pellmoor Games/Downloads/t4s5.exe", "a/Pellmoor Games/Downloads/t5s6.msi",
    "a/Pellmoor Games/Downloads/mmv7.exe", "a/Pellmoor Games/Downloads/wsp8.exe",
};
const QStringList kTurnFiles = {"a/Pellmoor Games/Turn Data/1.cvt", "a/Pellmoor Games/Turn Data/2.CVT"};
// Kept by the game in the maker folder (the copies parked for an online session and AutoStep, the
// game records, a pending transfer) and in the data folder (the preference export and its copy).
const QStringList kParkedAndExported = {
    "a/Pellmoor Games/Ann.cvsoff", "a/Pellmoor Games/ann.cvkoff", "a/Pellmoor Games/ann.cvktmp",
    "a/Pellmoor Games/Corvane Duel.tmp", "a/Pellmoor Games/xferpend.cv",
    "d/Pellmoor Games/Corvane Duel/corvdiag.tmp", "d/Pellmoor Games/Corvane Duel/plgprefs.reg",
};
// What both modes delete last.
const QStringList kHousekeeping = {"a/Pellmoor Games/ip.txt", "a/Pellmoor Games/corvane.tmp",
                                   "d/Pellmoor Games/Corvane Duel/cvstart.log"};

struct FullRow {
    const char* name;
    QStringList before;
    QStringList after;
};

TEST_F(Removal, FullRemovalOverTheGameFolders)
{
    const QStringList game = kDataFiles + kMakerFiles + kTurnFiles;
    const std::vector<FullRow> rows = {
        {"every file of the game goes, and the folders it emptied", game, {"a/", "d/"}},
        {"folders that hold other programs' files stay",
         game + QStringList{"a/Pellmoor Games/Downloads/other.zip", "d/Pellmoor Games/Another Game/save.dat"},
         {"a/", "a/Pellmoor Games/", "a/Pellmoor Games/Downloads/", "a/Pellmoor Games/Downloads/other.zip", "d/",
          "d/Pellmoor Games/", "d/Pellmoor Games/Another Game/", "d/Pellmoor Games/Another Game/save.dat"}},
        {"a read-only scoreboard keeps the scoreboards after it; the other patterns still run",
         game + QStringList{"d/Pellmoor Games/Corvane Duel/Bea.cvs!", "d/Pellmoor Games/Corvane Duel/Cid.cvs"},
         {"a/", "d/", "d/Pellmoor Games/", "d/Pellmoor Games/Corvane Duel/",
          "d/Pellmoor Games/Corvane Duel/Bea.cvs", "d/Pellmoor Games/Corvane Duel/Cid.cvs"}},
        {"a turn folder linked elsewhere is not entered and what it points at stays",
         kDataFiles + kMakerFiles + QStringList{"elsewhere/9.cvt", "a/Pellmoor Games/Turn Data@elsewhere"},
         {"a/", "a/Pellmoor Games/", "a/Pellmoor Games/Turn Data@", "d/", "elsewhere/", "elsewhere/9.cvt"}},
        // The folders go after the closing deletions too: a fresh installation finds none of them.
        {"the housekeeping files go, and the folders they held", game + kHousekeeping, {"a/", "d/"}},
        {"the copies parked in the maker folder, the game records and the preference export go",
         game + kParkedAndExported, {"a/", "d/"}},
    };
    for (const FullRow& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir t;
        ASSERT_TRUE(t.isValid());
        MakeTree(t.path(), row.before);
        const QStringList left = RemoveCreatedFiles(GameFolders(t.path()));
        EXPECT_EQ(ListTree(t.path()), row.after);
        // What stayed of the game's is named; other programs' files are not the game's to name.
        QStringList named;
        for (const QString& file : left)
            named << QDir(t.path()).relativeFilePath(file);
        QStringList expected;
        for (const QString& e : row.after)
            if (!e.endsWith('/') && !e.endsWith('@') && !e.contains("other.zip") && !e.contains("save.dat")
                && !e.startsWith("elsewhere/"))
                expected << e;
        EXPECT_EQ(named, expected);
        uninsttest::MakeWritable(t.path());
    }
}

// The store: Full Removal takes out the game's keys (its product key with every player's section,
// its sections of the older store) and its value in the maker's key; another program's keys stay.
// A store left with nothing goes with its folder.
TEST_F(Removal, FullRemovalTakesTheGamesKeysOutOfTheStore)
{
    const QString store = StoreFile();
    ASSERT_TRUE(store.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Pellmoor Games/"));
    const QByteArray games =
        "[HKEY_CURRENT_USER]\n\n[HKEY_CURRENT_USER\\Software]\n\n"
        "[HKEY_CURRENT_USER\\Software\\Pellmoor Games]\nLastGameRun=Corvane Duel\n\n"
        "[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel]\nLastPlayer=Ann\nLastExitOK=-1\n\n"
        "[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel\\Ann]\nAutoRestore=-1\n\n"
        "[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel\\Ann-PreSafe]\nAutoRestore=-1\n\n"
        "[Legacy Settings]\n\n[Legacy Settings\\Corvane Duel]\n\n[Legacy Settings\\Corvane Duel\\Bob]\nX=1\n\n";
    const QByteArray others = "[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Tessel Pack]\nBuildNumber=3\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duelling]\nKeep=1\n\n";
    const auto write = [&](const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(store).path());
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };

    write(games + others);
    ASSERT_EQ(LeftBehind(GameFolders(root)), QStringList({store}));
    EXPECT_TRUE(RemoveStoreSections());
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(),
              "[HKEY_CURRENT_USER]\n\n[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Pellmoor Games]\n\n"
              "[Legacy Settings]\n\n" + others.toStdString());
    f.close();
    EXPECT_EQ(QFileInfo(store).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_TRUE(LeftBehind(GameFolders(root)).isEmpty());

    write(games);
    EXPECT_TRUE(RemoveStoreSections());
    EXPECT_FALSE(QFileInfo::exists(store));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(store).path()));
}

// A data folder named deeper under the maker's documents folder is not worked in when a folder on
// the way to it is a symbolic link; one named outside that folder is a folder like any other.
TEST_F(Removal, ADataFolderIsReachedThroughNoLinkFromTheMakersDocumentsFolder)
{
    struct Row {
        const char* name;
        const char* data; // under root
        QStringList before;
        QStringList after;
    };
    const std::vector<Row> rows = {
        {"a link on the way", "d/Pellmoor Games/Saved/Corvane Duel",
         {"d/Pellmoor Games/Saved@elsewhere", "elsewhere/Corvane Duel/Ann.cvs", "elsewhere/Corvane Duel/cvstart.log"},
         {"d/", "d/Pellmoor Games/", "d/Pellmoor Games/Saved@", "elsewhere/", "elsewhere/Corvane Duel/",
          "elsewhere/Corvane Duel/Ann.cvs", "elsewhere/Corvane Duel/cvstart.log"}},
        {"no link on the way", "d/Pellmoor Games/Saved/Corvane Duel",
         {"d/Pellmoor Games/Saved/Corvane Duel/Ann.cvs", "d/Pellmoor Games/Saved/Corvane Duel/cvstart.log"},
         {"d/", "d/Pellmoor Games/", "d/Pellmoor Games/Saved/"}},
        {"outside the documents folder", "elsewhere/Corvane Duel",
         {"d/Pellmoor Games/", "elsewhere/Corvane Duel/Ann.cvs", "elsewhere/Corvane Duel/cvstart.log"},
         {"d/", "elsewhere/"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir t;
        ASSERT_TRUE(t.isValid());
        MakeTree(t.path(), row.before);
        UninstallFolders f = GameFolders(t.path());
        f.UninstallDataFolder = t.path() + "/" + row.data;
        RemoveCreatedFiles(f);
        EXPECT_EQ(ListTree(t.path()), row.after);
    }
}

TEST_F(Removal, DeInstallKeepsThePlayersDataAndTakesOnlyTheHousekeepingFiles)
{
    const QStringList game = kDataFiles + kMakerFiles + kTurnFiles;
    MakeTree(root, game + kHousekeeping + QStringList{"a/Pellmoor Games/readme.TXT"});
    DoEnd(GameFolders(root));

    QTemporaryDir expected;
    ASSERT_TRUE(expected.isValid());
    MakeTree(expected.path(), game);
    EXPECT_EQ(ListTree(root), ListTree(expected.path()));
}

TEST_F(Removal, DataReachedThroughALinkedMakerFolderStays)
{
    MakeTree(root, {"a/", "elsewhere/Corvane Duel/Ann.cvs", "elsewhere/Corvane Duel/cvstart.log",
                    "d/Pellmoor Games@elsewhere"});
    const QStringList before = ListTree(root);
    RemoveCreatedFiles(GameFolders(root));
    EXPECT_EQ(ListTree(root), before);
}

TEST_F(Removal, FoldersThatCouldNotBeFoundOrAreRelativeDeleteNothing)
{
    // Relative names would be taken from the working folder, which holds game-like files here.
    MakeTree(root, {"Turn Data/1.cvt", "Downloads/cv1.exe", "a.cvs", "notes.txt", "cvstart.log",
                    "Pellmoor Games/Corvane Duel/a.cvs"});
    const QStringList before = ListTree(root);
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    for (const UninstallFolders& f : {UninstallFolders{true, "", "", ""}, UninstallFolders{false, "", "", ""},
                                      UninstallFolders{true, ".", "Pellmoor Games", "Pellmoor Games/Corvane Duel"}}) {
        RemoveCreatedFiles(f);
        DoEnd(f);
    }
    QDir::setCurrent(cwd);
    EXPECT_EQ(ListTree(root), before);
}

TEST(VersionNames, TheSystemTable)
{
    struct Row {
        int platform, major, minor;
        const char* name;
    };
    const Row rows[] = {
        {1, 4, 0, "95"},  {1, 4, 9, "95"},   {1, 4, 10, "98"}, {1, 4, 89, "98"}, {1, 4, 90, "ME"},
        {2, 3, 51, "NT3"}, {2, 4, 0, "NT4"}, {2, 5, 0, "2K"},  {2, 5, 1, "XP"},  {2, 5, 2, "XP"},
        {2, 6, 0, "Vista"}, {2, 6, 1, "Vista"}, {2, 10, 0, "Vista"}, {2, 2, 0, "2K"}, {2, 2, 5, "XP"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(WindowsVersionName(r.platform, r.major, r.minor), r.name)
            << r.platform << " " << r.major << "." << r.minor;
    EXPECT_EQ(GetWindowsVersion(), "Vista");
}

TEST(Folders, TheGameFoldersByTheGameRule)
{
    const QString home = qEnvironmentVariable("HOME");
    FindDataFolders();
    const UninstallFolders& f = Uninst.Folders;
    EXPECT_TRUE(f.UninstallSpecialFolders);
    EXPECT_EQ(f.UninstallMakerFolder, home + "/data/Pellmoor Games");
    EXPECT_EQ(f.UninstallMakerDocsFolder, home + "/Documents/Pellmoor Games");
    EXPECT_EQ(f.UninstallDataFolder, home + "/Documents/Pellmoor Games/Corvane Duel");

    // The game takes its home's share folder when the data variable is not an absolute path, and
    // the folder it names without the slashes after it, however many; the root of the file
    // system named as the data folder stays the root.
    const QByteArray kept = qgetenv("XDG_DATA_HOME");
    for (const char* slashes : {"/", "//", "///"}) {
        SCOPED_TRACE(slashes);
        qputenv("XDG_DATA_HOME", kept + slashes);
        EXPECT_EQ(GetShellFolderPath(kAppDataFolder), QString::fromLocal8Bit(kept));
    }
    for (const char* root : {"/", "//"}) {
        SCOPED_TRACE(root);
        qputenv("XDG_DATA_HOME", root);
        EXPECT_EQ(GetShellFolderPath(kAppDataFolder), "/");
    }
    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(GetShellFolderPath(kAppDataFolder), home + "/.local/share");
    // A home that is unset or the root of the file system is the temporary folder, as the game
    // takes it: nothing is looked for or removed under the root.
    const QByteArray keptHome = qgetenv("HOME");
    for (const char* badHome : {"/", ""}) {
        SCOPED_TRACE(badHome);
        qputenv("HOME", badHome);
        EXPECT_EQ(GetShellFolderPath(kAppDataFolder), QDir::tempPath() + "/.local/share");
    }
    qputenv("HOME", keptHome);
    qputenv("XDG_DATA_HOME", kept);
    EXPECT_EQ(GetShellFolderPath(99), "");

    // A documents folder set to the root of the file system or to a relative path is the home's
    // Documents folder, as the game takes it: the game's files are looked for there, never at the root.
    // One the person named elsewhere is where the game keeps the scoreboards, so it is where they go.
    const QString userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs";
    struct DocumentsRow {
        QString named;
        QString used;
    };
    const DocumentsRow documentsRows[] = {
        {"/", home + "/Documents"},
        {"relative/docs", home + "/Documents"},
        {home + "/Papers/", home + "/Papers"},
    };
    for (const DocumentsRow& r : documentsRows) {
        SCOPED_TRACE(r.named.toStdString());
        QFile dirs(userDirs);
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + r.named.toUtf8() + "\"\n");
        dirs.close();
        EXPECT_EQ(GetShellFolderPath(kDocumentsFolder), r.used);
        FindDataFolders();
        EXPECT_EQ(Uninst.Folders.UninstallMakerDocsFolder, r.used + "/Pellmoor Games");
        EXPECT_EQ(Uninst.Folders.UninstallDataFolder, r.used + "/Pellmoor Games/Corvane Duel");
    }
    QFile::remove(userDirs);

    const UninstallFolders old = DataFoldersFor("2K", "/opt/corvane");
    EXPECT_FALSE(old.UninstallSpecialFolders);
    EXPECT_EQ(old.UninstallMakerFolder, "/opt/corvane");
    EXPECT_EQ(old.UninstallDataFolder, "/opt/corvane");
    EXPECT_EQ(old.UninstallMakerDocsFolder, "");
}

TEST(CutAtNull, Table)
{
    EXPECT_EQ(CutAtNull(QString("abc") + QChar(0) + "def"), "abc");
    EXPECT_EQ(CutAtNull(QString(QChar(0)) + "x"), "");
    EXPECT_EQ(CutAtNull("whole"), "whole");
}

} // namespace
