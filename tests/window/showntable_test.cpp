// The all-cards view's exchange on a laid stock: where the grid card was (stock, the computer's
// hand, a card the computer led) it is replaced by the hand card, markers stay with their
// slots, a card already held changes nothing, and points past the grid map to its last cells
// (before it, to its first).
// On the real window: a card dragged from the hand onto the grid is exchanged and the view stays
// open with the grid redrawn; a release on the table with nothing selected closes it.
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "cards/showntable.h"
#include "cards/state.h"
#include "commands/menutable.h"
#include "game/cards.h"
#include "game/rules.h"
#include "game/status.h"
#include "game/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <cmath>

namespace {

using testsupport::ProgramTest;

constexpr qint16 Code(int suit, int value, int marker = 0)
{
    return qint16((13 * (suit - 1) + value) * 10 + marker); // value 1 = ace
}

struct ExchangeCase {
    const char* name;
    double column, row;    // grid cell as fractions of the steps
    qint16 expectHand;     // the selected hand slot afterwards
    qint16 stock2, stock4; // stock positions 2 (the two of clubs) and 4 (the four) afterwards
    qint16 computer1;      // the computer's slot 1 afterwards
    qint16 played1;        // the first played card afterwards
    qint16 selectedAfter;
};

class ShownTableTest : public ProgramTest, public ::testing::WithParamInterface<ExchangeCase> {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        auto& t = table::Services;
        t.Table.Width = 460;
        t.Table.Height = 180;
        cards::Services.CardWidth = 72;
        cards::Services.CardHeight = 96;
        auto& d = game::Deal;
        d.PackSize = 52;
        for (int i = 1; i <= 52; ++i)
            d.Stock[i] = qint16(i * 10);
        // The person holds the two of clubs (taken face up: marker 2) and the three of clubs.
        d.HandCount[1] = 2;
        d.PlayerHand[1] = Code(1, 2, 2);
        d.PlayerHand[2] = Code(1, 3);
        // The computer holds the king of hearts and has led the queen of hearts.
        d.HandCount[0] = 1;
        d.OpponentHand[1] = Code(4, 13);
        d.PlayedCount = 1;
        d.PlayedCards[1] = Code(4, 12, 1);
        d.SelectedHandPosition = 1;
        cards::Services.CardsShownOnTable = -1;
    }
};

TEST_P(ShownTableTest, TheGridCardTakesTheHandCardsPlace)
{
    const ExchangeCase c = GetParam();
    const double stepX = (460.0 - 72 - 2) / 12, stepY = (180.0 - 96 - 2) / 3;
    cards::SelectedCardOnTable(c.column * stepX, c.row * stepY);
    const auto& d = game::Deal;
    bool handHas = false;
    for (int i = 1; i <= 2; ++i)
        handHas |= d.PlayerHand[i] == c.expectHand;
    EXPECT_TRUE(handHas) << "hand " << d.PlayerHand[1] << " " << d.PlayerHand[2];
    EXPECT_EQ(d.Stock[2], c.stock2);
    EXPECT_EQ(d.Stock[4], c.stock4);
    EXPECT_EQ(d.OpponentHand[1], c.computer1);
    EXPECT_EQ(d.PlayedCards[1], c.played1);
    EXPECT_EQ(d.SelectedHandPosition, c.selectedAfter);
}

