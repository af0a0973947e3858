// The stock box and the trick area: what they show, the end of a trick and gathering.
#include "tests/support/kept.h"
#include "tests/support/pixels.h"
#include "tests/table/table_fixture.h"

#include "cards/copy.h"
#include "cards/floatcard.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/state.h"
#include "cards/stock.h"
#include "cards/tricks.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "scores/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/arith.h"
#include "table/backgrounds.h"
#include "table/state.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using tabletest::PixelOf;
using tabletest::FacePixel;
using tabletest::SheetPixel;
using tabletest::TableTest;

QRgb BackPixel(int x, int y) { return SheetPixel(cards::BackSheetX() + x, cards::BackSheetY() + y); }

class TrickTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        DealUnderWay();
    }
    int ColumnX() { return int(table::Services.DiscardArea.Width) - (cards::Services.CardWidth - 1); }
    // Where the floating card first stood as the person's hand left for the stock, and what its
    // face showed there.
    struct FirstLeaving {
        double left = -1;
        QRgb shown = 0;
    };
    // Shows the person's hand as it lies and sends what is left of it to the stock.
    FirstLeaving HandLeavesForTheStock()
    {
        table::SetVisible(table::Services.PlayerArea, true);
        cards::SetSlices();
        cards::AdjustPlayerDisplay();
        cards::ShowPlayer(true);
        FirstLeaving first;
        LookingAtEachReading(
            [&] {
                if (cards::Services.FloatMoving && first.left < 0) {
                    first.left = table::FloatCardArea().Left;
                    first.shown = cards::FloatPic().Image().pixel(20, 40) | 0xFF000000u;
                }
            },
            [] { cards::ReturnCardsToStock(); });
        return first;
    }
};

TEST_F(TrickTest, AWonTrickSlidesTurnsAndLandsOnItsWinnersPile)
{
    auto& d = game::Deal;
    auto& area = table::Services.DiscardArea;
    const int H = cards::Services.CardHeight;
    d.PlayedCards[1] = 331;
    d.PlayedCards[2] = 142;
    d.PlayedCount = 2;
    cards::PutImageDiscard(1, 330);
    cards::PutImageDiscard(2, 140);
    EXPECT_EQ(PixelOf(area, ColumnX() + 10, H + 2 + 30), FacePixel(140, 10, 30));
    cards::FloatCardToTrick(game::kPerson);
    EXPECT_TRUE(table::FloatCardArea().Visible);
    cards::PutImageTrick(2, 0, true);
    EXPECT_EQ(d.TrickWinners[1], 0) << "the flow records the winner; drawing leaves the deal alone";
    const int y0 = int(std::nearbyint(area.Height / 2 - table::Display.TrickOffsets[1]));
    EXPECT_EQ(PixelOf(area, 18 + 10, y0 + 30), BackPixel(10, 30));
    EXPECT_EQ(PixelOf(area, ColumnX() + 10, 30), table::Pic(area).BackColor()); // the column is cleared
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(cards::Services.FloatMoving, 0);
    tabletest::SaveScreen("table-trick-landed");

    // The computer's next trick lands 2 px further right on the higher pile.
    d.PlayerTricks = 1;
    prefs::Prefs.NoAnimation = -1;
    cards::PutImageTrick(1, 1, true);
    const int y1 = int(std::nearbyint(area.Height / 2 - table::Display.TrickOffsets[0]));
    EXPECT_EQ(PixelOf(area, 20 + 10, y1 + 5), BackPixel(10, 5));
}

TEST_F(TrickTest, AWonTrickPausesAtTheEdgeOfTheTrickAreaOnItsWinnersSide)
{
    // Before it turns and lands, the won trick rests beside the trick column: at the area's
    // bottom edge for the computer's pile, at its top edge for the person's.
    auto& d = game::Deal;
    auto& area = table::Services.DiscardArea;
    auto& f = table::FloatCardArea();
    const int H = cards::Services.CardHeight;
    const double column = area.Left + area.Width - (cards::Services.CardWidth - 1);
    for (const int side : {1, 2}) {
        SCOPED_TRACE(side);
        d.PlayedCards[1] = 331;
        d.PlayedCards[2] = 142;
        d.PlayedCount = 2;
        cards::PutImageDiscard(1, 330);
        cards::PutImageDiscard(2, 140);
        cards::FloatCardToTrick(side == 1 ? game::kComputer : game::kPerson);
        std::vector<double> tops; // where the card stood in the trick column, reading by reading
        LookingAtEachReading(
            [&] {
                if (f.Visible && f.Left == column)
                    tops.push_back(f.Top);
            },
            [&] { cards::PutImageTrick(side, 0, true); });
        ASSERT_FALSE(tops.empty());
        EXPECT_EQ(tops.back(), side == 1 ? area.Top + area.Height - H : area.Top); // the last stop there
    }
}

