// Interleaving: a card dragged across the person's hand passes between the cards. Its insertion
// column follows the card's left edge, and the hand area shows the dragged card over the cards up
// to that column and under the cards after it.
#include "tests/support/kept.h"
#include "tests/table/table_fixture.h"

#include "cards/copy.h"
#include "cards/floatcard.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/state.h"
#include "game/state.h"
#include "prefs/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/state.h"

#include <QDir>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

using tabletest::PixelOf;
using tabletest::SheetPixel;
using tabletest::TableTest;

// Two cards of each suit, clubs to hearts, so that a staggered hand steps up suit by suit: the
// 2 and 5 of clubs, of diamonds, of spades and of hearts. The 2 of diamonds is dragged.
const qint16 kHand[9] = {0, 20, 50, 150, 180, 280, 310, 410, 440};
constexpr int kDragged = 3;
constexpr int kSpacing = 18;
constexpr int kMarked = 4;
// The row of the hand area the points are read on: below the lowest stagger, within the
// dragged card while it lies over the hand.
constexpr int kRow = 60;
// The dragged card's top over the hand (10 pixels stick out above the hand area) and clear above it.
constexpr int kOver = -10;
constexpr int kClear = -120;

// A point of the hand area, x from the hand's first slot, and what shows there: a slot's card,
// 0 for the dragged card, or kUnder for a corner of the dragged card: with true corners what
// the hand showed there before the drag, else the dragged card.
constexpr int kUnder = -1;
struct Point {
    int x;
    int shows;
    int y = kRow;
};

// One mouse position: the dragged card's left edge from the hand's first slot and its top from
// the hand area's top; the insertion column it gives, the height of the card left in front of
// the table, and points that show the card between its neighbours.
struct Position {
    int x;
    int top;
    int column;
    int inFront;
    std::vector<Point> points;
};

// Right across the hand, back past its first card, then lifted clear and brought back further
// right. Slot k starts at 18 (k - 1); the card is 71 pixels wide. Over the hand, moving right or
// left, the column is the one under the card's left edge. A position is judged clear or not from
// where the card lay before it.
const std::vector<Position> kAcrossAndBack = {
    {40, kOver, 3, 10, {{51, 0}, {59, 4}}}, // over the 5 of clubs, under the 5 of diamonds
    {58, kOver, 4, 10, {{69, 0}, {77, 5}}},
    {76, kOver, 5, 10, {{87, 0}, {95, 6}}},
    {94, kOver, 6, 10, {{105, 0}, {113, 7}}},
    {112, kOver, 7, 10, {{123, 0}, {131, 8}}},
    // Over every card; its bottom corners at 130 and 200, rows 84 and 85, over slot 8 and the cloth.
    {130, kOver, 8, 10, {{140, 0}, {190, 0}, {130, kUnder, 85}, {131, kUnder, 85}, {130, kUnder, 84},
                         {200, kUnder, 85}, {199, kUnder, 85}, {200, kUnder, 84}}},
    {112, kOver, 7, 10, {{123, 0}, {131, 8}}},
    {76, kOver, 5, 10, {{87, 0}, {95, 6}}},    // two columns at once
    {40, kOver, 3, 10, {{51, 0}, {59, 4}}},
    {22, kOver, 2, 10, {{41, 0}, {59, 4}}},    // the dragged card's own slot is no card: after the 5 of clubs still
    {4, kOver, 1, 10, {{15, 0}, {23, 2}}},
    {-4, kOver, 0, 10, {{-2, 0}, {5, 1}, {30, 2}}}, // left of the hand: under every card
    {4, kOver, 1, 10, {{15, 0}, {23, 2}}},
    // Lifted above the hand: kept whole in front, the hand shows no part of it.
    {4, kClear, 1, 96, {{15, 1}}},
    {130, kClear, 1, 96, {{140, 8}}},
    // Down over the hand from clear above: still in the old column for this one position...
    {112, kOver, 1, 10, {{123, 7}, {140, 8}}},
    // ...straight down from there it takes the column under its left edge...
    {112, kOver + 4, 7, 6, {{123, 0}, {131, 8}}},
    // ...then at the column under its left edge, though it moves left.
    {94, kOver, 6, 10, {{105, 0}, {113, 7}}},
    // Wholly inside the hand area: nothing of it is left in front.
    {94, 5, 6, 0, {{105, 0}, {113, 7}}},
    // Up so that its top sticks out again, and back in: each time it goes behind the hand anew.
    {94, kOver, 6, 10, {{105, 0}, {113, 7}}},
    {94, 5, 6, 0, {{105, 0}, {113, 7}}},
};

