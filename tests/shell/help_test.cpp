// Help: every topic number and name the program asks for opens a page of the help shipped in the
// program folder; names and numbers are told apart as the callers pass them; a missing help set
// offers the download instead of opening anything.
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/pipe.h"

#include "platform/help.h"
#include "platform/modal.h"
#include "platform/process.h"
#include "shell/help.h"
#include "shell/message.h"
#include "shell/state.h"

#include <QBuffer>
#include <utility>
#include <QCoreApplication>
#include <QImage>
#include <QUrl>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTimer>
#include <QTest>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using testsupport::ProgramTest;
using testsupport::WriteFile;

class Help : public ProgramTest {
protected:
    void TearDown() override
    {
        platform::CloseHelpWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QString HelpFolder() { return shell::App.ProgramFolder + "/Help"; }
    static QString ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// The numbers the program's windows and boxes pass: the context help of the menus, the score,
// player and skill windows, the Preferences window's pages, the rule-agreement window, the
// tutorial and the box about old installation files.
const qint32 kAskedFor[] = {1004, 1006, 1007, 1012, 1016, 1021, 1022, 1024, 1034, 1043, 2000, 2001, 2002, 2003,
                            2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017,
                            2018, 2019, 2020, 2100, 2500, 2501, 3333, 4321, 4805};

TEST_F(Help, EveryTopicNumberTheProgramAsksForOpensAPageAtAPlaceThatExists)
{
    shell::CheckCanDoHTMLHelp();
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0) << "no help pages in " << HelpFolder().toStdString();
    for (qint32 n : kAskedFor) {
        SCOPED_TRACE(n);
        shell::ShowHelp(n);
        platform::HelpWindow* w = platform::HelpWindowLoaded();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        const QString shown = w->PageShown;
        ASSERT_FALSE(shown.isEmpty()) << w->Page->toPlainText().toStdString();
        const QString page = shown.section('#', 0, 0);
        const QString place = shown.section('#', 1);
        const QString html = ReadFile(HelpFolder() + "/" + page);
        ASSERT_FALSE(html.isEmpty()) << page.toStdString();
        // The contents list marks the page shown.
        ASSERT_NE(w->Contents->currentItem(), nullptr);
        EXPECT_EQ(w->Contents->currentItem()->data(Qt::UserRole).toString(), page);
        if (!place.isEmpty()) {
            EXPECT_TRUE(html.contains("name=\"" + place + "\"")) << shown.toStdString();
        }
    }
    // The Preferences window's pages each open their own part of the page.
    const std::pair<qint32, const char*> pages[] = {
        {2000, "Preferences.htm"}, {2001, "Preferences.htm#screen"}, {2003, "Preferences.htm#cards"},
        {2015, "Preferences.htm#scoring"}, {2020, "Preferences.htm#microphone"}};
    for (const auto& [n, want] : pages) {
        shell::ShowHelp(n);
        EXPECT_EQ(platform::HelpWindowLoaded()->PageShown, want) << n;
    }
}

// F1 in a window opens help at the topic the window names at that moment, and a topic of 0
// opens nothing.
TEST_F(Help, F1OpensTheWindowsTopicAndATopicOfZeroNothing)
{
    shell::CheckCanDoHTMLHelp();
    QWidget window;
    qint32 topic = 0;
    shell::HelpOnF1(&window, [&] { return topic; });
    window.show();
    QTest::keyClick(&window, Qt::Key_F1);
    platform::HelpWindow* w = platform::HelpWindowLoaded();
    EXPECT_TRUE(w == nullptr || !w->isVisible()) << "help opened for topic 0";
    topic = -1; // the index
    QTest::keyClick(&window, Qt::Key_F1);
    w = platform::HelpWindowLoaded();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Panes->currentIndex(), 1) << "the index pane";
}

