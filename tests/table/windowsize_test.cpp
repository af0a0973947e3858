// Screen metrics, window sizes, the resize check and the custom size.
#include "tests/table/table_fixture.h"

#include "cards/services.h"
#include "platform/picture.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/windowsize.h"
#include "table/state.h"
#include "game/state.h"
#include "window/state.h"
#include "tests/support/fixture.h"
#include "tests/support/table.h"
#include "table/backgrounds.h"
#include "platform/picture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

using tabletest::TableTest;

using tabletest::PixelOf;

class WindowSizeTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        table::Display.Sizes = table::WindowSizeState{};
        Screen(1280, 1024, 1280, 984); // task bar 40 px at the bottom
    }
    void Screen(int w, int h, int aw, int ah)
    {
        table::Display.Screen = {w, h, aw, ah};
        table::SetScreenRes();
    }
    // A window of Ann's custom size 900x650, maximised on a 1600x1200 screen whose task bar takes
    // 40 px at the bottom: it fills what the task bar leaves and holds no size of its own.
    void MaximisedFromACustomSize()
    {
        window::Main.StartupDone = -1;
        auto& p = prefs::Prefs;
        p.DesignHasAllSizes = -1;
        p.PlayerName = "Ann";
        Screen(1600, 1200, 1600, 1160);
        p.CustomWidth = 900;
        p.CustomHeight = 650;
        table::SwitchToResCustom();
        table::ResizeWindow(2);
        table::MoveMain(0, 0, 1600 * 15, 1160 * 15);
        auto& sizes = table::Display.Sizes;
        sizes.WindowSizeCustomActive = 0;
        sizes.WindowSizeHeight = -1;
    }
    QRect WindowPx() const
    {
        return QRect(table::MainLeftTwips() / 15, table::MainTopTwips() / 15, table::MainWidthTwips() / 15,
                     table::MainHeightTwips() / 15);
    }
};

TEST_F(WindowSizeTest, TaskBarEdgeDecidesWhichSizeItTakes)
{
    table::SetTaskBarAdjust();
    EXPECT_EQ(table::Display.TaskBarWidth, 0);
    EXPECT_EQ(table::Display.TaskBarHeight, 40 * 15);
    Screen(1280, 1024, 1240, 1024);
    table::SetTaskBarAdjust();
    EXPECT_EQ(table::Display.TaskBarWidth, 40 * 15);
    EXPECT_EQ(table::Display.TaskBarHeight, 0);
    EXPECT_EQ(table::RealScreenWidth(), 1240 * 15);
}

TEST_F(WindowSizeTest, ScreenScaleOfAFullScreen)
{
    Screen(1280, 1024, 1280, 1024);
    EXPECT_DOUBLE_EQ(table::ScreenHeightScale(), 0.46875);
    EXPECT_EQ(table::Display.Sizes.RealScreenWidthPx, 1280);
    EXPECT_DOUBLE_EQ(table::Display.ScreenScale, 0.5);
}

TEST_F(WindowSizeTest, PresetsAreSizedAndCentredInTheUsableScreen)
{
    table::SwitchToRes1024();
    EXPECT_EQ(WindowPx(), QRect(128, 108, 1024, 768));
    EXPECT_EQ(table::Display.Sizes.WindowSize1024, -1);
    EXPECT_EQ(table::Display.Sizes.WindowSizeHeight, 768);
    EXPECT_EQ(table::Display.PresetSwitchPending, 0);
    // The height is three quarters of the width; the nominal 1024 only caps it.
    table::SwitchToRes1280();
    EXPECT_EQ(WindowPx().size(), QSize(1280, 960));
    table::Display.Metrics.MenuHeight = 20;
    table::SwitchToRes1280();
    EXPECT_EQ(WindowPx().size(), QSize(1280, 963));
    table::SwitchToRes800();
    EXPECT_EQ(WindowPx().size(), QSize(800, 600)); // 603 computed, 600 nominal
    // The table was laid out for the new size.
    EXPECT_EQ(table::Services.Table.Width, 800 - 2 * 73);
    // With the task bar at the side the window still takes the nominal width, in the middle of
    // what the task bar leaves.
    Screen(1280, 1024, 1240, 1024);
    table::SwitchToRes800();
    EXPECT_EQ(WindowPx(), QRect(220, 212, 800, 600));
    // A window out of sight comes into view with its new size.
    form->hide();
    table::SwitchToRes640();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(WindowPx().size(), QSize(640, 480));
    // From the smallest preset to 1024 wide, the middle card sizes fit again.
    auto& p = prefs::Prefs;
    EXPECT_EQ(p.CardSizeFits3, 0);
    table::SwitchToRes1024();
    EXPECT_EQ(p.CardSizeFits2, -1);
    EXPECT_EQ(p.CardSizeFits3, -1);
}

