// The agreement window of the rule mask: its frames and boxes, where it opens, what OK keeps.
// (Agreement of the mask over the link: agreement_link_test.cpp.)
#include "tests/support/fixture.h"

#include "online/commands.h"
#include "online/commform.h"
#include "online/prefneg.h"
#include "online/state.h"
#include "platform/help.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/help.h"
#include "shell/state.h"
#include "window/mainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace {

using testsupport::ProgramTest;

// ---------------------------------------------------------------- the agreement window

class AgreementWindow : public ProgramTest {};

// Each frame, under its small bold caption, holds its own boxes, top to bottom, each dependent box set in under the box that
// governs it, and each wholly inside its frame.
TEST_F(AgreementWindow, EachFrameHoldsItsBoxesInOrderWithDependentsSetIn)
{
    online::Link.Masks.PrefNegMode = 2;
    online::PrefNeg w;
    w.show();
    struct Row {
        QGroupBox* frame;
        QString title;
        QStringList captions;  // top to bottom
        QList<int> indented;   // set in under the one above
    };
    const Row rows[] = {
        {w.Frame1, "Dealing & Rules", {"Rotate Trumps", "+ No-trump Rounds", "Box Deal", "+ Simple Box Play"}, {1, 3}},
        {w.Frame3, "Scoring", {"Score By Round", "Score All Tricks", "Full Honors", "+ Partial Honors"}, {3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title.toStdString());
        EXPECT_EQ(r.frame->title(), r.title);
        // The frame's caption is small and bold; the boxes in it are not bold.
        EXPECT_EQ(r.frame->font().pointSizeF(), 8.25);
        EXPECT_TRUE(r.frame->font().bold());
        QList<QCheckBox*> boxes = r.frame->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
        std::sort(boxes.begin(), boxes.end(), [](QCheckBox* a, QCheckBox* b) { return a->y() < b->y(); });
        QStringList captions;
        for (QCheckBox* b : boxes)
            captions << b->text();
        EXPECT_EQ(captions, r.captions);
        for (int i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(r.frame->rect().contains(boxes[i]->geometry())) << captions[i].toStdString();
            EXPECT_FALSE(boxes[i]->font().bold()) << captions[i].toStdString();
            if (i > 0) {
                EXPECT_EQ(boxes[i]->x() > boxes[i - 1]->x(), r.indented.contains(i)) << captions[i].toStdString();
            }
        }
    }
}

// The window opens centred across the main window and a little below its middle.
// The agreement window's Help button opens help at the page for what the window is doing:
// aligning this side's rules with the host's, or settling the rules offered online.
TEST_F(AgreementWindow, HelpOpensThePageOfTheWindowsTask)
{
    shell::CheckCanDoHTMLHelp();
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0);
    const struct {
        const char* what;
        qint16 mode;
        const char* page;
    } rows[] = {
        {"aligning with the host", 1, "Online_Play.htm#aligning"},
        {"the rules offered online", 2, "Online_Play.htm#agreement"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        platform::CloseHelpWindow();
        online::Link.Masks.PrefNegMode = r.mode;
        online::PrefNeg w;
        w.show();
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        ASSERT_NE(platform::HelpWindowLoaded(), nullptr);
        EXPECT_TRUE(platform::HelpWindowLoaded()->isVisible());
        EXPECT_EQ(platform::HelpWindowLoaded()->PageShown, QString(r.page));
        w.hide();
    }
    platform::CloseHelpWindow();
}

TEST_F(AgreementWindow, OpensCentredOverTheMainWindowALittleBelowItsMiddle)
{
    window::MainForm main;
    main.setGeometry(100, 50, 800, 600);
    main.show();
    online::Link.Masks.PrefNegMode = 2;
    online::PrefNeg w;
    const QRect m = main.frameGeometry();
    ASSERT_LT(w.width(), m.width());
    // The room left and right of it differs by the odd pixel at most; the room above is 20 pixels
    // more than below (19 when the room is odd).
    const int left = w.x() - 100, right = 100 + 800 - (w.x() + w.width());
    const int above = w.y() - 50, below = 50 + 600 - (w.y() + w.height());
    EXPECT_TRUE(right - left == 0 || right - left == 1) << left << " " << right;
    EXPECT_TRUE(above - below == 20 || above - below == 19) << above << " " << below;
}

TEST_F(AgreementWindow, DependentBoxesFollowTheirGovernorAndOkEncodesTheTicks)
{
    online::Link.Masks.PrefNegMode = 2;
    online::Link.Masks.OnlinePrefsWorking = 1 + 2 + 64;
    online::PrefNeg w;
    w.show();
    w.Form_Activate();
    EXPECT_EQ(w.windowTitle(), "Corvane Duel - Online Alignment Preferences");
    EXPECT_EQ(w.Frame1->title(), "Preferred Deal/Rule Options");
    EXPECT_TRUE(w.Check2[1]->isChecked());
    EXPECT_TRUE(w.Check2[2]->isChecked());
    EXPECT_FALSE(w.Check2[4]->isEnabled()); // box deal off: simple box play can't be chosen
    QTest::mouseClick(w.Check2[1], Qt::LeftButton);
    EXPECT_FALSE(w.Check2[2]->isChecked());
    EXPECT_FALSE(w.Check2[2]->isEnabled());
    QTest::mouseClick(w.Check2[1], Qt::LeftButton);
    EXPECT_TRUE(w.Check2[2]->isEnabled());
    EXPECT_FALSE(w.Check2[2]->isChecked());
    // "= Offline" with a dependent bit but not its governor leaves it off.
    online::Link.Masks.OnlinePrefsAgreed[1] = 8 + 32;
    w.LocResButt->click();
    EXPECT_FALSE(w.Check2[4]->isChecked());
    EXPECT_TRUE(w.Check2[6]->isChecked());
    w.OKButt->click();
    EXPECT_EQ(online::Link.Masks.OnlinePrefsWorking, 32);
}

TEST_F(AgreementWindow, InAlignmentModeBoxesThatDifferFromTheHostAreColouredAndClearGivesZero)
{
    online::Link.Masks.PrefNegMode = 1;
    online::Link.Masks.OnlinePrefsPeer = 4 + 16;
    online::Link.Masks.OnlinePrefsWorking = 4 + 16;
    online::PrefNeg w;
    w.show();
    w.Form_Activate();
    EXPECT_EQ(w.windowTitle(), "Corvane Duel Online Alignment Agreement");
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(w.Check2[i]->palette().color(QPalette::WindowText), QColor(Qt::black)) << i;
    QTest::mouseClick(w.Check2[6], Qt::LeftButton); // this side wants one the host does not
    EXPECT_EQ(w.Check2[6]->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_TRUE(w.Check2[6]->font().bold());
    QTest::mouseClick(w.Check2[5], Qt::LeftButton); // the host wants one this side does not
    EXPECT_EQ(w.Check2[5]->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    w.ClrButt->click();
    w.OKButt->click();
    EXPECT_EQ(online::Link.Masks.OnlinePrefsWorking, 0);
}

// The Preference Alignment item settles the rules this side offers online, even after an
// alignment with a host earlier in the run left the window in its agreement mode; what the
// person ticks there is kept in their settings.
TEST_F(AgreementWindow, ThePreferenceItemOpensTheOfferedRulesEvenAfterAnAlignment)
{
    online::FillOnlineNeighbours();
    online::Link.Masks.PrefNegMode = 1; // as an alignment with a host leaves it
    prefs::IniWrite(prefs::Prefs.PlayerName, "OnlinePrefs", 1 + 2 + 16, -1);
    QString title, frame;
    bool wasTicked = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* window = dynamic_cast<online::PrefNeg*>(w);
            if (!window)
                return false;
            QApplication::setActiveWindow(window); // as the window system does when it opens
            title = window->windowTitle();
            frame = window->Frame1->title();
            wasTicked = window->Check2[1]->isChecked();
            window->ClrButt->click();
            window->OKButt->click();
            return true;
        },
        [] { online::ClickOnlinePrefs(); });
    EXPECT_EQ(title, "Corvane Duel - Online Alignment Preferences");
    EXPECT_EQ(frame, "Preferred Deal/Rule Options");
    EXPECT_TRUE(wasTicked) << "the window opens with the stored choices";
    EXPECT_EQ(prefs::IniReadLong(prefs::Prefs.PlayerName, "OnlinePrefs", -1), 0) << "the cleared boxes are stored";
}

TEST_F(AgreementWindow, ClosingWithoutOkLeavesTheMaskAsItWas)
{
    online::Link.Masks.PrefNegMode = 2;
    online::Link.Masks.OnlinePrefsWorking = 4;
    online::PrefNeg w;
    w.show();
    w.Form_Activate();
    w.ClrButt->click();
    w.close(); // the system's close keystroke
    EXPECT_EQ(online::Link.Masks.OnlinePrefsWorking, 4);
}

TEST_F(AgreementWindow, OnlyAReturnFromTheProgramsOwnWindowLoadsTheBoxesAgain)
{
    online::Link.Masks.PrefNegMode = 2;
    online::Link.Masks.OnlinePrefsWorking = 16;
    online::PrefNeg w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Check2[5]->isChecked(); }, testsupport::kHungMs)); // the first activation
    const auto outOfTheProgramAndBack = [&] {
        QApplication::setActiveWindow(nullptr);
        testsupport::PumpPastTimer(0); // what the change of window posted has run
        QApplication::setActiveWindow(&w);
        testsupport::PumpPastTimer(0);
    };
    w.Check2[6]->setChecked(true);
    // Focus leaves the program and comes back: the person's tick stays.
    outOfTheProgramAndBack();
    EXPECT_TRUE(w.Check2[6]->isChecked());
    // One of the program's own windows over it and closed again: the boxes load afresh.
    {
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        testsupport::PumpPastTimer(0); // what the change of window posted has run
    }
    QApplication::setActiveWindow(&w);
    testsupport::PumpPastTimer(0); // what the change of window posted has run
    EXPECT_FALSE(w.Check2[6]->isChecked());
    EXPECT_TRUE(w.Check2[5]->isChecked());
    // That return is spent: a later trip out of the program keeps a new tick again.
    w.Check2[6]->setChecked(true);
    outOfTheProgramAndBack();
    EXPECT_TRUE(w.Check2[6]->isChecked());
}

// The window's own Help opens the help window; coming back from it keeps the person's ticks
// (the boxes load afresh only on a return from a window that could change what they load from).
TEST_F(AgreementWindow, AReturnFromItsOwnHelpKeepsTheTicks)
{
    online::Link.Masks.PrefNegMode = 1;
    online::Link.Masks.OnlinePrefsPeer = 16;
    online::Link.Masks.OnlinePrefsWorking = 16;
    shell::App.HtmlHelpAvailable = -1;
    online::PrefNeg w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Check2[5]->isChecked(); }, testsupport::kHungMs));
    w.Check2[6]->setChecked(true);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    QWidget* help = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<platform::HelpWindow*>(top) && top->isVisible())
            help = top;
    ASSERT_NE(help, nullptr);
    QApplication::setActiveWindow(help);
    testsupport::PumpPastTimer(0); // what the change of window posted has run
    QApplication::setActiveWindow(&w);
    testsupport::PumpPastTimer(0);
    EXPECT_TRUE(w.Check2[6]->isChecked());
    EXPECT_TRUE(w.Check2[5]->isChecked());
    EXPECT_EQ(w.Check2[6]->palette().color(QPalette::WindowText), QColor(128, 0, 0)) << "still marked as differing";
    help->close();
}

} // namespace
