// The cards gathered on the table: each side's pile of the tricks it won, and the person's cards
// going back to the stock at the end of a deal, where the hand closes up to its first place and
// the card that leaves on top of it is the last one the hand holds, the one drawn over the others.
#include "tests/table/table_fixture.h"

#include "cards/floatcard.h"
#include "cards/hands.h"
#include "cards/tricks.h"
#include "cards/services.h"
#include "cards/state.h"
#include "game/state.h"
#include "platform/clock.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/services.h"
#include "table/state.h"

#include <cmath>
#include <vector>

namespace {

using tabletest::FacePixel;
using tabletest::PixelOf;
using tabletest::SheetPixel;
using tabletest::TableTest;

class ReturnTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        DealUnderWay();
        // Every pixel of every card differs from its neighbours, so a point tells which card it shows.
        auto& sheet = cards::Sheet.CardImages;
        sheet.Load(tabletest::TestPattern(sheet.Width(), sheet.Height(), 5));
    }
    // Lays the cards in the hand's slots from 1 (999: a slot whose card was played) and counts the
    // slots and the cards still held.
    static void Lay(qint16* hand, qint16& count, qint16& live, const std::vector<qint16>& cards)
    {
        count = live = 0;
        for (qint16 c : cards) {
            hand[++count] = c;
            live += c != 999;
        }
    }
    // The card that leaves for the stock, as it starts to move: where it stands and a pixel of it.
    struct Leaving {
        double left = -1, top = -1;
        QRgb shown = 0;
    };
    Leaving ReturnToStock()
    {
        Leaving seen;
        LookingAtEachReading(
            [&] {
                if (cards::Services.FloatMoving && seen.left < 0) {
                    seen.left = table::FloatCardArea().Left;
                    seen.top = table::FloatCardArea().Top;
                    seen.shown = cards::FloatPic().Image().pixel(20, 40) | 0xFF000000u;
                }
            },
            [] { cards::ReturnCardsToStock(); });
        return seen;
    }
};

// The tricks won lie as backs in two rows, the computer's higher and the person's lower, each
// trick two pixels right of the one before it: the first and third tricks taken by the computer,
// the second by the person.
TEST_F(ReturnTest, EachTrickLiesOnItsWinnersPile)
{
    auto& d = game::Deal;
    auto& area = table::Services.DiscardArea;
    d.TrickWinners[1] = game::kComputer;
    d.TrickWinners[2] = game::kPerson;
    d.TrickWinners[3] = game::kComputer;
    d.OpponentTricks = 2;
    d.PlayerTricks = 1;
    d.PlayedCount = 6;
    cards::ShowTricks(4);
    ASSERT_TRUE(area.Visible);
    const int dw = cards::Services.CardWidth - 1, H = cards::Services.CardHeight;
    const auto& offsets = table::Display.TrickOffsets;
    const int computerTop = int(std::nearbyint(area.Height / 2 - offsets[0]));
    const int personTop = int(std::nearbyint(area.Height / 2 - offsets[1]));
    ASSERT_LT(computerTop + 10, personTop) << "the rows' own parts are apart";
    auto back = [](int x, int y) { return SheetPixel(cards::BackSheetX() + x, cards::BackSheetY() + y); };
    // Rows of each pile that the other does not cover.
    const int computerRow = computerTop + 5, personRow = personTop + H - 6;
    const QRgb mat = PixelOf(area, int(area.Width) - 2, computerRow);
    const int third = 18 + 4, second = 18 + 2;
    EXPECT_EQ(PixelOf(area, third + dw - 1, computerRow), back(dw - 1, 5)) << "the third trick ends the computer's pile";
    EXPECT_EQ(PixelOf(area, third + dw - 2, computerRow), back(dw - 2, 5));
    EXPECT_EQ(PixelOf(area, third + dw, computerRow), mat);
    EXPECT_EQ(PixelOf(area, second + dw - 1, personRow), back(dw - 1, H - 6)) << "the second trick ends the person's";
    EXPECT_EQ(PixelOf(area, second + dw, personRow), mat);
    EXPECT_EQ(PixelOf(area, third + dw - 1, personRow), mat);
}

TEST_F(ReturnTest, TheCardOnTopOfTheClosedUpHandIsItsLastCard)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    struct Row {
        const char* name;
        std::vector<qint16> hand; // 999: a slot whose card was played
        qint16 top;
    };
    // The hand keeps its order (sorting is locked): the played slots close up behind the cards.
    const Row rows[] = {
        {"played slots among the cards", {999, 140, 999, 260, 330, 999}, 330},
        {"no played slot", {410, 20, 70}, 70},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        d.SortLocked = -1;
        Lay(d.PlayerHand, d.HandCount[1], d.PlayerLiveCount, r.hand);
        d.OpponentLiveCount = 0;
        d.StockPosition = 27;
        table::SetVisible(t.PlayerArea, true);
        cards::SetSlices();
        cards::AdjustPlayerDisplay();
        cards::ShowPlayer(true);
        const Leaving seen = ReturnToStock();
        EXPECT_EQ(seen.left, t.PlayerArea.Left + d.PlayerHandLeft) << "it leaves from the hand's first place";
        EXPECT_EQ(seen.shown, FacePixel(r.top, 20, 40)) << std::hex << seen.shown;
        EXPECT_EQ(d.HandCount[1], 0);
        EXPECT_FALSE(t.PlayerArea.Visible);
        EXPECT_FALSE(table::FloatCardArea().Visible);
    }
}