INSTANTIATE_TEST_SUITE_P(Cells, ShownTableTest, ::testing::Values(
    // The four of clubs lies in the stock at position 4: the two of clubs goes there and the
    // four takes its place at position 2; the hand slot keeps its marker on the new card.
    ExchangeCase{"FromTheStock", 3.2, 0.1, Code(1, 4, 2), Code(1, 4), Code(1, 2), Code(4, 13), Code(4, 12, 1), 0},
    // A card the person already holds: nothing changes and the selection stays.
    ExchangeCase{"AlreadyHeld", 2.5, 0.5, Code(1, 2, 2), Code(1, 2), Code(1, 4), Code(4, 13), Code(4, 12, 1), 1},
    // Past the last column and below the last row: the king of hearts, from the computer's hand.
    ExchangeCase{"FromTheComputersHand", 40, 9, Code(4, 13, 2), Code(4, 13), Code(1, 4), Code(1, 2), Code(4, 12, 1), 0},
    // The queen of hearts the computer led: the led card becomes the hand card, marked as its.
    ExchangeCase{"TheLedCard", 11.5, 3.2, Code(4, 12, 2), Code(4, 12), Code(1, 4), Code(4, 13), Code(1, 2, 1), 0},
    // Half a pixel short of the king's column and of the hearts' row: still the queen of spades,
    // from stock position 38, which takes the two of clubs.
    ExchangeCase{"JustShortOfTheLastColumnAndRow", 11.985, 2.982, Code(3, 12, 2), Code(3, 12), Code(1, 4), Code(4, 13),
                 Code(4, 12, 1), 0},
    // A release dragged above and left of the grid (the table still gets it, at negative
    // coordinates): the ace of clubs, the first cell, from stock position 1; no made-up card.
    ExchangeCase{"AboveAndLeftOfTheGrid", -1.5, -2, Code(1, 1, 2), Code(1, 1), Code(1, 4), Code(4, 13), Code(4, 12, 1), 0},
    // Left of the grid on the hearts' row: the ace of hearts, from stock position 40, not a card
    // of the row above.
    ExchangeCase{"LeftOfTheGridOnTheHeartsRow", -0.5, 3.2, Code(4, 1, 2), Code(4, 1), Code(1, 4), Code(4, 13),
                 Code(4, 12, 1), 0}),
    [](const auto& info) { return std::string(info.param.name); });

class ShownTableMouseTest : public testsupport::QuickTableTest {
protected:
    void SetUp() override
    {
        QuickTableTest::SetUp();
        if (HasFatalFailure())
            return;
        ClickDeal();
        ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    }

    static double StepX() { return (table::Services.Table.Width - cards::Services.CardWidth - 2) / 12; }
    static double StepY() { return (table::Services.Table.Height - cards::Services.CardHeight - 2) / 3; }
    // The part of card n's grid cell that no later card covers, in the table's pixels.
    static QRect OpenStrip(int n)
    {
        const int suit = (n - 1) / 13 + 1, value = (n - 1) % 13 + 1;
        return QRect(int(std::ceil((value - 1) * StepX())) + 1, int(std::ceil((suit - 1) * StepY())) + 1,
                     int(StepX()) - 3, int(StepY()) - 3);
    }
    QImage TableImage() const { return form->Table->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The first card, from the middle of the grid on, that the person does not hold.
    static int CardNotHeld(int from)
    {
        for (int n = from; n <= 52; ++n)
            if (game::PlayerSeq(qint16(n * 10)) == 0)
                return n;
        return 0;
    }

    // Drags the card at `slot` so that the floating card's corner lands in grid card n's cell, and
    // releases it there; answers the card the drop was over, as the release reads it.
    int DragOnto(int slot, int n)
    {
        const auto& d = game::Deal;
        const auto& t = table::Services;
        const QPoint from(int(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1]) + 2, cards::Services.CardHeight - 8);
        const QPoint step(from.x() + 20, from.y() - 20);
        QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
        QTest::mouseMove(form->PlayerArea, step);
        QTest::mouseMove(form->PlayerArea, step + QPoint(0, -20));
        // Where the floating card now lies, and where its corner is to go.
        const auto& f = table::FloatCardArea();
        const QRect cell = OpenStrip(n);
        const QPoint corner(int(f.Left - t.Table.Left), int(f.Top - t.Table.Top));
        const QPoint to = step + QPoint(0, -20) + cell.center() - corner;
        QTest::mouseMove(form->PlayerArea, to);
        const int over = int(std::floor((f.Top - t.Table.Top) / StepY())) * 13 +
                         int(std::floor((f.Left - t.Table.Left) / StepX())) + 1;
        QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, to);
        return over;
    }
};

