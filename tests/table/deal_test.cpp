// A seeded deal played by calls with the main window loaded and animation on, under a clock
// that steps a millisecond per reading; screenshots at the start, in the middle and at the end.
#include "tests/table/table_fixture.h"
#include "tests/support/table.h"

#include "cards/copy.h"
#include "cards/floatcard.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/state.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "strategy/hints.h"
#include "table/areas.h"
#include "strategy/state.h"
#include "table/state.h"
#include "window/state.h"
#include "shell/state.h"

#include <QCursor>
#include <QPushButton>
#include <QTimer>

namespace {

using tabletest::PixelOf;
using tabletest::SheetPixel;
using tabletest::TableTest;

qint16 FirstLegalSlot()
{
    for (qint16 s = 1; s <= game::Deal.HandCount[1]; ++s)
        if (game::PlayRefusal(game::kPerson, s) == 0)
            return s;
    return 0;
}

TEST_F(TableTest, ASeededDealPlayedByCallsShowsOnTheTable)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    auto& p = prefs::Prefs;
    p.NoAnimation = 0;
    p.QuickDeal = 0;
    SizeWindow(800, 600);
    d.DealSeed = 4242;

    // Watches the end of the deal from inside the flow's own pauses.
    bool endSeen = false;
    int pilesAtEnd = 0;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The deal is over, its last trick on its pile; the next deal has not gathered them yet.
        if (!endSeen && d.PlayedCount == 52 && d.OpponentTricks + d.PlayerTricks == 13
            && !table::FloatCardArea().Visible) {
            endSeen = true;
            pilesAtEnd = d.OpponentTricks + d.PlayerTricks;
            tabletest::SaveScreen("deal-end");
        }
    });
    watch.start();

    testsupport::AnswerFirstButton([&] { game::InitiateRedeal(false); });
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(d.PlayerLiveCount, 13);
    tabletest::SaveScreen("deal-start");
    // The person's hand shows its cards at their slots, the computer's hand lies face down,
    // the stock shows the trump card face up.
    EXPECT_TRUE(t.PlayerArea.Visible);
    EXPECT_TRUE(t.OpponentArea.Visible);
    EXPECT_TRUE(t.DeckBox.Visible);
    const int s = int(d.PlayerHandWidth[1]);
    for (int slot = 1; slot <= 12; ++slot) {
        cards::SetImageCoords(d.PlayerHand[slot]);
        const int x = int(d.PlayerHandLeft + (slot - 1) * s);
        EXPECT_EQ(PixelOf(t.PlayerArea, x + 8, 60), SheetPixel(cards::Sheet.SheetX + 8, cards::Sheet.SheetY + 60))
            << "slot " << slot;
    }
    EXPECT_EQ(PixelOf(t.OpponentArea, d.OpponentHandLeft + 8, 60),
              SheetPixel(cards::BackSheetX() + 8, cards::BackSheetY() + 60));
    cards::SetImageCoords(d.Stock[d.StockPosition]);
    EXPECT_EQ(PixelOf(t.DeckBox, 8, 60), SheetPixel(cards::Sheet.SheetX + 8, cards::Sheet.SheetY + 60));

    int plays = 0;
    bool midSaved = false;
    while (d.RoundNumber == 1 && d.PlayStatus == game::kPersonPlays && d.PlayerLiveCount > 0 && plays < 40) {
        const qint16 slot = FirstLegalSlot();
        ASSERT_NE(slot, 0);
        d.SelectedHandPosition = slot;
        testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
        ++plays;
        EXPECT_EQ(cards::Services.FloatMoving, 0);
        if (!midSaved && d.Phase == 1 && d.OpponentTricks + d.PlayerTricks >= 6) {
            midSaved = true;
            tabletest::SaveScreen("deal-mid");
            // Each won trick of the half lies on its winner's pile as a back, 2 px apart.
            const int n = d.OpponentTricks + d.PlayerTricks;
            const int side = d.TrickWinners[n] == game::kComputer ? 0 : 1;
            const int y = int(std::nearbyint(t.DiscardArea.Height / 2 - table::Display.TrickOffsets[side]));
            EXPECT_EQ(PixelOf(t.DiscardArea, 18 + 2 * (n - 1) + 30, y + 40),
                      SheetPixel(cards::BackSheetX() + 30, cards::BackSheetY() + 40));
            EXPECT_EQ(d.StockPosition % 2, 1);
        }
    }
    EXPECT_TRUE(midSaved);
    EXPECT_TRUE(endSeen);
    EXPECT_EQ(pilesAtEnd, 13); // the play-out half's tricks lay on the piles
    EXPECT_FALSE(table::FloatCardArea().Visible);
}


