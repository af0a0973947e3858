// Carrying the pointer to where the person acts next, and the pointer's look, on a loaded main
// window: where each move lands in the window's client area, and when none happens; the picture
// or system shape of each pointer code, and the pointer kept right at the window's sizing frame.
#include "tests/support/fixture.h"

#include "cards/state.h"
#include "game/state.h"
#include "online/state.h"
#include "shell/pointer.h"
#include "prefs/state.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <QtTest/QTest>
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
    // The same middle of the start button with the bar's left edge on the next pixel.
    Park();
    table::Services.StatusBar.Left = 0;
    window::AutoMouseToStart();
    EXPECT_EQ(Where(), QPoint(0 + 40 + (6 * 22 + 10) / 2, 560 + 11));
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

// After a window closes the pointer goes back to where play goes on: the stock while the person
// still draws up, the hand while the person plays (in the second half, or at their own turn, the
// first card left in the hand), nowhere while the computer takes its second-half turn.
TEST_F(PointerTest, AfterAWindowClosesThePointerGoesWherePlayGoesOn)
{
    if (!table::MainSurface() || (QCursor::setPos(5, 5), QCursor::pos() != QPoint(5, 5)))
        GTEST_SKIP() << "this platform does not move the pointer";
    prefs::Prefs.AutoMouse = -1;
    const QPoint deck(8 + 36, 106 + 48);
    auto slot = [](int k) { return QPoint(1 + 10 + (k - 1) * 18 + 9, 400 + 48); };
    struct Case {
        const char* what;
        qint16 phase, playStatus, whoseTurn, live;
        bool autoDialog;
        QPoint lands; // (0, 0): the pointer stays where it was
    };
    const Case cases[] = {
        {"the person to play", 1, 3, game::kPerson, 11, true, slot(2)},
        {"the person to draw up", 1, 2, game::kPerson, 10, true, deck},
        {"the person drawn up, to play", 1, 2, game::kPerson, 13, true, slot(5)},
        {"the person's card waiting on the computer's turn", 1, 3, game::kComputer, 11, true, slot(5)},
        {"the second half, the person to play", 2, 3, game::kPerson, 11, true, slot(2)},
        {"the second half, the computer's turn", 2, 2, game::kComputer, 11, true, QPoint()},
        {"no pointer moves after windows", 1, 2, game::kPerson, 10, false, QPoint()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& d = game::Deal;
        d.Phase = c.phase;
        d.PlayStatus = c.playStatus;
        d.WhoseTurn = c.whoseTurn;
        d.HandCount[1] = 13;
        for (int i = 1; i <= 13; ++i)
            d.PlayerHand[i] = i <= 2 ? game::kEmptySlot : qint16(10 * i);
        d.PlayerLiveCount = c.live;
        d.PlayerFocusSlot = 5;
        prefs::Prefs.AutoDialog = c.autoDialog ? -1 : 0;
        Park();
        const QPoint parked = Where();
        window::CheckMousePosition();
        EXPECT_EQ(Where(), c.lands.isNull() ? parked : c.lands);
    }
}

// A take from the stock before the deal has been played out: on the computer's turn the person is
// told to wait and the pointer is put on the stock; on the person's own turn nothing is said.
TEST_F(PointerTest, ATakeFromTheStockBeforeTheDealIsRefusedOnlyOnTheComputersTurn)
{
    if (!table::MainSurface() || (QCursor::setPos(5, 5), QCursor::pos() != QPoint(5, 5)))
        GTEST_SKIP() << "this platform does not move the pointer";
    prefs::Prefs.AutoMouse = -1;
    prefs::Prefs.DisplayErrorBox = 0;
    auto& d = game::Deal;
    for (const qint16 turn : {game::kComputer, game::kPerson}) {
        SCOPED_TRACE(turn);
        d.DealPending = -1;
        d.WhoseTurn = turn;
        d.StatusNoticeText.clear();
        d.LastWarningCode = 0;
        Park();
        const QPoint parked = Where();
        window::MouseOnDeck(1, 20, 20);
        if (turn == game::kComputer) {
            EXPECT_EQ(d.StatusNoticeText, "Wait for your turn.");
            EXPECT_EQ(Where(), QPoint(8 + 36, 106 + 48));
        } else {
            EXPECT_EQ(d.StatusNoticeText, "");
            EXPECT_EQ(Where(), parked);
        }
    }
}

// After a window closes the pointer goes back to where play goes on, but not while the partner's
// move is awaited or a message to the partner is still being sent: either word of the wait holds it.
TEST_F(PointerTest, ThePointerStaysPutWhileEitherWordOfThePartnersWaitIsSet)
{
    if (!table::MainSurface() || (QCursor::setPos(5, 5), QCursor::pos() != QPoint(5, 5)))
        GTEST_SKIP() << "this platform does not move the pointer";
    struct Row {
        const char* what;
        qint16 moveAwaited;
        qint16 sending;
        bool moves;
    };
    const Row rows[] = {
        {"nothing awaited", 0, 0, true},
        {"the partner's move awaited", -1, 0, false},
        {"a message to the partner being sent", 0, -1, false},
        {"both", -1, -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Park();
        const QPoint parked = QCursor::pos();
        table::Services.WaitingForStart = -1; // the start button draws the pointer
        online::Link.GameLink.OpponentMoveWait = r.moveAwaited;
        online::Link.GameLink.SendInProgress = r.sending;
        window::CheckMousePosition();
        EXPECT_EQ(QCursor::pos() != parked, r.moves);
        if (r.moves)
            EXPECT_EQ(Where(), QPoint(-1 + 40 + (6 * 22 + 10) / 2, 560 + 11));
    }
    online::Link.GameLink.OpponentMoveWait = 0;
    online::Link.GameLink.SendInProgress = 0;
    table::Services.WaitingForStart = 0;
}

// The picture file of a pointer, as the build drew it.
QImage PointerFile(const QString& name)
{
    return QImage(shell::App.ProgramFolder + "/Cursors/" + name + ".png").convertToFormat(QImage::Format_ARGB32);
}

// The program-wide pointer shows the named picture with its hot spot.
void ExpectProgramPicture(const QString& name, QPoint hot)
{
    SCOPED_TRACE(name.toStdString());
    const QCursor* shown = QGuiApplication::overrideCursor();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown->hotSpot(), hot);
    const QImage file = PointerFile(name);
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(shown->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), file);
}