// The hand area's pixels as one hash; the picture is saved under build/screens/ to look at.
QString HandHash(const QString& name)
{
    const QImage shot = table::Pic(table::Services.PlayerArea).Image();
    const QString folder = testsupport::BuildFolder() + "/screens";
    QDir().mkpath(folder);
    shot.save(folder + "/" + name + ".png");
    return tabletest::PixelHash(shot);
}

// Whether the dragged card's own picture lies in front of the hand area in the window's stacking
// order: while any of it sticks out above the hand it must, or its top would be hidden; once it is
// wholly inside, the hand area shows it between the cards and the card itself goes behind.
bool FloatInFront()
{
    QWidget* card = table::BoxOf(table::FloatCardArea());
    QWidget* hand = table::BoxOf(table::Services.PlayerArea);
    if (!card || !hand)
        return false;
    while (hand && hand->parentWidget() != card->parentWidget())
        hand = hand->parentWidget();
    if (!hand)
        return false;
    const QObjectList order = card->parentWidget()->children();
    return order.indexOf(card) > order.indexOf(hand);
}

struct Look {
    const char* name;
    bool staggered;
    bool trueCorners;
};

class InterleaveTest : public TableTest, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        auto& d = game::Deal;
        d.PlayStatus = 3;
        d.DealPending = 0;
        for (int i = 1; i <= 8; ++i)
            d.PlayerHand[i] = kHand[i];
        d.HandCount[1] = d.PlayerLiveCount = 8;
        prefs::Prefs.TrueCorners = GetParam().trueCorners ? -1 : 0;
        cards::Services.HandStaggered = GetParam().staggered ? -1 : 0;
        cards::SetPlayerStagger(100);
        // Every pixel of every card differs from its neighbours, so a point tells which card it shows.
        auto& sheet = cards::Sheet.CardImages;
        sheet.Load(tabletest::TestPattern(sheet.Width(), sheet.Height(), 3));
        cards::SetSlices();
        cards::AdjustPlayerDisplay();
        cards::ShowPlayer(true);
    }

    // The person presses the card of a slot (kDragged unless told) and lifts it a little: the
    // slide begins.
    static void PickUpTheDraggedCard(int slot = kDragged)
    {
        const auto& area = table::Services.PlayerArea;
        const int left = game::Deal.PlayerHandLeft;
        game::Deal.PressedHandPosition = qint16(slot);
        table::Move(table::FloatCardArea(), area.Left + left + (slot - 1) * kSpacing, area.Top + kOver, 71, 96);
        cards::ShowFloatCard(kHand[slot]);
        cards::SuperSlideInit(left + (slot - 1) * kSpacing, qint16(slot), qint16(slot), true);
        ASSERT_TRUE(cards::Services.SuperSlideActive);
    }
    // The colour of a card's face at a point of its own picture.
    static QRgb Face(qint16 card, int x, int y)
    {
        cards::SetImageCoords(card);
        return SheetPixel(cards::Sheet.SheetX + x, cards::Sheet.SheetY + y);
    }
    // How far a slot's card lies below the hand area's top: in a staggered hand clubs 48 pixels,
    // diamonds 32, spades 16, hearts not at all.
    int Stagger(int slot) const
    {
        const int staggered[9] = {0, 48, 48, 32, 32, 16, 16, 0, 0};
        return GetParam().staggered ? staggered[slot] : 0;
    }
    // The colour a point of the hand area should show: the face of the card the slot now holds,
    // wherever that card was dealt to.
    QRgb SlotFace(int slot, int x, int y) const
    {
        const qint16 card = game::Deal.PlayerHand[slot];
        const int dealt = int(std::find(kHand + 1, kHand + 9, card) - kHand);
        return Face(card, x - (slot - 1) * kSpacing, y - Stagger(dealt));
    }
};

