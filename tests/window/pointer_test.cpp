// Carrying the pointer to where the person acts next, and the wait pointer, on a loaded main
// window: where each move lands in the window's client area, and when none happens.
#include "tests/support/fixture.h"

#include "cards/state.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QApplication>
#include <QCursor>
#include <memory>

namespace {

using testsupport::ProgramTest;

class PointerTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        form = std::make_unique<window::MainForm>();
        window::Main.MainLoaded = -1;
        form->setGeometry(100, 50, 800, 600);
        form->show();
        QApplication::processEvents();
        auto& t = table::Services;
        t.DeckBox = {8, 106, 72, 96, -1, -1};
        t.PlayerArea = {1, 400, 630, 96, -1, -1};
        t.StatusBar = {-1, 560, 802, 33, -1, -1};
        t.ButtonsLeft = 40;
        t.ButtonSize = 22;
        auto& d = game::Deal;
        d.PlayerHandLeft = 10;
        d.PlayerHandWidth[1] = 18;
        Park();
    }
    void TearDown() override
    {
        form.reset();
        window::Main.MainLoaded = 0;
    }
    // The pointer somewhere no move aims at.
    void Park() { QCursor::setPos(form->mapToGlobal(QPoint(790, 5))); }
    // Where the pointer is, in the client area's pixels.
    QPoint Where() const { return table::MainSurface()->mapFromGlobal(QCursor::pos()); }
    std::unique_ptr<window::MainForm> form;
};

TEST_F(PointerTest, MovesLandOnTheStockTheHandSlotAndTheStartButton)
{
    if (!table::MainSurface() || (QCursor::setPos(5, 5), QCursor::pos() != QPoint(5, 5)))
        GTEST_SKIP() << "this platform does not move the pointer";
    prefs::Prefs.AutoMouse = -1;

    window::AutoMouseToDeck();
    EXPECT_EQ(Where(), QPoint(8 + 36, 106 + 48));

    Park();
    game::Deal.PlayerFocusSlot = 3;
    window::AutoMouseToPlayer();
    EXPECT_EQ(Where(), QPoint(1 + 10 + 2 * 18 + 9, 400 + 48));

    // Slot 0 (a new deal) aims half a spacing left of the hand.
    Park();
    game::Deal.PlayerFocusSlot = 0;
    window::AutoMouseToPlayer();
    EXPECT_EQ(Where(), QPoint(1 + 10 - 18 + 9, 400 + 48));

    Park();
    window::AutoMouseToStart();
    EXPECT_EQ(Where(), QPoint(-1 + 40 + (6 * 22 + 10) / 2, 560 + 11));
}

TEST_F(PointerTest, NoMoveToTheTableWithAutoMouseOffOrDuringAutomaticPlay)
{
    if (!table::MainSurface() || (QCursor::setPos(5, 5), QCursor::pos() != QPoint(5, 5)))
        GTEST_SKIP() << "this platform does not move the pointer";
    Park();
    const QPoint parked = QCursor::pos();
    prefs::Prefs.AutoMouse = 0;
    window::AutoMouseToDeck();
    window::AutoMouseToPlayer();
    EXPECT_EQ(QCursor::pos(), parked);

    // The start button draws the pointer whatever AutoMouse says...
    window::AutoMouseToStart();
    EXPECT_NE(QCursor::pos(), parked);

    // ...but nothing moves while automatic play runs.
    Park();
    prefs::Prefs.AutoMouse = -1;
    strategy::Auto.AutoPlayActive = -1;
    window::AutoMouseToDeck();
    window::AutoMouseToStart();
    EXPECT_EQ(QCursor::pos(), parked);
}

TEST_F(PointerTest, MouseInhibitShowsTheWaitPointerAndPutsTheNormalOneBack)
{
    window::MouseInhibit(true);
    EXPECT_EQ(shell::App.CurrentPointerCode, 97);
    EXPECT_EQ(form->cursor().shape(), Qt::WaitCursor);
    window::MouseInhibit(false);
    EXPECT_EQ(shell::App.CurrentPointerCode, 96);
    EXPECT_EQ(shell::App.MousePointerRefresh, 0);
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);

    // Automatic play leaves the pointer alone.
    strategy::Auto.AutoPlayActive = -1;
    window::MouseInhibit(true);
    EXPECT_EQ(shell::App.CurrentPointerCode, 96);
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
