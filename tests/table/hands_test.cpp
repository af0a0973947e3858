// Hand layout and drawing: slots, overlap, stagger, marks, reordering and the box.
#include "tests/table/table_fixture.h"

#include "cards/copy.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/showntable.h"
#include "cards/state.h"
#include "game/state.h"
#include "prefs/state.h"
#include "platform/picture.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"

#include <QEvent>
#include <QObject>
#include <algorithm>
#include <cmath>
#include <array>
#include <vector>

namespace {

using tabletest::FacePixel;
using tabletest::PixelOf;
using tabletest::SheetPixel;
using tabletest::TableTest;

struct Fit {
    int card, areaWidth, count, spacing, slices, left;
};

void PrintTo(const Fit& f, std::ostream* os)
{
    *os << f.count << " slots of " << f.card << " in " << f.areaWidth;
}

class HandFit : public TableTest, public ::testing::WithParamInterface<Fit> {};

TEST_P(HandFit, SlotsFitTheArea)
{
    const Fit f = GetParam();
    UseCards(f.card);
    auto& d = game::Deal;
    table::Move(table::Services.PlayerArea, 1, table::Services.PlayerArea.Top, f.areaWidth, cards::Services.CardHeight);
    cards::SetSlices();
    for (int i = 1; i <= f.count; ++i)
        d.PlayerHand[i] = qint16(10 * i);
    d.HandCount[1] = d.PlayerLiveCount = qint16(f.count);
    cards::AdjustPlayerDisplay();
    EXPECT_EQ(d.PlayerHandWidth[1], f.spacing);
    EXPECT_EQ(d.CardSlicesShown, f.slices);
    EXPECT_EQ(d.PlayerHandWidth[0], (f.count - 1) * f.spacing + f.card - 1);
    EXPECT_EQ(d.PlayerHandLeft, f.left);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandFit,
                         ::testing::Values(Fit{72, 600, 13, 18, 4, 156},  // fits: the default spread
                                           Fit{72, 600, 30, 17, 5, 18},   // 612 > 600: 20, 19, 18, 17
                                           Fit{72, 400, 20, 16, 5, 12},   // 12.5 rounds to 12
                                           Fit{90, 600, 26, 19, 5, 18},   // 23 raised to 24 first
                                           // A restored game's hand of many places: 12, even, is kept.
                                           Fit{58, 636, 49, 12, 4, 2}));

TEST_F(TableTest, AnAreaNarrowerThanItsSlotsStillGetsASpacing)
{
    auto& d = game::Deal;
    table::Move(table::Services.PlayerArea, 1, 400, 10, 96);
    d.HandCount[1] = 30;
    qint16 spacing = 0, slices = 0;
    cards::SetHorizontalOffset(game::kPerson, 30, spacing, slices);
    EXPECT_EQ(spacing, 1);
    EXPECT_GE(slices, 1);
}

TEST_F(TableTest, StaggerOffsetsBySuit)
{
    cards::SetPlayerStagger(100);
    const auto& s = cards::Services.StaggerOffsets;
    EXPECT_EQ(s[3], 0);   // hearts highest
    EXPECT_EQ(s[2], 16);
    EXPECT_EQ(s[1], 32);
    EXPECT_EQ(s[0], 48);  // clubs lowest
    cards::SetPlayerStagger(50);
    EXPECT_EQ(s[2], 8);
    EXPECT_EQ(s[0], 24);
    cards::SetPlayerStagger(0);
    EXPECT_EQ(s[0], 0);
}

class HandDrawing : public TableTest {
protected:
    void Deal(std::initializer_list<qint16> person, std::initializer_list<qint16> computer)
    {
        auto& d = game::Deal;
        d.DealPending = 0;
        int i = 0;
        for (qint16 c : person)
            d.PlayerHand[++i] = c;
        d.HandCount[1] = d.PlayerLiveCount = qint16(i);
        i = 0;
        for (qint16 c : computer)
            d.OpponentHand[++i] = c;
        d.HandCount[0] = d.OpponentLiveCount = qint16(i);
        cards::SetSlices();
        cards::AdjustPlayerDisplay();
        cards::AdjustOpponentDisplay(1);
    }
    // The card's own pixel at a point inside its visible strip, read from the sheet.
    QRgb Face(qint16 card, int x, int y)
    {
        cards::SetImageCoords(card);
        return SheetPixel(cards::Sheet.SheetX + x, cards::Sheet.SheetY + y);
    }
    int SlotX(int slot) const { return int(game::Deal.PlayerHandLeft + (slot - 1) * game::Deal.PlayerHandWidth[1]); }
    // Checks every pixel of a hand's row of cards (square corners): the cloth, and over it each
    // card drawn whole at its place, a later card over an earlier one. A card is (left, sheet x,
    // sheet y) of its face or back.
    void ExpectCardsOverCloth(table::Area& area, const std::vector<std::array<int, 3>>& cards)
    {
        const int W = cards::Services.CardWidth - 1;
        const int H = cards::Services.CardHeight;
        const QRgb cloth = table::Pic(area).BackColor() | 0xFF000000u;
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < int(area.Width); ++x) {
                QRgb want = cloth;
                for (const auto& [left, sx, sy] : cards)
                    if (x >= left && x < left + W)
                        want = SheetPixel(sx + x - left, sy + y);
                if (PixelOf(area, x, y) != want && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << PixelOf(area, x, y) << " not " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
    std::array<int, 3> FaceAt(qint16 card, int left)
    {
        cards::SetImageCoords(card);
        return {left, cards::Sheet.SheetX, cards::Sheet.SheetY};
    }
};

TEST_F(HandDrawing, CardsLeavingTheHandLeaveClothWhereNoCardLies)
{
    prefs::Prefs.TrueCorners = 0;
    Deal({20, 150, 280, 410, 140, 30, 160, 290}, {30});
    cards::ShowPlayer(true);
    auto& d = game::Deal;
    // The first card, one inside and three in a row go; the hand keeps its places.
    for (int slot : {1, 3, 5, 6, 7})
        d.PlayerHand[slot] = game::kEmptySlot;
    d.PlayerLiveCount = 3;
    cards::ShowPlayer(true);
    ExpectCardsOverCloth(table::Services.PlayerArea, {FaceAt(150, SlotX(2)), FaceAt(410, SlotX(4)), FaceAt(290, SlotX(8))});
    tabletest::SaveScreen("table-hand-gaps");
}

TEST_F(HandDrawing, EachSlotShowsItsCardAndTheLastOneWhole)
{
    Deal({20, 150, 280, 410, 140}, {30, 40, 50});
    cards::ShowPlayer(true);
    auto& area = table::Services.PlayerArea;
    const qint16 cards[] = {0, 20, 150, 280, 410, 140};
    for (int s = 1; s <= 5; ++s)
        EXPECT_EQ(PixelOf(area, SlotX(s) + 6, 50), Face(cards[s], 6, 50)) << "slot " << s;
    // The last card shows its right edge too; left of the hand lies the background.
    EXPECT_EQ(PixelOf(area, SlotX(5) + 60, 50), Face(140, 60, 50));
    EXPECT_EQ(PixelOf(area, SlotX(1) - 3, 50), table::Pic(area).BackColor());
    EXPECT_TRUE(area.Visible);
    tabletest::SaveScreen("table-hand");
}

TEST_F(HandDrawing, TheAllCardsViewLaysThePackOutInSuitRowsWithTheHandsCardsGreyed)
{
    prefs::Prefs.TrueCorners = 0;
    prefs::Prefs.CardHiliteColor = 0x0000FF; // the person's mark colour, kept while the grid is grey
    Deal({20, 150, 410}, {30});
    auto& t = table::Services;
    table::SetVisible(t.Table, true);
    table::SetVisible(t.DiscardArea, true);
    // The grid lies on the cloth, whatever the table showed before.
    const QImage cloth = tabletest::TestPattern(29, 31, 7);
    table::Display.picTableCloth.Load(cloth);
    table::Display.MatEffectLoaded = -1;
    prefs::Prefs.MatEffect = -1;
    platform::Picture& before = table::Pic(t.Table);
    platform::FillBox(before, 0, 0, before.Width() - 1, before.Height() - 1, qRgb(1, 2, 3));
    cards::ShowCardsOnTable(true, 1);
    EXPECT_FALSE(form->DiscardArea->isVisible());
    // Thirteen columns and four rows spread over the table with a 2-pixel margin, each card over
    // the one before it; the cards the person holds seen through light grey.
    const int W = cards::Services.CardWidth - 1, H = cards::Services.CardHeight;
    const double stepX = (t.Table.Width - 72 - 2) / 12, stepY = (t.Table.Height - 96 - 2) / 3;
    const int cols = int(t.Table.Width), rows = int(t.Table.Height);
    std::vector<QRgb> want(size_t(cols) * rows, 0);
    for (int suit = 1; suit <= 4; ++suit)
        for (int value = 1; value <= 13; ++value) {
            const qint16 card = qint16((13 * (suit - 1) + value) * 10);
            const bool held = card == 20 || card == 150 || card == 410;
            const int left = int(std::nearbyint((value - 1) * stepX)), top = int(std::nearbyint((suit - 1) * stepY));
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const QRgb face = FacePixel(card, x, y);
                    want[size_t(top + y) * cols + left + x] =
                        held ? qRgb(qRed(face) & 0xC0, qGreen(face) & 0xC0, qBlue(face) & 0xC0) : face;
                }
        }
    int wrong = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const QRgb w = want[size_t(y) * cols + x];
            if (w != 0 && PixelOf(t.Table, x, y) != w && ++wrong <= 5)
                ADD_FAILURE() << "table pixel " << x << "," << y << " is " << std::hex << PixelOf(t.Table, x, y) << " not " << w;
            // Beside the last column and below the last row, the cloth.
            const QRgb c = cloth.pixel(x % 29, y % 31) | 0xFF000000u;
            if (w == 0 && PixelOf(t.Table, x, y) != c && ++wrong <= 5)
                ADD_FAILURE() << "table pixel " << x << "," << y << " is " << std::hex << PixelOf(t.Table, x, y) << " not the cloth's " << c;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(prefs::Prefs.CardHiliteColor, 0x0000FF);
    tabletest::SaveScreen("table-all-cards");
    cards::ShowCardsOnTable(false, 1);
    EXPECT_TRUE(form->DiscardArea->isVisible());
    EXPECT_EQ(cards::Services.CardsShownOnTable, 0);
    // Closed while drawing is held (a resize under way), the trick area comes back as it was.
    for (const bool shown : {true, false}) {
        table::SetVisible(t.DiscardArea, shown);
        cards::ShowCardsOnTable(true, 1);
        table::Display.Sizes.DrawingSuspended = -1;
        cards::ShowCardsOnTable(false, 1);
        table::Display.Sizes.DrawingSuspended = 0;
        EXPECT_EQ(form->DiscardArea->isVisible(), shown);
    }
}

// A cloth put away stays away: the all-cards view laid out afterwards lies on the plain table,
// with the plain colour beside its last column and below its last row.
TEST_F(HandDrawing, TheAllCardsViewAfterTheClothIsPutAwayLiesOnThePlainTable)
{
    prefs::Prefs.TrueCorners = 0;
    Deal({20}, {30});
    auto& t = table::Services;
    table::SetVisible(t.Table, true);
    table::Display.picTableCloth.Load(tabletest::TestPattern(29, 31, 7));
    table::Display.MatEffectLoaded = -1;
    prefs::Prefs.MatEffect = -1;
    table::CheckTableEffect(4);
    prefs::Prefs.MatEffect = 0;
    table::CheckTableEffect(4);
    const QRgb plain = table::Pic(t.Table).BackColor() | 0xFF000000u;
    const int cols = int(t.Table.Width), rows = int(t.Table.Height);
    ASSERT_EQ(PixelOf(t.Table, cols - 3, rows / 2), plain);
    cards::ShowCardsOnTable(true, 1);
    // The grid is there: the king of hearts, last of the last row, ends three pixels short of
    // the right edge and two short of the bottom one, whose last row is the table's border.
    EXPECT_EQ(PixelOf(t.Table, cols - 4 - 5, rows - 3 - 5), FacePixel(520, 70 - 5, 95 - 5));
    int wrong = 0;
    for (int y = 1; y < rows - 1; ++y)
        if (PixelOf(t.Table, cols - 3, y) != plain && ++wrong <= 3)
            ADD_FAILURE() << "beside the last column, row " << y << " is " << std::hex << PixelOf(t.Table, cols - 3, y);
    for (int x = 1; x < cols - 1; ++x)
        if (PixelOf(t.Table, x, rows - 2) != plain && ++wrong <= 6)
            ADD_FAILURE() << "below the last row, column " << x << " is " << std::hex << PixelOf(t.Table, x, rows - 2);
    EXPECT_EQ(wrong, 0);
    cards::ShowCardsOnTable(false, 1);
}

TEST_F(HandDrawing, AStaggeredHandLowersClubsMostAndHeartsNot)
{
    Deal({20, 150, 280, 410}, {30});
    cards::Services.HandStaggered = -1;
    cards::SetPlayerStagger(100);
    cards::ShowPlayer(true);
    auto& area = table::Services.PlayerArea;
    // Clubs (slot 1) drawn 48 px lower, hearts (410, slot 4) not at all.
    EXPECT_EQ(PixelOf(area, SlotX(1) + 6, 48 + 10), Face(20, 6, 10));
    EXPECT_EQ(PixelOf(area, SlotX(4) + 6, 10), Face(410, 6, 10));
    EXPECT_EQ(PixelOf(area, SlotX(2) + 6, 32 + 10), Face(150, 6, 10)); // diamonds
}

TEST_F(HandDrawing, MarkedCardsAreTintedAndTheNewCardIsLightGreen)
{
    Deal({20, 150, 280}, {30});
    auto& d = game::Deal;
    prefs::Prefs.CardHiliteColor = 0x000000FF; // red
    d.PlayerHilites[1] = -1;
    d.NewCardMark = -1;
    d.NewCardSlot = 3;
    cards::ShowPlayer(true);
    auto& area = table::Services.PlayerArea;
    const QRgb marked = PixelOf(area, SlotX(1) + 6, 50);
    const QRgb plain = Face(20, 6, 50);
    EXPECT_NE(marked, plain);
    EXPECT_EQ(qGreen(marked), 0); // the face seen through red
    const QRgb fresh = PixelOf(area, SlotX(3) + 30, 50);
    EXPECT_NE(fresh, Face(280, 30, 50));
    EXPECT_EQ(prefs::Prefs.CardHiliteColor, 0x000000FF); // put back after the new-card mark
}

TEST_F(HandDrawing, TheComputersHandIsBacksUnlessShownFaceUp)
{
    Deal({20}, {30, 40, 50});
    cards::ShowOpponent(1);
    auto& area = table::Services.OpponentArea;
    const int x = game::Deal.OpponentHandLeft + 5;
    EXPECT_EQ(PixelOf(area, x, 40), SheetPixel(cards::BackSheetX() + 5, cards::BackSheetY() + 40));
    game::Deal.OpponentHandFaceUp = -1;
    cards::ShowOpponent(1);
    EXPECT_EQ(PixelOf(area, x, 40), Face(30, 5, 40));
    // With square corners too, every back of the hand shows, each over the one before it.
    prefs::Prefs.TrueCorners = 0;
    game::Deal.OpponentHandFaceUp = 0;
    cards::ShowOpponent(1);
    const int left = game::Deal.OpponentHandLeft;
    const double step = game::Deal.OpponentHandStep;
    ASSERT_GT(step, 2);
    std::vector<std::array<int, 3>> backs;
    for (int i = 0; i < 3; ++i)
        backs.push_back({int(left + i * step), cards::BackSheetX(), cards::BackSheetY()});
    ExpectCardsOverCloth(area, backs);
}

// The stock shows the back chosen; a back number that names no back of the sheet (a damaged
// settings file, a picture that cannot be read) shows back 1, never a joker.
TEST_F(HandDrawing, TheStockShowsTheChosenBackOrElseBackOne)
{
    auto& t = table::Services;
    const struct {
        qint16 chosen;
        int cell; // the sheet's column in the row of jokers and backs
    } rows[] = {{1, 2}, {3, 4}, {6, 7}, {0, 2}, {-1, 2}, {12, 2}};
    prefs::Prefs.CustomCardFile = "/nowhere/no-such-back.wmf";
    const int W = cards::Services.CardWidth, H = cards::Services.CardHeight;
    ASSERT_NE(SheetPixel(1 * W + 20, 4 * H + 40), SheetPixel(2 * W + 20, 4 * H + 40)) << "the second joker looks like back 1";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.chosen);
        prefs::Prefs.CardPicture = r.chosen;
        prefs::Prefs.CardReloadFlag = -1;
        cards::LoadCards(W);
        prefs::Prefs.CardReloadFlag = 0;
        cards::ShowDeckBack(1);
        EXPECT_EQ(PixelOf(t.DeckBox, 20, 40), SheetPixel(r.cell * W + 20, 4 * H + 40));
    }
}