TEST_P(InterleaveTest, ADragAcrossTheHandPassesBetweenTheCards)
{
    auto& d = game::Deal;
    auto& area = table::Services.PlayerArea;
    auto& f = table::FloatCardArea();
    for (int i = 1; i <= 8; ++i)
        ASSERT_EQ(d.PlayerHand[i], kHand[i]) << "the layout sorted the hand";
    ASSERT_EQ(d.PlayerHandWidth[1], kSpacing);
    ASSERT_EQ(cards::Services.CardWidth, 72);
    const int left = d.PlayerHandLeft;
    // The box flag is still up, as when a box was played out before it was turned: this hand has
    // no box, so every card passed still shows its face.
    d.PlayerBoxActive = -1;
    // The 5 of diamonds is marked: between the cards it keeps its mark as the hand showed it.
    d.PlayerHilites[kMarked] = -1;
    cards::ShowPlayer(true);
    const QRgb marked = PixelOf(area, left + 59, kRow);
    std::vector<QRgb> before(256 * 2);
    for (int x = 0; x < 256; ++x)
        for (int y : {84, 85})
            before[x * 2 + (y - 84)] = PixelOf(area, left + x, y);
    ASSERT_NE(marked, Face(kHand[kMarked], 59 - (kMarked - 1) * kSpacing, kRow - Stagger(kMarked)));

    // Picked up from its slot, as the first mouse move of a drag does.
    ASSERT_NO_FATAL_FAILURE(PickUpTheDraggedCard());

    // Beside the points, the whole hand area at each position is compared with the pictures kept
    // beside the tests.
    QStringList seen;
    int step = 0;
    for (const Position& p : kAcrossAndBack) {
        qint16 pressed = kDragged;
        cards::SuperSlidePrepare(pressed, area.Left + left + p.x, area.Top + p.top);
        cards::SuperSlideApply(4, true);
        const QString name = QString("hand-interleave-%1-%2").arg(GetParam().name).arg(++step, 2, 10, QChar('0'));
        seen << name + ' ' + HandHash(name);
        EXPECT_EQ(cards::Services.SlideGapColumn, p.column) << "card at " << p.x << ", " << p.top;
        EXPECT_EQ(f.Left, area.Left + left + p.x);
        EXPECT_EQ(f.Height, p.inFront) << "card at " << p.x << ", " << p.top;
        EXPECT_EQ(FloatInFront(), p.inFront > 0) << "card at " << p.x << ", " << p.top;
        for (const Point& q : p.points) {
            const bool dragged = q.shows == 0 || (q.shows == kUnder && !GetParam().trueCorners);
            const QRgb want = dragged               ? Face(kHand[kDragged], q.x - p.x, q.y - p.top)
                              : q.shows == kUnder  ? before[q.x * 2 + (q.y - 84)]
                              : q.shows == kMarked ? marked
                                                   : Face(kHand[q.shows], q.x - (q.shows - 1) * kSpacing, q.y - Stagger(q.shows));
            EXPECT_EQ(PixelOf(area, left + q.x, q.y), want)
                << "card at " << p.x << ", " << p.top << ": point " << q.x << "," << q.y << " should show "
                << (q.shows == 0 ? std::string("the dragged card") : "slot " + std::to_string(q.shows));
        }
        // The part in front is rounded at its top corners with true corners, whatever its
        // height: the inner corner pixels are dark. Square corners show the face there.
        if (p.inFront > 0) {
            const QImage shown = cards::FloatPic().Image();
            for (QPoint q : {QPoint(1, 1), QPoint(69, 1)})
                EXPECT_EQ(shown.pixel(q) | 0xFF000000u,
                          GetParam().trueCorners ? qRgb(0, 0, 0) : Face(kHand[kDragged], q.x(), q.y()))
                    << "card at " << p.x << ", " << p.top << ": corner pixel " << q.x() << "," << q.y();
        }
    }
    EXPECT_TRUE(cards::Services.SlideGapOpen);
    tabletest::SaveScreen(QString("table-interleave-") + GetParam().name);
    cards::HideFloatCard();
    EXPECT_FALSE(cards::Services.SuperSlideActive);
    EXPECT_TRUE(FloatInFront()) << "the card let go of is in front again, ready for the next drag";
    // Let go: the hand closes over the dragged card's slot again.
    const QString name = QString("hand-interleave-%1-end").arg(GetParam().name);
    seen << name + ' ' + HandHash(name);
    testsupport::CompareWithKept(QString("interleave-%1.txt").arg(GetParam().name), seen.join('\n') + '\n');
}