TEST_F(TrickTest, ARedrawWhileThePersonAnswersShowsTheComputersLeadAgain)
{
    auto& d = game::Deal;
    auto& area = table::Services.DiscardArea;
    d.PlayedCards[1] = 331;
    d.PlayedCount = 1;
    d.WhoseTurn = game::kPerson;
    table::ClearDiscard(false);
    cards::ShowTricks(4);
    EXPECT_EQ(PixelOf(area, ColumnX() + 10, 30), FacePixel(330, 10, 30));
    EXPECT_TRUE(area.Visible);
}

TEST_F(TrickTest, TheReviewSpreadWidensTheAreaWithAStepOfAtLeastTwoFifthsOfACard)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    t.Table.Width = 700;
    for (int i = 1; i <= 26; ++i) {
        d.PlayedCards[i] = qint16(10 * i + (i % 2 ? 1 : 2));
        d.TrickWinners[(i + 1) / 2] = i % 4 ? game::kComputer : game::kPerson;
    }
    d.PlayedCount = 26;
    d.OpponentTricks = 7;
    d.PlayerTricks = 6;
    // While drawing is held the area stays hidden; after that the spread shows it.
    table::SetVisible(t.DiscardArea, false);
    table::Display.Sizes.DrawingSuspended = -1;
    cards::ShowTricks(1);
    EXPECT_FALSE(form->DiscardArea->isVisible());
    table::Display.Sizes.DrawingSuspended = 0;
    cards::ShowTricks(1);
    EXPECT_TRUE(form->DiscardArea->isVisible());
    EXPECT_EQ(t.DiscardArea.Width, 696);
    EXPECT_EQ(d.TrickPileStep, 40);
    // A setting change asks for the played cards again: the spread stays as it was drawn.
    const QImage spread = table::Pic(t.DiscardArea).Image().copy();
    cards::ShowDiscard();
    EXPECT_EQ(table::Pic(t.DiscardArea).Image(), spread);
    // Each card of the spread where it lies: the computer's tricks higher, the person's lower.
    spread.save(testsupport::BuildFolder() + "/screens/trick-spread.png");
    const QString seen = "trick-spread " + tabletest::PixelHash(spread) + '\n';
    d.OpponentTricks = 1;
    d.PlayerTricks = 1;
    t.Table.Width = 60;
    cards::ShowTricks(1);
    EXPECT_EQ(d.TrickPileStep, 28); // 71 / 2.5 rounded
    testsupport::CompareWithKept("trickspread.txt", seen);
}

