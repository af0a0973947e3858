// The tip of the day: which lines of the tips file are tips, the rotation that shows every tip
// once a pass, the buttons each tip's reference calls for, what closing the window stores, and
// when no window opens at all. The tips the game ships are checked against its help pages.
#include "tests/support/fixture.h"
#include "tests/support/prefswindow.h"
#include "tests/support/kept.h"
#include "tests/support/pixels.h"

#include "commands/state.h"
#include "online/state.h"
#include "platform/help.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "prefsdialog/config.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/state.h"
#include "shell/help.h"
#include "shell/state.h"
#include "shell/tips.h"
#include "strategy/state.h"

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

using shell::App;

class Tips : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(program.isValid());
        shipped = App.ProgramFolder;
        App.ProgramFolder = program.path();
        prefs::Prefs.PlayerName = "Ann";
    }
    void TearDown() override
    {
        delete shell::TipWindow();
        platform::CloseHelpWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The tips file with Windows line ends, the last line left open.
    void WriteTips(const QStringList& lines)
    {
        QFile f(program.path() + "/PLGTips.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join("\r\n").toUtf8());
    }
    QTemporaryDir program;
    QString shipped;
};

TEST_F(Tips, OnlyLinesFlaggedZOrEAreTipsAndTheFirstProductMarkIsFilledIn)
{
    WriteTips({"Z:2015|One <gn> and <gn>", "e:lower-case e", "X:an X", "EZ:<gn> first, both flags", "xE:E after x",
               "no colon Z E", "", "ab:cd:Z only the first colon counts", "Z:plain", "E:the last line"});
    shell::LoadTips();
    EXPECT_TRUE(App.TipsLoaded);
    EXPECT_EQ(App.TipCount, 5);
    EXPECT_EQ(App.TipTexts.mid(1), QStringList({"2015|One Corvane Duel and <gn>", "Corvane Duel first, both flags",
                                                 "E after x", "plain",
                                                 "the last line"}));
    EXPECT_EQ(App.TipShownCounts, QList<qint16>(6, 0));
    EXPECT_EQ(App.TipShowLimit, 1);

    // Read again (a later run's first showing), the list starts afresh.
    shell::LoadTips();
    EXPECT_EQ(App.TipCount, 5);
}

// A pipe or a huge file under the tips file's name is refused: the start neither waits for a
// writer nor reads without end. Should the read still block on the pipe, a writer opens it once the
// test is taken as hung, so the test fails instead of hanging.
TEST_F(Tips, APipeOrAHugeFileUnderTheTipsNameIsRefused)
{
    const QString path = program.path() + "/PLGTips.txt";
    struct Row { const char* name; std::function<void()> make; };
    const std::vector<Row> rows = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"a file far beyond any tips file", [&] {
             WriteTips({"Z:a tip", ""});
             ASSERT_TRUE(QFile::resize(path, 64 * shell::kTipsFileLimit)); // sparse
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QFile::remove(path);
        r.make();
        App.TipsLoaded = false;
        App.LastFaultLocation.clear();
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::thread unblock([&] {
            std::unique_lock<std::mutex> hold(m);
            if (!cv.wait_for(hold, std::chrono::milliseconds(testsupport::kHungMs), [&] { return done; })) {
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });
        shell::LoadTips();
        {
            std::lock_guard<std::mutex> hold(m);
            done = true;
        }
        cv.notify_one();
        unblock.join();
        EXPECT_FALSE(App.TipsLoaded);
        EXPECT_EQ(App.LastFaultLocation, "Helpasst:LoadTips");
        QFile::remove(path);
    }
}

TEST_F(Tips, EachPassShowsEveryTipOnceWhateverTheStart)
{
    WriteTips({"Z:one", "Z:two", "Z:three"});
    shell::LoadTips();
    for (int pass = 1; pass <= 30; ++pass) {
        QSet<int> shown;
        for (int i = 0; i < 3; ++i) {
            shell::nexttip();
            shown << App.CurrentTip;
        }
        EXPECT_EQ(shown, QSet<int>({1, 2, 3})) << "pass " << pass;
        EXPECT_EQ(App.TipShowLimit, pass + 1);
    }
    EXPECT_EQ(shell::TipWindow()->lbltipcount->text(), QString("Tip:%1 of 3").arg(App.CurrentTip));

    // A single tip is shown every time, and the limit rises with each showing.
    WriteTips({"E:alone"});
    shell::LoadTips();
    for (int i = 1; i <= 3; ++i) {
        shell::nexttip();
        EXPECT_EQ(App.CurrentTip, 1);
        EXPECT_EQ(App.TipShowLimit, i + 1);
        EXPECT_EQ(shell::TipWindow()->lbltipcount->text(), "Tip:1 of 1");
    }
}

// The size limit refuses only what lies beyond it: a tips file of exactly the limit is read.
TEST_F(Tips, ATipsFileOfExactlyTheLimitIsReadAndOneByteMoreIsRefused)
{
    const QString path = program.path() + "/PLGTips.txt";
    for (const qint64 size : {shell::kTipsFileLimit, shell::kTipsFileLimit + 1}) {
        SCOPED_TRACE(size);
        WriteTips({"Z:a tip", ""});
        ASSERT_TRUE(QFile::resize(path, size)); // the rest is blank bytes, no tip
        App.TipsLoaded = false;
        App.TipCount = 0;
        shell::LoadTips();
        EXPECT_EQ(App.TipsLoaded, size == shell::kTipsFileLimit);
        EXPECT_EQ(App.TipCount, size == shell::kTipsFileLimit ? 1 : 0);
    }
}

TEST_F(Tips, TheReferenceDecidesTheButtons)
{
    struct Row {
        const char* line;
        qint16 reference;
        bool showHow, moreInfo;
        const char* text;
    };
    const Row rows[] = {
        {"Z:2015|Scoring page", 2015, true, true, "Scoring page"},
        {"Z:2000|First page", 2000, true, true, "First page"},
        {"Z:2020|Last page", 2020, true, true, "Last page"},
        {"Z:2050|Beyond the pages", 2050, false, true, "Beyond the pages"},
        {"Z:1999|Before the pages", 1999, false, true, "Before the pages"},
        {"Z:No reference", 0, false, false, "No reference"},
        {"Z:1021|Bar | twice", 1021, false, true, "Bar | twice"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        WriteTips({r.line});
        shell::LoadTips();
        shell::nexttip();
        shell::TipDay* w = shell::TipWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(App.TipReference, r.reference);
        EXPECT_EQ(!w->cmdtipdoit->isHidden(), r.showHow);
        EXPECT_EQ(!w->cmdTipHelp->isHidden(), r.moreInfo);
        EXPECT_EQ(w->lblTipDay->text(), r.text);
        EXPECT_EQ(w->Label1->text(), "Did you know...");
        EXPECT_TRUE(w->Label1->font().bold()) << "the heading stands out above the tip";
    }
    // For a person to look at.
    WriteTips({"Z:2015|Full honours give 4 points to the side that plays the jack, queen, king and ace of trumps."});
    shell::LoadTips();
    shell::nexttip();
    QDir().mkpath(testsupport::BuildFolder() + "/screens");
    const QImage shot = shell::TipWindow()->grab().toImage();
    shot.save(testsupport::BuildFolder() + "/screens/tipday.png");
    // The tip stands on a pale yellow panel: a point of the panel below the tip's text.
    const QRect panel = shell::TipWindow()->Labelx->geometry();
    const QPoint below(panel.center().x(), panel.bottom() - 6);
    EXPECT_EQ(shot.pixelColor(below * shot.devicePixelRatio()), QColor(254, 251, 218));
}

// Beside the tip stands a lit bulb on a tilted square, marked with a red exclamation mark: its
// picture is the one kept beside the tests (tips/bulb.txt; saved under build/screens/ to look at).
TEST_F(Tips, TheTipStandsBesideALitBulbMarkedInRed)
{
    WriteTips({"Z:2015|Kept"});
    shell::LoadTips();
    shell::nexttip();
    ASSERT_NE(shell::TipWindow(), nullptr);
    const QImage bulb = shell::TipWindow()->Image1->pixmap().toImage();
    ASSERT_FALSE(bulb.isNull());
    QDir().mkpath(testsupport::BuildFolder() + "/screens");
    bulb.save(testsupport::BuildFolder() + "/screens/tip-bulb.png");
    // The middle of the mark's stroke is red.
    EXPECT_EQ(bulb.pixelColor(19, 12), QColor(160, 0, 0));
    testsupport::CompareWithKept("tips/bulb.txt", testsupport::PixelHash(bulb) + '\n');
}

// A tips file edited by hand: a tip whose reference is no 16-bit number is damaged and left out;
// the others are shown, and nothing is reported as a fault.
TEST_F(Tips, ATipWhoseReferenceIsNotANumberIsLeftOutWithoutAReport)
{
    WriteTips({"Z:soon|Not a number", "E:99999|Past 16 bits", "Z:|No digits", "Z:2015|Kept"});
    shell::LoadTips();
    EXPECT_TRUE(App.TipsLoaded);
    EXPECT_EQ(App.TipCount, 1);
    for (int i = 0; i < 3; ++i) {
        shell::nexttip();
        ASSERT_NE(shell::TipWindow(), nullptr);
        EXPECT_EQ(shell::TipWindow()->lblTipDay->text(), "Kept");
        EXPECT_EQ(App.TipReference, 2015);
    }
    EXPECT_EQ(App.FaultCount, 0);
    EXPECT_EQ(App.LastFaultLocation, "");
}

TEST_F(Tips, ShowHowOpensThePreferencesPageOfTheTip)
{
    prefsdialog::SetTreeEquivs(); // as the end of start-up does
    const std::pair<qint16, qint16> rows[] = {{2000, 0}, {2001, 0}, {2002, 1}, {2015, 14}, {2020, 19}};
    // The Preferences window opens modally; it is closed with Cancel once it shows.
    testsupport::PrefsWindowCanceller window;
    const qint16 stale = 5; // neither state the window leaves behind
    for (const auto& [reference, page] : rows) {
        prefsdialog::PrefDialog.PrefDialogShown[0] = prefsdialog::PrefDialog.PrefDialogShown[1] = stale;
        App.TipReference = reference;
        window.shownSection = -1;
        window.Run([] { shell::DoTipPref(); });
        // The window shows the tip's page (its own tree decides the start node).
        EXPECT_EQ(window.shownSection, page) << reference;
        // The opener starts each opening afresh.
        EXPECT_NE(prefsdialog::PrefDialog.PrefDialogShown[0], stale);
        EXPECT_NE(prefsdialog::PrefDialog.PrefDialogShown[1], stale);
    }
    EXPECT_EQ(window.opened, 5);
    // While the menus are busy the opener only rings the bell.
    commands::Menus.MenuBusy = -1;
    prefsdialog::PrefDialog.PrefDialogShown[1] = -1;
    App.TipReference = 2005;
    shell::DoTipPref();
    EXPECT_EQ(prefsdialog::PrefDialog.PrefDialogShown[1], -1);
}

TEST_F(Tips, MoreInfoOpensHelpAtTheReference)
{
    App.ProgramFolder = shipped;
    shell::CheckCanDoHTMLHelp();
    App.TipReference = 1021;
    shell::ShowTipHelp();
    ASSERT_NE(platform::HelpWindowLoaded(), nullptr);
    EXPECT_EQ(platform::HelpWindowLoaded()->PageShown, "Scoreboard.htm");
}

// Runs DisplayTip, doing `act` on the tip window once it is up; says whether it came up.
bool Display(const std::function<void(shell::TipDay*)>& act)
{
    bool seen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* tip = qobject_cast<shell::TipDay*>(w);
            if (!tip || seen)
                return false;
            seen = true;
            act(tip);
            return true;
        },
        [] { shell::DisplayTip(); });
    return seen;
}

// For a person who wants the pointer brought to the answer, the window puts it on Close as it
// opens; otherwise, or while automatic play is asked for, the pointer stays where it was.
TEST_F(Tips, ThePointerGoesToCloseOnlyWhenAskedTo)
{
    struct Row {
        const char* what;
        qint16 autoDialog;
        qint16 autoPlayRequested;
        bool onClose;
    };
    const Row rows[] = {
        {"pointer brought to answers", -1, 0, true},
        {"pointer left alone", 0, 0, false},
        {"automatic play asked for", -1, -1, false},
    };
    WriteTips({"Z:one", "Z:two"});
    const QPoint away(3, 3);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        prefs::Prefs.AutoDialog = r.autoDialog;
        strategy::Auto.AutoPlayRequested = r.autoPlayRequested;
        QCursor::setPos(away);
        bool onClose = false;
        QPoint pointer;
        ASSERT_TRUE(Display([&](shell::TipDay* w) {
            pointer = QCursor::pos();
            onClose = w->cmdClose->rect().contains(w->cmdClose->mapFromGlobal(pointer));
            w->cmdClose->click();
        }));
        EXPECT_EQ(onClose, r.onClose);
        if (!r.onClose)
            EXPECT_EQ(pointer, away);
    }
    strategy::Auto.AutoPlayRequested = 0;
}

