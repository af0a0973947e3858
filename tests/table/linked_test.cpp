// The grey-out of the main window while a sibling program starts, and the search for the
// sibling's window among the desktop's top-level windows (other programs' windows come from a
// list the test controls).
#include "tests/table/table_fixture.h"

#include "commands/state.h"
#include "game/state.h"
#include "platform/picturebox.h"
#include "platform/windows.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/linked.h"
#include "table/neighbours.h"
#include "table/state.h"
#include "window/mainform.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

namespace {

using tabletest::TableTest;
using testsupport::ProgramTest;

// Alpha plays no part: equal red, green and blue are enough, so black and white count as grey too.
bool Grey(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// Renders the widget and takes the pixel at its centre. Forcing the alpha byte to FF lets two
// results be compared by colour alone.
QRgb Shown(QWidget* w)
{
    return w->grab().toImage().pixel(w->width() / 2, w->height() / 2) | 0xFF000000u;
}

class GreyOutTest : public TableTest {
protected:
    // The hooks set by the tests capture locals by reference, and those are gone once the test
    // body returns. They are dropped before the base teardown so that nothing it does can call
    // one.
    void TearDown() override
    {
        table::Neighbours = {};
        TableTest::TearDown();
    }
};

TEST_F(GreyOutTest, GreyingDisablesEveryControlAndRestoringGivesEachItsOwnStateBack)
{
    QWidget* main = form.get();
    auto* wasOn = new QPushButton("on", main);
    auto* wasOff = new QPushButton("off", main);
    // One button starts enabled and one disabled, so a restore that simply enabled everything
    // would be caught. The two timers and the two actions are paired for the same reason.
    wasOff->setEnabled(false);
    auto* running = new QTimer(main);
    // A minute is far longer than the test needs, so the timer does not fire while its active
    // state is being checked.
    running->start(60000);
    auto* idle = new QTimer(main);
    // The idle timer has an interval but is never started: a restore that went by the interval
    // alone would wrongly set it running.
    idle->setInterval(60000);
    auto* item = new QAction("Item", main);
    auto* greyItem = new QAction("Grey item", main);
    greyItem->setEnabled(false);
    auto* toolbar = new QToolBar(main);
    table::Neighbours.Toolbar = [toolbar]() -> QWidget* { return toolbar; };
    int menusOff = 0, menusOn = 0;
    table::Neighbours.DisableMenus = [&] { ++menusOff; };
    table::Neighbours.EnableMenus = [&] { ++menusOn; };
    auto& d = game::Deal;

    table::GoGray(true);
    // Flags of this kind hold -1 for true and 0 for false, so the exact value is compared.
    EXPECT_EQ(table::GreyOut.WindowGreyed, -1);
    EXPECT_EQ(d.MustWait, -1);
    EXPECT_EQ(d.MousePressRejected, -1);
    EXPECT_EQ(shell::App.CurrentPointerCode, 97);
    EXPECT_EQ(menusOff, 1);
    EXPECT_FALSE(wasOn->isEnabled());
    EXPECT_FALSE(form->PlayerArea->isEnabled());
    EXPECT_FALSE(running->isActive());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(toolbar->isEnabled());
    for (platform::PictureBox* box : form->findChildren<platform::PictureBox*>())
        EXPECT_EQ(box->Colorfulness(), -100) << box->objectName().toStdString();

    table::GoGray(false);
    EXPECT_EQ(table::GreyOut.WindowGreyed, 0);
    EXPECT_EQ(d.MustWait, 0);
    EXPECT_EQ(d.MousePressRejected, 0);
    EXPECT_EQ(menusOn, 1);
    EXPECT_TRUE(wasOn->isEnabled());
    EXPECT_FALSE(wasOff->isEnabled()) << "disabled before, disabled after";
    EXPECT_TRUE(form->PlayerArea->isEnabled());
    EXPECT_TRUE(running->isActive());
    EXPECT_FALSE(idle->isActive());
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(greyItem->isEnabled());
    EXPECT_TRUE(toolbar->isEnabled()) << "the toolbar answers again";
    for (platform::PictureBox* box : form->findChildren<platform::PictureBox*>())
        EXPECT_EQ(box->Colorfulness(), 0) << box->objectName().toStdString();
    // The saved states must be used up by the restore; entries left over could be mistaken for the
    // controls' own states at the next grey-out.
    EXPECT_TRUE(table::GreyOut.SavedEnabled.isEmpty());
}

TEST_F(GreyOutTest, TheTableShowsInGreyAndComesBackInItsOwnColours)
{
    QWidget* table = form->Table;
    ASSERT_NE(table, nullptr);
    const QRgb before = Shown(table);
    // Were the cloth grey to begin with, the checks below would hold even if greying changed
    // nothing.
    ASSERT_FALSE(Grey(before)) << "the table cloth has a colour to lose";
    table::GoGray(true);
    const QRgb grey = Shown(table);
    EXPECT_TRUE(Grey(grey));
    // The grey has to be Qt's weighted one, (11 * red + 16 * green + 5 * blue) / 32, not a plain
    // average: a pure green of 128 would give 64 rather than 42. Reading red alone is enough,
    // since the three channels were just found equal.
    EXPECT_EQ(qRed(grey), qGray(before));
    table::GoGray(false);
    EXPECT_EQ(Shown(table), before);
}

TEST_F(GreyOutTest, OnlyAChangeOfStateDoesAnything)
{
    auto* button = new QPushButton("b", form.get());
    int menusOff = 0;
    table::Neighbours.DisableMenus = [&] { ++menusOff; };

    // A second grey-out must not take the greyed states for the controls' own.
    table::GoGray(true);
    table::GoGray(true);
    // The count stays at 1 because the second call ends before it reaches the menu hook.
    EXPECT_EQ(menusOff, 1);
    table::GoGray(false);
    EXPECT_TRUE(button->isEnabled());

    // Restoring what was never greyed leaves everything alone.
    game::Deal.MustWait = -1;
    // Both values are set by hand while the window is not greyed, so a restore that ran anyway
    // would show by altering them.
    button->setEnabled(false);
    table::GoGray(false);
    EXPECT_EQ(game::Deal.MustWait, -1);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(GreyOutTest, AControlDeletedWhileGreyIsPassedOverOnRestore)
{
    auto* gone = new QPushButton("gone", form.get());
    auto* kept = new QPushButton("kept", form.get());
    auto* goneTimer = new QTimer(form.get());
    goneTimer->start(60000);
    table::GoGray(true);
    // The button and the timer die between saving and restoring, so the restore must notice that
    // they are gone and still carry on to the remaining controls.
    delete gone;
    delete goneTimer;
    table::GoGray(false);
    EXPECT_TRUE(kept->isEnabled());
    EXPECT_TRUE(form->Table->isEnabled());
    EXPECT_FALSE(form->DeckBox->isEnabled()) << "the stock area stays disabled, grey or not";
    EXPECT_EQ(table::GreyOut.WindowGreyed, 0);
}

TEST_F(ProgramTest, GreyingWithNoMainWindowStillMakesTheProgramInert)
{
    table::GoGray(true);
    EXPECT_EQ(table::GreyOut.WindowGreyed, -1);
    EXPECT_EQ(game::Deal.MousePressRejected, -1);
    table::GoGray(false);
    EXPECT_EQ(table::GreyOut.WindowGreyed, 0);
    EXPECT_EQ(game::Deal.MustWait, 0);
}

// Other programs' windows as the test lays them out.
class LinkedTest : public ProgramTest {
protected:
    QList<platform::TopWindow> others;
    int listed = 0;
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The list is read at each call, so a test can change it between two searches. The
        // function holds a pointer to the fixture, which is why TearDown replaces it.
        platform::SetOtherWindowLister([this] {
            ++listed;
            return others;
        });
    }
    void TearDown() override { platform::SetOtherWindowLister({}); }
};

TEST_F(LinkedTest, TheSiblingsWindowIsTheFirstWhoseTitleNamesItAndTheMaker)
{
    struct Row {
        const char* name;
        qint16 target;
        QList<platform::TopWindow> windows;
        qint32 found;
    };
    // In the first row window 7 has the name but not the maker, while 8 and 9 both match, so list
    // order decides for 8. Window 11 is found although it is hidden: visibility has no part in the
    // match.
    const Row rows[] = {
        {"first match", 1,
         {{7, "Thornwick Rummy - Notes", true}, {8, "Thornwick Rummy by Pellmoor Games", true},
          {9, "Thornwick Rummy by Pellmoor Games", true}},
         8},
        {"no maker", 1, {{7, "Thornwick Rummy", true}}, 0},
        {"case differs", 1, {{7, "thornwick rummy by Pellmoor Games", true}}, 0},
        {"maker case differs", 1, {{7, "Thornwick Rummy by pellmoor games", true}}, 0},
        {"another sibling", 3, {{7, "Thornwick Rummy by Pellmoor Games", true},
                                {11, "Marrowby Whist by Pellmoor Games", false}}, 11},
        {"no windows", 6, {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh state for each row keeps a handle or search text left by the row before from
        // accounting for the result.
        table::GreyOut = table::GreyOutState{};
        commands::Menus.SwitchTarget = r.target;
        others = r.windows;
        EXPECT_EQ(table::LinkedProgActive(), r.found);
        EXPECT_EQ(table::GreyOut.FoundWindowHandle, r.found);
        // A search that found its window leaves no text to search for.
        EXPECT_EQ(table::GreyOut.WindowSearchText.isEmpty(), r.found != 0);
    }
}

TEST_F(LinkedTest, WithoutATargetTheLastSearchTextDecides)
{
    commands::Menus.SwitchTarget = 1;
    others = {{8, "Thornwick Rummy by Pellmoor Games", true}};
    ASSERT_EQ(table::LinkedProgActive(), 8);

    // After a success the text is empty: nothing is searched, the window is not reported again.
    commands::Menus.SwitchTarget = 0;
    // Window 8 is still listed, so the 0 comes from the emptied text and not from a missing
    // window.
    EXPECT_EQ(table::LinkedProgActive(), 0);

    // After a failed search the text stays and a later search without a target still uses it.
    commands::Menus.SwitchTarget = 2;
    others = {};
    EXPECT_EQ(table::LinkedProgActive(), 0);
    commands::Menus.SwitchTarget = 0;
    // The window appears only after the failed search, and its title fits the text that target 2
    // left behind.
    others = {{12, "Larkhill Cribbage by Pellmoor Games", true}};
    EXPECT_EQ(table::LinkedProgActive(), 12);
}

TEST_F(LinkedTest, TheFoundWindowsVisibilityIsAskedAfresh)
{
    commands::Menus.SwitchTarget = 4;
    others = {{20, "Fenhollow Patience by Pellmoor Games", false}};
    ASSERT_EQ(table::LinkedProgActive(), 20);
    EXPECT_FALSE(table::FoundWindowVisible());
    // Only the list changes here, with no new search, so the answer can turn true only if the
    // window is looked up again by its handle.
    others[0].Visible = true;
    EXPECT_TRUE(table::FoundWindowVisible());
    others.clear(); // the sibling closed its window
    EXPECT_FALSE(table::FoundWindowVisible());
    EXPECT_EQ(table::LinkedProgActive(), 0);
}

TEST_F(GreyOutTest, SearchingForThisProgramFindsItsOwnMainWindow)
{
    commands::Menus.SwitchTarget = 5;
    const qint32 handle = table::LinkedProgActive();
    // The program's own windows are numbered from this base upwards, so the test checks a lower
    // bound instead of an exact handle.
    ASSERT_GE(handle, platform::kOwnWindowHandleBase);
    EXPECT_EQ(platform::GetWindowText(handle), QString("Corvane Duel by Pellmoor Games"));
    EXPECT_TRUE(table::FoundWindowVisible());
    // For an own window the answer follows the real widget, with no list entry to change.
    form->hide();
    EXPECT_FALSE(table::FoundWindowVisible());
}

} // namespace