TEST_F(Help, ContentsAndIndexOpenTheIntroduction)
{
    shell::CheckCanDoHTMLHelp();
    shell::ShowHelp(shell::kHelpContents);
    platform::HelpWindow* w = platform::HelpWindowLoaded();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PageShown, "Introduction.htm");
    EXPECT_EQ(w->Panes->currentIndex(), 0);

    shell::ShowHelp(shell::kHelpIndex);
    EXPECT_EQ(w->PageShown, "Introduction.htm");
    EXPECT_EQ(w->Panes->currentIndex(), 1) << "the index pane";
    EXPECT_GT(w->Index->count(), w->Contents->count()) << "titles and index words";
    w->IndexWord->setText("honours");
    ASSERT_GE(w->Index->count(), 1);
    w->Index->itemClicked(w->Index->item(0));
    EXPECT_EQ(w->PageShown, "Scoring.htm");
    // Enter on a chosen line opens its page as a click does, in either list.
    w->Panes->setCurrentIndex(0);
    w->Contents->setCurrentRow(0);
    QTest::keyClick(w->Contents, Qt::Key_Return);
    EXPECT_EQ(w->PageShown, "Introduction.htm") << "the first line of the contents";
    w->Panes->setCurrentIndex(1);
    w->Index->setCurrentRow(0);
    QTest::keyClick(w->Index, Qt::Key_Return);
    EXPECT_EQ(w->PageShown, "Scoring.htm") << "the index's line for honours";
    // For a person to look at.
    QDir().mkpath(testsupport::BuildFolder() + "/screens");
    w->grab().save(testsupport::BuildFolder() + "/screens/help.png");
}

// A click delivered as the window system delivers it, so a window blocked by a modal one drops it.
void ClickThroughTheWindowSystem(QListWidget* list, int row)
{
    QWidget* top = list->window();
    const QPoint at = list->viewport()->mapTo(top, list->visualItemRect(list->item(row)).center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
}

// Help asked for from inside a modal window (the tip of the day's "More Info") can be read and
// clicked while that window still waits; a click on a blocked window would be dropped.
TEST_F(Help, HelpOpenedFromAModalWindowTakesClicks)
{
    shell::CheckCanDoHTMLHelp();
    QDialog modal;
    modal.setModal(true);
    QString before, after;
    QTimer::singleShot(0, [&] {
        shell::ShowHelp(shell::kHelpContents);
        platform::HelpWindow* w = platform::HelpWindowLoaded();
        if (!w || w->Contents->count() < 3 || !QTest::qWaitForWindowExposed(w, testsupport::kHungMs)) {
            modal.reject();
            return;
        }
        before = w->PageShown;
        ClickThroughTheWindowSystem(w->Contents, 2);
        after = w->PageShown;
        modal.reject();
    });
    platform::RunModal(modal);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(before.toStdString(), "Introduction.htm");
    EXPECT_EQ(after.toStdString(), platform::HelpWindowLoaded()->Contents->item(2)->data(Qt::UserRole).toString().toStdString());
    // Once the modal window has gone the help window stays usable.
    platform::HelpWindow* w = platform::HelpWindowLoaded();
    ClickThroughTheWindowSystem(w->Contents, 1);
    EXPECT_EQ(w->PageShown.toStdString(), w->Contents->item(1)->data(Qt::UserRole).toString().toStdString());
}

TEST_F(Help, TheShippedPagesAreAllListedAndLinkOnlyToEachOther)
{
    const platform::HelpSet set = platform::ReadHelpSet(HelpFolder());
    ASSERT_TRUE(set.Loaded);
    QStringList listed;
    for (const platform::HelpTopic& t : set.Topics) {
        listed << t.Page;
        EXPECT_FALSE(t.Title.isEmpty()) << t.Page.toStdString();
    }
    QStringList files = QDir(HelpFolder()).entryList({"*.htm"}, QDir::Files);
    QStringList sortedListed = listed;
    sortedListed.sort();
    files.sort();
    EXPECT_EQ(sortedListed, files);
    const QRegularExpression href(R"(href="([^"#]*)(#[^"]*)?")");
    for (const QString& page : files) {
        const QString html = ReadFile(HelpFolder() + "/" + page);
        EXPECT_TRUE(html.contains("<h1>")) << page.toStdString();
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            EXPECT_TRUE(files.contains(m.captured(1))) << page.toStdString() << " links to " << m.captured(1).toStdString();
        }
    }
}