TEST_F(PointerTest, MouseInhibitShowsTheWaitPointerAndPutsTheNormalOneBack)
{
    window::MouseInhibit(true);
    EXPECT_EQ(shell::App.CurrentPointerCode, 97);
    ExpectProgramPicture("mousewait", {16, 15});
    window::MouseInhibit(false);
    EXPECT_EQ(shell::App.CurrentPointerCode, 96);
    EXPECT_EQ(shell::App.MousePointerRefresh, 0);
    ExpectProgramPicture("mousepoint", {11, 6});

    // Automatic play leaves the pointer alone.
    strategy::Auto.AutoPlayActive = -1;
    window::MouseInhibit(true);
    EXPECT_EQ(shell::App.CurrentPointerCode, 96);
    ExpectProgramPicture("mousepoint", {11, 6});
}

TEST_F(PointerTest, EachCodeShowsItsOwnPictureOrTheSystemShape)
{
    struct Row {
        int code;
        const char* picture;   // with the program's own pointers
        QPoint hot;
        Qt::CursorShape system; // with the system's pointers; ArrowCursor: none set for the program
    };
    const Row rows[] = {
        {89, "hand", {16, 8}, Qt::ArrowCursor},
        {90, "cardnodrop", {11, 13}, Qt::ForbiddenCursor},
        {91, "carddrop", {16, 16}, Qt::ArrowCursor},
        {93, "cardshift", {16, 15}, Qt::SizeHorCursor},
        {96, "mousepoint", {11, 6}, Qt::ArrowCursor},
        {97, "mousewait", {16, 15}, Qt::WaitCursor},
        {98, "pointwait", {5, 3}, Qt::BusyCursor},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        prefs::Prefs.StandardPointers = 0;
        shell::SetMousePointer(r.code);
        ExpectProgramPicture(r.picture, r.hot);
        EXPECT_EQ(shell::App.CurrentPointerCode, r.code);
        EXPECT_EQ(shell::App.LoadedCursorCode, r.code);
        EXPECT_TRUE(form->MouseTimer.isActive());
        EXPECT_NE(shell::App.MouseFramePos, -99);

        prefs::Prefs.StandardPointers = -1;
        shell::SetMousePointer(r.code);
        const QCursor* shown = QGuiApplication::overrideCursor();
        EXPECT_EQ(shown ? shown->shape() : Qt::ArrowCursor, r.system);
        EXPECT_FALSE(form->MouseTimer.isActive());
        EXPECT_EQ(shell::App.MouseFramePos, -99);
    }
}

