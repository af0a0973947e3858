// The background and the table cloth: one tiling phase across every area, the plain colours,
// and a picture that has gone.
#include "tests/table/table_fixture.h"
#include "tests/support/home.h"

#include "cards/hands.h"
#include "cards/services.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/colours.h"
#include "table/layout.h"
#include "table/state.h"
#include "window/mainform.h"
#include "tests/support/metafile.h"

#include <QApplication>
#include <QFile>

namespace {

using tabletest::PixelOf;
using tabletest::TableTest;
using tabletest::TestPattern;

class BackgroundTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        auto& g = table::Display;
        auto& p = prefs::Prefs;
        bg = TestPattern(37, 23, 1);
        cloth = TestPattern(29, 31, 77);
        g.picBackground.Load(bg);
        g.picTableCloth.Load(cloth);
        g.MainEffectLoaded = g.MatEffectLoaded = -1;
        p.TableEffect = p.MatEffect = -1;
    }
    QRgb Bg(int x, int y) const { return bg.pixel(x % 37, y % 23) | 0xFF000000u; }
    QRgb Cloth(int x, int y) const { return cloth.pixel(x % 29, y % 31) | 0xFF000000u; }
    QImage bg, cloth;
};

TEST_F(BackgroundTest, EveryAreaContinuesThePatternOfTheWindowOrTheTable)
{
    auto& t = table::Services;
    for (table::Area* a : {&t.Table, &t.PlayerArea, &t.DeckBox, &t.DiscardArea})
        table::SetVisible(*a, true);
    table::CheckMainEffect(4, -1, -1);
    table::CheckTableEffect(4);
    cards::ClearPlayer(true);
    table::ClearDeckBox();
    table::ClearDiscard(true);
    const platform::Picture& main = form->Client()->Pic();
    for (QPoint p : {QPoint(5, 300), QPoint(40, 250), QPoint(760, 5)})
        EXPECT_EQ(main.Image().pixel(p) | 0xFF000000u, Bg(p.x(), p.y())) << p.x() << "," << p.y();
    // A black line frames the window's own background along its left and top edges.
    for (QPoint p : {QPoint(0, 5), QPoint(0, 300), QPoint(5, 0), QPoint(400, 0)})
        EXPECT_EQ(main.Image().pixel(p) | 0xFF000000u, qRgb(0, 0, 0)) << p.x() << "," << p.y();
    const int pl = int(t.PlayerArea.Left), pt = int(t.PlayerArea.Top);
    for (QPoint p : {QPoint(0, 0), QPoint(333, 50), QPoint(700, 95)})
        EXPECT_EQ(PixelOf(t.PlayerArea, p.x(), p.y()), Bg(p.x() + pl, p.y() + pt));
    ASSERT_LT(t.DeckBox.Left, t.Table.Left); // the stock beside the table shows the background
    const int dl = int(t.DeckBox.Left), dt = int(t.DeckBox.Top);
    for (QPoint p : {QPoint(0, 0), QPoint(40, 60)})
        EXPECT_EQ(PixelOf(t.DeckBox, p.x(), p.y()), Bg(p.x() + dl, p.y() + dt));
    const int ox = int(t.DiscardArea.Left - t.Table.Left), oy = int(t.DiscardArea.Top - t.Table.Top);
    for (QPoint p : {QPoint(0, 0), QPoint(100, 150), QPoint(350, 190)})
        EXPECT_EQ(PixelOf(t.DiscardArea, p.x(), p.y()), Cloth(p.x() + ox, p.y() + oy));
    for (QPoint p : {QPoint(5, 5), QPoint(400, 300)})
        EXPECT_EQ(PixelOf(t.Table, p.x(), p.y()), Cloth(p.x(), p.y()));
    // The table keeps its sunken border over the cloth.
    EXPECT_EQ(PixelOf(t.Table, 0, 5), qRgb(0, 0, 0));
    EXPECT_EQ(PixelOf(t.Table, int(t.Table.Width) - 1, 5), qRgb(255, 255, 255));
    tabletest::SaveScreen("table-backgrounds");
}