// A help set of this test's own: names become page names by their first blank alone.
TEST_F(Help, TopicsAreNumbersWhenTheyReadAsNumbersAndPageNamesOtherwise)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString help = program.path() + "/Help";
    WriteFile(help + "/topics.txt", "topic|Introduction.htm|Introduction|\ntopic|Card_Backs.htm|Card backs|\n"
                                    "topic|A_B C.htm|Three words|\ntopic|Two.htm|Two|\ncontext|2002|Two.htm\n"
                                    "topic|Bare.htm|Bare\ncontext|2147483647|Bare.htm\n"); // a topic line without its keyword field
    for (const char* page : {"Introduction.htm", "Card_Backs.htm", "A_B C.htm", "Two.htm", "Bare.htm"})
        WriteFile(help + "/" + page, QString("<html><body><h1>%1</h1></body></html>").arg(page).toUtf8());
    shell::App.ProgramFolder = program.path();
    shell::CheckCanDoHTMLHelp();
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0);

    const std::pair<const char*, const char*> rows[] = {
        {"Card Backs", "Card_Backs.htm"}, {"A B C", "A_B C.htm"}, {"2002", "Two.htm"}, {" 2002 ", "Two.htm"},
        {"2002.4", "Two.htm"}, {"Introduction", "Introduction.htm"}, {"Bare", "Bare.htm"}, {"Nowhere", ""}, {"9999", ""},
        {"2147483647", "Bare.htm"}, // the largest number a topic can be is still a number
    };
    for (const auto& [topic, want] : rows) {
        shell::ShowHelp(QString(topic));
        platform::HelpWindow* w = platform::HelpWindowLoaded();
        ASSERT_NE(w, nullptr) << topic;
        EXPECT_EQ(w->PageShown, want) << topic;
        if (QString(want).isEmpty()) {
            EXPECT_TRUE(w->Page->toPlainText().startsWith("There is no help page")) << topic;
        }
    }
    EXPECT_EQ(shell::App.FaultCount, 0);
}

// A page of the help set shows pictures of its own folder only. One that names a device, a file
// elsewhere (by path, by file URL, by a name leading up, by a link inside the folder), a pipe in
// the folder or a file bigger than any picture gets nothing: the page shows without it. Every
// picture here is the same blue square, so a page shows blue only where a picture was read.
TEST_F(Help, APageShowsPicturesOfItsOwnFolderOnly)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString help = program.path() + "/Help";
    QDir().mkpath(help);
    QImage square(40, 40, QImage::Format_RGB32);
    square.fill(QColor(0, 0, 255));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(square.save(&buffer, "PNG"));
    }
    const QString outside = program.path() + "/outside.png";
    testsupport::WriteAll(outside, png);
    testsupport::WriteAll(help + "/inside.png", png);
    ASSERT_TRUE(QFile::link(outside, help + "/link.png"));
    // A picture followed by a long sparse tail: a decoder reads the square and ignores the rest.
    testsupport::WriteAll(help + "/big.png", png);
    {
        QFile big(help + "/big.png");
        ASSERT_TRUE(big.resize(64 * 1024 * 1024));
    }
    // The same at the most a help file may hold, and a byte past it.
    for (const auto& [name, size] : {std::pair<QString, qint64>{"full.png", platform::kHelpResourceLimit},
                                     {"over.png", platform::kHelpResourceLimit + 1}}) {
        testsupport::WriteAll(help + "/" + name, png);
        QFile file(help + "/" + name);
        ASSERT_TRUE(file.resize(size));
    }
    // A pipe in the folder with a picture waiting in it; this end stays open, so a read would
    // find the picture.
    ASSERT_EQ(::mkfifo(QFile::encodeName(help + "/pipe.png").constData(), 0600), 0);
    const int pipeEnd = ::open(QFile::encodeName(help + "/pipe.png").constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(pipeEnd, 0);
    ASSERT_EQ(::write(pipeEnd, png.constData(), size_t(png.size())), png.size());

    struct Row {
        const char* name;
        QString src;
        bool shown;
    };
    const Row rows[] = {
        {"a picture of the folder", "inside.png", true},
        {"the zero device", "file:///dev/zero", false},
        {"a picture elsewhere by its path", outside, false},
        {"a picture elsewhere by its file URL", QUrl::fromLocalFile(outside).toString(), false},
        {"a picture elsewhere by a name leading up", "../outside.png", false},
        {"a link in the folder to a picture elsewhere", "link.png", false},
        {"a pipe in the folder", "pipe.png", false},
        {"a picture bigger than any", "big.png", false},
        {"a picture as big as a help file may be", "full.png", true},
        {"a picture a byte bigger", "over.png", false},
    };
    QString topics;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const QString page = QString("Picture%1.htm").arg(i);
        topics += QString("topic|%1|%2|\n").arg(page, rows[i].name);
        WriteFile(help + "/" + page, QString("<html><body><h1>%1</h1><p><img src=\"%2\" width=\"40\" height=\"40\"></p></body></html>")
                                         .arg(rows[i].name, rows[i].src.toHtmlEscaped())
                                         .toUtf8());
    }
    WriteFile(help + "/topics.txt", topics.toUtf8());
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        const QString page = QString("Picture%1.htm").arg(i);
        ASSERT_TRUE(platform::HtmlHelp(help, platform::HH_DISPLAY_TOPIC, page));
        platform::HelpWindow* w = platform::HelpWindowLoaded();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->PageShown, page);
        EXPECT_TRUE(w->Page->toPlainText().startsWith(r.name)) << "the page itself shows";
        const QImage shot = w->Page->viewport()->grab().toImage();
        int blue = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                blue += shot.pixel(x, y) == qRgb(0, 0, 255);
        EXPECT_EQ(blue > 0, r.shown) << blue << " blue pixels";
    }
    ::close(pipeEnd);
}

