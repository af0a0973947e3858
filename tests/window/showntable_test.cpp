// The all-cards view's exchange on a laid stock: where the grid card was (stock, the computer's
// hand, a card the computer led) it is replaced by the hand card, markers stay with their
// slots, a card already held changes nothing, and points past the grid map to its last cells.
#include "tests/support/fixture.h"

#include "cards/showntable.h"
#include "cards/state.h"
#include "game/state.h"
#include "table/state.h"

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
    ExchangeCase{"TheLedCard", 11.5, 3.2, Code(4, 12, 2), Code(4, 12), Code(1, 4), Code(4, 13), Code(1, 2, 1), 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