// While the cards are dealt one at a time, each card the person is dealt lies in the hand, face
// down, as soon as it has landed: with three dealt, the first slot shows a back and the table
// past the third card is still bare.
TEST_F(TableTest, EachCardDealtToThePersonLiesInTheHandAsItLands)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    auto& p = prefs::Prefs;
    p.NoAnimation = 0;
    p.QuickDeal = 0;
    p.BoxDeal = 0;
    SizeWindow(800, 600);
    d.DealSeed = 4242;

    struct Seen {
        bool done = false;
        QRgb first = 0, fourth = 0, tableAt = 0;
    } seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (seen.done || !d.DealInProgress || d.HandCount[1] != 3)
            return;
        seen.done = true;
        const int step = d.PlayerHandStep;
        seen.first = PixelOf(t.PlayerArea, d.PlayerHandLeft + 8, 40);
        seen.fourth = PixelOf(t.PlayerArea, d.PlayerHandLeft + 2 * step + cards::DrawnCardWidth() + 4, 40);
        seen.tableAt = PixelOf(t.PlayerArea, int(t.PlayerArea.Width) - 4, 40);
    });
    watch.start();
    testsupport::AnswerFirstButton([&] { game::InitiateRedeal(false); });
    watch.stop();

    ASSERT_TRUE(seen.done) << "the deal never stood at three cards in the hand";
    EXPECT_EQ(seen.first, SheetPixel(cards::BackSheetX() + 8, cards::BackSheetY() + 40)) << "the first card, face down";
    EXPECT_EQ(seen.fourth, seen.tableAt) << "nothing yet past the third card";
}

// Once the second half begins the stock counter says so at once.
TEST_F(TableTest, TheStockCounterNamesTheSecondHalfAsItBegins)
{
    auto& d = game::Deal;
    prefs::Prefs.NoAnimation = -1;
    prefs::Prefs.QuickDeal = -1;
    SizeWindow(800, 600);
    d.DealSeed = 4242;
    testsupport::AnswerFirstButton([] { game::InitiateRedeal(false); });
    testsupport::ExpectTheStockCounterToNameTheSecondHalf();
}

// The dealt hand is turned over on the spot: it rides in the floating card, first as a row of the
// chosen backs a hand step apart, while the person's area is hidden; then it shows face up, already
// there when the floating card is put away, with no blank moment before the areas are next synced.
class RevealTest : public TableTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RevealTest, TheDealtHandTurnsOverFromItsBacks)
{
    const bool box = GetParam();
    auto& d = game::Deal;
    auto& t = table::Services;
    auto& p = prefs::Prefs;
    p.NoAnimation = 0;
    p.NoFlip = 0;
    p.QuickDeal = 0;
    p.BoxDeal = box ? -1 : 0;
    SizeWindow(800, 600);
    d.DealSeed = 4242;