// A pipe under the topic list's name is no help set: the window says the pages cannot be found,
// and the program does not wait for a writer to come. Should the open still wait on the pipe, a
// writer opens it once the test is taken as hung: that open succeeds only while a reader waits,
// and the test fails instead of hanging.
TEST_F(Help, APipeUnderTheTopicListsNameIsNoHelpSetAndIsNotWaitedOn)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString help = program.path() + "/Help";
    WriteFile(help + "/Intro.htm", "<p>Introduction</p>");
    const QString list = help + "/" + platform::kHelpTopicList;
    ASSERT_TRUE(testsupport::MakePipe(list));
    bool found = true;
    const bool waitedOn = testsupport::WaitedOnPipe(list, [&] {
        found = platform::HtmlHelp(help, platform::HH_DISPLAY_TOPIC, "Intro.htm");
    });
    EXPECT_FALSE(waitedOn);
    EXPECT_FALSE(found);
    platform::HelpWindow* w = platform::HelpWindowLoaded();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Page->toPlainText(), "The help pages could not be found in " + help + ".");
    EXPECT_TRUE(w->PageShown.isEmpty());
}

// A link of a help page leads to pages of the folder only: one to a page elsewhere, by its file
// URL, by a name leading up or through a link in the folder, opens an empty page.
TEST_F(Help, ALinkLeadsToPagesOfTheFolderOnly)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString help = program.path() + "/Help";
    WriteFile(help + "/topics.txt", "topic|Start.htm|Start|\ntopic|Other.htm|Other|\n");
    WriteFile(help + "/Start.htm", "<html><body><h1>Start</h1></body></html>");
    WriteFile(help + "/Other.htm", "<html><body><h1>Other page</h1></body></html>");
    const QString outside = program.path() + "/Elsewhere.htm";
    WriteFile(outside, "<html><body><h1>Elsewhere</h1></body></html>");
    ASSERT_TRUE(QFile::link(outside, help + "/Linked.htm"));
    struct Row {
        const char* name;
        QString href;
        const char* text;
    };
    const Row rows[] = {
        {"a page of the folder", "Other.htm", "Other page"},
        {"a page elsewhere by its file URL", QUrl::fromLocalFile(outside).toString(), ""},
        {"a page elsewhere by a name leading up", "../Elsewhere.htm", ""},
        {"a link in the folder to a page elsewhere", "Linked.htm", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WriteFile(help + "/Start.htm", ("<html><body><h1>Start</h1><p><a href=\"" + r.href.toHtmlEscaped() + "\">go</a></p></body></html>").toUtf8());
        ASSERT_TRUE(platform::HtmlHelp(help, platform::HH_DISPLAY_TOPIC, "Start.htm"));
        platform::HelpWindow* w = platform::HelpWindowLoaded();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Page->toPlainText().toStdString(), "Start\ngo");
        // The link taken from the keyboard, as a person without a mouse takes it.
        QTest::keyClick(w->Page, Qt::Key_Tab);
        QTest::keyClick(w->Page, Qt::Key_Return);
        EXPECT_EQ(w->Page->toPlainText().toStdString(), r.text);
    }
}

