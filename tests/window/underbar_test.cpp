// The tutorial's underbar buttons pressed with the mouse and the keyboard: which press ends the
// tutorial's wait, what Next leaves in the labels, and when a modifier makes the tutorial skip
// ahead.
#include "tests/support/fixture.h"

#include "platform/help.h"
#include "shell/help.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

class UnderbarTest : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Help finds its pages, so no download offer stands in the way.
        shell::CheckCanDoHTMLHelp();
        form = std::make_unique<window::MainForm>();
        window::Main.MainLoaded = -1;
        form->setGeometry(100, 50, 800, 600);
        form->show();
        // As the tutorial lays its question out under the table.
        for (int i = 0; i < 3; ++i) {
            form->Command1[i]->setGeometry(10 + 90 * i, 540, 80, 24);
            form->Command1[i]->setEnabled(true);
            form->Command1[i]->show();
        }
        form->Label1[0]->setText("Lead your lowest club.");
        form->Label1[1]->setText("A note.");
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (platform::HelpWindow* w = platform::HelpWindowLoaded())
            w->close();
        form.reset();
        window::Main.MainLoaded = 0;
    }
    QPushButton* Button(int i) const { return form->Command1[i]; }
    std::unique_ptr<window::MainForm> form;
};

TEST_F(UnderbarTest, EachButtonDoesItsPartOnlyWhileTheTutorialAsks)
{
    struct Row {
        const char* name;
        bool asking;        // TutorialNextShown before the press
        int index;
        bool continuing;
        bool waitEnds;      // TutorialNextShown cleared
        bool nextEnabled;   // "Next >>" afterwards
        const char* label;  // the explanation afterwards
        const char* notes;
    };
    const Row rows[] = {
        {"Next", true, 2, false, true, false, "Tutorial is advancing ...", ""},
        {"Next, continuing", true, 2, true, true, false, "Continuing...", ""},
        {"Stop", true, 1, false, true, false, "Lead your lowest club.", "A note."},
        {"Help", true, 0, false, false, true, "Lead your lowest club.", "A note."},
        {"Next, no question open", false, 2, false, true, true, "Lead your lowest club.", "A note."},
        {"Stop, no question open", false, 1, false, true, true, "Lead your lowest club.", "A note."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto& a = strategy::Auto;
        a.TutorialNextShown = r.asking ? -1 : 0;
        a.TutorialContinuing = r.continuing ? -1 : 0;
        a.AutoPlayRequested = -1;
        Button(2)->setEnabled(true);
        form->Label1[0]->setText("Lead your lowest club.");
        form->Label1[1]->setText("A note.");
        QTest::mouseClick(Button(r.index), Qt::LeftButton);
        EXPECT_EQ(a.TutorialNextShown == 0, r.waitEnds);
        EXPECT_EQ(Button(2)->isEnabled(), r.nextEnabled);
        EXPECT_EQ(form->Label1[0]->text(), QString(r.label));
        EXPECT_EQ(form->Label1[1]->text(), QString(r.notes));
        if (r.continuing)
            EXPECT_EQ(a.TutorialContinuing, 0);
        // Stop ends the automatic play the tutorial runs under.
        if (r.asking && r.index == 1)
            EXPECT_EQ(a.AutoPlayRequested, 0);
        EXPECT_EQ(a.TutorialSkipAhead, 0) << "no modifier was held";
    }
}

TEST_F(UnderbarTest, HelpOpensTheTutorialTopicAndTheWaitGoesOn)
{
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0);
    strategy::Auto.TutorialNextShown = -1;
    QTest::mouseClick(Button(0), Qt::LeftButton);
    platform::HelpWindow* w = platform::HelpWindowLoaded();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->PageShown.isEmpty());
    EXPECT_EQ(strategy::Auto.TutorialNextShown, -1);
    EXPECT_TRUE(Button(2)->isEnabled());
}

TEST_F(UnderbarTest, AModifierAtAnyPressMakesTheNextNextSkipAhead)
{
    auto& a = strategy::Auto;
    auto& app = shell::App;
    a.TutorialNextShown = -1;

    // Shift held on Help: nothing ends, but the flag stays for the next Next.
    QTest::mouseClick(Button(0), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(app.TutorialShiftDown, -1);
    EXPECT_EQ(a.TutorialSkipAhead, 0);
    QTest::mouseClick(Button(2), Qt::LeftButton);
    EXPECT_EQ(a.TutorialSkipAhead, -1);
    EXPECT_EQ(app.TutorialShiftDown, 0);

    // Ctrl on Next itself.
    a.TutorialSkipAhead = 0;
    a.TutorialNextShown = -1;
    Button(2)->setEnabled(true);
    QTest::mouseClick(Button(2), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(a.TutorialSkipAhead, -1);

    // The keyboard clicks without a press: Shift on the keyboard sets nothing.
    a.TutorialSkipAhead = 0;
    a.TutorialNextShown = -1;
    Button(2)->setEnabled(true);
    Button(2)->setFocus();
    QTest::keyClick(Button(2), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(a.TutorialNextShown, 0) << "the keyboard's click answers the question";
    EXPECT_EQ(a.TutorialSkipAhead, 0);

    // A right-button press while a card is in flight is ignored, modifier and all.
    table::Display.FloatCard.Visible = -1;
    QTest::mousePress(Button(1), Qt::RightButton, Qt::ShiftModifier);
    QTest::mouseRelease(Button(1), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(app.TutorialShiftDown, 0);
    table::Display.FloatCard.Visible = 0;
    QTest::mousePress(Button(1), Qt::RightButton, Qt::ShiftModifier);
    QTest::mouseRelease(Button(1), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(app.TutorialShiftDown, -1);
}

} // namespace