TEST_F(ShownTableMouseTest, ADragExchangeKeepsTheViewOpenAndRedrawsTheGrid)
{
    auto& d = game::Deal;
    ASSERT_NE(commands::Item("menudoctorhand"), nullptr);
    commands::Item("menudoctorhand")->trigger();
    ASSERT_NE(cards::Services.CardsShownOnTable, 0) << "the view opened";

    struct Exchange {
        int slot;
        int from; // search for a card not held from this grid card on
    };
    for (const Exchange& e : {Exchange{1, 20}, Exchange{3, 2}}) {
        SCOPED_TRACE(e.from);
        const int given = d.PlayerHand[e.slot] / 10;
        const int wanted = CardNotHeld(e.from);
        ASSERT_GT(wanted, 0);
        const QImage before = TableImage();
        const int over = DragOnto(e.slot, wanted);
        ASSERT_EQ(over, wanted) << "the floating card's corner was dropped in the wanted cell";
        EXPECT_NE(cards::Services.CardsShownOnTable, 0) << "the view stays open after an exchange";
        EXPECT_GT(game::PlayerSeq(qint16(wanted * 10)), 0) << "the grid card came into the hand";
        EXPECT_EQ(game::PlayerSeq(qint16(given * 10)), 0) << "the dragged card left the hand";
        EXPECT_EQ(d.SelectedHandPosition, 0);
        EXPECT_FALSE(table::Services.DiscardArea.Visible) << "the trick area stays hidden under the grid";
        EXPECT_FALSE(table::FloatCardArea().Visible);
        EXPECT_TRUE(testsupport::PackIsWhole());
        // The grid is drawn again: the card taken is now marked as held, the card given is not.
        const QImage after = TableImage();
        EXPECT_NE(before.copy(OpenStrip(wanted)), after.copy(OpenStrip(wanted)));
        EXPECT_NE(before.copy(OpenStrip(given)), after.copy(OpenStrip(given)));
    }

    // A release on the table with no card of the hand selected closes the view.
    const QPoint middle(table::Services.Table.Width / 2, table::Services.Table.Height / 2);
    QTest::mousePress(form->Table, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(form->Table, Qt::LeftButton, {}, middle);
    EXPECT_EQ(cards::Services.CardsShownOnTable, 0);
}

// With the view open, a left press beside the cards holds no card: its release on a card of the
// hand marks nothing, and the hand and the view look as they did.
TEST_F(ShownTableMouseTest, APressBesideTheHandReleasedOnACardMarksNothing)
{
    auto& d = game::Deal;
    ASSERT_NE(commands::Item("menudoctorhand"), nullptr);
    commands::Item("menudoctorhand")->trigger();
    ASSERT_NE(cards::Services.CardsShownOnTable, 0) << "the view opened";
    QApplication::processEvents();
    const QImage hand = form->PlayerArea->grab().toImage();
    const QImage view = TableImage();
    const game::DealState before = d;

    const QPoint beside(int(d.PlayerHandLeft) - 3, 20);
    const QPoint onCard(int(d.PlayerHandLeft + 2 * d.PlayerHandWidth[1]) + 2, cards::Services.CardHeight - 8);
    QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, beside);
    QTest::mouseMove(form->PlayerArea, onCard);
    QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, onCard);
    QApplication::processEvents();

    EXPECT_EQ(d.MeldSelectCount, 0) << "no card is marked";
    for (int i = 1; i <= before.HandCount[1]; ++i) {
        EXPECT_EQ(d.PlayerHand[i], before.PlayerHand[i]) << "slot " << i;
        EXPECT_EQ(d.PlayerHilites[i], 0) << "slot " << i;
    }
    EXPECT_TRUE(form->PlayerArea->grab().toImage() == hand) << "the hand looks as it did";
    EXPECT_TRUE(TableImage() == view) << "the view looks as it did";
    EXPECT_NE(cards::Services.CardsShownOnTable, 0);
}