// Help pages taken away after the program started: the help window says where it looked, for
// every kind of request, instead of an empty window or one that blames the topic.
TEST_F(Help, PagesGoneSinceTheStartAreReportedMissing)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString help = program.path() + "/Help";
    WriteFile(help + "/topics.txt", "topic|Introduction.htm|Introduction|\ncontext|2003|Introduction.htm\n");
    WriteFile(help + "/Introduction.htm", "<html><body><h1>Introduction</h1></body></html>");
    shell::App.ProgramFolder = program.path();
    shell::CheckCanDoHTMLHelp();
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0);
    ASSERT_TRUE(QDir(help).removeRecursively());
    const QString said = "The help pages could not be found in " + help + ".";
    struct Row {
        const char* what;
        int command;
        QString text;
        qint32 number;
    };
    const Row rows[] = {
        {"a topic number", platform::HH_HELP_CONTEXT, QString(), 2003},
        {"a page", platform::HH_DISPLAY_TOPIC, "Introduction.htm", 0},
        {"the contents", platform::HH_DISPLAY_TOC, QString(), 0},
        {"the index", platform::HH_DISPLAY_INDEX, QString(), 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(platform::HtmlHelp(help, r.command, r.text, r.number));
        platform::HelpWindow* w = platform::HelpWindowLoaded();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Page->toPlainText(), said);
        EXPECT_EQ(w->windowTitle(), "Help");
    }
    // Asked for through the program, as a menu's context help asks.
    platform::CloseHelpWindow();
    shell::ShowHelp(2003);
    ASSERT_NE(platform::HelpWindowLoaded(), nullptr);
    EXPECT_EQ(platform::HelpWindowLoaded()->Page->toPlainText(), said);
    EXPECT_EQ(shell::App.FaultCount, 0);
}

// A program started with its standard input closed (as some launchers start it) still shows the
// page: the page's file may then be opened as descriptor 0.
TEST_F(Help, APageShowsWhenTheProgramHasNoStandardInput)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString help = program.path() + "/Help";
    WriteFile(help + "/topics.txt", "topic|Start.htm|Start|\n");
    WriteFile(help + "/Start.htm", "<html><body><h1>Start</h1></body></html>");
    const int input = ::dup(0);
    ASSERT_GE(input, 0);
    ::close(0);
    const bool shown = platform::HtmlHelp(help, platform::HH_DISPLAY_TOPIC, "Start.htm");
    ::dup2(input, 0);
    ::close(input);
    ASSERT_TRUE(shown);
    ASSERT_NE(platform::HelpWindowLoaded(), nullptr);
    EXPECT_EQ(platform::HelpWindowLoaded()->Page->toPlainText().toStdString(), "Start");
}

TEST_F(Help, ANumberBeyondThirtyTwoBitsIsAFault)
{
    shell::CheckCanDoHTMLHelp();
    shell::ShowHelp(QString("99999999999"));
    EXPECT_EQ(shell::App.FaultCount, 1);
    EXPECT_EQ(shell::App.LastFaultLocation, "Helpasst:ShowHelp (99999999999)");
}