    struct Seen {
        bool done = false;
        bool areaShown = true;
        QRgb backs[3] = {};
        QRgb want = 0;
        bool put = false; // the floating card put away after carrying the hand
        QRgb firstShown = 0;
    } seen;
    // Areas moved only by their models would show at the next sync: kept off, they show only if
    // they were placed.
    form->AreaSync.stop();
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto& f = table::FloatCardArea();
        const double strip = box ? 10 * d.PlayerHandStep + cards::DrawnCardWidth() : d.PlayerHandWidth[0];
        if (seen.done && !seen.put && !f.Visible) {
            seen.put = true;
            const QImage shot = form->centralWidget()->grab().toImage();
            const int x = int(t.PlayerArea.Left) + d.PlayerHandLeft + 8;
            seen.firstShown = shot.pixel(x, int(t.PlayerArea.Top) + 60) | 0xFF000000u;
        }
        if (seen.done || !f.Visible || d.PlayerLiveCount == 0 || f.Width != strip)
            return;
        seen.done = true;
        seen.areaShown = t.PlayerArea.Visible != 0;
        const int step = d.PlayerHandStep;
        const int last = box ? 10 : 12;
        const int xs[3] = {8, 5 * step + 8, last * step + 8};
        for (int i = 0; i < 3; ++i)
            seen.backs[i] = cards::FloatPic().Image().pixel(xs[i], 40) | 0xFF000000u;
        seen.want = SheetPixel(cards::BackSheetX() + 8, cards::BackSheetY() + 40);
    });
    watch.start();
    testsupport::AnswerFirstButton([&] { game::InitiateRedeal(false); });
    watch.stop();

    ASSERT_TRUE(seen.done) << "the hand never rode in the floating card";
    EXPECT_EQ(seen.areaShown, box) << "only the whole hand's area is hidden";
    for (QRgb back : seen.backs)
        EXPECT_EQ(back, seen.want);
    // Afterwards the hand lies face up in its area.
    EXPECT_TRUE(t.PlayerArea.Visible);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    cards::SetImageCoords(d.PlayerHand[1]);
    const QRgb firstFace = SheetPixel(cards::Sheet.SheetX + 8, cards::Sheet.SheetY + 60);
    EXPECT_EQ(PixelOf(t.PlayerArea, d.PlayerHandLeft + 8, 60), firstFace);
    ASSERT_TRUE(seen.put) << "the floating card was never put away";
    EXPECT_EQ(seen.firstShown, firstFace) << "the first card shows in the window as the floating card goes";
}

INSTANTIATE_TEST_SUITE_P(Deals, RevealTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Box" : "Plain"); });


// A seeded deal, dealt at once, played on with animation.
void DealWithAnimation()
{
    prefs::Prefs.NoAnimation = 0;
    prefs::Prefs.QuickDeal = -1;
    game::Deal.DealSeed = 4242;
    testsupport::AnswerFirstButton([] { game::InitiateRedeal(false); });
}

// A clicked card starts its flight from its own place in the hand, a whole pixel.
TEST_F(TableTest, AClickedCardStartsFromItsPlaceInTheHand)
{
    auto& d = game::Deal;
    DealWithAnimation();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(d.PlayedCount % 2, 0) << "the person leads this deal";

    // A spacing with a half pixel: the second card's place is rounded to the even pixel.
    d.PlayerHandWidth[1] = 18.5;
    const qint16 slot = 2;
    double startLeft = -1;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (startLeft < 0 && table::FloatCardArea().Visible)
            startLeft = table::FloatCardArea().Left;
    });
    watch.start();
    d.SelectedHandPosition = slot;
    testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
    watch.stop();
    ASSERT_GE(startLeft, 0);
    EXPECT_EQ(startLeft, table::Services.PlayerArea.Left + d.PlayerHandLeft + 18);
}


// A stock card dragged over the hand and dropped into the open gap lands in its slot: the drag
// slot follows the new card, the gap closes on it, and the hand shows it.
TEST_F(TableTest, AStockCardDroppedIntoTheGapLandsInItsSlot)
{
    auto& d = game::Deal;
    auto& cs = cards::Services;
    auto& t = table::Services;
    DealWithAnimation();
    // The person is to take the face-up stock card (as after winning a trick in the first half).
    ASSERT_EQ(d.Phase, 1);
    d.PlayStatus = game::kPersonTakes;
    const qint16 card = d.Stock[d.StockPosition];

    // The person drags the card off the stock and over the middle of the hand, a gap opening there.
    window::Main.DraggingCard = -1;
    cards::FloatCardToDeck(true, true);
    const double x = t.PlayerArea.Left + d.PlayerHandLeft + 4 * d.PlayerHandWidth[1];
    cards::SuperSlideInit(x - t.PlayerArea.Left, 5, 5, true);
    ASSERT_TRUE(cs.SuperSlideActive);
    table::FloatCardArea().Top = t.PlayerArea.Top - cs.CardHeight - 10; // still above the hand
    table::FloatCardArea().Left = x;

    testsupport::AnswerFirstButton([] { game::DeckToPlayer(); });
    window::Main.DraggingCard = 0;

    qint16 landed = 0;
    for (qint16 s = 1; s <= d.HandCount[1]; ++s)
        if (d.PlayerHand[s] / 10 == card / 10)
            landed = s;
    ASSERT_GT(landed, 0);
    EXPECT_EQ(cs.DragSlot, landed);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultLocation.toStdString();
    tabletest::SaveScreen("deal-card-dropped-into-gap");
}

