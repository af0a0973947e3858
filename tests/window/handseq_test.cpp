// Which card of the person's hand lies under a point: the slot under it, an empty slot taken by
// the card to its left while that card still shows, the last card over the row's right end, and
// in a staggered hand a point above a lower card taken by a card to its left that reaches up there.
// Also which side of the box boundary two positions lie on, and where the pressed card stands.
#include "tests/support/fixture.h"

#include "cards/state.h"
#include "game/state.h"
#include "window/handseq.h"
#include "window/state.h"

#include <vector>

namespace {

using testsupport::ProgramTest;

// Hearts, hearts, spades, diamonds, clubs, clubs: each card lower than the one before it when the
// hand is staggered (hearts at the top, spades 16 pixels down, diamonds 32, clubs 48). Slot k
// starts at x = 100 + 18 (k - 1); a card is 71 pixels wide, so the hand ends at 100 + 5 x 18 + 71.
class HandHitTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Lay();
    }
    void Lay()
    {
        auto& d = game::Deal;
        const qint16 hand[] = {410, 440, 280, 150, 20, 50};
        for (int i = 0; i < 6; ++i)
            d.PlayerHand[i + 1] = hand[i];
        d.HandCount[1] = 6;
        d.PlayerHandLeft = 100;
        d.PlayerHandWidth[1] = 18;
        d.PlayerHandWidth[0] = 5 * 18 + 71;
        d.CardSlicesShown = 4;
        auto& cs = cards::Services;
        cs.CardWidth = 72;
        const qint16 offsets[] = {48, 32, 16, 0}; // clubs, diamonds, spades, hearts
        for (int s = 0; s < 4; ++s)
            cs.StaggerOffsets[s] = offsets[s];
    }
};