TEST_F(Help, WithoutHelpPagesTheDownloadIsOfferedAndNothingOpens)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    // The download helper stands in as a script that notes the command line it was given.
    const QString noted = program.path() + "/noted.txt";
    WriteFile(program.path() + "/retriever.exe", ("#!/bin/sh\necho \"$@\" > '" + noted + "'\n").toUtf8());
    QFile::setPermissions(program.path() + "/retriever.exe", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    shell::App.ProgramFolder = program.path();
    shell::CheckCanDoHTMLHelp();
    EXPECT_EQ(shell::App.HtmlHelpAvailable, 0);

    // Cancel: nothing more.
    const auto cancelled = testsupport::PressButton(1, [] { shell::ShowHelp(2003); });
    const QStringList& captions = cancelled.captions;
    const QStringList& texts = cancelled.texts;
    ASSERT_EQ(captions, QStringList{"Corvane Duel - No Help Facility"});
    EXPECT_TRUE(texts[0].startsWith("Your system is not configured to use Corvane Duel's HTML-based help system."));
    EXPECT_TRUE(texts[0].endsWith("2. Download corvane.hlp from the Pellmoor Games website."));
    EXPECT_EQ(platform::HelpWindowLoaded(), nullptr);
    EXPECT_FALSE(QFile::exists(noted));

    // Get It Now: the download helper starts with "+" and the file's name, and help stays shut.
    const auto seen = testsupport::PressFirstButtons([] { shell::ShowHelp(QString("Introduction")); });
    EXPECT_EQ(seen.captions, QStringList{"Corvane Duel - No Help Facility"});
    EXPECT_EQ(platform::HelpWindowLoaded(), nullptr);
    testsupport::WaitUntil([&] { return ReadFile(noted).endsWith('\n'); }); // echo writes its whole line
    EXPECT_EQ(ReadFile(noted).trimmed(), "+corvane.hlp");
    // The helper, started without waiting, is freed once it has ended.
    EXPECT_TRUE(testsupport::PumpUntil([] { return platform::ChildrenHeld() == 0; }));

    // The older help file present, in any case of letters: no offer.
    WriteFile(program.path() + "/Corvane.HLP", "x");
    const auto none = testsupport::PressFirstButtons([] { shell::ShowHelp(1021); });
    EXPECT_TRUE(none.captions.isEmpty());
}

} // namespace

namespace {

// The help window as a person goes through it: its title, its two panes with their names, the
// contents and the index (keywords among the titles, narrowed by the word typed), and the Back and
// Forward buttons, each usable only when there is a page to go to.
TEST_F(Help, TheWindowsPanesListsAndButtonsFollowWhatThePersonDoes)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString help = program.path() + "/Help";
    WriteFile(help + "/topics.txt", "title|Corvane Duel Help\n"
                                    "# a remark\n"
                                    "topic|First.htm|First steps|scoring, Start\n"
                                    "topic|Second.htm|Second half|\n"
                                    "topic|Third.htm|Trumps|stock\n"
                                    "context|2001|Second.htm\n");
    for (const char* page : {"First", "Second", "Third"})
        WriteFile(help + "/" + page + ".htm",
                  QString("<html><body><h1>%1</h1><p><a name=\"end\">End</a></p></body></html>").arg(page).toUtf8());
    // Opened at its contents: no page yet, so neither Back nor Forward can be pressed.
    ASSERT_TRUE(platform::HtmlHelp(help, platform::HH_DISPLAY_TOC, QString()));
    platform::HelpWindow* w = platform::HelpWindowLoaded();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Corvane Duel Help");
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(w->Panes->count(), 2);
    EXPECT_EQ(w->Panes->tabText(0), "Contents");
    EXPECT_EQ(w->Panes->tabText(1), "Index");
    EXPECT_EQ(w->Panes->widget(0), w->Contents);
    EXPECT_TRUE(w->Panes->widget(1)->isAncestorOf(w->Index));
    EXPECT_TRUE(w->Panes->widget(1)->isAncestorOf(w->IndexWord));
    // The page takes the greater part of the window's width, beside the panes.
    EXPECT_TRUE(w->isAncestorOf(w->Page));
    EXPECT_GT(w->Page->width(), w->Panes->width());

    auto items = [](const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text() + " > " + list->item(i)->data(Qt::UserRole).toString();
        return out;
    };
    EXPECT_EQ(items(w->Contents),
              QStringList({"First steps > First.htm", "Second half > Second.htm", "Trumps > Third.htm"}));
    EXPECT_EQ(items(w->Index), QStringList({"First steps > First.htm", "scoring > First.htm",
                                            "Second half > Second.htm", "Start > First.htm",
                                            "stock > Third.htm", "Trumps > Third.htm"}));