// The review spread lies on the table's own mat, inside its edge, whatever the window's size;
// once it ends, the trick area shows what it showed before: the piles while a deal is under way,
// the bare mat between rounds, after the piles went back into the stock.
TEST_F(TrickTest, TheReviewLiesOnTheMatAndLeavesNothingBehind)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    enum Moment { kDealUnderWay, kBetweenRoundsGatheredSliding, kBetweenRoundsGatheredAtOnce };
    struct Row { const char* what; int width, height; bool cloth; Moment moment; };
    const Row rows[] = {
        {"640x480, a deal under way", 640, 480, true, kDealUnderWay},
        {"640x480, between rounds", 640, 480, true, kBetweenRoundsGatheredSliding},
        {"800x600, a deal under way", 800, 600, true, kDealUnderWay},
        {"800x600, between rounds", 800, 600, true, kBetweenRoundsGatheredSliding},
        {"800x600, between rounds, gathered without animation", 800, 600, true, kBetweenRoundsGatheredAtOnce},
        {"800x600, a plain mat, between rounds", 800, 600, false, kBetweenRoundsGatheredSliding},
        {"1024x768, a deal under way", 1024, 768, true, kDealUnderWay},
        {"1024x768, between rounds", 1024, 768, true, kBetweenRoundsGatheredSliding},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SizeWindow(r.width, r.height);
        DealUnderWay();
        auto& g = table::Display;
        prefs::Prefs.MatEffect = r.cloth ? -1 : 0;
        prefs::Prefs.NoAnimation = r.moment == kBetweenRoundsGatheredAtOnce ? -1 : 0;
        g.picTableCloth.Load(tabletest::TestPattern(29, 31, 7));
        g.MatEffectLoaded = -1;
        table::CheckTableEffect(4);
        // Three tricks of the half on their piles.
        for (int i = 1; i <= 6; ++i)
            d.PlayedCards[i] = qint16(10 * i + 1);
        d.PlayedCount = 6;
        d.TrickWinners[1] = d.TrickWinners[3] = game::kComputer;
        d.TrickWinners[2] = game::kPerson;
        d.OpponentTricks = 2;
        d.PlayerTricks = 1;
        d.WhoseTurn = game::kPerson;
        d.DealPending = 0;
        cards::ShowTricks(4);
        table::Refresh(t.DiscardArea);
        if (r.moment != kDealUnderWay) {
            // The next deal has begun: its cards went back into the stock, and the start button waits.
            d.DealPending = -1;
            if (r.moment == kBetweenRoundsGatheredSliding)
                cards::RemoveTricks();
            else
                table::ClearDiscard(true);
            d.WhoseTurn = 0;
            d.StockPosition = -1;
        }
        QApplication::processEvents();
        auto shown = [&] { return form->centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const QImage before = shown();
        // The mat inside its sunken edge, in the window's picture.
        const QRect mat = QRect(table::RoundEven(t.Table.Left), table::RoundEven(t.Table.Top),
                                table::RoundEven(t.Table.Width), table::RoundEven(t.Table.Height))
                              .adjusted(1, 1, -1, -1);

        const QPoint onPile(20, 20);
        QTest::mousePress(form->DiscardArea, Qt::LeftButton, {}, onPile);
        ASSERT_EQ(scores::Board.TrickReviewActive, -1);
        const QImage during = shown();
        const QRect spread = form->DiscardArea->geometry();
        tabletest::SaveScreen(QString("table-review-%1x%2-%3").arg(r.width).arg(r.height).arg(int(r.moment)));
        EXPECT_GT(spread.width(), t.Table.Width / 2 + cards::Services.CardWidth) << "the tricks are spread";
        EXPECT_TRUE(mat.contains(spread)) << "the spread inside the mat's edge";
        int outside = 0, offMat = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                outside += !mat.contains(x, y) && during.pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(outside, 0) << "pixels changed beyond the mat";
        // Above and below the spread cards the widened area shows the mat just as the table does.
        const int H = cards::Services.CardHeight;
        const int band = H / 6;
        for (int x = spread.left(); x <= spread.right(); ++x)
            for (int y : {spread.top(), spread.top() + band - 1, spread.bottom() - band + 1, spread.bottom()})
                offMat += during.pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(offMat, 0) << "pixels of the spread's ground that differ from the mat";

        QTest::mouseRelease(form->DiscardArea, Qt::LeftButton, {}, onPile);
        ASSERT_EQ(scores::Board.TrickReviewActive, 0);
        EXPECT_EQ(testsupport::DifferingPixels(shown(), before), 0) << "pixels that differ from before the review";
    }
}