// Over the empty places of played cards the card goes in after the card before them: the
// insertion column steps back over the empty places to the last card held.
TEST_P(InterleaveTest, OverPlayedCardsPlacesTheCardGoesInAfterTheCardBeforeThem)
{
    auto& d = game::Deal;
    auto& area = table::Services.PlayerArea;
    d.PlayerHand[5] = d.PlayerHand[6] = game::kEmptySlot;
    d.PlayerRemovedCount = 2;
    d.PlayerLiveCount = 6;
    cards::ShowPlayer(true);
    ASSERT_NO_FATAL_FAILURE(PickUpTheDraggedCard());
    const int left = d.PlayerHandLeft;
    // Right across the hand a column at a time, the card's left edge over slots 3 to 7.
    const struct { int x; int column; } steps[] = {{40, 3}, {58, 4}, {76, 4}, {94, 4}, {112, 7}};
    for (const auto& step : steps) {
        qint16 pressed = kDragged;
        cards::SuperSlidePrepare(pressed, area.Left + left + step.x, area.Top + kOver);
        cards::SuperSlideApply(4, true);
        EXPECT_EQ(cards::Services.SlideGapColumn, step.column) << "card at " << step.x;
    }
}

// A card between the hand's cards glides up clear of the hand and back down: at each end it is cut
// as the place it reached wants, whole in front when clear, only its top left in front when over
// the hand, however it started.
TEST_P(InterleaveTest, AGlidingCardEndsCutAsItsNewPlaceWants)
{
    auto& area = table::Services.PlayerArea;
    auto& f = table::FloatCardArea();
    const int left = game::Deal.PlayerHandLeft;
    prefs::Prefs.NoAnimation = 0;
    ASSERT_NO_FATAL_FAILURE(PickUpTheDraggedCard());
    qint16 pressed = kDragged;
    cards::SuperSlidePrepare(pressed, area.Left + left + 40, area.Top + kOver);
    cards::SuperSlideApply(4, true);
    ASSERT_EQ(f.Height, 10);

    cards::MoveFloatCard(1, false, area.Left + left + 40, area.Top + kClear);
    EXPECT_EQ(QPointF(f.Left, f.Top), QPointF(area.Left + left + 40, area.Top + kClear));
    EXPECT_EQ(f.Height, 96) << "clear of the hand the whole card shows";
    EXPECT_TRUE(FloatInFront());
    const QImage whole = cards::FloatPic().Image();
    EXPECT_EQ(whole.pixel(35, 90) | 0xFF000000u, Face(kHand[kDragged], 35, 90)) << "the card's foot shows";

    cards::MoveFloatCard(1, false, area.Left + left + 40, area.Top + kOver);
    EXPECT_EQ(f.Height, 10) << "over the hand only the part above it is left in front";
    EXPECT_EQ(PixelOf(area, left + 51, kRow), Face(kHand[kDragged], 11, kRow - kOver))
        << "the rest shows between the cards";
}