// With the view open, a card of the hand clicked twice is raised and lowered again: nothing is
// left selected, so a click on the table closes the view with the hand as it was.
TEST_F(ShownTableMouseTest, ACardRaisedAndLoweredLeavesNothingSelectedAndTheTableClickCloses)
{
    auto& d = game::Deal;
    ASSERT_NE(commands::Item("menudoctorhand"), nullptr);
    commands::Item("menudoctorhand")->trigger();
    ASSERT_NE(cards::Services.CardsShownOnTable, 0) << "the view opened";
    QApplication::processEvents();
    const game::DealState before = d;

    const QPoint onCard(int(d.PlayerHandLeft + 2 * d.PlayerHandWidth[1]) + 2, cards::Services.CardHeight - 8);
    QTest::mouseClick(form->PlayerArea, Qt::LeftButton, {}, onCard);
    QApplication::processEvents();
    ASSERT_EQ(d.PlayerHilites[3], -1) << "the card is raised";
    QTest::mouseClick(form->PlayerArea, Qt::LeftButton, {}, onCard);
    QApplication::processEvents();
    EXPECT_EQ(d.PlayerHilites[3], 0) << "and lowered";

    const QPoint middle(table::Services.Table.Width / 2, table::Services.Table.Height / 2);
    QTest::mouseClick(form->Table, Qt::LeftButton, {}, middle);
    QApplication::processEvents();
    EXPECT_EQ(cards::Services.CardsShownOnTable, 0) << "the view closed";
    EXPECT_EQ(d.MeldSelectCount, 0) << "no card is marked";
    for (int i = 1; i <= before.HandCount[1]; ++i) {
        EXPECT_EQ(d.PlayerHand[i], before.PlayerHand[i]) << "slot " << i;
        EXPECT_EQ(d.PlayerHilites[i], 0) << "slot " << i;
    }
}

// A press on the table that came while the program was busy (passing events on in a wait, or
// with a move under way) is refused, and its release afterwards does not close the view.
TEST_F(ShownTableMouseTest, APressOnTheTableWhileTheProgramIsBusyDoesNotCloseTheView)
{
    auto& d = game::Deal;
    const QPoint middle(table::Services.Table.Width / 2, table::Services.Table.Height / 2);
    struct Row {
        const char* name;
        bool inDoEvents, mustWait;
    };
    for (const Row r : {Row{"passing events on", true, false}, Row{"a move under way", false, true}}) {
        SCOPED_TRACE(r.name);
        commands::Item("menudoctorhand")->trigger();
        ASSERT_NE(cards::Services.CardsShownOnTable, 0) << "the view opened";
        QApplication::processEvents();
        shell::App.InDoEvents = r.inDoEvents ? -1 : 0;
        d.MustWait = r.mustWait ? -1 : 0;
        QTest::mousePress(form->Table, Qt::LeftButton, {}, middle);
        shell::App.InDoEvents = 0;
        d.MustWait = 0;
        QTest::mouseRelease(form->Table, Qt::LeftButton, {}, middle);
        QApplication::processEvents();
        EXPECT_NE(cards::Services.CardsShownOnTable, 0) << "the view closed";
        // A press of its own closes it, as always.
        QTest::mouseClick(form->Table, Qt::LeftButton, {}, middle);
        QApplication::processEvents();
        ASSERT_EQ(cards::Services.CardsShownOnTable, 0);
    }
}

// With the view open, a card of the hand clicked once and then a card of the grid clicked change
// places: the grid card comes into the hand and the hand card goes where the grid card was.
TEST_F(ShownTableMouseTest, AHandCardClickedAndThenAGridCardClickedChangePlaces)
{
    auto& d = game::Deal;
    ASSERT_NE(commands::Item("menudoctorhand"), nullptr);
    commands::Item("menudoctorhand")->trigger();
    ASSERT_NE(cards::Services.CardsShownOnTable, 0) << "the view opened";
    QApplication::processEvents();
    const int given = d.PlayerHand[3] / 10;
    const int wanted = CardNotHeld(20);
    ASSERT_GT(wanted, 0);

    const QPoint onCard(int(d.PlayerHandLeft + 2 * d.PlayerHandWidth[1]) + 2, cards::Services.CardHeight - 8);
    QTest::mouseClick(form->PlayerArea, Qt::LeftButton, {}, onCard);
    QApplication::processEvents();
    ASSERT_EQ(d.PlayerHilites[3], -1) << "the card is raised";
    QTest::mouseClick(form->Table, Qt::LeftButton, {}, OpenStrip(wanted).center());
    QApplication::processEvents();
    EXPECT_GT(game::PlayerSeq(qint16(wanted * 10)), 0) << "the grid card came into the hand";
    EXPECT_EQ(game::PlayerSeq(qint16(given * 10)), 0) << "the clicked card left the hand";
    EXPECT_TRUE(testsupport::PackIsWhole());
}

} // namespace