// A review pressed while a trick is under way: the spread shows the finished tricks alone, never
// lying across the card on the table, and once released that card lies whole in its row again,
// whoever led it.
TEST_F(TrickTest, TheReviewDuringATrickLeavesTheTricksCardOffTheSpreadAndPutsItBack)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    const struct {
        const char* what;
        qint16 leader;  // who played the card on the table
    } rows[] = {{"the computer led, the person answers", game::kComputer},
                {"the person led, the computer answers", game::kPerson}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        SizeWindow(800, 600);
        DealUnderWay();
        prefs::Prefs.MatEffect = 0;
        table::CheckTableEffect(4);
        // Three finished tricks on their piles.
        for (int i = 1; i <= 6; ++i)
            d.PlayedCards[i] = qint16(10 * i + 1);
        d.TrickWinners[1] = d.TrickWinners[3] = game::kComputer;
        d.TrickWinners[2] = game::kPerson;
        d.OpponentTricks = 2;
        d.PlayerTricks = 1;
        d.DealPending = 0;
        d.PlayedCount = 6;
        d.WhoseTurn = game::kPerson;
        auto shown = [&] { return form->centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const QPoint onPile(20, 20);
        auto review = [&](const std::function<void(const QImage&)>& during) {
            QTest::mousePress(form->DiscardArea, Qt::LeftButton, {}, onPile);
            ASSERT_EQ(scores::Board.TrickReviewActive, -1);
            during(shown());
            QTest::mouseRelease(form->DiscardArea, Qt::LeftButton, {}, onPile);
            ASSERT_EQ(scores::Board.TrickReviewActive, 0);
        };
        // The spread of these tricks with no card on the table.
        cards::ShowTricks(4);
        table::Refresh(t.DiscardArea);
        QImage spreadAlone;
        review([&](const QImage& seen) { spreadAlone = seen; });

        // The seventh card lies on the table in its leader's row: the computer's above, the person's below.
        const qint16 live = 491; // a card the spread does not hold
        d.PlayedCards[7] = live;
        d.PlayedCount = 7;
        const bool computerLed = r.leader == game::kComputer;
        d.OpponentLiveCount = computerLed ? 9 : 10;
        d.PlayerLiveCount = computerLed ? 10 : 9;
        d.WhoseTurn = computerLed ? game::kPerson : game::kComputer;
        cards::ShowTricks(4);
        cards::AddToDiscardDisplay(computerLed ? 1 : 2);
        QApplication::processEvents();
        const QImage before = shown();
        QImage during;
        review([&](const QImage& seen) { during = seen; });
        tabletest::SaveScreen(QString("table-review-live-%1").arg(computerLed ? "computer" : "person"));
        EXPECT_EQ(testsupport::DifferingPixels(during, spreadAlone), 0)
            << "pixels of the review that differ from the spread of the finished tricks alone";

        EXPECT_EQ(testsupport::DifferingPixels(shown(), before), 0) << "pixels that differ from before the review";
        // The card on the table shows its face in its row, at the trick column.
        const int rowTop = computerLed ? 0 : cards::Services.CardHeight + 2;
        EXPECT_EQ(PixelOf(t.DiscardArea, ColumnX() + 10, rowTop + 30), FacePixel(490, 10, 30));
    }
}

TEST_F(TrickTest, AGameOfThirtyTricksSpreadsToItsLastCard)
{
    // A game file may hold thirty tricks: the review spread shows the last trick's two cards too.
    auto& d = game::Deal;
    auto& area = table::Services.DiscardArea;
    table::Services.Table.Width = 1100;
    for (int i = 1; i <= 60; ++i) {
        d.PlayedCards[i] = qint16(i <= 52 ? 10 * i + 1 : 10 * (i - 52) + 2);
        d.TrickWinners[(i + 1) / 2] = game::kPerson;
    }
    d.PlayedCount = 60;
    d.OpponentTricks = 0;
    d.PlayerTricks = 30;
    QStringList boxes; // any window that comes up is a fault report: closed and named
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            boxes << w->windowTitle();
            if (auto* box = qobject_cast<shell::Dialog*>(w))
                box->Command1[0]->click();
            else
                w->close();
            return true;
        },
        [] { cards::ShowTricks(1); });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    EXPECT_EQ(area.Width, 1096);
    EXPECT_EQ(d.TrickPileStep, 28);
    const int H = cards::Services.CardHeight;
    const int y = int(std::nearbyint(area.Height / 2 - H / 6.0));
    const int right = cards::Services.CardWidth - 8;
    EXPECT_EQ(PixelOf(area, 87 + 59 * 14 + 5, y + 30), FacePixel(72, 5, 30));         // the 59th card
    EXPECT_EQ(PixelOf(area, 87 + 60 * 14 + right, y + 30), FacePixel(82, right, 30)); // the 60th, on top
    EXPECT_EQ(PixelOf(area, 84 + 58 * 14 + 5, y + 30), FacePixel(62, 5, 30));         // the 29th trick's
}

TEST_F(TrickTest, StockCountAndWhatTheStockShows)
{
    auto& d = game::Deal;
    const struct { int position, count; } rows[] = {{27, 26}, {52, 1}, {53, 0}, {0, 52}};
    for (const auto& r : rows) {
        d.StockPosition = qint16(r.position);
        EXPECT_EQ(game::StockCount(), r.count) << r.position;
    }
    auto& box = table::Services.DeckBox;
    d.StockPosition = 27;
    cards::ShowDeck();
    EXPECT_EQ(PixelOf(box, 10, 30), FacePixel(270, 10, 30));
    EXPECT_EQ(cards::Services.DeckFaceUp, -1);
    d.DealPending = -1; // a deal being set up shows the back whatever the position
    cards::ShowDeck();
    EXPECT_EQ(PixelOf(box, 10, 30), BackPixel(10, 30));
    EXPECT_EQ(cards::Services.DeckFaceUp, 0);
    d.DealPending = 0;
    d.StockPosition = 1;
    cards::ShowDeck();
    EXPECT_EQ(PixelOf(box, 10, 30), BackPixel(10, 30));
}

