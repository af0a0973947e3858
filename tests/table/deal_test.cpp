// A seeded deal played by calls with the main window loaded and animation on, under a clock
// that steps a millisecond per reading; screenshots at the start, in the middle and at the end.
#include "tests/table/table_fixture.h"

#include "cards/copy.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/state.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "table/areas.h"
#include "table/state.h"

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
    EXPECT_GE(plays, 13);
}

} // namespace