// Drawing the whole table again (after a size change, say) puts both hands back while a deal is on
// the table; between deals there is no hand to show, and none is drawn.
TEST_F(HandDrawing, TheTableDrawnAgainShowsTheHandsOnlyWhileADealIsOnIt)
{
    auto& t = table::Services;
    struct Row {
        const char* what;
        qint16 pending;
        bool hands;
    };
    for (const Row& r : {Row{"a deal on the table", 0, true}, Row{"between deals", -1, false}}) {
        SCOPED_TRACE(r.what);
        Deal({20, 150, 280}, {30, 40});
        game::Deal.DealPending = r.pending;
        // Whatever the areas showed before is painted over.
        const QRgb blank = qRgb(1, 2, 3);
        for (table::Area* a : {&t.PlayerArea, &t.OpponentArea})
            platform::FillBox(table::Pic(*a), 0, 0, int(a->Width) - 1, int(a->Height) - 1, blank);
        table::RedrawDisplay();
        const qint16 cards[] = {0, 20, 150, 280};
        for (int s = 1; s <= 3; ++s)
            EXPECT_EQ(PixelOf(t.PlayerArea, SlotX(s) + 6, 50) == Face(cards[s], 6, 50), r.hands) << "slot " << s;
        const int back = game::Deal.OpponentHandLeft + 5;
        EXPECT_EQ(PixelOf(t.OpponentArea, back, 40) == SheetPixel(cards::BackSheetX() + 5, cards::BackSheetY() + 40), r.hands);
    }
}