TEST_F(TrickTest, TheBackAt999NeverShowsTheTable)
{
    table::SetVisible(table::Services.Table, false);
    cards::ShowDeckBack(999);
    EXPECT_FALSE(table::Services.Table.Visible);
    cards::ShowDeckBack(cards::kSrcCopy);
    EXPECT_TRUE(table::Services.Table.Visible);
}

TEST_F(TrickTest, TakingTheLastCardHidesTheStockAndLeavesItFaceUp)
{
    auto& d = game::Deal;
    d.StockPosition = 52;
    cards::FloatCardToDeck(true, true);
    EXPECT_FALSE(table::Services.DeckBox.Visible);
    EXPECT_EQ(cards::Services.DeckFaceUp, -1);
    EXPECT_TRUE(table::FloatCardArea().Visible);
    cards::HideFloatCard();
}

// A card taken off the stock shows the card turned up there, or its back when it is taken face
// down (as into the computer's hidden hand), with round corners that take the stock's colours
// under them, with and without animation. Taken by the computer during play (the move that may
// carry a whole hand while the deal is set up), it is still one card wide.
TEST_F(TrickTest, ACardTakenOffTheStockHasRoundCornersOverTheStock)
{
    auto& t = table::Services;
    const QRgb stock = qRgb(200, 200, 0);
    const int W = cards::Services.CardWidth - 1, H = cards::Services.CardHeight;
    struct Case { bool faceUp; qint16 noAnimation; bool singleSize; qint16 status; };
    const Case cases[] = {{true, 0, true, game::kPersonPlays},   {true, -1, true, game::kPersonPlays},
                          {false, 0, true, game::kPersonPlays},  {false, -1, true, game::kPersonPlays},
                          {false, 0, false, game::kPersonTakes}, {true, 0, false, game::kComputerPlays}};
    game::Deal.PlayerHandWidth[1] = 14; // the person's hand spread at a usual step
    for (const Case c : cases) {
        SCOPED_TRACE(QString("face up %1, no animation %2, single size %3, status %4")
                         .arg(c.faceUp).arg(c.noAnimation).arg(c.singleSize).arg(c.status).toStdString());
        prefs::Prefs.NoAnimation = c.noAnimation;
        prefs::Prefs.TrueCorners = -1;
        game::Deal.PlayStatus = c.status;
        table::SetVisible(t.DeckBox, true);
        platform::FillBox(table::Pic(t.DeckBox), 0, 0, int(t.DeckBox.Width) - 1, int(t.DeckBox.Height) - 1, stock);
        cards::FloatCardToDeck(c.faceUp, c.singleSize);
        ASSERT_TRUE(table::FloatCardArea().Visible);
        EXPECT_EQ(int(table::FloatCardArea().Width), W);
        const QImage shown = cards::FloatPic().Image();
        auto at = [&](int x, int y) { return shown.pixel(x, y) | 0xFF000000u; };
        const int r = W - 1, b = H - 1;
        for (auto [px, py] : {std::pair{0, 0}, {1, 0}, {0, 1}, {r, 0}, {r, 1}, {0, b}, {1, b}, {r, b}, {r, b - 1}})
            EXPECT_EQ(at(px, py), stock) << "corner pixel " << px << "," << py;
        for (auto [px, py] : {std::pair{1, 1}, {r - 1, 1}, {1, b - 1}, {r - 1, b - 1}})
            EXPECT_EQ(at(px, py), qRgb(0, 0, 0)) << "inner pixel " << px << "," << py;
        if (c.faceUp)
            EXPECT_EQ(at(20, 40), FacePixel(270, 20, 40)); // the 27th card of the stock: 270
        else
            EXPECT_EQ(at(20, 40), BackPixel(20, 40));
        cards::HideFloatCard();
    }
}