TEST_F(WindowSizeTest, APresetSwitchThatCannotBuildItsCardsLeavesTheSizesAsTheyWere)
{
    table::SwitchToRes1024();
    auto& p = prefs::Prefs;
    p.CardSizeHuge = -1;
    p.CardDeckDesign = "Nowhere"; // no layout: the sheet cannot be built at the smaller size
    const table::WindowSizeState before = table::Display.Sizes;
    const qint16 fits[4] = {p.CardSizeFits1, p.CardSizeFits2, p.CardSizeFits3, p.CardSizeFits4};
    testsupport::AnswerFirstButton([] { table::SwitchToRes800(); });
    const auto& s = table::Display.Sizes;
    EXPECT_EQ(s.WindowSize1024, before.WindowSize1024);
    EXPECT_EQ(s.WindowSize800, before.WindowSize800);
    EXPECT_EQ(s.WindowSizeHeight, 768);
    EXPECT_EQ(s.WindowSizeCustomActive, before.WindowSizeCustomActive);
    const qint16 after[4] = {p.CardSizeFits1, p.CardSizeFits2, p.CardSizeFits3, p.CardSizeFits4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after[i], fits[i]) << "CardSizeFits" << i + 1;
    EXPECT_EQ(table::Display.PresetSwitchPending, 0);
    EXPECT_EQ(p.CardSizeHuge, -1);
}

// A preset size draws the status bar anew from its plain ground: what the bar showed before is
// gone where nothing is drawn over the ground.
TEST_F(WindowSizeTest, APresetSizeDrawsTheStatusBarFromItsPlainGround)
{
    table::SwitchToRes1024();
    table::SetVisible(table::Services.StatusBar, true);
    platform::Picture& bar = table::Pic(table::Services.StatusBar);
    const QRgb stray = qRgb(1, 2, 3);
    platform::FillBox(bar, 0, 0, bar.Width() - 1, bar.Height() - 1, stray);
    table::SwitchToRes800();
    const QRgb shown = PixelOf(table::Services.StatusBar, 1, 1);
    EXPECT_NE(shown, stray);
    table::ClearStatusBar();
    EXPECT_EQ(shown, PixelOf(table::Services.StatusBar, 1, 1)) << "the bar's ground";
}

TEST_F(WindowSizeTest, APresetLargerThanTheScreenShrinksToItsTopLeft)
{
    Screen(1024, 768, 1024, 768);
    table::SwitchToRes1280();
    EXPECT_EQ(WindowPx(), QRect(0, 0, 1024, 768));
}

// A window made smaller than 590 by 400 is brought back to that size; one large enough keeps
// the size the person gave it.
TEST_F(WindowSizeTest, TheResizeCheckKeepsTheMinimumSize)
{
    window::Main.StartupDone = -1;
    prefs::Prefs.DesignHasAllSizes = -1;
    const struct {
        QSize asked, kept;
    } rows[] = {
        {{500, 350}, {590, 400}},
        {{700, 500}, {700, 500}},
        {{590, 400}, {590, 400}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.asked.width());
        table::MoveMain(0, 0, r.asked.width() * 15, r.asked.height() * 15);
        table::CheckResizeOK();
        EXPECT_EQ(WindowPx().size(), r.kept);
        if (r.kept.height() == 400)
            EXPECT_EQ(cards::Services.CardWidth, 58);
    }
}

TEST_F(WindowSizeTest, StandardCardsOnlyKeepTheWindowAt453)
{
    window::Main.StartupDone = -1;
    prefs::Prefs.DesignHasAllSizes = 0;
    table::MoveMain(0, 0, 700 * 15, 420 * 15);
    table::CheckResizeOK();
    EXPECT_EQ(cards::Services.CardWidth, 72);
    EXPECT_EQ(WindowPx().height(), 453);
}