TEST_F(PointerTest, ASavedShapeHandedBackFollowsThePointerChoice)
{
    // With the system's pointers a saved shape is not a code of its own: the arrow.
    prefs::Prefs.StandardPointers = -1;
    shell::SetMousePointer(97);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    const int saved = shell::App.CurrentPointerCode;
    EXPECT_EQ(saved, 11);
    shell::SetMousePointer(saved);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // With the program's own pictures the same value is the hourglass.
    prefs::Prefs.StandardPointers = 0;
    shell::SetMousePointer(11);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

TEST_F(PointerTest, OnlineMarksBlackAndWhiteAndTheGreyWindowChooseThePicture)
{
    struct Row {
        const char* name;
        bool connected, dropped, noMarks, mono, greyed;
        int code;
        const char* picture;
        QPoint hot;
    };
    const Row rows[] = {
        {"online normal", true, false, false, false, false, 96, "pointonline", {5, 3}},
        {"online busy", true, false, false, false, false, 98, "pwonline", {5, 3}},
        {"link dropped", true, true, false, false, false, 96, "mousepoint", {11, 6}},
        {"marks off", true, false, true, false, false, 98, "pointwait", {5, 3}},
        {"black and white", false, false, false, true, false, 97, "bwmousewait", {16, 15}},
        {"grey window", false, false, false, false, true, 91, "bwcarddrop", {16, 16}},
        {"online in black and white", true, false, false, true, false, 96, "bwpointonline", {5, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        online::Link.OnlineConnected = r.connected ? -1 : 0;
        online::Link.LinkDropped = r.dropped ? -1 : 0;
        prefs::Prefs.NoOnlineMouse = r.noMarks ? -1 : 0;
        prefs::Prefs.MonoMouse = r.mono ? -1 : 0;
        table::GreyOut.WindowGreyed = r.greyed ? -1 : 0;
        shell::App.MousePointerRefresh = -1;
        shell::SetMousePointer(r.code);
        ExpectProgramPicture(r.picture, r.hot);
        EXPECT_EQ(shell::App.MousePointerRefresh, 0);
    }
}

TEST_F(PointerTest, AnUnchangedCodeIsNotAppliedAgainUnlessRefreshed)
{
    shell::SetMousePointer(96);
    ExpectProgramPicture("mousepoint", {11, 6});
    // Something else changes the shown pointer behind the code's back.
    QGuiApplication::changeOverrideCursor(QCursor(Qt::CrossCursor));
    shell::SetMousePointer(96);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    shell::App.MousePointerRefresh = -1;
    shell::SetMousePointer(96);
    ExpectProgramPicture("mousepoint", {11, 6});
}

TEST_F(PointerTest, AutomaticPlayChangesNothingUnlessForcedOrBusyOnline)
{
    shell::SetMousePointer(96);
    strategy::Auto.AutoPlayActive = -1;
    shell::SetMousePointer(97);
    ExpectProgramPicture("mousepoint", {11, 6});
    EXPECT_EQ(shell::App.CurrentPointerCode, 96);

    shell::App.MousePointerRefresh = -1;
    shell::SetMousePointer(97);
    ExpectProgramPicture("mousewait", {16, 15});

    shell::SetMousePointer(98);
    ExpectProgramPicture("mousewait", {16, 15});
    online::Link.OnlineConnected = -1;
    shell::SetMousePointer(98);
    ExpectProgramPicture("pwonline", {5, 3});
}

TEST_F(PointerTest, ResetPutsTheNormalOrTheBusyOnlinePointerBack)
{
    // Off line: the normal pointer, drawn afresh, once no program-wide pointer is set.
    shell::SetMousePointer(999);
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    shell::ResetMousePointer();
    ExpectProgramPicture("mousepoint", {11, 6});

    // On line and waiting for an action: busy, unless the pointer is over the status bar.
    online::Link.OnlineConnected = -1;
    game::Deal.MustWait = -1;
    shell::ResetMousePointer();
    ExpectProgramPicture("pwonline", {5, 3});
    window::Main.MouseOverStatusBar = -1;
    shell::ResetMousePointer();
    ExpectProgramPicture("pointonline", {5, 3});

    // The computer plays the person's side on line: nothing changes.
    window::Main.MouseOverStatusBar = 0;
    strategy::Auto.AutoPlayActive = -1;
    shell::ResetMousePointer();
    ExpectProgramPicture("pointonline", {5, 3});
}

// On line, waiting for the partner: over the status bar's last button, the one the person may
// still press, the normal online pointer shows; anywhere else on the bar the busy one.
TEST_F(PointerTest, OnLineWhileWaitingOnlyTheBarsLastButtonShowsTheNormalPointer)
{
    auto& t = table::Services;
    t.ButtonCount = 6;
    t.StatusButtonCount = 6;
    online::Link.OnlineConnected = -1;
    game::Deal.MustWait = -1;
    struct Row {
        const char* where;
        QPoint at; // in the status bar's pixels
        const char* picture;
    };
    const Row rows[] = {
        {"over the last button", {40 + 5 * 24 + 11, 14}, "pointonline"},
        {"over the first button", {40 + 11, 14}, "pwonline"},
        {"beside the buttons", {790, 14}, "pwonline"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.where);
        shell::SetMousePointer(999); // no program-wide pointer before the move
        QMouseEvent move(QEvent::MouseMove, r.at, form->picStatusBar->mapToGlobal(r.at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form->picStatusBar, &move);
        ExpectProgramPicture(r.picture, {5, 3});
    }
}

// While the computer plays the person's side, a move over the status bar shows the normal
// pointer where a press still acts (any button, or the wide stop button of the running play) and
// the busy one elsewhere; with the person playing, the normal one everywhere.
TEST_F(PointerTest, DuringAutomaticPlayTheBarShowsTheNormalPointerOnlyWhereAPressActs)
{
    auto& t = table::Services;
    auto& a = strategy::Auto;
    t.ButtonCount = 6;
    t.StatusButtonCount = 6;
    struct Row {
        const char* what;
        qint16 autoPlay;
        qint16 mode;
        QPoint at; // in the status bar's pixels
        const char* picture;
        QPoint hot;
    };
    const Row rows[] = {
        {"stepping, over the first button", -1, 0, {40 + 11, 14}, "mousepoint", {11, 6}},
        {"stepping, beside the buttons", -1, 0, {790, 14}, "mousepoint", {11, 6}},
        {"running, over the stop button", -1, -1, {40 + 11, 14}, "mousepoint", {11, 6}},
        {"running, beside the buttons", -1, -1, {790, 14}, "mousewait", {16, 15}},
        {"the person plays, over the first button", 0, 0, {40 + 11, 14}, "mousepoint", {11, 6}},
        {"the person plays, beside the buttons", 0, 0, {790, 14}, "mousepoint", {11, 6}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        a.AutoPlayActive = 0;
        shell::SetMousePointer(999); // no program-wide pointer before the move
        ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
        a.AutoPlayActive = r.autoPlay;
        a.AutoPlayMode = r.mode;
        QMouseEvent move(QEvent::MouseMove, r.at, form->picStatusBar->mapToGlobal(r.at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form->picStatusBar, &move);
        ExpectProgramPicture(r.picture, r.hot);
    }
    a.AutoPlayActive = 0;
    a.AutoPlayMode = 0;
}

TEST_F(PointerTest, TheFramePositionIsFoundByTheNearestEdge)
{
    if (QCursor::setPos(5, 5), QCursor::pos() != QPoint(5, 5))
        GTEST_SKIP() << "this platform does not move the pointer";
    const QRect r = form->frameGeometry();
    struct Row {
        const char* name;
        QPoint at;
        int expected;
    };
    const Row rows[] = {
        {"middle", r.center(), 1},
        {"one pixel left of the window", {r.left() - 1, r.center().y()}, -1},
        {"on the left edge", {r.left(), r.center().y()}, 0},
        {"just inside the left frame", {r.left() + 3, r.center().y()}, 0},
        {"past the left frame", {r.left() + 4, r.center().y()}, 1},
        {"on the right edge", {r.right(), r.center().y()}, 0},
        {"on the top edge", {r.center().x(), r.top()}, 0},
        {"above the window", {r.center().x(), r.top() - 1}, -1},
        {"on the bottom edge", {r.center().x(), r.bottom()}, 0},
        {"below the window", {r.center().x(), r.bottom() + 1}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QCursor::setPos(row.at);
        EXPECT_EQ(shell::GetMouseFramePos(), row.expected);
    }

    // A maximised window has no sizing frame: its edge counts as inside.
    form->showMaximized();
    QApplication::processEvents();
    if (!form->isMaximized())
        GTEST_SKIP() << "this platform does not maximise";
    const QRect m = form->frameGeometry();
    QCursor::setPos(m.left(), m.center().y());
    EXPECT_EQ(shell::GetMouseFramePos(), 1);
}

TEST_F(PointerTest, OnTheSizingFrameTheSystemArrowsShowAndInsideTheProgramPointerReturns)
{
    if (QCursor::setPos(5, 5), QCursor::pos() != QPoint(5, 5))
        GTEST_SKIP() << "this platform does not move the pointer";
    // Only the timer's ticks are under test here: the table areas' own hover also puts the
    // normal pointer back, so their pointer moves are kept from them.
    struct NoMoves : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            return e->type() == QEvent::MouseMove || e->type() == QEvent::Enter || e->type() == QEvent::Leave;
        }
    } noMoves;
    qApp->installEventFilter(&noMoves);
    const QRect r = form->frameGeometry();
    QCursor::setPos(r.center());
    shell::SetMousePointer(97);
    ExpectProgramPicture("mousewait", {16, 15});
    ASSERT_TRUE(form->MouseTimer.isActive());

    // The timer's tick finds the pointer on the frame: the program-wide pointer goes and the
    // main window alone keeps the picture.
    QCursor::setPos(r.left() + 1, r.center().y());
    ASSERT_TRUE(QTest::qWaitFor([] { return shell::App.FormPointerCustom != 0; }, testsupport::kHungMs));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(form->cursor().hotSpot(), QPoint(16, 15));
    EXPECT_EQ(shell::App.MouseFramePos, 0);
    EXPECT_EQ(shell::App.MousePointerRefresh, -1);

    // Back inside: the whole program shows it again and the window's own pointer is cleared.
    QCursor::setPos(r.center());
    ASSERT_TRUE(QTest::qWaitFor([] { return shell::App.FormPointerCustom == 0; }, testsupport::kHungMs));
    ExpectProgramPicture("mousewait", {16, 15});
    EXPECT_NE(form->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(shell::App.CurrentPointerCode, 97);

    // With the system's pointers the first change stops the timer for good.
    prefs::Prefs.StandardPointers = -1;
    shell::SetMousePointer(96);
    EXPECT_FALSE(form->MouseTimer.isActive());
    EXPECT_EQ(shell::App.MouseFramePos, -99);
}

TEST(PointerPictures, EveryPictureIsSmallPlainAndKeepsItsHotSpot)
{
    const QString folder = testsupport::BuildFolder() + "/programfolder/Cursors/";
    struct Row {
        const char* name;
        int hotX, hotY;
    };
    const Row rows[] = {
        {"mousepoint", 11, 6}, {"pointonline", 5, 3}, {"pointwait", 5, 3},   {"pwonline", 5, 3},  {"mousewait", 16, 15},
        {"carddrop", 16, 16},  {"cardshift", 16, 15}, {"cardnodrop", 11, 13}, {"hand", 16, 8},
    };
    QSet<QByteArray> seen;
    for (const Row& r : rows)
        for (const QString prefix : {"", "bw"}) {
            const QString name = prefix + r.name;
            SCOPED_TRACE(name.toStdString());
            QImage img(folder + name + ".png");
            ASSERT_FALSE(img.isNull());
            EXPECT_EQ(img.size(), QSize(32, 32));
            EXPECT_EQ(img.text("HotX").toInt(), r.hotX);
            EXPECT_EQ(img.text("HotY").toInt(), r.hotY);
            img = img.convertToFormat(QImage::Format_ARGB32);
            QSet<QRgb> colours;
            int opaque = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const QRgb px = img.pixel(x, y);
                    EXPECT_TRUE(qAlpha(px) == 0 || qAlpha(px) == 255);
                    if (qAlpha(px) == 255) {
                        colours.insert(px);
                        ++opaque;
                    }
                }
            EXPECT_LE(colours.size(), 16);
            EXPECT_GT(opaque, 30); // something a person can see
            if (!prefix.isEmpty())
                for (QRgb c : colours)
                    EXPECT_TRUE(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255));
            // No two colour pictures are the same drawing.
            if (prefix.isEmpty()) {
                const QByteArray bits(reinterpret_cast<const char*>(img.constBits()), int(img.sizeInBytes()));
                EXPECT_FALSE(seen.contains(bits));
                seen.insert(bits);
            }
        }
}

} // namespace