// At the end of the deal, with the turn not animated (no flip, or no animation at all), the stock's
// card is turned up under a float card lifted off the stock for a moment: one card over the stock,
// not the deal's wider strip.
TEST_F(TrickTest, TheStockCardTurnedUpAfterTheDealLiftsOneCard)
{
    const int W = cards::Services.CardWidth - 1, H = cards::Services.CardHeight;
    struct Case { const char* what; qint16 noFlip; qint16 noAnimation; };
    const Case cases[] = {{"no flip", -1, 0}, {"no animation", 0, -1}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.what);
        prefs::Prefs.NoFlip = c.noFlip;
        prefs::Prefs.NoAnimation = c.noAnimation;
        game::Deal.PlayStatus = game::kSettingUp;
        game::Deal.PlayerHandWidth[1] = 14; // the person's hand spread at a usual step
        const QPoint stock = form->DeckBox->geometry().topLeft();
        std::vector<QRect> shown;
        LookingAtEachReading(
            [&] {
                if (form->picFloatCard->isVisible()
                    && (shown.empty() || shown.back() != form->picFloatCard->geometry()))
                    shown.push_back(form->picFloatCard->geometry());
            },
            [] { cards::ShowTopDeckCard(); });
        ASSERT_FALSE(shown.empty()) << "the lifted card was never on screen";
        for (const QRect& r : shown)
            EXPECT_EQ(r, QRect(stock, QSize(W, H)));
        EXPECT_FALSE(form->picFloatCard->isVisible());
    }
}

// A cut card leaves the pack as its back and turns over on its way to its side of the pack:
// the first picture of it on the move is the back.
TEST_F(TrickTest, ACutCardLeavesThePackFaceDown)
{
    auto& d = game::Deal;
    prefs::Prefs.NoAnimation = 0;
    prefs::Prefs.NoFlip = 0;
    for (const bool computer : {true, false}) {
        SCOPED_TRACE(computer ? "the computer's cut" : "the person's cut");
        d.StockPosition = 27;
        QRgb first = 0;
        bool moved = false;
        LookingAtEachReading(
            [&] {
                if (!moved && cards::Services.FloatMoving) {
                    moved = true;
                    first = cards::FloatPic().Image().pixel(20, 40) | 0xFF000000u;
                }
            },
            [&] { computer ? game::OpponentCutStock(13) : game::PlayerCutStock(40); });
        ASSERT_TRUE(moved) << "the cut card never moved";
        EXPECT_EQ(first, BackPixel(20, 40));
        EXPECT_NE(first, FacePixel(d.Stock[computer ? 13 : 40], 20, 40)) << "the face and the back look alike here";
        cards::HideFloatCard();
    }
}

TEST_F(TrickTest, GatheringWithoutTricksChangesNothing)
{
    auto& d = game::Deal;
    const double left = table::Services.DeckBox.Left;
    cards::RemoveTricks();
    EXPECT_EQ(d.StockPosition, 27);
    EXPECT_EQ(table::Services.DeckBox.Left, left);
}

TEST_F(TrickTest, GatheringTheHalfLeavesOneTrickAndTheStockAtHome)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    for (int k = 1; k <= 6; ++k)
        d.TrickWinners[k] = k % 2 ? game::kComputer : game::kPerson;
    d.OpponentTricks = 3;
    d.PlayerTricks = 3;
    d.Phase = 2;
    cards::SetDeckBoxPlace(t.Table.Left + 200, t.Table.Top + 100);
    const qint16 offset = table::Display.TrickOffsets[1];
    // The gathered pile slides to the stock as a back, never turning on the way.
    int moving = 0, narrower = 0;
    LookingAtEachReading(
        [&] {
            if (cards::Services.FloatMoving) {
                ++moving;
                narrower += table::FloatCardArea().Width < cards::Services.CardWidth - 1;
            }
        },
        [] { cards::RemoveTricks(); });
    EXPECT_GT(moving, 0);
    EXPECT_EQ(narrower, 0);
    EXPECT_EQ(d.OpponentTricks, 1);
    EXPECT_EQ(d.PlayerTricks, 0);
    EXPECT_EQ(table::Display.TrickOffsets[1], offset);
    EXPECT_EQ(d.StockPosition, 53);
    EXPECT_EQ(t.DeckBox.Top, t.Table.Top + 2);
    EXPECT_EQ(t.DeckBox.Left, 1);
    EXPECT_EQ(cards::Services.GatheringTricks, 0);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(PixelOf(t.DeckBox, 10, 30), BackPixel(10, 30)); // the play-out half shows a back
}

