#include "shell/files.h"
#include "platform/clock.h"
#include "shell/fileselect.h"
#include "shell/folders.h"
#include "shell/start.h"
#include "shell/state.h"
#include "tests/support/fixture.h"
#include "tests/support/readonly.h"

#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

class FileHelpers : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        dir = testsupport::TempHome() + "/files-" + QString::number(counter++);
        QDir().mkpath(dir);
    }
    void TearDown() override { QDir(dir).removeRecursively(); }
    QString Make(const QString& name)
    {
        QFile f(dir + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return f.fileName();
    }
    QString dir;
    static inline int counter = 0;
};

TEST_F(FileHelpers, FileExistsCountsOnlyOrdinaryFiles)
{
    Make("game.cvs");
    Make(".hidden");
    const QString readOnly = Make("locked.txt");
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    QDir().mkpath(dir + "/folder");
    struct Row { QString name; bool exists; };
    const Row rows[] = {
        {"", false},
        {"   ", false},
        {dir + "/game.cvs", true},
        {dir + "/folder", false},
        {dir + "/.hidden", false},
        {dir + "/*.cvs", true},
        {dir + "/g?me.cvs", true},
        {dir + "/*.cvk", false},
        {dir + "/locked.txt", true},
        {dir + "/missing folder/game.cvs", false},
        {dir + "/*/game.cvs", false}, // wildcards only in the file part
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(shell::FileExists(r.name), r.exists);
    }
}

TEST_F(FileHelpers, PathPartsSplitAtTheLastSeparator)
{
    struct Row { const char* name; const char* folder; const char* file; };
    const Row rows[] = {
        {"/home/a/b.txt", "/home/a", "b.txt"},
        {"/b.txt", "", "b.txt"},
        {"b.txt", "", "b.txt"},
        {"/home/a/", "/home/a", ""},
        {"", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(shell::FilePath(r.name), QString(r.folder));
        EXPECT_EQ(shell::PathFile(r.name), QString(r.file));
    }
}

TEST_F(FileHelpers, CheckPathCompletesBareNamesWithTheProgramFolder)
{
    const QString pf = shell::App.ProgramFolder;
    EXPECT_EQ(shell::CheckPath(""), "");
    EXPECT_EQ(shell::CheckPath("ding.wav"), pf + "/ding.wav");
    EXPECT_EQ(shell::CheckPath("/usr/share/ding.wav"), "/usr/share/ding.wav");
    EXPECT_EQ(shell::CheckPath("/ding.wav"), pf + "//ding.wav"); // only separator first: still bare
}

TEST_F(FileHelpers, KillFileDeletesMatchesAndLeavesOthers)
{
    Make("a.cvt");
    Make("b.cvt");
    Make("c.cvs");
    shell::KillFile(dir + "/*.cvt");
    EXPECT_FALSE(shell::FileExists(dir + "/*.cvt"));
    EXPECT_TRUE(shell::FileExists(dir + "/c.cvs"));
    shell::KillFile(dir + "/c.cvs");
    EXPECT_FALSE(shell::FileExists(dir + "/c.cvs"));
}

TEST_F(FileHelpers, KillFileOfAMissingNameReturnsWithoutPumping)
{
    bool ran = false;
    QTimer pending; // a pending event that a pump would deliver
    pending.setSingleShot(true);
    QObject::connect(&pending, &QTimer::timeout, [&] { ran = true; });
    pending.start(0);
    shell::KillFile(dir + "/nothing.here");
    shell::KillFile(dir + "/no folder/x.txt");
    EXPECT_FALSE(ran);
}

// A folder that may not be written never lets the file go: the removal gives up at once instead
// of waiting out its time (a close or a switch of players stood still for it), and the file stays.
// The clock is stepped by reading it, so the number of reads is the number of waits.
TEST_F(FileHelpers, KillFileInAFolderThatCannotBeWrittenGivesUpAtOnce)
{
    const QString kept = Make("kept.cvk");
    Make("other.cvt");
    int reads = 0;
    platform::SetClockForTests([&reads] { return qint64(1000 + 5 * reads++); });
    const auto clockBack = qScopeGuard([] { platform::SetClockForTests({}); });
    for (const QString& name : {kept, dir + "/*.cvt"}) {
        SCOPED_TRACE(name.toStdString());
        reads = 0;
        {
            testsupport::ReadOnlyPath guard(dir);
            ASSERT_TRUE(guard.Ok()) << guard.Why().toStdString();
            shell::KillFile(name);
        }
        EXPECT_LE(reads, 1) << "the removal waited for a file the folder will never let go";
        EXPECT_TRUE(shell::FileExists(name));
    }
    // Once the folder may be written again the same removal removes.
    shell::KillFile(kept);
    EXPECT_FALSE(QFile::exists(kept));
}

TEST_F(FileHelpers, KillTempFileRemovesTheGameRecord)
{
    QFile f(shell::App.MakerFolder + "/Corvane Duel.tmp");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    shell::KillTempFile();
    EXPECT_FALSE(QFile::exists(f.fileName()));
}

TEST_F(FileHelpers, GetFileSpecFiltersByThePatternAfterTheBar)
{
    Make("one.wav");
    Make("two.wav");
    Make("three.mid");
    QStringList listed;
    QString caption;
    const auto pickTwoThenOk = [&](QWidget* w) {
        caption = w->windowTitle();
        auto* list = w->findChild<QListWidget*>("filList");
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        w->findChild<QCheckBox*>("Check1")->setChecked(false);
        const QRect row = list->visualItemRect(list->item(int(listed.indexOf("two.wav"))));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        w->findChild<QPushButton*>("cmdExit")->click();
        return true;
    };
    QString result;
    testsupport::WithModalDriver(pickTwoThenOk, [&] {
        result = shell::GetFileSpec("Sound Effect", "Sounds (*.wav) | *.wav", dir + "/one.wav");
    });
    EXPECT_EQ(caption, "Sound Effect File Selector");
    EXPECT_EQ(listed, QStringList({"one.wav", "two.wav"}));
    EXPECT_EQ(result, dir + "/two.wav");
}

TEST_F(FileHelpers, GetFileSpecCancelGivesBackTheSelectionItOpenedWith)
{
    Make("one.wav");
    const auto cancel = [](QWidget* w) {
        w->findChild<QPushButton*>("cmdCancel")->click();
        return true;
    };
    QString result;
    testsupport::WithModalDriver(cancel, [&] { result = shell::GetFileSpec("Music", "*.mid;*.mp3", dir + "/one.wav"); });
    EXPECT_EQ(result, dir + "/one.wav");
    EXPECT_EQ(shell::App.SelectorResult, dir + "/one.wav");
}

} // namespace

