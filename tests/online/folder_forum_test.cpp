// The partner finder in folder mode: the entry files, the host list and the finder's window.
#include "tests/online/setup_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/table.h"

#include "online/neighbours.h"
#include "online/commform.h"
#include "online/finder.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "table/services.h"
#include "table/state.h"
#include "table/statusbar.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace {

using testsupport::ProgramTest;
using namespace setuptest;

// ---------------------------------------------------------------- folder mode and the host list

// Another player who shares the folder puts a link at the entry's name while the entry is being
// published: the file it points at, outside the folder, stays as it was.
TEST_F(FolderForum, ALinkPutAtTheEntryNameIsReplacedNotFollowed)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + "/mine.txt";
    testsupport::WriteAll(outside, "keep me");
    QTimer::singleShot(0, [&] {
        const QString name = forum.path() + "/" + online::Link.Options.OwnEntryName;
        QFile::remove(name);
        QFile::link(outside, name);
    });
    ASSERT_TRUE(online::FTPAddHost());
    const QString own = online::Link.Options.OwnEntryName;
    EXPECT_EQ(testsupport::ReadAll(outside), "keep me");
    EXPECT_FALSE(QFileInfo(forum.path() + "/" + own).isSymLink());
    EXPECT_EQ(testsupport::ReadAll(forum.path() + "/" + own), "\"FN=" + own.toUtf8() + "\"\r\n");
    EXPECT_EQ(Files(), QStringList{own});
}

TEST_F(FolderForum, PublishListReserveReinstateAndRemoveWorkOnTheEntryFiles)
{
    ASSERT_TRUE(online::FTPAddHost());
    const QString own = online::Link.Options.OwnEntryName;
    const QString address = online::Link.Options.PublishAddress;
    EXPECT_EQ(own, QString(address).replace('.', 'd') + "c54001XAnn.cvh");
    EXPECT_EQ(testsupport::ReadAll(forum.path() + "/" + own), "\"FN=" + own.toUtf8() + "\"\r\n");

    Touch("10d0d0d7c54001XBea.cvh");
    Touch("10d0d0d8c54001XCal.cvp");  // reserved: not listed
    Touch("1x2d3c54001XBad.cvh");     // an address part that does not decode
    Touch("notes.txt");
    online::Link.GameLink.HostWaiting = 0;
    online::FTPGetHostList(false);
    const auto& fd = online::Link.Finder;
    ASSERT_EQ(fd.HostCount, 2);
    EXPECT_EQ(fd.HostList[1].PartnerName, "Bea");
    EXPECT_EQ(fd.HostList[1].Address, "10.0.0.7");
    EXPECT_EQ(fd.HostList[2].HostState, -2);
    EXPECT_EQ(fd.SelectedHost, 1);
    EXPECT_EQ(Box(), (QStringList{"Select a partner and press \"Connect\".", " Bea", " (Ann - Self )"}));
    const auto& lines = online::LoadedCommForm()->ConverseHist->ListLines;
    EXPECT_TRUE(lines[1].Bar && lines[1].Bold);
    EXPECT_EQ(lines[2].Color, QColor(128, 128, 128));

    // Two guests reserve the same host: the second is too late.
    EXPECT_TRUE(online::FTPReserveHost("10d0d0d7c54001XBea.cvh"));
    EXPECT_FALSE(online::FTPReserveHost("10d0d0d7c54001XBea.cvh"));
    EXPECT_TRUE(Files().contains("10d0d0d7c54001XBea.cvp"));
    EXPECT_TRUE(online::FTPReInstateHost("10d0d0d7c54001XBea.cvh"));
    EXPECT_TRUE(Files().contains("10d0d0d7c54001XBea.cvh"));
    // Removing a live name leaves its reserved copy.
    online::FTPRemoveHost("10d0d0d8c54001XCal.cvh");
    EXPECT_TRUE(Files().contains("10d0d0d8c54001XCal.cvp"));
    // The waiting host's own entry goes when the session closes.
    online::Link.GameLink.HostWaiting = -1;
    online::FTPClose();
    EXPECT_FALSE(Files().contains(own));
}