    QPushButton* back = nullptr;
    QPushButton* forward = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (b->text() == "Back")
            back = b;
        if (b->text() == "Forward")
            forward = b;
    }
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(forward->isVisible());
    auto shown = [&] { return w->Page->toPlainText().section('\n', 0, 0); };
    struct Step {
        const char* what;
        std::function<void()> act;
        QString page;   // the heading shown
        QString record; // the page the window says it shows
        bool back, forward;
        int title; // the title marked in the contents; -1 where Back or Forward leave it as it was
    };
    const Step steps[] = {
        {"the window opened at its contents", [] {}, "", "", false, false, -1},
        {"the first page, asked for by name", [&] {
             ASSERT_TRUE(platform::HtmlHelp(help, platform::HH_DISPLAY_TOPIC, "First.htm"));
         }, "First", "First.htm", false, false, 0},
        {"a click on the second title", [&] {
             const QRect r = w->Contents->visualItemRect(w->Contents->item(1));
             QTest::mouseClick(w->Contents->viewport(), Qt::LeftButton, {}, r.center());
         }, "Second", "Second.htm", true, false, 1},
        {"Back", [&] { QTest::mouseClick(back, Qt::LeftButton); }, "First", "First.htm", false, true, -1},
        {"Forward", [&] { QTest::mouseClick(forward, Qt::LeftButton); }, "Second", "Second.htm", true, false, -1},
        {"a word typed in the index, then its one entry clicked", [&] {
             w->Panes->setCurrentIndex(1);
             w->IndexWord->setText("sto");
             ASSERT_EQ(items(w->Index), QStringList({"stock > Third.htm"}));
             const QRect r = w->Index->visualItemRect(w->Index->item(0));
             QTest::mouseClick(w->Index->viewport(), Qt::LeftButton, {}, r.center());
         }, "Third", "Third.htm", true, false, 2},
        {"a topic number", [&] {
             ASSERT_TRUE(platform::HtmlHelp(help, platform::HH_HELP_CONTEXT, QString(), 2001));
         }, "Second", "Second.htm", true, false, 1},
        {"a place in a page", [&] {
             ASSERT_TRUE(platform::HtmlHelp(help, platform::HH_DISPLAY_TOPIC, "Third.htm#end"));
         }, "Third", "Third.htm#end", true, false, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(shown(), s.page);
        EXPECT_EQ(w->PageShown, s.record);
        EXPECT_EQ(back->isEnabled(), s.back);
        EXPECT_EQ(forward->isEnabled(), s.forward);
        if (s.title >= 0) {
            EXPECT_EQ(w->Contents->currentRow(), s.title);
        }
    }
    // The contents asked for show the contents pane; the index asked for with a word shows its
    // pane with the entries that begin with the word.
    ASSERT_TRUE(platform::HtmlHelp(help, platform::HH_DISPLAY_TOC, QString()));
    EXPECT_EQ(w->Panes->currentIndex(), 0);
    ASSERT_TRUE(platform::HtmlHelp(help, platform::HH_DISPLAY_INDEX, "s"));
    EXPECT_EQ(w->Panes->currentIndex(), 1);
    EXPECT_EQ(w->IndexWord->text(), "s");
    EXPECT_EQ(items(w->Index), QStringList({"scoring > First.htm", "Second half > Second.htm", "Start > First.htm",
                                            "stock > Third.htm"}));
}

// Without a window manager the help window has no close box: Escape closes it, from whichever
// of its parts has the keyboard, and the next help asked for opens a fresh one.
TEST_F(Help, EscapeClosesTheWindowFromEachOfItsParts)
{
    shell::CheckCanDoHTMLHelp();
    const struct {
        const char* where;
        QWidget* (*part)(platform::HelpWindow*);
    } rows[] = {
        {"the page", [](platform::HelpWindow* w) -> QWidget* { return w->Page; }},
        {"the contents", [](platform::HelpWindow* w) -> QWidget* { return w->Contents; }},
        {"the index's word box", [](platform::HelpWindow* w) -> QWidget* {
             w->Panes->setCurrentIndex(1);
             return w->IndexWord;
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.where);
        shell::ShowHelp(shell::kHelpContents);
        QPointer<platform::HelpWindow> w = platform::HelpWindowLoaded();
        ASSERT_FALSE(w.isNull());
        ASSERT_TRUE(w->isVisible());
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
        QWidget* part = r.part(w.data());
        part->setFocus();
        QTest::keyClick(part, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull() || !w->isVisible()) << "the window is still open";
        EXPECT_EQ(platform::HelpWindowLoaded(), nullptr);
    }
}

} // namespace