// Clearing the display hides every area; the full clear (a new layout, a new player, the window's
// first showing) hides the table and the status bar too, so no old table shows while the
// backgrounds are drawn again. The card-size clear keeps both.
TEST_F(BackgroundTest, ClearingTheDisplayHidesTheAreasAndTheFullClearTheTableToo)
{
    auto& t = table::Services;
    auto& p = prefs::Prefs;
    struct Row {
        int mode;
        bool effect;
        bool tableShown;
    };
    const QRgb before = qRgb(1, 2, 3);
    const QRgb plain = qRgb(0x99, 0x66, 0x33); // the main colour 0x336699 as the window shows it
    for (const Row r : {Row{1, true, false}, Row{1, false, false}, Row{4, true, true}}) {
        SCOPED_TRACE(QString("mode %1, effect %2").arg(r.mode).arg(r.effect).toStdString());
        p.TableEffect = r.effect ? -1 : 0;
        p.MainTableColor = 0x00336699;
        table::ShowColors();
        platform::Picture& main = form->Client()->Pic();
        platform::FillBox(main, 0, 0, main.Width() - 1, main.Height() - 1, before);
        for (table::Area* a : {&t.Table, &t.StatusBar, &t.PlayerArea, &t.OpponentArea, &t.DeckBox, &t.DiscardArea,
                               &t.Scoresheet})
            table::SetVisible(*a, true);
        table::ClearDisplay(r.mode);
        EXPECT_EQ(table::BoxOf(t.Table)->isVisibleTo(form.get()), r.tableShown);
        EXPECT_EQ(table::BoxOf(t.StatusBar)->isVisibleTo(form.get()), r.tableShown);
        for (table::Area* a : {&t.PlayerArea, &t.OpponentArea, &t.DeckBox, &t.DiscardArea, &t.Scoresheet})
            EXPECT_FALSE(table::BoxOf(*a)->isVisibleTo(form.get()));
        // The full clear gives the window its background picture, or its plain colour without one;
        // the light clear leaves the window as it was.
        for (QPoint q : {QPoint(40, 250), QPoint(300, 120), QPoint(760, 500)}) {
            const QRgb expected = r.mode != 1 ? before : r.effect ? Bg(q.x(), q.y()) : plain;
            EXPECT_EQ(main.Image().pixel(q) | 0xFF000000u, expected) << q.x() << "," << q.y();
        }
    }
}

// Drawing the window's background again puts the stock's card back over it where the stock
// shows, and leaves a stock that is out of sight out of sight.
TEST_F(BackgroundTest, TheRedrawnBackgroundKeepsTheStockAsItWas)
{
    auto& t = table::Services;
    auto& d = game::Deal;
    d.DealPending = -1;
    d.Phase = 1;
    d.PackSize = 52;
    d.StockPosition = 1;
    table::SetVisible(t.Table, true);
    cards::ShowDeckBack(cards::kSrcCopy);
    ASSERT_TRUE(table::BoxOf(t.DeckBox)->isVisibleTo(form.get()));
    const QRgb back = tabletest::SheetPixel(cards::BackSheetX() + 30, cards::BackSheetY() + 40);
    ASSERT_EQ(PixelOf(t.DeckBox, 30, 40), back);
    table::CheckMainEffect(4, -1, -1);
    EXPECT_TRUE(table::BoxOf(t.DeckBox)->isVisibleTo(form.get()));
    EXPECT_EQ(PixelOf(t.DeckBox, 30, 40), back) << "the stock's back, drawn again over the background";
    cards::ShowDeckNone();
    table::CheckMainEffect(4, -1, -1);
    EXPECT_FALSE(table::BoxOf(t.DeckBox)->isVisibleTo(form.get()));
}