// The hand's last card dragged out: the card before it is now the last shown and shows whole,
// out to its right edge, whether the dragged card is carried right of its own slot or lifted
// clear above the hand.
TEST_P(InterleaveTest, WithTheLastCardDraggedTheCardBeforeItShowsWhole)
{
    auto& area = table::Services.PlayerArea;
    const int left = game::Deal.PlayerHandLeft;
    constexpr int kLast = 8;
    ASSERT_NO_FATAL_FAILURE(PickUpTheDraggedCard(kLast));
    const struct {
        int x;     // the dragged card's left edge from the hand's first slot
        int top;   // its top from the hand area's top
        int point; // a point of the 2 of hearts' right part, clear of the dragged card
    } positions[] = {
        {160, kOver, 150},
        {126, kClear, 168},
    };
    for (const auto& p : positions) {
        qint16 pressed = kLast;
        cards::SuperSlidePrepare(pressed, area.Left + left + p.x, area.Top + p.top);
        cards::SuperSlideApply(4, true);
        EXPECT_EQ(PixelOf(area, left + p.point, kRow), SlotFace(kLast - 1, p.point, kRow))
            << "card at " << p.x << ", " << p.top << ": point " << p.point << " should show slot " << kLast - 1;
    }
    cards::HideFloatCard();
}

// A card let go between two cards with the gap open goes in there: the hand shows its new order
// at once all along, not only around the card, while the card settles into its place.
TEST_P(InterleaveTest, ACardDroppedInTheGapShowsTheHandInItsNewOrderAtOnce)
{
    auto& d = game::Deal;
    auto& area = table::Services.PlayerArea;
    auto& f = table::FloatCardArea();
    const int left = d.PlayerHandLeft;
    d.SplitIndex[0] = game::kNoSplit;
    ASSERT_NO_FATAL_FAILURE(PickUpTheDraggedCard());
    // Carried right over the 2 of hearts and under the 5 of hearts.
    qint16 pressed = kDragged;
    cards::SuperSlidePrepare(pressed, area.Left + left + 112, area.Top + kOver);
    cards::SuperSlideApply(4, true);
    ASSERT_EQ(cards::Services.SlideGapColumn, 7);
    // Let go there, as a drop on the 2 of hearts is carried out: the card goes right after it, the
    // cards between move one place left, and the hand is composed anew around the card.
    const qint16 card = d.PlayerHand[kDragged];
    cards::ShiftPlayerCards(kDragged, 7);
    ASSERT_EQ(d.PlayerHand[7], card);
    cards::Services.DragSlot = 7;
    qint16 next = 8;
    cards::SuperSlidePrepare(next, f.Left, f.Top + Stagger(kDragged));
    cards::SuperSlideApply(1, false);
    // Left of the card, away from it: each slot shows the card it now holds.
    for (const Point& q : std::vector<Point>{{5, 1}, {20, 2}, {45, 3}, {60, 4}, {80, 5}, {100, 6}})
        EXPECT_EQ(PixelOf(area, left + q.x, q.y), SlotFace(q.shows, q.x, q.y))
            << "point " << q.x << " should show slot " << q.shows;
    cards::HideFloatCard();
}

// A packet wider than a card does not pass between the cards: it follows the pointer whole.
TEST_P(InterleaveTest, APacketWiderThanACardFollowsThePointerWhole)
{
    auto& area = table::Services.PlayerArea;
    auto& f = table::FloatCardArea();
    table::Move(f, area.Left + 10, area.Top - 200, 71 + kSpacing, 96);
    for (QPoint p : {QPoint(40, -150), QPoint(90, -120), QPoint(30, -20)}) {
        qint16 pressed = kDragged;
        cards::SuperSlidePrepare(pressed, area.Left + p.x(), area.Top + p.y());
        cards::SuperSlideApply(4, true);
        EXPECT_EQ(QPointF(f.Left, f.Top), QPointF(area.Left + p.x(), area.Top + p.y())) << p.x() << "," << p.y();
        EXPECT_EQ(QSizeF(f.Width, f.Height), QSizeF(71 + kSpacing, 96));
    }
}