TEST_F(HandDrawing, TrailingEmptySlotsNarrowTheHandOnlyInTheStockHalf)
{
    Deal({20, 150, 280, 999, 999, 999}, {30});
    auto& d = game::Deal;
    const double full = d.PlayerHandWidth[0];
    d.Phase = 2;
    cards::AdjustPlayerWidth();
    EXPECT_EQ(d.PlayerHandWidth[0], full);
    d.Phase = 1;
    cards::AdjustPlayerWidth();
    EXPECT_EQ(d.PlayerHandWidth[0], full - 3 * d.PlayerHandWidth[1]);
}

TEST_F(HandDrawing, ShiftingCardsKeepsMarksAndLosesNothing)
{
    Deal({10, 20, 30, 40, 50, 60, 70, 80, 90}, {100});
    auto& d = game::Deal;
    d.PlayerHilites[3] = -1;
    cards::ShiftPlayerCards(3, 7);
    const qint16 right[] = {10, 20, 40, 50, 60, 70, 30, 80, 90};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(d.PlayerHand[i + 1], right[i]) << i + 1;
    EXPECT_EQ(d.PlayerHilites[7], -1);
    EXPECT_EQ(d.PlayerHilites[3], 0);
    EXPECT_EQ(d.PlayerFocusSlot, 7);
    cards::ShiftPlayerCards(9, 2);
    const qint16 left[] = {10, 20, 90, 40, 50, 60, 70, 30, 80};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(d.PlayerHand[i + 1], left[i]) << i + 1;
    EXPECT_EQ(d.PlayerFocusSlot, 3);
    EXPECT_EQ(d.PlayerHilites[8], -1);
    cards::ShiftPlayerCards(4, 4); // equal slots: nothing moves, nothing is lost
    EXPECT_EQ(d.PlayerHand[4], 40);
    EXPECT_EQ(d.PlayerHand[5], 50);
    EXPECT_EQ(d.MeldSelectCount, 1);
}