TEST_F(BackgroundTest, ZeroSizedRectanglesPaintNothingAndSmallPatternsRepeat)
{
    platform::Picture target(50, 40, 0xFF123456u);
    const platform::Picture pattern = [&] { platform::Picture p; p.Load(bg); return p; }();
    table::TilePattern(target, 3, 3, 0, 20, pattern, 0, 0);
    table::TilePattern(target, 3, 3, 20, 0, pattern, 0, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(target.Image().pixel(x, y) | 0xFF000000u, 0xFF123456u);
    table::TilePattern(target, 0, 0, 50, 40, pattern, 5, 7);
    EXPECT_EQ(target.Image().pixel(49, 39) | 0xFF000000u, Bg(49 + 5, 39 + 7));
    EXPECT_EQ(target.Image().pixel(32, 16) | 0xFF000000u, Bg(32 + 5, 16 + 7)); // crosses a tile edge

    // Every pixel of a rectangle shows the pattern from its phase on, repeated across and down;
    // every pixel outside it keeps what it had.
    struct Row { int x, y, w, h, sx, sy; };
    const Row rows[] = {{0, 0, 100, 80, 5, 7},     // several tiles each way
                        {3, 4, 37, 23, 0, 0},      // exactly one tile
                        {10, 6, 50, 40, 36, 22},   // from the pattern's last column and row
                        {20, 30, 1, 1, 12, 9},     // a single pixel
                        {7, 2, 80, 3, -3, -50},    // a phase before the pattern's start
                        {50, 50, 45, 20, 74, 46}}; // a phase past two whole tiles
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.w << "x" << r.h << " from " << r.sx << "," << r.sy);
        platform::Picture area(110, 90, 0xFF123456u);
        table::TilePattern(area, r.x, r.y, r.w, r.h, pattern, r.sx, r.sy);
        int wrong = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 110; ++x) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                const QRgb want = inside ? Bg(((x - r.x + r.sx) % 37 + 37) % 37, ((y - r.y + r.sy) % 23 + 23) % 23)
                                         : 0xFF123456u;
                if ((area.Image().pixel(x, y) | 0xFF000000u) != want && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << (inside ? " inside" : " outside");
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(BackgroundTest, PlainColoursWhenTheEffectsAreOff)
{
    auto& p = prefs::Prefs;
    p.TableEffect = p.MatEffect = 0;
    p.MatColor = 0x0000C000;
    table::ApplyAreaColours();
    table::CheckMainEffect(4, -1, -1);
    table::CheckTableEffect(4);
    EXPECT_EQ(table::Display.MainEffectLoaded, 0);
    EXPECT_TRUE(table::Display.picBackground.IsEmpty());
    EXPECT_EQ(PixelOf(table::Services.DiscardArea, 10, 10), qRgb(0, 0xC0, 0));
}

TEST_F(BackgroundTest, APictureThatHasGoneGivesTheMessageOnceAndTheEffectGoesOff)
{
    auto& p = prefs::Prefs;
    auto& g = table::Display;
    g.MainEffectLoaded = 0;
    p.TableEffectFile = testsupport::TempHome() + "/gone.wmf";
    testsupport::BoxCloser closer;
    testsupport::WithModalDriver(std::ref(closer), [] { table::CheckMainEffect(1, -1, -1); });
    ASSERT_EQ(closer.titles.size(), 1);
    EXPECT_EQ(closer.titles[0], "Missing Main Effect File");
    EXPECT_EQ(p.TableEffect, 0);
    testsupport::WithModalDriver(std::ref(closer), [] { table::CheckMainEffect(1, -1, -1); });
    EXPECT_EQ(closer.titles.size(), 1); // off now: no second message

    g.MatEffectLoaded = 0;
    p.MatEffectFile = testsupport::TempHome() + "/gone-too.wmf";
    testsupport::WithModalDriver(std::ref(closer), [] { table::CheckTableEffect(1); });
    ASSERT_EQ(closer.titles.size(), 2);
    EXPECT_EQ(closer.titles[1], "Missing Table Effect File");
    EXPECT_EQ(p.MatEffect, 0);
}

// A chosen background is read at every start: a metafile that would take too long to draw (many
// one-pixel records, each stretched over the frame, the file under the size limit) is refused as
// a picture that cannot be read, with the same message, and the effect goes off.
TEST_F(BackgroundTest, APictureTooCostlyToDrawIsRefusedAsUnreadable)
{
    auto& p = prefs::Prefs;
    auto& g = table::Display;
    g.MainEffectLoaded = 0;
    const QByteArray costly = testsupport::CraftedMetafile(1456, 1024, 1, 1, true, 165000);
    ASSERT_LT(costly.size(), 1456 * 1024 * 4 * 2); // under the size limit for a picture file
    p.TableEffectFile = testsupport::TempHome() + "/costly.wmf";
    testsupport::WriteAll(p.TableEffectFile, costly);
    testsupport::BoxCloser closer;
    testsupport::WithModalDriver(std::ref(closer), [] { table::CheckMainEffect(1, -1, -1); });
    ASSERT_EQ(closer.titles.size(), 1);
    EXPECT_EQ(closer.titles[0], "Missing Main Effect File");
    EXPECT_EQ(p.TableEffect, 0);
    QFile::remove(p.TableEffectFile);
}

// Drawn again while the window is out of sight, the table of a cut for the deal in an
// even-numbered game shows the stock card in the computer's area; no other table shows a card there.
TEST_F(BackgroundTest, AHiddenWindowRedrawnShowsTheComputersCutCardOnlyInACut)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    d.DealPending = 0;
    d.PackSize = 52;
    for (int i = 1; i <= 52; ++i)
        d.Stock[i] = qint16(10 * i);
    // The stock's first card is a cut card too; before any card is turned there is none to show.
    const struct {
        qint16 game, cut, position;
        bool shown;
    } rows[] = {{2, 1, 5, true}, {2, 1, 1, true}, {2, 1, 0, false}, {1, 1, 5, false}, {2, 0, 5, false},
                {3, 0, 5, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "game " << r.game << ", cut " << r.cut << ", position " << r.position);
        d.GameNumber = r.game;
        d.CutState = r.cut;
        d.StockPosition = r.position;
        form->hide();
        table::SetVisible(t.OpponentArea, false);
        table::SetVisible(t.Table, false);
        table::RedrawDisplay();
        EXPECT_TRUE(t.Table.Visible) << "the table is drawn again";
        EXPECT_EQ(bool(t.OpponentArea.Visible), r.shown);
        if (r.shown)
            EXPECT_EQ(PixelOf(t.OpponentArea, 20, 40), tabletest::FacePixel(10 * r.position, 20, 40));
    }
    d.CutState = 0;
}

TEST_F(BackgroundTest, TheShippedPicturesLoad)
{
    auto& p = prefs::Prefs;
    auto& g = table::Display;
    g.MainEffectLoaded = g.MatEffectLoaded = 0;
    g.picBackground = g.picTableCloth = platform::Picture();
    p.TableEffectFile = shell::App.ProgramFolder + "/Effects/Mahogany.wmf";
    p.MatEffectFile = shell::App.ProgramFolder + "/Effects/GreenCloth.wmf";
    table::RedrawDisplay();
    EXPECT_EQ(g.MainEffectLoaded, -1);
    EXPECT_EQ(g.MatEffectLoaded, -1);
    EXPECT_GT(g.picBackground.Width(), 0);
    EXPECT_GT(g.picTableCloth.Width(), 0);
    tabletest::SaveScreen("table-shipped-backgrounds");
}

} // namespace