// With true slides, a card brought down over the hand from above while moving right takes the
// column under its right edge: the last pixel of the 71 drawn ones counts, not the one after it.
TEST_P(InterleaveTest, WithTrueSlidesACardComingDownMovingRightTakesTheColumnUnderItsRightEdge)
{
    auto& d = game::Deal;
    auto& area = table::Services.PlayerArea;
    prefs::Prefs.TrueSlide = -1;
    const int left = d.PlayerHandLeft;
    const struct {
        int x;      // the card's left edge from the hand's first slot
        int column;
    } rows[] = {
        {1, 4},   // right edge on pixel 71, the last of slot 4 (54 to 71)
        {19, 5},  // right edge on pixel 89, the last of slot 5
        {20, 6},  // right edge on pixel 90, the first of slot 6
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.x);
        ASSERT_NO_FATAL_FAILURE(PickUpTheDraggedCard());
        // Lifted clear above the hand left of where it comes down, then down over the hand and a
        // little further down.
        for (QPoint p : {QPoint(r.x - 40, kClear), QPoint(r.x, kOver), QPoint(r.x, kOver + 4)}) {
            qint16 pressed = kDragged;
            cards::SuperSlidePrepare(pressed, area.Left + left + p.x(), area.Top + p.y());
            cards::SuperSlideApply(4, true);
        }
        EXPECT_EQ(cards::Services.SlideGapColumn, r.column);
        cards::HideFloatCard();
    }
}

// With true slides, a card taken out past the hand's left end and brought back right over the
// first card stays under it: the gap opens only once the card has moved on by the slices shown.
TEST_P(InterleaveTest, WithTrueSlidesACardBroughtBackFromLeftOfTheHandStaysUnderTheFirstCard)
{
    auto& d = game::Deal;
    auto& area = table::Services.PlayerArea;
    prefs::Prefs.TrueSlide = -1;
    const int left = d.PlayerHandLeft;
    ASSERT_NO_FATAL_FAILURE(PickUpTheDraggedCard());
    for (int x : {-80, -4}) {
        SCOPED_TRACE(x);
        qint16 pressed = kDragged;
        cards::SuperSlidePrepare(pressed, area.Left + left + x, area.Top + kOver);
        cards::SuperSlideApply(4, true);
        EXPECT_EQ(cards::Services.SlideGapColumn, 0);
    }
    EXPECT_EQ(PixelOf(area, left + 5, kRow), Face(kHand[1], 5, kRow - Stagger(1))) << "the first card lies on top";
    cards::HideFloatCard();
}

// Marking one card redraws just that card: the cards after it still show, as a whole redraw of
// the hand shows them.
TEST_P(InterleaveTest, MarkingOneCardLeavesTheCardsAfterItShowing)
{
    auto& d = game::Deal;
    auto& area = table::Services.PlayerArea;
    const int left = d.PlayerHandLeft;
    d.PlayerHilites[kMarked] = -1;
    cards::UpdatePlayer(kMarked, false);
    const QImage updated = table::Pic(area).Image();
    for (int slot = 1; slot <= 8; ++slot) {
        const int x = (slot - 1) * kSpacing + 5;
        const QRgb face = Face(kHand[slot], 5, kRow - Stagger(slot));
        if (slot == kMarked)
            EXPECT_NE(PixelOf(area, left + x, kRow), face) << "the marked card shows unmarked";
        else
            EXPECT_EQ(PixelOf(area, left + x, kRow), face) << "slot " << slot;
    }
    // The last card shows whole, out to its right edge.
    EXPECT_EQ(PixelOf(area, left + 7 * kSpacing + 70, kRow), Face(kHand[8], 70, kRow - Stagger(8)));
    cards::ShowPlayer(true);
    EXPECT_EQ(updated, table::Pic(area).Image()) << "one card's redraw differs from the whole hand's";
}