// A guest has claimed the host's entry (its reserved form is in the folder); however the host
// stops waiting, neither form of its entry is left for later listings, and other hosts' are.
TEST_F(FolderForum, AHostThatStopsWaitingLeavesNoReservedEntry)
{
    struct Row {
        const char* name;
        std::function<void()> stop;
    };
    const Row rows[] = {
        {"Withdraw", [] {
             online::HostListDisplay();
             auto* f = online::LoadedCommForm();
             ASSERT_EQ(f->StopDiscon->text(), "Withdraw");
             f->StopDiscon_Click();
         }},
        {"the link ends", [] { online::IPLinkDisconnect(false); }},
        {"the session closes", [] { online::FTPClose(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Touch("10d0d0d7c54001XBea.cvh");
        Touch("10d0d0d8c54001XCal.cvp");
        online::Link.GameLink.HostWaiting = -1;
        ASSERT_TRUE(online::FTPAddHost());
        const QString own = online::Link.Options.OwnEntryName;
        online::FTPGetHostList(false);
        ASSERT_TRUE(online::FTPReserveHost(own));
        ASSERT_TRUE(Files().contains(online::FTPBackupName(own)));
        row.stop();
        EXPECT_EQ(Files().join(" ").toStdString(), "10d0d0d7c54001XBea.cvh 10d0d0d8c54001XCal.cvp");
        online::CommFormSetup(2);
        online::Link.Comm.CommFormActive = -1;
    }
}

TEST_F(FolderForum, NamesFromOutsideNeverReachOtherFiles)
{
    QTemporaryDir outside;
    testsupport::WriteAll(outside.path() + "/victim.cvh", "keep");
    const QString escape = "../" + QDir(outside.path()).dirName() + "/victim.cvh";
    online::FTPRemoveHost(escape);
    EXPECT_FALSE(online::FTPReserveHost(escape));
    EXPECT_TRUE(QFile::exists(outside.path() + "/victim.cvh"));
    // Nor a file in a folder under the forum's.
    ASSERT_TRUE(QDir(forum.path()).mkdir("sub"));
    testsupport::WriteAll(forum.path() + "/sub/victim.cvh", "keep");
    online::FTPRemoveHost("sub/victim.cvh");
    EXPECT_FALSE(online::FTPReserveHost("sub/victim.cvh"));
    EXPECT_TRUE(QFile::exists(forum.path() + "/sub/victim.cvh"));
    Touch("notes.txt");
    online::FTPRemoveHost("notes.txt");
    EXPECT_TRUE(Files().contains("notes.txt"));
    // An online name with separators, ".." and control characters makes one plain file name.
    online::Link.Options.OnlineName = "../..\\evil\x01name";
    ASSERT_TRUE(online::FTPAddHost());
    const QString own = online::Link.Options.OwnEntryName;
    EXPECT_FALSE(own.contains('/'));
    EXPECT_FALSE(own.contains('\\'));
    EXPECT_FALSE(own.contains(".."));
    EXPECT_TRUE(Files().contains(own));
}

// A name in the forum shows as a guest's name does in the acceptance box: control characters
// replaced.
TEST_F(FolderForum, ControlCharactersInListedNamesShowReplaced)
{
    Touch(QString("10d0d0d7c54001XB") + QChar(1) + "e\ta" + QChar(0x1b) + ".cvh");
    online::FTPGetHostList(false);
    ASSERT_EQ(online::Link.Finder.HostCount, 1);
    EXPECT_EQ(Box(), (QStringList{"Select a partner and press \"Connect\".", " B_e_a_"}));
}

// An entry that could not be written (its new file cannot be made in the folder, or the rename
// onto its name fails) publishes nobody: the host is told so, as when the helper fails, and
// stops listening.
TEST_F(FolderForum, AnEntryThatWasNotWrittenIsReportedAndNobodyIsListening)
{
    ASSERT_TRUE(online::FTPAddHost());
    const QString own = online::Link.Options.OwnEntryName;
    ASSERT_TRUE(QFile::remove(forum.path() + "/" + own));
    struct Row {
        const char* name;
        std::function<void()> spoil;
    };
    const Row rows[] = {
        {"the folder is gone", [&] { online::Link.Options.ForumLocation = forum.path() + "/gone"; }},
        {"a folder holds the entry's name", [&] {
             online::Link.Options.ForumLocation = forum.path();
             ASSERT_TRUE(QDir(forum.path()).mkpath(own + "/inside"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.spoil();
        auto& g = online::Link.GameLink;
        g.HostMode = 2;
        g.HostPending = -1;
        const auto boxes = testsupport::PressFirstButtons([] { online::ConnectAsHost(); });
        EXPECT_EQ(boxes.captions, (QStringList{"Connection Failure", "Problem Initiating Connection"}));
        EXPECT_EQ(boxes.texts.value(0), "Unable to add host.  Reason Unknown.");
        EXPECT_EQ(online::SocketState(), 0) << "the game port still listens";
        EXPECT_FALSE(g.HostWaiting);
        EXPECT_FALSE(QFileInfo(forum.path() + "/" + own).isFile());
        // Nor is the entry's new file, which could not take the name, left behind in the folder.
        EXPECT_EQ(QDir(forum.path()).entryList({".cventry-*"}, QDir::Files | QDir::Hidden), QStringList());
        g.HostPending = 0;
        online::IPClose();
    }
}

TEST_F(FolderForum, AnEmptyOrMissingFolderGivesItsLines)
{
    online::FTPGetHostList(false);
    EXPECT_EQ(Box(), (QStringList{"There are no hosts waiting online."}));
    EXPECT_EQ(online::Link.Finder.HostCount, 0);
    EXPECT_TRUE(online::LoadedCommForm()->Request->isHidden());
    EXPECT_FALSE(online::LoadedCommForm()->BeHost->isHidden());
    online::Link.Options.PrivateServer = forum.path() + "/gone";
    online::FTPGetHostList(false);
    EXPECT_EQ(Box(), (QStringList{"Could not access the Forum Server, please try later."}));
    EXPECT_EQ(online::Link.Finder.HostCount, -1);
    EXPECT_FALSE(online::LoadedCommForm()->Request->isEnabled());
}

TEST_F(FolderForum, ClicksSelectAvailableHostsOnly)
{
    Touch("10d0d0d1c54001XA1.cvh");
    Touch("10d0d0d2c54001XA2.cvh");
    online::Link.Options.OwnEntryName = "10d0d0d3c54001XA3.cvh";
    Touch("10d0d0d3c54001XA3.cvh");
    online::FTPGetHostList(false);
    auto& fd = online::Link.Finder;
    ASSERT_EQ(fd.HostCount, 3);
    ASSERT_EQ(fd.SelectedHost, 1);
    auto* f = online::LoadedCommForm();
    const int h = f->ConverseHist->LineHeight();
    struct Click {
        int line;
        int selected;
    };
    const Click clicks[] = {
        {0, 1},  // the header
        {2, 2},  // another host
        {2, 0},  // the selected one again
        {3, 0},  // the own entry
        {1, 1},
        {9, 0},  // below the last entry
    };
    for (const Click& c : clicks) {
        online::HostListSelect(c.line * h + h / 2);
        EXPECT_EQ(fd.SelectedHost, c.selected) << c.line;
        EXPECT_EQ(f->Request->isEnabled(), c.selected != 0 || c.line == 0) << c.line;
    }
    // While waiting as host, Connect is hidden and clicks change nothing.
    online::Link.GameLink.HostWaiting = -1;
    online::HostListDisplay();
    EXPECT_EQ(f->BeHost->text(), "Hide");
    EXPECT_EQ(f->StopDiscon->text(), "Withdraw");
    const qint16 before = fd.SelectedHost;
    online::HostListSelect(2 * h + h / 2);
    EXPECT_EQ(fd.SelectedHost, before);
}

// Every row the box draws fits inside it, and the rows of a printed line give back its words.
TEST_F(FolderForum, PrintedLinesWrapInsideTheBox)
{
    auto* f = online::LoadedCommForm();
    online::Link.GameLink.HostWaiting = -1;
    Touch("10d0d0d1c54001XBea.cvh");
    ASSERT_TRUE(online::FTPAddHost());
    online::FTPGetHostList(false);
    ASSERT_EQ(f->BeHost->text(), "Hide");
    const QString waiting[] = {
        "Host status prepared.",
        "Press \"Hide\" to continue playing offline while you wait for a guest.",
    };
    const QString printed[] = {
        "Connecting to server (typically 10-20 seconds)...",
        "Lost connection with the Forum Server, please try later.",
        "Cancelling forum interaction.  This make take a brief moment.",
        "Scanning Online Forum for waiting host partners:",
    };
    auto fits = [&](const QString& label) {
        const auto* box = f->ConverseHist;
        QStringList words;
        for (const online::BoxLine& row : box->Rows()) {
            QFont font = box->font();
            font.setBold(row.Bold);
            EXPECT_LE(row.Indent + QFontMetrics(font).horizontalAdvance(row.Text), box->width()) << label.toStdString() << ": " << row.Text.toStdString();
            words << row.Text.split(' ', Qt::SkipEmptyParts);
        }
        return words;
    };
    QStringList expected;
    for (const QString& line : waiting)
        expected << line.split(' ', Qt::SkipEmptyParts);
    const QStringList shown = fits("waiting host");
    EXPECT_EQ(shown.mid(0, expected.size()), expected);
    EXPECT_GT(f->ConverseHist->Rows().size(), f->ConverseHist->ListLines.size()) << "the long line takes two rows";
    f->grab().save(testsupport::BuildFolder() + "/screens/23-host-waiting-box.png");
    for (const QString& line : printed) {
        f->ConverseHist->ListLines.clear();
        online::Neighbours.ConversePrint(line);
        EXPECT_EQ(fits(line), line.split(' ', Qt::SkipEmptyParts));
    }
}

// A printed line breaks after the last word that still fits, even one that reaches the edge
// exactly; a word wider than the box (a long partner's name) is broken where the edge falls,
// and nothing of it is lost.
TEST_F(FolderForum, PrintedLinesBreakAtTheLastWordThatFitsAndLongWordsAtTheEdge)
{
    auto* box = online::LoadedCommForm()->ConverseHist;
    const QFontMetrics fm(box->font());
    const QString name(60, 'W');
    struct Row {
        const char* name;
        QString line;
        QString room;      // the box is made as wide as this text (after the line's indent)
        QString firstRow;  // empty: only the fit and the letters are checked
    };
    const Row rows[] = {
        {"words reach the edge exactly", "Connecting to server (typically 10-20 seconds)...", "Connecting to server",
         "Connecting to server"},
        {"a name wider than the box", "Connecting to \"" + name + "\"...", QString(20, 'W'), "Connecting to"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        box->resize(2 + fm.horizontalAdvance(r.room), box->height());
        box->ListLines.clear();
        online::Neighbours.ConversePrint(r.line);
        const QList<online::BoxLine> shown = box->Rows();
        ASSERT_GT(shown.size(), 1);
        EXPECT_EQ(shown[0].Text.toStdString(), r.firstRow.toStdString());
        QString letters;
        for (const online::BoxLine& row : shown) {
            EXPECT_LE(row.Indent + fm.horizontalAdvance(row.Text), box->width()) << row.Text.toStdString();
            letters += QString(row.Text).remove(' ');
        }
        EXPECT_EQ(letters.toStdString(), QString(r.line).remove(' ').toStdString());
    }
}

// A host's line stays one row whatever the length of its name, so the row a click falls on is
// the host drawn there.
TEST_F(FolderForum, AHostsLongNameStaysOnItsOwnRow)
{
    const QString name = "Bea" + QString(80, 'W');
    Touch("10d0d0d1c54001X" + name + ".cvh");
    Touch("10d0d0d2c54001XCal.cvh");
    online::FTPGetHostList(false);
    ASSERT_EQ(online::Link.Finder.HostCount, 2);
    auto* f = online::LoadedCommForm();
    QStringList drawn;
    for (const online::BoxLine& row : f->ConverseHist->Rows())
        drawn << row.Text;
    EXPECT_EQ(drawn, (QStringList{"Select a partner and press \"Connect\".", " " + name, " Cal"}));
    const int h = f->ConverseHist->LineHeight();
    online::HostListSelect(2 * h + h / 2);
    EXPECT_EQ(online::Link.Finder.SelectedHost, 2);
    EXPECT_TRUE(f->ConverseHist->Rows()[2].Bar);
}

// In every mode, and after the chat window was shown, the controls in the frame lie inside it,
// no border of the frame runs through a button of the window, and everything fits the window.
TEST_F(FolderForum, EachModeKeepsItsControlsClearOfTheFramesBorder)
{
    auto* f = online::LoadedCommForm();
    for (const int mode : {3, 2, 1, 3}) {
        online::CommFormSetup(mode);
        f->grab().save(testsupport::BuildFolder() + QString("/screens/commform-mode%1.png").arg(mode));
        const QRect frame = f->ChatStream->geometry();
        for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isHidden())
                continue;
            const std::string name = w->objectName().toStdString() + " in mode " + std::to_string(mode);
            EXPECT_TRUE(f->rect().contains(w->geometry())) << name;
            if (w != f->ChatStream && !f->ChatStream->isHidden()) {
                EXPECT_TRUE(frame.contains(w->geometry()) || !frame.intersects(w->geometry())) << name;
            }
        }
        for (QPushButton* b : f->findChildren<QPushButton*>())
            EXPECT_FALSE(b->font().bold()) << b->objectName().toStdString() << " in mode " << mode;
        if (f->ChatStream->isHidden())
            continue;
        for (QWidget* w : f->ChatStream->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden()) {
                EXPECT_TRUE(f->ChatStream->rect().contains(w->geometry()))
                    << w->objectName().toStdString() << " in mode " << mode;
            }
    }
}

// Cancel is pressed once: the button is greyed while the forum work stops, and a later opening
// of the window has it working again.
TEST_F(FolderForum, CancelGreysItselfAndTheNextOpeningHasItBack)
{
    auto* f = online::LoadedCommForm();
    ASSERT_EQ(f->StopDiscon->text(), "Cancel");
    f->StopDiscon_Click();
    EXPECT_FALSE(f->StopDiscon->isEnabled());
    EXPECT_TRUE(online::Link.Comm.CommFormClosed);
    for (const int mode : {1, 2, 3}) {
        online::CommFormSetup(mode);
        EXPECT_TRUE(f->StopDiscon->isEnabled()) << mode;
        f->StopDiscon->setEnabled(false);
    }
}

// After Refresh the pointer goes to Connect whenever a host is listed, even one that cannot be
// chosen, and to Be A Host when the list is empty.
TEST_F(FolderForum, RefreshPutsThePointerOnConnectOrBeAHost)
{
    if (QCursor::setPos(5, 5), QCursor::pos() != QPoint(5, 5))
        GTEST_SKIP() << "this platform does not move the pointer";
    prefs::Prefs.AutoDialog = -1;
    auto* f = online::LoadedCommForm();
    f->show();
    QApplication::processEvents();
    online::Link.Comm.ForumScanDone = -1;
    auto centre = [](QWidget* w) { return w->mapToGlobal(w->rect().center()); };
    online::Link.Options.OwnEntryName = "10d0d0d3c54001XAnn.cvh";
    Touch("10d0d0d3c54001XAnn.cvh"); // listed, but this copy's own
    f->ButtButton_Click();
    ASSERT_EQ(online::Link.Finder.HostCount, 1);
    EXPECT_EQ(online::Link.Finder.SelectedHost, 0);
    EXPECT_EQ(QCursor::pos(), centre(f->Request));
    QFile::remove(forum.path() + "/10d0d0d3c54001XAnn.cvh");
    f->ButtButton_Click();
    ASSERT_EQ(online::Link.Finder.HostCount, 0);
    EXPECT_EQ(QCursor::pos(), centre(f->BeHost));
    f->hide();
}

TEST_F(FolderForum, TheListNeverHoldsMoreThanAHundredHosts)
{
    for (int i = 1; i <= 105; ++i)
        Touch(QString("10d0d%1d1c54001XP%1.cvh").arg(i, 3, 10, QChar('0')));
    online::FTPGetHostList(false);
    EXPECT_EQ(online::Link.Finder.HostCount, 100);
    EXPECT_EQ(online::Link.Finder.HostList[100].PartnerName, "P100");
}

// A waiting host that withdraws sees the status bar of a host that waits for nobody: its five
// buttons on a bar drawn afresh, with nothing left of the waiting host's six.
TEST_F(FolderForum, WithdrawRedrawsTheStatusBarWithFiveButtons)
{
    // The window's start waits on a clock that moves; the forum's own clock stands still again after.
    qint64 now = 2;
    platform::SetClockForTests([&] { return now += 5; });
    auto form = testsupport::LoadFreshMainWindow();
    ASSERT_TRUE(form);
    auto& g = online::Link.GameLink;
    auto& t = table::Services;
    // A deal under way: the bar shows its buttons and panels, not the start button alone.
    testsupport::UseQuickPlay();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return t.WaitingForStart != 0; }));
    const QPoint deal(t.ButtonsLeft + t.ButtonCount * (t.ButtonSize + 2) / 2, 3 + t.ButtonSize / 2);
    testsupport::AnswerFirstButton([&] {
        QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, deal);
        QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, deal);
    });
    ASSERT_FALSE(t.WaitingForStart);
    platform::SetClockForTests([] { return qint64(2); });
    g.HostWaiting = -1;
    table::SetButtonPositions();
    table::RedrawStatusBar(true);
    ASSERT_EQ(t.ButtonCount, 6);
    const QImage waiting = form->picStatusBar->grab().toImage();
    online::CommForm* f = online::LoadedCommForm();
    ASSERT_TRUE(f);
    f->StopDiscon->setText("Withdraw");
    testsupport::AnswerFirstButton([&] { f->StopDiscon_Click(); });
    const QImage shown = form->picStatusBar->grab().toImage();
    EXPECT_FALSE(shown == waiting);
    EXPECT_EQ(t.ButtonCount, 5);
    EXPECT_FALSE(g.HostWaiting);
    EXPECT_EQ(Box().join(" | ").toStdString(), "There are no hosts waiting online.");
    EXPECT_FALSE(f->BeHost->isVisible());
    table::RedrawStatusBar(true);
    EXPECT_TRUE(shown == form->picStatusBar->grab().toImage()) << "pieces of the six-button bar stay in view";
    form.reset();
    window::Main.MainLoaded = 0;
}

} // namespace