TEST_F(HandDrawing, TheBoxFlipsFromItsFirstSlotAndCollapsesUnderSimpleBoxPlay)
{
    // Eleven open cards, a gap of four, the box of four.
    auto& d = game::Deal;
    std::initializer_list<qint16> hand = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 999, 999, 999, 999,
                                          120, 130, 140, 150};
    Deal(hand, {160});
    d.PlayerLiveCount = 15;
    d.SplitIndex[0] = 12;
    d.PlayerBoxActive = -1;
    cards::ShowPlayer(true);
    auto& area = table::Services.PlayerArea;
    const int boxX = SlotX(16) + 5;
    EXPECT_EQ(PixelOf(area, boxX, 40), SheetPixel(cards::BackSheetX() + 5, cards::BackSheetY() + 40));
    prefs::Prefs.SimpleBoxPlay = -1;
    // The heights the lifted box is shown at while it turns (a box wider than a card is tall turns
    // top over bottom): it closes to an edge and opens to a card's height again.
    struct Heights : QObject {
        std::vector<int> seen;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                seen.push_back(static_cast<QWidget*>(o)->height());
            return false;
        }
    } heights;
    form->picFloatCard->installEventFilter(&heights);
    cards::FlipPlayerBox();
    form->picFloatCard->removeEventFilter(&heights);
    const auto closed = std::min_element(heights.seen.begin(), heights.seen.end());
    ASSERT_NE(closed, heights.seen.end());
    EXPECT_LT(*closed, 96 / 4);
    EXPECT_NE(std::find(closed, heights.seen.end(), 96), heights.seen.end());
    EXPECT_EQ(d.PlayerBoxActive, 0);
    EXPECT_EQ(d.SplitIndex[0], game::kNoSplit);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(cards::Services.BoxFlipActive, 0);
    int held = 0;
    for (int i = 1; i <= d.HandCount[1]; ++i)
        held += d.PlayerHand[i] != 999 ? 1 : 0;
    EXPECT_EQ(held, 15);
}