TEST_F(TrickTest, GatheringWithoutAnimationKeepsTheCounts)
{
    auto& d = game::Deal;
    prefs::Prefs.NoAnimation = -1;
    d.OpponentTricks = 2;
    d.PlayerTricks = 1;
    for (int k = 1; k <= 3; ++k)
        d.TrickWinners[k] = k == 2 ? game::kPerson : game::kComputer;
    // The piles on the screen, then gathered: the screen shows the bare cloth there at once.
    auto& area = table::Services.DiscardArea;
    cards::ShowTricks(4);
    table::Refresh(area);
    QApplication::processEvents();
    auto onScreen = [&] {
        const QPoint at = form->DiscardArea->mapTo(form.get(), QPoint(0, 0));
        return form->screen()->grabWindow(form->winId()).toImage().copy(QRect(at, form->DiscardArea->size()))
            .convertToFormat(QImage::Format_RGB32);
    };
    QImage bare(form->DiscardArea->size(), QImage::Format_RGB32);
    bare.fill(table::Pic(table::Services.Table).BackColor());
    ASSERT_NE(onScreen(), bare) << "the piles are on the screen";
    cards::RemoveTricks();
    QApplication::processEvents();
    EXPECT_EQ(onScreen(), bare);
    EXPECT_EQ(d.OpponentTricks, 2);
    EXPECT_EQ(d.PlayerTricks, 1);
    EXPECT_EQ(d.StockPosition, 53);
}

TEST_F(TrickTest, TheSkipFlagOnlyClearsItself)
{
    auto& d = game::Deal;
    cards::Services.SkipNextCardReturn = -1;
    cards::ReturnCardsToStock();
    EXPECT_EQ(cards::Services.SkipNextCardReturn, 0);
    EXPECT_EQ(d.StockPosition, 27);
}

// A single card left in the person's hand leaves for the stock from the slot it lies in once the
// hand is put in order, face up, however many cards the computer holds; a card of the box past
// the gap too.
TEST_F(TrickTest, ASingleCardLeftReturnsFromWhereItLies)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    struct Row {
        const char* where;
        int count, cardSlot;
        qint16 split, computerHolds;
    };
    const Row rows[] = {
        {"a hand without a box", 5, 3, game::kNoSplit, 0},
        {"a hand without a box", 5, 3, game::kNoSplit, 8},
        {"the box past the gap", 19, 18, 12, 0},
        {"the box past the gap", 19, 18, 12, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.where) + ", the computer holding " + std::to_string(r.computerHolds));
        for (int i = 1; i <= r.count; ++i)
            d.PlayerHand[i] = 999;
        d.PlayerHand[r.cardSlot] = 140;
        d.HandCount[1] = qint16(r.count);
        d.PlayerLiveCount = 1;
        d.SplitIndex[0] = r.split;
        d.HandCount[0] = r.computerHolds;
        d.OpponentLiveCount = 0;
        d.StockPosition = 27;
        const FirstLeaving first = HandLeavesForTheStock();
        // Putting the hand in order may have moved the card: it leaves from where it lies then.
        int slot = 1;
        while (slot < r.count && d.PlayerHand[slot] != 140)
            ++slot;
        ASSERT_EQ(d.PlayerHand[slot], 140);
        EXPECT_EQ(first.left, t.PlayerArea.Left + d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1]);
        EXPECT_EQ(first.shown, FacePixel(140, 20, 40)) << std::hex << first.shown;
        EXPECT_EQ(d.HandCount[1], 0);
        EXPECT_FALSE(t.PlayerArea.Visible);
        EXPECT_FALSE(table::FloatCardArea().Visible);
        EXPECT_EQ(cards::Services.FloatMoving, 0);
        EXPECT_EQ(d.StockPosition, 51);
    }
    d.SplitIndex[0] = game::kNoSplit;
}