// The computer's hand goes back to the stock the same way: its played slots close up, the hand
// closes to its first place, and one card leaves from there for the stock, a back unless the hand
// lies face up, when it is the hand's last card. A single card left does not close up: it leaves
// from its own slot, past the box's gap when it is a card of the box. Afterwards the hand is gone
// and the stock shows its back.
TEST_F(ReturnTest, TheComputersHandClosesUpAndLeavesForTheStock)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    struct Row {
        const char* name;
        std::vector<qint16> hand; // 999: a slot whose card was played
        qint16 faceUp;
        qint16 top; // the card seen leaving; 999 a back
        int closedTo; // the pixels the closed-up hand still spans past its first place
        qint16 split = game::kNoSplit; // the box's first slot, its gap included
        int from = 1; // the slot the card leaves from
    };
    // Clubs in rising order: sorting a face-up hand keeps them where they are. The box's gap is
    // the four slots of a single spread.
    const Row rows[] = {
        {"face down, played slots among the cards", {20, 999, 30, 999, 40}, 0, 999, 2},
        {"face up, played slots among the cards", {20, 999, 30, 999, 40}, -1, 40, 2},
        {"face up, a single card left", {999, 999, 30}, -1, 30, 0},
        {"face up, a single card left in the box", {999, 999, 999, 999, 999, 30}, -1, 30, 0, 2, 5},
    };
    prefs::Prefs.DoubleSpread = 0;
    cards::SetSlices();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Lay(d.OpponentHand, d.HandCount[0], d.OpponentLiveCount, r.hand);
        d.OpponentRemovedCount = 0;
        d.SplitIndex[1] = r.split;
        d.OpponentHandFaceUp = r.faceUp;
        d.PlayerLiveCount = 0;
        d.StockPosition = 27;
        table::SetVisible(t.OpponentArea, true);
        cards::AdjustOpponentDisplay(1);
        cards::ShowOpponent(1);
        const double first = t.OpponentArea.Left + d.OpponentHandLeft + (r.from - 1) * d.OpponentHandStep;
        const Leaving seen = ReturnToStock();
        EXPECT_GE(seen.left, first) << "it leaves from the closed-up hand or its own slot";
        EXPECT_LE(seen.left, first + r.closedTo);
        EXPECT_EQ(seen.top, t.OpponentArea.Top);
        const QRgb want = r.top == 999 ? SheetPixel(cards::BackSheetX() + 20, cards::BackSheetY() + 40)
                                       : FacePixel(r.top, 20, 40);
        EXPECT_EQ(seen.shown, want) << std::hex << seen.shown;
        EXPECT_FALSE(t.OpponentArea.Visible);
        EXPECT_FALSE(table::FloatCardArea().Visible);
        EXPECT_EQ(PixelOf(t.DeckBox, 20, 40), SheetPixel(cards::BackSheetX() + 20, cards::BackSheetY() + 40));
    }
}

// A card the computer has led that the person has not yet answered is gathered first: it leaves
// its place on the trick face up, and that place shows the mat again; the computer's hand follows
// it to the stock, which then shows its back.
TEST_F(ReturnTest, TheComputersUnansweredCardLeavesTheTrickForTheStock)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    d.PlayerLiveCount = 0;
    d.PlayerTricks = d.OpponentTricks = 0;
    d.StockPosition = 27;
    Lay(d.OpponentHand, d.HandCount[0], d.OpponentLiveCount, {20, 999, 30});
    d.OpponentRemovedCount = 0;
    d.OpponentHandFaceUp = 0;
    table::SetVisible(t.OpponentArea, true);
    cards::AdjustOpponentDisplay(1);
    cards::ShowOpponent(1);
    d.PlayedCount = 1;
    d.PlayedCards[1] = 140;
    d.WhoseTurn = game::kPerson;
    cards::PutImageDiscard(1, 140);
    auto& area = t.DiscardArea;
    ASSERT_TRUE(area.Visible);
    const int x = int(area.Width) - cards::DrawnCardWidth();
    const QRgb mat = PixelOf(area, 2, 40);
    ASSERT_EQ(PixelOf(area, x + 20, 40), FacePixel(140, 20, 40)) << "the led card lies on the trick";
    const Leaving seen = ReturnToStock();
    EXPECT_EQ(seen.left, area.Left + area.Width - cards::DrawnCardWidth()) << "it leaves from the trick";
    EXPECT_EQ(seen.top, area.Top);
    EXPECT_EQ(seen.shown, FacePixel(140, 20, 40)) << std::hex << seen.shown;
    EXPECT_EQ(PixelOf(area, x + 20, 40), mat) << "the trick's place shows the mat";
    EXPECT_FALSE(t.OpponentArea.Visible);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(PixelOf(t.DeckBox, 20, 40), SheetPixel(cards::BackSheetX() + 20, cards::BackSheetY() + 40));
}

} // namespace