// Only the box's cards lie face down: a hand with no box (never dealt one, or one whose box cards
// have all been played before the box was turned) shows every card's face.
TEST_F(HandDrawing, AHandWithoutABoxShowsEveryFaceWhateverTheBoxFlag)
{
    auto& d = game::Deal;
    auto& area = table::Services.PlayerArea;
    const qint16 cards[] = {0, 20, 150, 280, 410, 140};
    for (qint16 flag : {qint16(0), qint16(-1)}) {
        SCOPED_TRACE(flag);
        Deal({20, 150, 280, 410, 140}, {30});
        d.SplitIndex[0] = game::kNoSplit;
        d.PlayerBoxActive = flag;
        cards::ShowPlayer(true);
        for (int s = 1; s <= 5; ++s)
            EXPECT_EQ(PixelOf(area, SlotX(s) + 6, 50), Face(cards[s], 6, 50)) << "slot " << s;
        EXPECT_EQ(PixelOf(area, SlotX(5) + 60, 50), Face(140, 60, 50));
    }
}

// Once the computer's box is played out, its hand closes up and looks just as the same cards
// dealt without a box: centred in its place, the emptied places gone.
TEST_F(HandDrawing, TheComputersHandClosesUpWhenItsBoxIsPlayedOut)
{
    auto& d = game::Deal;
    auto& area = table::Services.OpponentArea;
    Deal({20}, {30, 40, 50, 60, 170, 180});
    cards::ShowOpponent(1);
    const QImage dealtWithoutABox = table::Pic(area).Image();
    const qint16 E = game::kEmptySlot;
    Deal({20}, {30, 40, 50, 60, E, E, E, E, 170, 180});
    d.OpponentLiveCount = 6;
    d.OpponentRemovedCount = 4;
    d.SplitIndex[1] = 5;
    cards::ShowOpponent(1);
    ASSERT_NE(table::Pic(area).Image(), dealtWithoutABox);
    cards::CollapseOpponentBox();
    EXPECT_EQ(d.HandCount[0], 6);
    EXPECT_TRUE(table::Pic(area).Image() == dealtWithoutABox);
}

TEST_F(HandDrawing, CollapsingAnUnsplitComputerHandChangesNothing)
{
    Deal({20}, {30, 40, 50});
    cards::CollapseOpponentBox();
    EXPECT_EQ(game::Deal.OpponentHand[2], 40);
    EXPECT_EQ(game::Deal.HandCount[0], 3);
}

} // namespace