// Cards left in the person's hand with played slots among them close up and leave for the stock
// from the hand's first place, the card on top showing one of the cards still held.
TEST_F(TrickTest, ThePersonsHandClosesUpAndItsTopCardLeavesFaceUp)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    const qint16 hand[] = {999, 140, 999, 260, 330, 999};
    for (int i = 1; i <= 6; ++i)
        d.PlayerHand[i] = hand[i - 1];
    d.HandCount[1] = 6;
    d.PlayerLiveCount = 3;
    d.OpponentLiveCount = 0;
    const FirstLeaving first = HandLeavesForTheStock();
    EXPECT_EQ(first.left, t.PlayerArea.Left + d.PlayerHandLeft);
    const QRgb shown = first.shown;
    EXPECT_TRUE(shown == FacePixel(140, 20, 40) || shown == FacePixel(260, 20, 40) || shown == FacePixel(330, 20, 40))
        << std::hex << shown;
    EXPECT_EQ(d.HandCount[1], 0);
    EXPECT_FALSE(t.PlayerArea.Visible);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(shell::App.FaultCount, 0);
}

// A staggered hand comes level before it closes up: while its cards close in, the card on top
// shows its face from the hand area's top, not lowered by its suit. The person's choice of a
// staggered hand stays for the next deal.
TEST_F(TrickTest, AStaggeredHandComesLevelBeforeItClosesUp)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    // Clubs only: the suit a staggered hand lowers most.
    const qint16 hand[] = {20, 50, 90};
    for (int i = 1; i <= 3; ++i)
        d.PlayerHand[i] = hand[i - 1];
    d.HandCount[1] = 3;
    d.PlayerLiveCount = 3;
    d.OpponentLiveCount = 0;
    table::SetVisible(t.PlayerArea, true);
    cards::Services.HandStaggered = -1;
    cards::SetPlayerStagger(100);
    cards::SetSlices();
    cards::AdjustPlayerDisplay();
    cards::ShowPlayer(true);
    const double spread = d.PlayerHandWidth[1];
    ASSERT_GT(spread, 2);
    int frames = 0, wrong = 0;
    LookingAtEachReading(
        [&] {
            const double s = d.PlayerHandWidth[1];
            if (d.HandCount[1] < 1 || !t.PlayerArea.Visible || s >= spread)
                return;
            // The hand is closing in; the card in its last slot lies on top.
            ++frames;
            const qint16 top = d.PlayerHand[d.HandCount[1]];
            const int x = int(std::nearbyint(d.PlayerHandLeft + (d.HandCount[1] - 1) * s)) + 30;
            if (PixelOf(t.PlayerArea, x, 10) != FacePixel(top, 30, 10) && ++wrong <= 3)
                ADD_FAILURE() << "at a spacing of " << s << " the top card does not show at the hand's top";
        },
        [] { cards::ReturnCardsToStock(); });
    EXPECT_GT(frames, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(t.PlayerArea.Visible);
    // Dealt again, the hand is staggered as before.
    d.HandCount[1] = 3;
    d.PlayerLiveCount = 3;
    table::SetVisible(t.PlayerArea, true);
    cards::SetPlayerStagger(100);
    cards::AdjustPlayerDisplay();
    cards::ShowPlayer(true);
    EXPECT_EQ(PixelOf(t.PlayerArea, int(d.PlayerHandLeft) + 5, 48 + 10), FacePixel(d.PlayerHand[1], 5, 10));
}

TEST_F(TrickTest, TheComputersHandClosesUpAndLeavesFromItsFirstPlace)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    const qint16 hand[] = {20, 70, 130, 260, 330, 410};
    for (int i = 1; i <= 6; ++i)
        d.OpponentHand[i] = hand[i - 1];
    d.HandCount[0] = 6;
    d.OpponentLiveCount = 6;
    d.PlayerLiveCount = 0;
    for (bool faceUp : {true, false}) {
        SCOPED_TRACE(faceUp);
        d.OpponentHandFaceUp = faceUp ? -1 : 0;
        d.HandCount[0] = 6;
        cards::AdjustOpponentDisplay(1);
        cards::ShowOpponent(1);
        // Where the float card stands when its move to the stock reads the clock first.
        double startLeft = -1;
        LookingAtEachReading(
            [&] {
                if (cards::Services.FloatMoving && startLeft < 0)
                    startLeft = table::FloatCardArea().Left;
            },
            [] { cards::ReturnCardsToStock(); });
        EXPECT_EQ(d.OpponentHandStep, 1); // closed up
        // Face up it leaves from the hand's first place; face down from its last live place,
        // which the closed-up hand puts 5 pixels further right.
        EXPECT_EQ(startLeft, t.OpponentArea.Left + d.OpponentHandLeft + (faceUp ? 0 : 5));
        EXPECT_FALSE(t.OpponentArea.Visible);
    }
}

} // namespace