TEST_F(WindowSizeTest, ANonPresetSizeIsRecordedAsTheCustomSize)
{
    table::MoveMain(0, 0, 801 * 15, 600 * 15);
    table::CheckWindowSizeSetting();
    EXPECT_EQ(prefs::Prefs.CustomWidth, 801);
    EXPECT_EQ(prefs::Prefs.CustomHeight, 600);
    EXPECT_EQ(table::Display.Sizes.WindowSizeCustomActive, -1);
    EXPECT_EQ(table::Display.Sizes.CustomSizeCaption, "Custom (801 x 600)");
    // Each preset size ticks its own entry of the Size menu, and only that one.
    Screen(1600, 1200, 1600, 1200);
    const struct {
        int w, h;
        qint16 s640, s800, s1024, s1280;
    } presets[] = {
        {640, 480, -1, 0, 0, 0},
        {800, 600, 0, -1, 0, 0},
        {1024, 768, 0, 0, -1, 0},
        {1280, 1024, 0, 0, 0, -1},
    };
    for (const auto& r : presets) {
        SCOPED_TRACE(QString("%1 x %2").arg(r.w).arg(r.h).toStdString());
        table::MoveMain(0, 0, r.w * 15, r.h * 15);
        table::CheckWindowSizeSetting();
        const auto& s = table::Display.Sizes;
        EXPECT_EQ(s.WindowSize640, r.s640);
        EXPECT_EQ(s.WindowSize800, r.s800);
        EXPECT_EQ(s.WindowSize1024, r.s1024);
        EXPECT_EQ(s.WindowSize1280, r.s1280);
        EXPECT_EQ(s.WindowSizeCustomActive, 0);
        EXPECT_EQ(s.WindowSizeCustom, -1); // still offered
        EXPECT_EQ(prefs::Prefs.CustomWidth, 801);
        EXPECT_EQ(prefs::Prefs.CustomHeight, 600);
    }
    // A size that shares only its width or only its height with a preset is a custom size: no
    // preset is ticked and the Custom entry names it.
    const struct {
        int w, h;
    } nearMisses[] = {{640, 500}, {700, 480}, {800, 620}, {760, 600}, {1024, 700}, {1000, 768}, {1280, 1000}, {1200, 1024}};
    for (const auto& r : nearMisses) {
        const QString size = QString("%1 x %2").arg(r.w).arg(r.h);
        SCOPED_TRACE(size.toStdString());
        table::MoveMain(0, 0, r.w * 15, r.h * 15);
        table::CheckWindowSizeSetting();
        const auto& s = table::Display.Sizes;
        EXPECT_EQ(s.WindowSize640, 0);
        EXPECT_EQ(s.WindowSize800, 0);
        EXPECT_EQ(s.WindowSize1024, 0);
        EXPECT_EQ(s.WindowSize1280, 0);
        EXPECT_EQ(s.WindowSizeCustomActive, -1);
        EXPECT_EQ(prefs::Prefs.CustomWidth, r.w);
        EXPECT_EQ(prefs::Prefs.CustomHeight, r.h);
        EXPECT_EQ(s.CustomSizeCaption, "Custom (" + size + ")");
    }
}

TEST_F(WindowSizeTest, CustomSizesBeyond2184PixelsAndBeyondTheScreen)
{
    Screen(3000, 2000, 3000, 2000);
    prefs::Prefs.CustomWidth = 2500;
    prefs::Prefs.CustomHeight = 1500;
    table::SetVisible(table::Services.Table, true);
    table::SwitchToResCustom();
    EXPECT_EQ(WindowPx().size(), QSize(2500, 1500)); // 37500 twips wide: no 16-bit overflow
    EXPECT_EQ(table::Display.Sizes.WindowSizeCustomActive, -1);
    EXPECT_TRUE(table::Services.Table.Visible) << "the table stays in sight at a custom size";
    prefs::Prefs.CustomWidth = 4000;
    prefs::Prefs.CustomHeight = 2600;
    table::SwitchToResCustom();
    EXPECT_EQ(WindowPx().size(), QSize(3000, 2000)); // clamped to the usable screen
    EXPECT_EQ(WindowPx().topLeft(), QPoint(0, 0));
}

// A window of the program's own opens in the middle of the main window, lowered by what the
// caller asks; with the main window out of sight, in the middle of the screen's work area.
TEST_F(WindowSizeTest, AWindowOpensOverTheMiddleOfTheMainWindowOrOfTheScreen)
{
    table::MoveMain(0, 0, 640 * 15, 480 * 15);
    QApplication::processEvents();
    ASSERT_TRUE(form->isVisible());
    QWidget box;
    box.resize(200, 100);
    table::PlaceOverMain(box, 30);
    const QRect frame = form->frameGeometry();
    EXPECT_EQ(box.pos(), QPoint(frame.x() + (frame.width() - 200) / 2, frame.y() + (frame.height() - 100) / 2 + 30));
    form->hide();
    table::PlaceOverMain(box, 30);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_NE(work.center(), frame.center()) << "the two middles must differ for the test to tell them apart";
    EXPECT_EQ(box.pos(), QPoint(work.x() + (work.width() - 200) / 2, work.y() + (work.height() - 100) / 2));
}