// The press of the start button: the person's press enables the deal's menus and lifts the
// pointer just above the pressed button; during automatic play the pointer stays; when automatic
// play presses the button itself, neither the menus nor the pointer are touched.
TEST_F(TableTest, ThePressOfTheStartButtonSetsUpTheTableUnlessAutomaticPlayPressedIt)
{
    if (!table::MainSurface() || (QCursor::setPos(5, 5), QCursor::pos() != QPoint(5, 5)))
        GTEST_SKIP() << "this platform does not move the pointer";
    struct Row { const char* what; qint16 follow; qint16 automatic; bool moved; int menus; };
    const Row rows[] = {
        {"the person presses it", 0, 0, true, 1},
        {"pressed during automatic play", 0, -1, false, 1},
        {"automatic play presses it itself", -1, -1, false, 0},
    };
    auto& p = prefs::Prefs;
    p.NoAnimation = p.QuickDeal = p.QuickDisplay = -1;
    p.AutoMouse = p.AutoDialog = 0; // the deal that follows moves the pointer nowhere
    auto& t = table::Services;
    t.ButtonsLeft = 40;
    t.ButtonSize = 22;
    const QPoint parked(300, 20);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto& a = strategy::Auto;
        a.AutoPlayPointerFollow = r.follow;
        a.AutoPlayActive = r.automatic;
        int menus = 0;
        // The press's own call comes before it asks for the deal; the deal enables them again.
        game::Neighbours.StartMenusEnabled = [&](bool enabled) { menus += enabled && !game::Deal.NewDealRequested; };
        game::Deal.DealSeed = 4242;
        QCursor::setPos(table::MainSurface()->mapToGlobal(parked));
        testsupport::AnswerFirstButton([] { game::ClickButtonToStart(); });
        const QPoint where = table::MainSurface()->mapFromGlobal(QCursor::pos());
        const QPoint above(int(t.StatusBar.Left) + 40 + (6 * 22 + 10) / 2, int(t.StatusBar.Top) - 22);
        EXPECT_EQ(where, r.moved ? above : parked);
        EXPECT_EQ(menus, r.menus);
        EXPECT_EQ(game::Deal.MustWait, 0);
        EXPECT_EQ(game::Deal.PlayerLiveCount, 13) << "the deal was dealt";
    }
    game::Neighbours = {};
}


// A hand card dragged out of the hand, a gap open behind it, and dropped on the table: the hand
// closes the gap from where the card hangs, not from the hand's corner.
TEST_F(TableTest, ADraggedCardPlayedFromAGapClosesItFromWhereItHangs)
{
    auto& d = game::Deal;
    auto& cs = cards::Services;
    auto& t = table::Services;
    DealWithAnimation();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(d.PlayedCount % 2, 0);

    // The person drags the fifth card up over the table; the hand keeps a gap for it.
    const qint16 slot = 5;
    window::Main.DraggingCard = -1;
    cards::FloatCardToPlayer(d.PlayerHand[slot], strategy::GetPlayerX(d.PlayerHand[slot]), true);
    window::Main.DraggingCard = 0;
    ASSERT_TRUE(cs.SuperSlideActive);
    auto& f = table::FloatCardArea();
    f.Left = t.PlayerArea.Left + d.PlayerHandLeft + 3 * d.PlayerHandWidth[1] + 7;
    f.Top = t.PlayerArea.Top - cs.CardHeight - 20;

    double preparedAt = -1;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (preparedAt < 0 && cs.SlideNewX != 0)
            preparedAt = cs.SlideNewX;
    });
    cs.SlideNewX = 0;
    const double hangs = f.Left - t.PlayerArea.Left;
    watch.start();
    d.SelectedHandPosition = slot;
    d.PressedHandPosition = 0;
    testsupport::AnswerFirstButton([] { game::PlayerDiscard(); });
    watch.stop();
    EXPECT_EQ(preparedAt, std::nearbyint(hangs));
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultLocation.toStdString();
}

} // namespace