// A card let go over the table glides back to its own slot and still shows its own face there.
// The pack's first card (code 10, a club) goes back to the clubs' row of a staggered hand, as any
// other club does.
TEST_P(InterleaveTest, ACardLetGoAwayFromTheHandGoesBackFaceUp)
{
    struct Row {
        const char* name;
        int slot;
        qint16 card;
    };
    const Row rows[] = {
        {"a card as dealt", kDragged, kHand[kDragged]},
        {"the pack's first card", 1, 10},
    };
    auto& d = game::Deal;
    auto& area = table::Services.PlayerArea;
    auto& f = table::FloatCardArea();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        d.PlayerHand[r.slot] = r.card;
        cards::ShowPlayer(true);
        const int left = d.PlayerHandLeft;
        d.PressedHandPosition = qint16(r.slot);
        window::Main.PressedCard = r.card;
        // An earlier turn of the stock's top card, to its back, is still set up.
        cards::SetFlipInfo(1, 1, 999);
        table::Move(f, area.Left + left + 100, area.Top - 150, 71, 96);
        cards::ShowFloatCard(r.card);
        ASSERT_FALSE(cards::Services.SuperSlideActive);
        cards::ReturnFloatCardToPlayer();
        EXPECT_EQ(QPointF(f.Left, f.Top), QPointF(area.Left + left + (r.slot - 1) * kSpacing, area.Top + Stagger(r.slot)));
        EXPECT_TRUE(f.Visible);
        const QImage shown = cards::FloatPic().Image();
        for (QPoint q : {QPoint(10, 30), QPoint(40, 60), QPoint(65, 90)})
            EXPECT_EQ(shown.pixel(q) | 0xFF000000u, Face(r.card, q.x(), q.y())) << q.x() << "," << q.y();
    }
}

// A card dropped where the slot after it holds no card (a card played from there) takes that place
// with its mark and leaves its own place empty; the other cards stay where they are. Dropped on a
// place in the box's gap, it is set in after the cards instead, the gap left whole.
TEST_F(TableTest, ACardDroppedOnAnEmptyPlaceTakesItUnlessThePlaceIsInTheGap)
{
    struct Row {
        const char* name;
        std::vector<qint16> hand; // 999: no card
        qint16 split, from, to;
        std::vector<qint16> after; // the hand's slots afterwards, as many as it then has
        int markedAfter; // the slot the dragged card's mark ends in
        bool boxEnds = false; // a part of the hand is left without cards: the gap goes
    };
    const Row rows[] = {
        {"an empty place after the card", {10, 20, 999, 40}, game::kNoSplit, 1, 2, {999, 20, 10, 40}, 3},
        {"an empty place before the card", {10, 999, 30, 40}, game::kNoSplit, 4, 1, {10, 40, 30, 999}, 2},
        {"a place in the gap", {10, 20, 30, 999, 999, 50}, 4, 1, 3, {20, 30, 10, 999, 999, 50}, 3},
        // The one card before the gap set after the box's cards: the gap closes, the hand keeps
        // the person's order.
        {"the last card before the gap set after the box", {10, 999, 999, 40, 50}, 2, 1, 5, {40, 50, 10}, 3, true},
    };
    auto& d = game::Deal;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::fill(std::begin(d.PlayerHand), std::end(d.PlayerHand), qint16(0));
        std::fill(std::begin(d.PlayerHilites), std::end(d.PlayerHilites), qint16(0));
        d.HandCount[1] = qint16(r.hand.size());
        for (size_t i = 0; i < r.hand.size(); ++i)
            d.PlayerHand[i + 1] = r.hand[i];
        d.SplitIndex[0] = r.split;
        d.CardSlicesShown = 2;
        d.PlayerHilites[r.from] = -1;
        cards::ShiftPlayerCards(r.from, r.to);
        std::vector<qint16> now(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
        EXPECT_EQ(now, r.after);
        for (int i = 1; i <= d.HandCount[1]; ++i)
            EXPECT_EQ(d.PlayerHilites[i] != 0, i == r.markedAfter) << "slot " << i;
        EXPECT_EQ(d.SplitIndex[0], r.boxEnds ? game::kNoSplit : r.split);
    }
    d.SplitIndex[0] = game::kNoSplit;
}

INSTANTIATE_TEST_SUITE_P(Looks, InterleaveTest,
                         ::testing::Values(Look{"Flat", false, false}, Look{"Staggered", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