TEST_F(WindowSizeTest, WindowPositionSavesAndRestoresTheRectangle)
{
    table::MoveMain(30 * 15, 40 * 15, 700 * 15, 500 * 15);
    table::WindowPosition(1);
    table::MoveMain(0, 0, 900 * 15, 650 * 15);
    table::WindowPosition(2);
    EXPECT_EQ(WindowPx(), QRect(30, 40, 700, 500));
}

// The smallest preset has no room for large or huge cards: it deals regular ones, and where the
// design cannot be built in the regular size the window stays as it was, its cards too.
TEST_F(WindowSizeTest, TheSmallestPresetTakesRegularCardsOrStaysWhereItCannot)
{
    auto& p = prefs::Prefs;
    const struct {
        const char* what;
        qint16 large, huge;
        const char* design; // empty: the design in use
        int cardWidth;      // after the switch
        int height;         // the preset the window holds after the switch
    } rows[] = {
        {"large cards", -1, 0, "", 72, 480},
        {"huge cards", 0, -1, "", 72, 480},
        {"large cards of a design that has no regular size", -1, 0, "Nowhere", 90, 768},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        UseCards(90);
        table::SwitchToRes1024();
        p.CardSizeRegular = 0;
        p.CardSizeLarge = r.large;
        p.CardSizeHuge = r.huge;
        const QString design = p.CardDeckDesign;
        if (*r.design)
            p.CardDeckDesign = r.design;
        testsupport::AnswerFirstButton([] { table::SwitchToRes640(); });
        p.CardDeckDesign = design;
        EXPECT_EQ(cards::Services.CardWidth, r.cardWidth);
        EXPECT_EQ(table::Display.Sizes.WindowSizeHeight, r.height);
        const bool switched = r.height == 480;
        EXPECT_EQ(p.CardSizeRegular, switched ? -1 : 0);
        EXPECT_EQ(p.CardSizeLarge, switched ? 0 : r.large);
        EXPECT_EQ(p.CardSizeHuge, switched ? 0 : r.huge);
    }
}

// A window restored from maximised takes back the person's own size it had before.
TEST_F(WindowSizeTest, RestoredFromMaximisedTheWindowTakesBackItsCustomSize)
{
    MaximisedFromACustomSize();
    auto& sizes = table::Display.Sizes;
    table::ResizeWindow(0);
    EXPECT_EQ(WindowPx().size(), QSize(900, 650));
    EXPECT_EQ(sizes.WindowSizeCustomActive, -1);
    EXPECT_EQ(table::Display.LastResizeState, 0);
}

// The window system tells of a restore before it hands over the size before: the first notice
// finds a normal window still of the maximised size. That size is not the person's: the custom
// size stays as it was, in memory and in the store.
TEST_F(WindowSizeTest, ARestoreNoticeBeforeItsSizeRecordsNoCustomSize)
{
    MaximisedFromACustomSize();
    ASSERT_EQ(WindowPx().size(), QSize(1600, 1160));
    ASSERT_EQ(table::MainWindowState(), 0);
    prefs::Prefs.AutoSave = -1;
    prefs::Prefs.HoldWindowSize = 0;
    table::CheckResizeOK(); // as the resize handler does on the restore's first notice
    EXPECT_EQ(prefs::Prefs.CustomWidth, 900);
    EXPECT_EQ(prefs::Prefs.CustomHeight, 650);
    EXPECT_EQ(prefs::IniReadInteger("Ann", "CustomWidth", -999), 900);
    EXPECT_EQ(prefs::IniReadInteger("Ann", "CustomHeight", -999), 650);
    // Once the window has left the maximised state behind, a size of the person's is recorded.
    table::Display.LastResizeState = 0;
    table::MoveMain(0, 0, 1000 * 15, 700 * 15);
    table::CheckResizeOK();
    EXPECT_EQ(prefs::IniReadInteger("Ann", "CustomWidth", -999), 1000);
    EXPECT_EQ(prefs::IniReadInteger("Ann", "CustomHeight", -999), 700);
}