// More Info is the window's default: Enter pressed with the focus off the buttons (on the
// check box, say) opens help at the tip's page.
TEST_F(Tips, EnterOpensHelpAtTheTipsPage)
{
    WriteTips({"Z:1021|The scoreboard keeps every deal."});
    shell::LoadTips();
    App.ProgramFolder = shipped; // for the help pages
    shell::CheckCanDoHTMLHelp();
    ASSERT_TRUE(Display([](shell::TipDay* w) {
        w->Check1->setFocus();
        QTest::keyClick(w->Check1, Qt::Key_Return);
        w->cmdClose->click();
    }));
    ASSERT_NE(platform::HelpWindowLoaded(), nullptr);
    EXPECT_EQ(platform::HelpWindowLoaded()->PageShown, "Scoreboard.htm");
}

TEST_F(Tips, ClosingStoresTheBoxHoweverTheWindowGoes)
{
    WriteTips({"Z:one", "Z:two"});
    struct Row {
        const char* name;
        bool ticked;
        std::function<void(shell::TipDay*)> close;
        qint16 stored;
    };
    const std::vector<Row> rows = {
        {"Close, unticked", false, [](shell::TipDay* w) { w->cmdClose->click(); }, 0},
        {"Close, ticked", true, [](shell::TipDay* w) { w->cmdClose->click(); }, -1},
        {"Escape, unticked", false, [](shell::TipDay* w) { QTest::keyClick(w, Qt::Key_Escape); }, 0},
        {"the window manager, ticked", true, [](shell::TipDay* w) { w->close(); }, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        prefs::Prefs.ShowTipOfTheDay = r.ticked ? 0 : -1; // the box starts the other way
        const bool seen = Display([&](shell::TipDay* w) {
            EXPECT_EQ(w->windowTitle(), "Corvane Duel - Tip Of The Day");
            EXPECT_EQ(w->Check1->isChecked(), !r.ticked);
            w->Check1->setChecked(r.ticked);
            r.close(w);
        });
        EXPECT_TRUE(seen);
        EXPECT_EQ(prefs::Prefs.ShowTipOfTheDay, r.stored);
        EXPECT_EQ(prefs::IniReadInteger("Ann", "ShowTipOfTheDay", 99), r.stored);
        EXPECT_EQ(shell::TipWindow(), nullptr) << "the window goes when it closes";
    }
}

TEST_F(Tips, WhileTheProgramEndsTheWindowStaysAndNothingIsWritten)
{
    WriteTips({"Z:one"});
    prefs::Prefs.ShowTipOfTheDay = -1;
    prefs::IniWrite("Ann", "ShowTipOfTheDay", 5, -999); // a value the window never writes
    const bool seen = Display([](shell::TipDay* w) {
        App.ProgramEnding = -1;
        w->Check1->setChecked(false);
        w->close();
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(prefs::IniReadInteger("Ann", "ShowTipOfTheDay", 99), 5);
        App.ProgramEnding = 0;
        w->close();
    });
    EXPECT_TRUE(seen);
}

TEST_F(Tips, NoWindowOpensWhenThereIsNothingToShowOrNoTimeToShowIt)
{
    struct Row {
        const char* name;
        QStringList file; // empty: no file at all
        std::function<void()> setUp;
    };
    const std::vector<Row> rows = {
        {"an online game is connected", {"Z:one"}, [] { online::Link.OnlineConnected = -1; }},
        {"automatic play runs", {"Z:one"}, [] { strategy::Auto.AutoPlayActive = -1; }},
        {"the file holds no tip", {"# nothing but notes", "x:not a tip"}, [] {}},
        {"there is no file", {}, [] {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::ResetProgramState();
        App.ProgramFolder = program.path();
        QFile::remove(program.path() + "/PLGTips.txt");
        if (!r.file.isEmpty())
            WriteTips(r.file);
        r.setUp();
        EXPECT_FALSE(Display([](shell::TipDay* w) { w->close(); }));
        EXPECT_EQ(shell::TipWindow(), nullptr);
    }
    // The missing file is reported, and the next showing tries again.
    EXPECT_EQ(App.LastFaultLocation, "Helpasst:LoadTips");
    EXPECT_FALSE(App.TipsLoaded);
    WriteTips({"Z:here now"});
    EXPECT_TRUE(Display([](shell::TipDay* w) { w->cmdClose->click(); }));
}

TEST_F(Tips, TheShippedTipsReferToPagesThatExistAndFitTheirWindow)
{
    App.ProgramFolder = shipped;
    shell::CheckCanDoHTMLHelp();
    shell::LoadTips();
    ASSERT_GE(App.TipCount, 20);
    for (int i = 1; i <= App.TipCount; ++i) {
        const QString tip = App.TipTexts[i];
        SCOPED_TRACE(tip.toStdString());
        EXPECT_FALSE(tip.contains("<gn>"));
        App.TipShownCounts.fill(1);
        App.TipShownCounts[i] = 0;
        App.TipShowLimit = 1;
        shell::nexttip();
        ASSERT_EQ(App.CurrentTip, i);
        shell::TipDay* w = shell::TipWindow();
        // The text keeps clear of the counter below it.
        EXPECT_LE(w->lblTipDay->geometry().bottom(), w->lbltipcount->geometry().top());
        if (App.TipReference >= 2000 && App.TipReference <= 2020)
            continue; // a page of the Preferences window; its help is checked with the help pages
        if (App.TipReference > 0) {
            shell::ShowTipHelp();
            ASSERT_NE(platform::HelpWindowLoaded(), nullptr);
            EXPECT_FALSE(platform::HelpWindowLoaded()->PageShown.isEmpty()) << App.TipReference;
        }
    }
    EXPECT_EQ(App.FaultCount, 0);
}

} // namespace