namespace {

// A program folder that cannot be made or written in is told of in a box, naming the folder.
TEST_F(FileHelpers, AnUnusableFolderIsToldOfInABox)
{
    const QString home = testsupport::TempHome();
    QFile blocker(home + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    shell::App.DataFolder = home + "/blocker/Corvane Duel"; // under a file: it can never be made
    auto seen = testsupport::PressFirstButtons([] { shell::ReportUnusableFolders(); });
    ASSERT_EQ(seen.captions, QStringList({"Corvane Duel - Folders"}));
    EXPECT_TRUE(seen.texts.first().contains(home + "/blocker/Corvane Duel"));
    EXPECT_FALSE(seen.texts.first().contains(shell::App.MakerFolder)) << "the usable folder is not named";

    shell::SetFileLocations();
    seen = testsupport::PressFirstButtons([] { shell::ReportUnusableFolders(); });
    EXPECT_TRUE(seen.captions.isEmpty());
    QFile::remove(home + "/blocker");
}

} // namespace

namespace {

// A data folder that exists but cannot be written in (a read-only mount, so root is stopped too)
// is as unusable as one that cannot be made.
TEST_F(FileHelpers, AReadOnlyDataFolderIsToldOfInABox)
{
    shell::SetFileLocations();
    const QString data = shell::App.DataFolder;
    testsupport::ReadOnlyPath guard(data);
    ASSERT_TRUE(guard.Ok()) << guard.Why().toStdString();
    const auto seen = testsupport::PressFirstButtons([] { shell::ReportUnusableFolders(); });
    ASSERT_EQ(seen.captions, QStringList({"Corvane Duel - Folders"}));
    EXPECT_TRUE(seen.texts.first().contains(data));
}

} // namespace