// A maximised window holds the screen, whatever its size: on a screen as large as a preset it is
// not taken for that preset, and "Maximized" is what the store keeps.
TEST_F(WindowSizeTest, AMaximisedWindowTheSizeOfAPresetIsStillMaximised)
{
    window::Main.StartupDone = -1;
    auto& p = prefs::Prefs;
    p.PlayerName = "Ann";
    p.AutoSave = -1;
    p.HoldWindowSize = 0;
    Screen(1024, 768, 1024, 768);
    table::SwitchToRes1024();
    table::SetMainWindowState(2);
    table::MoveMain(0, 0, 1024 * 15, 768 * 15);
    ASSERT_EQ(table::MainWindowState(), 2);
    table::CheckResizeOK();
    const auto& s = table::Display.Sizes;
    EXPECT_EQ(s.WindowSize1024, 0);
    EXPECT_EQ(prefs::IniReadInteger("Ann", "Resolution", -999), -1);
    // Back to normal at that size, it is the preset again.
    table::SetMainWindowState(0);
    table::MoveMain(0, 0, 1024 * 15, 768 * 15);
    table::CheckResizeOK();
    EXPECT_EQ(s.WindowSize1024, -1);
    EXPECT_EQ(prefs::IniReadInteger("Ann", "Resolution", -999), 768);
}

// Lays the table out with the start button waiting and the stock sliding to it, animated (so the
// layout pumps events), while a resize to 1000x700 comes in the first pass of events, as the window's
// resize handler hands it over. True once that resize came.
bool ResizeToThousandDuringTheStocksSlide()
{
    auto& p = prefs::Prefs;
    table::Services.WaitingForStart = -1;
    table::Services.StartPointerMoved = -1;
    game::Deal.CutState = 0;
    p.NoAnimation = 0;
    p.QuickDeal = 0;
    p.NewGameDealCut = 0;
    p.TableEffect = 0;
    bool came = false;
    QTimer::singleShot(0, [&] {
        came = true;
        table::MoveMain(0, 0, 1000 * 15, 700 * 15);
        table::ResizeWindow(0);
    });
    table::ResizeWindow(0);
    return came;
}

// A resize that comes while the restored window's stock slides to the waiting start button (a
// late notice from the window system) is handled as any other: the window takes back its custom
// size, not the size of the notice.
TEST_F(WindowSizeTest, AResizeDuringTheStocksSlideAfterARestoreIsHandled)
{
    MaximisedFromACustomSize();
    ASSERT_TRUE(ResizeToThousandDuringTheStocksSlide()) << "no event came through during the restore";
    EXPECT_EQ(WindowPx().size(), QSize(900, 650));
}

// A size the window system hands over while the table is being laid out for the size before (a
// drag of the edge, or a maximise whose size comes after its state) is laid out too once that
// layout is done: the status bar and the person's hand span the window it ends with.
TEST_F(WindowSizeTest, ASizeHandedOverDuringALayoutIsLaidOutToo)
{
    window::Main.StartupDone = -1;
    auto& p = prefs::Prefs;
    p.DesignHasAllSizes = -1;
    p.PlayerName = "Ann";
    Screen(1600, 1200, 1600, 1160);
    table::MoveMain(0, 0, 900 * 15, 650 * 15);
    table::ResizeWindow(0);
    ASSERT_TRUE(ResizeToThousandDuringTheStocksSlide()) << "no event came through during the layout";
    EXPECT_EQ(WindowPx().size(), QSize(1000, 700));
    EXPECT_EQ(table::Services.StatusBar.Width, 1000 + 2);
    EXPECT_EQ(table::Services.PlayerArea.Width, 1000 - 2);
    EXPECT_EQ(p.CustomWidth, 1000);
    EXPECT_EQ(p.CustomHeight, 700);
}

// Waiting for the start the table shows its mat. A switch of the preset size, the background
// pictures off, leaves the mat showing at the new size: the window is not left bare where the
// table stands.
class PresetSwitchOnTheTable : public testsupport::QuickTableTest {};

TEST_F(PresetSwitchOnTheTable, TheMatStillShowsAfterTheSwitch)
{
    auto& p = prefs::Prefs;
    p.TableEffect = p.MatEffect = 0;
    table::CheckMainEffect(4, -1, -1);
    table::CheckTableEffect(4);
    table::RefreshMain();
    const QRgb mat = platform::FromColorRef(p.MatColor) | 0xFF000000u;
    struct Row {
        const char* size;
        void (*switchTo)();
    };
    const Row rows[] = {{"800", table::SwitchToRes800}, {"1024", table::SwitchToRes1024}, {"800 again", table::SwitchToRes800}};
    for (const Row& r : rows) {
        r.switchTo();
        QApplication::processEvents();
        const QWidget* table = table::BoxOf(table::Services.Table);
        ASSERT_TRUE(table && table->isVisible()) << r.size;
        // Low in the middle of the table, below the pack.
        const QPoint at = table->mapTo(form.get(), QPoint(table->width() / 2, table->height() * 3 / 4));
        const QImage shown = form->screen()->grabWindow(form->winId()).toImage();
        EXPECT_EQ(QColor(shown.pixel(at) | 0xFF000000u).name(), QColor(mat).name()) << r.size;
    }
}

} // namespace