TEST_F(HandHitTest, APointFindsTheCardThatShowsThere)
{
    struct Case {
        const char* what;
        bool staggered;
        int mode;
        double x, y;
        std::vector<qint16> empty; // the slots whose cards were played
        qint16 slot;
    };
    const std::vector<Case> cases = {
        {"the first card", false, 1, 105, 2, {}, 1},
        {"a card's left strip", false, 1, 140, 10, {}, 3},
        {"the last card's right part", false, 1, 250, 10, {}, 6},
        {"the hand's right end itself", false, 1, 261, 10, {}, 6},
        {"past the hand's right end", false, 1, 262, 10, {}, 0},
        {"left of the hand", false, 1, 99, 10, {}, 0},
        {"an empty slot under the card to its left", false, 1, 140, 10, {3}, 2},
        {"staggered: on the card's own face", true, 1, 180, 60, {}, 5},
        {"staggered: above a spade, in the heart to its left", true, 1, 140, 10, {}, 2},
        {"staggered: above a diamond, in the spade to its left", true, 1, 160, 20, {}, 3},
        {"staggered: above a club, in the spade three slots left", true, 1, 195, 20, {}, 3},
        {"staggered: above a club, on the spade's last column", true, 1, 206, 20, {}, 3},
        {"staggered: above a club, just past the spade's right edge", true, 1, 207, 20, {}, 0},
        {"staggered: on the last club's top row", true, 1, 250, 48, {}, 6},
        {"the hand's left end itself", false, 1, 100, 10, {}, 1},
        {"staggered: above a club, beyond the heart's right edge", true, 1, 195, 5, {}, 0},
        {"staggered: above the last club, beyond every card's reach", true, 1, 250, 20, {}, 0},
        {"staggered: below the last club's top", true, 1, 250, 60, {}, 6},
        {"staggered: the floating card's corner ignores the stagger", true, 4, 195, 5, {}, 6},
        {"empty slots as far as the card to their left still shows", false, 1, 195, 10, {4, 5, 6}, 3},
        {"empty slots past where the card to their left shows", false, 1, 195, 10, {3, 4, 5, 6}, 0},
        {"an empty first slot: no card to its left", false, 1, 105, 10, {1}, 0},
        {"the last card played: its place shows the card to its left", false, 1, 215, 10, {6}, 5},
        {"the last card played: past the right edge of the card to its left", false, 1, 250, 10, {6}, 0},
        {"staggered: above a club, past an empty slot, in the spade to its left", true, 1, 195, 20, {4}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lay();
        cards::Services.HandStaggered = c.staggered ? -1 : 0;
        for (qint16 e : c.empty)
            game::Deal.PlayerHand[e] = game::kEmptySlot;
        game::Deal.SelectedHandPosition = 9;
        window::GetPlayerSelect(c.mode, 1, c.x, c.y);
        EXPECT_EQ(game::Deal.SelectedHandPosition, c.slot);
        EXPECT_EQ(window::Main.HitTestX, qint16(c.x));
        EXPECT_EQ(window::Main.HitTestY, qint16(c.y));
    }
    // A hand with every card played finds nothing.
    Lay();
    game::Deal.HandCount[1] = 0;
    game::Deal.SelectedHandPosition = 9;
    window::GetPlayerSelect(1, 1, 105, 10);
    EXPECT_EQ(game::Deal.SelectedHandPosition, 0);
}

TEST_F(HandHitTest, TheBoxBoundaryLiesThreeSlotsPastTheSplit)
{
    auto& d = game::Deal;
    d.SplitIndex[0] = game::kNoSplit;
    EXPECT_FALSE(window::CrossingBox(3, 18));
    d.SplitIndex[0] = 12;
    struct Pair {
        qint16 a, b;
        bool crossing;
    };
    for (const Pair p : {Pair{14, 15, true}, Pair{15, 14, true}, Pair{3, 14, false}, Pair{15, 18, false},
                         Pair{1, 19, true}})
        EXPECT_EQ(window::CrossingBox(p.a, p.b), p.crossing) << p.a << " and " << p.b;
}

TEST_F(HandHitTest, ThePressedCardIsFollowedToWhereItNowStands)
{
    auto& d = game::Deal;
    d.PressedHandPosition = 0;
    EXPECT_EQ(window::CardMousedSeq(), 0);
    d.PressedHandPosition = 3;
    window::Main.PressedCard = 281; // the card's marker may differ
    EXPECT_EQ(window::CardMousedSeq(), 3);
    window::Main.PressedCard = 150; // moved on to slot 4
    EXPECT_EQ(window::CardMousedSeq(), 4);
}

// Whatever card was pressed and whatever card now stands in its slot, that other card is never
// taken for it: the pressed card is found where it went, or nowhere once it has left the hand.
TEST_F(HandHitTest, ACardStandingWhereThePressedCardStoodIsNeverTakenForIt)
{
    auto& d = game::Deal;
    int wrong = 0;
    for (int pressed = 1; pressed <= 52; ++pressed)
        for (int marker = 0; marker <= 2; ++marker)
            for (int other = 1; other <= 52; ++other) {
                if (other == pressed)
                    continue;
                // Two cards that are neither: slots 1 and 2; the other card in the pressed slot 3.
                qint16 fill[2] = {};
                for (int id = 1, n = 0; n < 2; ++id)
                    if (id != pressed && id != other)
                        fill[n++] = qint16(id * 10);
                d.HandCount[1] = 3;
                d.PlayerHand[1] = fill[0];
                d.PlayerHand[2] = fill[1];
                d.PlayerHand[3] = qint16(other * 10);
                d.PressedHandPosition = 3;
                window::Main.PressedCard = qint16(pressed * 10 + marker);
                const qint16 gone = window::CardMousedSeq();
                // The pressed card moved to the front instead.
                d.PlayerHand[1] = qint16(pressed * 10);
                const qint16 moved = window::CardMousedSeq();
                if (gone != 0 || moved != 1) {
                    ADD_FAILURE() << "pressed " << pressed * 10 + marker << ", " << other * 10 << " in its slot: "
                                  << gone << " once gone, " << moved << " once at the front";
                    if (++wrong > 5)
                        return;
                }
            }
}

} // namespace
