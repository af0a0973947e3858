// A card of the hand dragged with the mouse: where it lands when let go (on the table, back in
// its place, between other cards or at the front of the hand) and how it is drawn on the way.
#include "tests/window/mouse_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "cards/state.h"
#include "game/cards.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/state.h"

#include <QCursor>
#include <QGuiApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using mousetest::MouseTest;
using testsupport::PackIsWhole;
using testsupport::FirstLegalSlot;

// The hot spot of the program's own pointer picture shown over the window; each picture has its
// own (the normal pointer's is 11,6, the shift pointer's 16,15); none shown gives -1,-1.
QPoint ProgramPointerHotSpot()
{
    const QCursor* shown = QGuiApplication::overrideCursor();
    return shown && shown->shape() == Qt::BitmapCursor ? shown->hotSpot() : QPoint(-1, -1);
}

TEST_F(MouseTest, DraggingACardOntoTheTablePlaysItAndTheComputerAnswers)
{
    auto& d = game::Deal;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const qint16 slot = FirstLegalSlot();
    const qint16 card = d.PlayerHand[slot];
    const int played = d.PlayedCount;
    testsupport::AnswerFirstButton([&] { Drag(slot, TableInHand()); });
    EXPECT_EQ(d.PlayedCards[played + 1] / 10, card / 10) << "the dragged card was played";
    EXPECT_EQ(d.PlayedCards[played + 1] % 10, 2) << "by the person";
    EXPECT_GE(d.PlayedCount, played + 2) << "the computer answered";
    EXPECT_EQ(game::PlayerSeq(card), 0);
    EXPECT_EQ(d.PressedHandPosition, 0);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(d.MustWait, 0);
    EXPECT_TRUE(PackIsWhole());
}

// A card let go with its top left corner on the table's top left corner is played; a pixel
// further left it is not over the table and goes back to the hand.
TEST_F(MouseTest, ACardLetGoOnTheTablesEdgeIsPlayedAndAPixelOutsideIsNot)
{
    auto& d = game::Deal;
    const auto& t = table::Services;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    struct Row {
        int past; // pixels right of the table's left edge
        bool played;
    };
    for (const Row r : {Row{-1, false}, Row{0, true}}) {
        SCOPED_TRACE(r.past);
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
        const qint16 slot = FirstLegalSlot();
        const qint16 card = d.PlayerHand[slot];
        const int played = d.PlayedCount;
        QPoint to = TableInHand();
        Drag(slot, to, false);
        ASSERT_TRUE(f.Visible);
        const QPoint corner(int(t.Table.Left + r.past - f.Left), int(t.Table.Top - f.Top));
        to += corner;
        QTest::mouseMove(form->PlayerArea, to);
        ASSERT_EQ(QPointF(f.Left, f.Top), QPointF(t.Table.Left + r.past, t.Table.Top));
        testsupport::AnswerFirstButton([&] { QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, to); });
        EXPECT_EQ(game::PlayerSeq(card) == 0, r.played);
        EXPECT_EQ(d.PlayedCount > played, r.played);
        EXPECT_FALSE(f.Visible);
        EXPECT_TRUE(PackIsWhole());
    }
}

// A release that comes while a drag step still runs is kept and carried out once the step has
// ended, at its own place: the card let go over another card of the hand lands right after it,
// and nothing is left floating. The step lets events through while it redraws the hand during a
// deal's set-up, so a release posted before the move arrives inside the step.
TEST_F(MouseTest, AReleaseDuringADragStepIsCarriedOutWhenTheStepEnds)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    ClickDeal();
    ASSERT_GE(d.HandCount[1], 5);
    p.NoCardDrag = 0;
    p.NoSuperSlide = -1;
    const qint16 first = d.PlayerHand[1];
    const qint16 fourth = d.PlayerHand[4];
    const int played = d.PlayedCount;
    QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, OnSlot(1));
    const qint16 status = d.PlayStatus;
    d.PlayStatus = game::kSettingUp;
    const QPointF to(OnSlot(4));
    QCoreApplication::postEvent(form->PlayerArea,
                                new QMouseEvent(QEvent::MouseButtonRelease, to, form->PlayerArea->mapToGlobal(to),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QTest::mouseMove(form->PlayerArea, OnSlot(4));
    d.PlayStatus = status;
    EXPECT_EQ(d.PlayerHand[4] / 10, first / 10) << "the release was carried out after the step";
    EXPECT_EQ(d.PlayerHand[3] / 10, fourth / 10);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(d.PressedHandPosition, 0);
    EXPECT_EQ(window::Main.MoveInProgress, 0);
    EXPECT_EQ(d.MustWait, 0);
    // The release was used once: letting go again changes nothing.
    const qint16 after[3] = {d.PlayerHand[1], d.PlayerHand[3], d.PlayerHand[4]};
    QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, OnSlot(4));
    EXPECT_EQ(d.PlayerHand[1], after[0]);
    EXPECT_EQ(d.PlayerHand[3], after[1]);
    EXPECT_EQ(d.PlayerHand[4], after[2]);
    EXPECT_EQ(d.PlayedCount, played);
    EXPECT_TRUE(PackIsWhole());
}

TEST_F(MouseTest, ADropOnAnotherCardOfTheHandMovesTheCardRightAfterIt)
{
    auto& d = game::Deal;
    ClickDeal();
    ASSERT_GE(d.HandCount[1], 5);
    const qint16 first = d.PlayerHand[1];
    const qint16 fourth = d.PlayerHand[4];
    const int played = d.PlayedCount;
    // Dragged from slot 1 and dropped with its corner over slot 4: it lands after that card.
    // Over another card the pointer shows the shift picture; let go, the normal pointer is back.
    Drag(1, OnSlot(4), false);
    EXPECT_EQ(ProgramPointerHotSpot(), QPoint(16, 15)) << "the shift pointer while over another card";
    QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, OnSlot(4));
    EXPECT_EQ(ProgramPointerHotSpot(), QPoint(11, 6)) << "the normal pointer after the drop";
    EXPECT_EQ(d.PlayedCount, played) << "a drop on the hand plays nothing";
    EXPECT_EQ(d.PlayerHand[4] / 10, first / 10);
    EXPECT_EQ(d.PlayerHand[3] / 10, fourth / 10);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    // A small move does not lift the card: a release on its own place changes nothing.
    const qint16 before[3] = {d.PlayerHand[1], d.PlayerHand[2], d.PlayerHand[3]};
    Drag(2, OnSlot(2) + QPoint(3, 3));
    EXPECT_EQ(d.PlayerHand[1], before[0]);
    EXPECT_EQ(d.PlayerHand[2], before[1]);
    EXPECT_EQ(d.PlayerHand[3], before[2]);
    // Carried right of the row, still low over the hand's area: the shift pointer, and let go
    // there the card goes to the end of the hand.
    const int n = d.HandCount[1];
    const qint16 moved = d.PlayerHand[1];
    const QPoint rightOfRow(form->PlayerArea->width() - 4, OnSlot(1).y());
    ASSERT_GT(rightOfRow.x(), int(d.PlayerHandLeft + d.PlayerHandWidth[0]) + cards::Services.CardWidth);
    Drag(1, rightOfRow, false);
    EXPECT_EQ(ProgramPointerHotSpot(), QPoint(16, 15)) << "the shift pointer right of the row";
    QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, rightOfRow);
    EXPECT_EQ(d.PlayerHand[n] / 10, moved / 10);
    EXPECT_EQ(d.PlayedCount, played);
    EXPECT_TRUE(PackIsWhole());
}

// Pixels of `picture` inside `r` that differ from `card`, whose top-left corner lies at `origin`
// of the picture, leaving out the rounded corners, where what lies under the card shows through.
int CardPixelsDiffering(const QImage& picture, const QRect& r, const QImage& card, QPoint origin)
{
    int differing = 0;
    const int w = card.width();
    const int h = card.height();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const int cx = x - origin.x();
            const int cy = y - origin.y();
            const bool corner = (cx < 2 || cx >= w - 2) && (cy < 2 || cy >= h - 2);
            if (corner || cx < 0 || cy < 0 || cx >= w || cy >= h)
                continue;
            if (picture.pixel(x, y) != card.pixel(cx, cy))
                ++differing;
        }
    return differing;
}

// Once lifted, a dragged card keeps its place under the pointer at every step, wherever the
// pointer goes, back to where it was pressed included; let go on its own place it goes back.
TEST_F(MouseTest, ALiftedCardFollowsThePointerAllTheWayBackToWhereItWasPressed)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    const auto& cs = cards::Services;
    ClickDeal();
    ASSERT_GE(d.HandCount[1], 5);
    p.NoCardDrag = 0;
    p.NoSuperSlide = -1;
    struct Path {
        const char* what;
        std::vector<QPoint> steps; // from the press point
    };
    const Path paths[] = {
        {"straight up and back down", {{0, -12}, {0, -30}, {0, -10}, {0, -3}, {0, 0}}},
        {"straight left and back", {{-12, 0}, {-30, 0}, {-3, 0}, {0, 0}}},
        {"up and right, then back", {{8, -8}, {20, -25}, {2, -2}, {0, 0}}},
    };
    const QPoint area = form->PlayerArea->pos();
    const int slot = 3;
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        std::vector<qint16> hand(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
        // Where the card lies in the hand, in the window's surface.
        const int yoff = cs.HandStaggered ? cs.StaggerOffsets[game::Suitof(d.PlayerHand[slot]) - 1] : 0;
        const QPoint card(area.x() + int(std::nearbyint(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1])),
                          area.y() + yoff);
        const QPoint from = OnSlot(slot);
        QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
        for (const QPoint step : path.steps) {
            QTest::mouseMove(form->PlayerArea, from + step);
            ASSERT_TRUE(form->picFloatCard->isVisible()) << step.x() << "," << step.y();
            EXPECT_EQ(form->picFloatCard->pos(), card + step) << "after the step to " << step.x() << "," << step.y();
        }
        QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, from);
        EXPECT_FALSE(form->picFloatCard->isVisible());
        EXPECT_EQ(std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]), hand);
    }
    EXPECT_TRUE(PackIsWhole());
}

// A card let go with its left edge in the margin left of the table is not over the table: it
// goes back to the hand, also after it slid between the cards low over the hand on its way.
TEST_F(MouseTest, ACardLetGoLeftOfTheTableGoesBackAlsoAfterSlidingOverTheHand)
{
    auto& d = game::Deal;
    const auto& t = table::Services;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    DragAsByDefault();
    const qint16 slot = FirstLegalSlot();
    ASSERT_GT(slot, 0);
    const qint16 card = d.PlayerHand[slot];
    const int played = d.PlayedCount;
    // Up off the hand, then down until a few rows stick out above it, over the third card.
    const QPoint low = LiftOverTheThirdCard(OnSlot(slot));
    ASSERT_FALSE(HasFailure());
    // Then up over the table, its left edge ten pixels left of the table's, on a row of the table
    // away from the tricks.
    const double top = t.DiscardArea.Top > t.Table.Top + 20 ? t.Table.Top + 5 : t.Table.Top + t.Table.Height - 5;
    ASSERT_TRUE(top < t.DiscardArea.Top || top > t.DiscardArea.Top + t.DiscardArea.Height);
    const QPoint margin = low + QPoint(int(t.Table.Left - 10 - f.Left), int(top - f.Top));
    MoveInSteps(low, margin);
    ASSERT_EQ(QPointF(f.Left, f.Top), QPointF(t.Table.Left - 10, top));
    testsupport::AnswerFirstButton([&] { QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, margin); });
    EXPECT_NE(game::PlayerSeq(card), 0) << "the card is still in the hand";
    EXPECT_EQ(d.PlayedCount, played);
    EXPECT_FALSE(f.Visible);
    EXPECT_TRUE(PackIsWhole());
}

// A card slid between the cards and let go there takes that place; the next cards, dragged with
// the sliding turned off, land where they are let go, not where the last one slid: after the card
// they are dropped on, or at the end of the hand when let go right of the row.
TEST_F(MouseTest, AfterACardSlidIntoTheHandTheNextDragWithoutSlidingLandsWhereItIsLetGo)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    ASSERT_GE(d.HandCount[1], 8);
    DragAsByDefault();
    // The first card: lifted off the hand, then lowered until a few rows stick out above it, its
    // left edge over the third card, and let go there.
    const QPoint low = LiftOverTheThirdCard(OnSlot(1));
    ASSERT_FALSE(HasFailure());
    QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, low);
    EXPECT_FALSE(f.Visible);
    EXPECT_TRUE(PackIsWhole());
    // The next, without sliding: from the first place onto the sixth card, it lands right after it.
    p.NoSuperSlide = -1;
    const qint16 moved = d.PlayerHand[1];
    const qint16 sixth = d.PlayerHand[6];
    Drag(1, OnSlot(6));
    EXPECT_FALSE(f.Visible);
    EXPECT_EQ(d.PlayerHand[6] / 10, moved / 10);
    EXPECT_EQ(d.PlayerHand[5] / 10, sixth / 10);
    // And one carried right of the row, low over the hand's area, goes to the end of the hand.
    const int n = d.HandCount[1];
    const qint16 last = d.PlayerHand[2];
    const QPoint rightOfRow(form->PlayerArea->width() - 4, OnSlot(1).y());
    ASSERT_GT(rightOfRow.x(), int(d.PlayerHandLeft + d.PlayerHandWidth[0]) + cards::Services.CardWidth);
    Drag(2, rightOfRow);
    EXPECT_FALSE(f.Visible);
    EXPECT_EQ(d.PlayerHand[n] / 10, last / 10);
    EXPECT_TRUE(PackIsWhole());
}

// Every place the floating card is shown at while `act` runs, in the window's surface, and its
// size there when `sizes` is given.
std::vector<QPoint> FloatPath(QWidget* floatCard, const std::function<void()>& act, std::vector<QSize>* sizes = nullptr)
{
    struct Recorder : QObject {
        std::vector<QPoint> path;
        std::vector<QSize> sizes;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            // Put away (off the window) it is no longer shown.
            auto* w = static_cast<QWidget*>(o);
            if (e->type() == QEvent::Move && w->isVisible() && table::FloatCardArea().Visible) {
                path.push_back(static_cast<QMoveEvent*>(e)->pos());
                sizes.push_back(w->size());
            }
            return false;
        }
    } recorder;
    floatCard->installEventFilter(&recorder);
    act();
    floatCard->removeEventFilter(&recorder);
    if (sizes)
        *sizes = recorder.sizes;
    return recorder.path;
}

// A card let go over the trick pile is not played: it flies back to its place in the hand, face
// up and at its full width all the way (it never turns over), whether or not the hand opens a gap
// under cards carried over it.
TEST_F(MouseTest, ACardLetGoOverTheTrickPileFliesBackToItsPlaceWithoutTurning)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    const auto& cs = cards::Services;
    const auto& t = table::Services;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    p.NoAnimation = 0;
    p.NoFlip = 0;
    p.NoCardDrag = 0;
    p.TrueSlide = 0;
    const int drawnW = cs.CardWidth - 1;
    const QPoint area = form->PlayerArea->pos();
    for (const bool gap : {false, true}) {
        SCOPED_TRACE(gap ? "the hand opens a gap" : "no gap");
        p.NoSuperSlide = gap ? 0 : -1;
        const int slot = 3;
        std::vector<qint16> hand(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
        const int played = d.PlayedCount;
        const int yoff = cs.HandStaggered ? cs.StaggerOffsets[game::Suitof(d.PlayerHand[slot]) - 1] : 0;
        const QPoint place(area.x() + int(std::nearbyint(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1])),
                           area.y() + yoff);
        const QPoint from = OnSlot(slot);
        QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
        const QPoint high = from - QPoint(0, cs.CardHeight + 40);
        MoveInSteps(from, high);
        ASSERT_TRUE(f.Visible);
        // Its corner on the pile's top left.
        const QPoint pile = high + QPoint(int(t.DiscardArea.Left + 1 - f.Left), int(t.DiscardArea.Top + 1 - f.Top));
        MoveInSteps(high, pile);
        ASSERT_EQ(QPointF(f.Left, f.Top), QPointF(t.DiscardArea.Left + 1, t.DiscardArea.Top + 1));
        ASSERT_GE(f.Left, t.Table.Left);
        std::vector<QSize> sizes;
        const std::vector<QPoint> path = FloatPath(form->picFloatCard, [&] {
            QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, pile);
        }, &sizes);
        ASSERT_GE(path.size(), 3u) << "the card is seen on its way";
        EXPECT_EQ(path.back(), place) << "it ends on its place";
        for (std::size_t i = 0; i < sizes.size(); ++i)
            EXPECT_EQ(sizes[i].width(), drawnW) << "step " << i << " at " << path[i].x() << "," << path[i].y();
        if (!gap)
            for (const QSize& size : sizes)
                EXPECT_EQ(size.height(), cs.CardHeight);
        EXPECT_FALSE(f.Visible);
        EXPECT_EQ(d.PlayedCount, played);
        EXPECT_EQ(std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]), hand);
    }
    EXPECT_TRUE(PackIsWhole());
}

// A card slid low over the hand, raised until it only just clears the hand and carried there
// over its own place, is let go: the hand opens its gap a card's width left of the card's place
// (not where the card slid before), the card drops half-way to the row just left of that gap, and
// then settles in its own place.
TEST_F(MouseTest, ACardLetGoJustAboveItsOwnPlaceDropsTowardsItsPlaceNotWhereItSlidBefore)
{
    auto& d = game::Deal;
    const auto& cs = cards::Services;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    DragAsByDefault();
    const int n = d.HandCount[1];
    const int k = d.CardSlicesShown;
    const int cardH = cs.CardHeight;
    const QPoint area = form->PlayerArea->pos();
    auto slotX = [&](int slot) { return area.x() + int(std::nearbyint(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1])); };
    const int s = n; // the last card: its place lies far right of the third
    ASSERT_GT(s - k, 3 + 1);
    std::vector<qint16> hand(d.PlayerHand + 1, d.PlayerHand + 1 + n);
    const QPoint low = LiftOverTheThirdCard(OnSlot(s));
    ASSERT_FALSE(HasFailure());
    // Straight up until its bottom edge touches the hand's top, then right over its own place.
    const QPoint touching = low + QPoint(0, int(area.y() - cardH - f.Top));
    MoveInSteps(low, touching);
    const QPoint above = touching + QPoint(int(slotX(s) + 2 - f.Left), 0);
    MoveInSteps(touching, above);
    ASSERT_EQ(QPointF(f.Left, f.Top), QPointF(slotX(s) + 2, area.y() - cardH));
    const std::vector<QPoint> path = FloatPath(form->picFloatCard, [&] {
        QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, above);
    });
    // The hand opens its gap a card's width (a card's slices) left of the card's place, and the
    // card drops half-way to the row, its left edge a card's width left of that gap.
    const int gap = s - k;
    const int yoff = cs.HandStaggered ? cs.StaggerOffsets[game::Suitof(hand[s - 1]) - 1] : 0;
    const QPoint halfWay(slotX(gap - k + 1), area.y() - cardH + (cardH + yoff) / 2);
    EXPECT_NE(std::find(path.begin(), path.end(), halfWay), path.end())
        << "the card drops half-way at " << halfWay.x() << "," << halfWay.y();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), QPoint(slotX(s), area.y() + yoff)) << "it ends on its place";
    EXPECT_FALSE(f.Visible);
    EXPECT_EQ(std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + 1 + n), hand);
    EXPECT_TRUE(PackIsWhole());
}

// With true slides the gap trails the card: carried right along the hand and back over its own
// place, the card leaves the gap a few columns to the right; let go there low over the hand, it
// drops into that gap, right after the card left of it, not back on its old place.
TEST_F(MouseTest, WithTrueSlidesACardLetGoOverItsOwnPlaceDropsIntoTheGapLeftOpen)
{
    auto& d = game::Deal;
    const auto& cs = cards::Services;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_GE(d.HandCount[1], 9);
    DragAsByDefault();
    prefs::Prefs.TrueSlide = -1;
    const int n = d.HandCount[1];
    const qint16 moved = d.PlayerHand[1];
    const QPoint from = OnSlot(1);
    QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
    MoveInSteps(from, OnSlot(8));
    MoveInSteps(OnSlot(8), from);
    ASSERT_TRUE(f.Visible);
    const int gap = cs.SlideGapColumn;
    ASSERT_GT(gap, 1) << "the gap stayed right of the card's own place";
    ASSERT_LT(gap, n);
    const qint16 atGap = d.PlayerHand[gap];
    QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, from);
    EXPECT_FALSE(f.Visible);
    EXPECT_EQ(d.PlayerHand[gap] / 10, moved / 10) << "the card took the gap's place";
    EXPECT_EQ(d.PlayerHand[gap - 1] / 10, atGap / 10);
    EXPECT_TRUE(PackIsWhole());
}

// With animation on, a dragged card lifted clear of the hand is drawn whole in front of the hand
// and the table; brought back low over the hand it slides between the cards: the rows that stick
// out above the hand stay in front, the rest lies over the cards left of its column and under the
// cards right of it.
TEST_F(MouseTest, ADraggedCardIsWholeInFrontOffTheHandAndSlidesBetweenTheCardsOverIt)
{
    auto& d = game::Deal;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    DragAsByDefault();
    const int n = d.HandCount[1];
    ASSERT_GE(n, 6);
    const auto& cs = cards::Services;
    const int drawnW = cs.CardWidth - 1;
    const int cardH = cs.CardHeight;
    const double spacing = d.PlayerHandWidth[1];
    ASSERT_GE(spacing, 6);
    QWidget* client = form->Client();
    const QPoint area = form->PlayerArea->geometry().topLeft();
    auto slotX = [&](int slot) { return area.x() + int(std::nearbyint(d.PlayerHandLeft + (slot - 1) * spacing)); };
    // The last card of the hand is drawn whole: its picture is the one to find while it is dragged.
    const int yoff = cs.HandStaggered ? cs.StaggerOffsets[game::Suitof(d.PlayerHand[n]) - 1] : 0;
    const QImage card = client->grab(QRect(slotX(n), area.y() + yoff, drawnW, cardH)).toImage();

    const QPoint from(int(std::nearbyint(d.PlayerHandLeft + (n - 1) * spacing)) + drawnW / 2, cardH / 2);
    QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
    // Straight up, off the hand and over the table, in steps as a hand moves.
    const QPoint high = from - QPoint(0, cardH + 40);
    MoveInSteps(from, high);
    ASSERT_TRUE(form->picFloatCard->isVisible());
    QRect f = form->picFloatCard->geometry();
    EXPECT_EQ(f.size(), QSize(drawnW, cardH)) << "the whole card floats";
    EXPECT_EQ(f.top(), area.y() + yoff - cardH - 40) << "it follows the pointer";
    QImage shown = client->grab().toImage();
    const QString screens = testsupport::BuildFolder() + "/screens";
    QDir().mkpath(screens);
    shown.save(screens + "/drag-lifted.png");
    EXPECT_EQ(CardPixelsDiffering(shown, f, card, f.topLeft()), 0) << "the lifted card is drawn whole, over everything";

    // Down and left until 10 rows stick out above the hand, its left edge 2 pixels into slot 3.
    const int target = slotX(3) + 2;
    const QPoint low = high + QPoint(target - f.left(), area.y() - 10 - f.top());
    const QPoint now = high;
    MoveInSteps(now, low);
    f = form->picFloatCard->geometry();
    EXPECT_EQ(cs.SlideGapColumn, 3);
    EXPECT_EQ(table::FloatCardArea().Left, target);
    EXPECT_EQ(table::FloatCardArea().Top, area.y() - 10);
    shown = client->grab().toImage();
    shown.save(screens + "/drag-between-cards.png");
    // In front: the 10 rows above the hand.
    EXPECT_EQ(f.height(), 10);
    const QPoint origin(target, area.y() - 10);
    EXPECT_EQ(CardPixelsDiffering(shown, QRect(origin, QSize(drawnW, 10)), card, origin), 0);
    // Over the hand: the card shows from its left edge up to the next card, which covers the rest.
    const QRect strip(target, area.y(), slotX(4) - target, cardH - 10);
    EXPECT_EQ(CardPixelsDiffering(shown, strip, card, origin), 0) << "drawn over the card of its column";
    const QRect covered(slotX(4), area.y(), int(spacing), cardH - 10);
    EXPECT_GT(CardPixelsDiffering(shown, covered, card, origin), 0)
        << "the next card lies over it";

    // Let go off the hand's cards and over the table: the card is played.
    const qint16 dragged = d.PlayerHand[n];
    const bool legal = game::PlayRefusal(game::kPerson, qint16(n)) == 0;
    testsupport::AnswerFirstButton([&] {
        for (int i = 1; i <= 2; ++i)
            QTest::mouseMove(form->PlayerArea, low + (TableInHand() - low) * i / 2);
        QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, TableInHand());
    });
    EXPECT_EQ(game::PlayerSeq(dragged) == 0, legal);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(cs.SuperSlideActive, 0);
    EXPECT_TRUE(PackIsWhole());
}

// Cards of the hand moved and played by the mouse in the ways not covered above, each checked for
// the hand's order, what was played, the floating card and the pointer: let go left of the row
// the card goes to the front, with animation off or on; Alt with the left button plays the card
// as the right button does; with drag and drop off a card carried onto the table is not played.
TEST_F(MouseTest, ACardLetGoLeftOfTheRowGoesToTheFrontAndAltClickPlaysIt)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    ClickDeal();
    ASSERT_GE(d.HandCount[1], 5);
    ASSERT_GE(d.PlayerHandLeft, 4);
    enum class Act { DragLeftOfRow, AltClick, DragToTable };
    struct Row {
        const char* what;
        Act act;
        bool animation;
        bool slideGap; // the hand opens a gap under a card carried over it
        bool dragDrop;
        bool toFront;  // the card is now the hand's first
        bool played;   // the card was played
    };
    const Row rows[] = {
        {"left of the row, no animation", Act::DragLeftOfRow, false, true, true, true, false},
        {"left of the row, animated", Act::DragLeftOfRow, true, true, true, true, false},
        {"left of the row, animated without the gap", Act::DragLeftOfRow, true, false, true, true, false},
        {"alt with the left button", Act::AltClick, false, true, true, false, true},
        {"onto the table, no drag and drop", Act::DragToTable, false, true, false, false, false},
        {"onto the table, no drag and drop, animated", Act::DragToTable, true, true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
        p.NoAnimation = r.animation ? 0 : -1;
        p.NoSuperSlide = r.slideGap ? 0 : -1;
        p.NoDragDrop = r.dragDrop ? 0 : -1;
        const qint16 slot = r.act == Act::DragLeftOfRow ? 3 : FirstLegalSlot();
        const qint16 card = d.PlayerHand[slot];
        const int n = d.HandCount[1];
        QList<qint16> before;
        for (int i = 1; i <= n; ++i)
            before << d.PlayerHand[i];
        const int played = d.PlayedCount;
        testsupport::AnswerFirstButton([&] {
            switch (r.act) {
            case Act::DragLeftOfRow: {
                // The card's left edge let go 3 pixels left of the first card's.
                const double slotLeft = d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1];
                Drag(slot, OnSlot(slot) - QPoint(int(slotLeft - d.PlayerHandLeft) + 3, 0));
                break;
            }
            case Act::AltClick:
                QTest::mousePress(form->PlayerArea, Qt::LeftButton, Qt::AltModifier, OnSlot(slot));
                QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, Qt::AltModifier, OnSlot(slot));
                break;
            case Act::DragToTable:
                Drag(slot, TableInHand());
                break;
            }
        });
        EXPECT_EQ(game::PlayerSeq(card) == 0, r.played);
        EXPECT_EQ(d.PlayedCount > played, r.played);
        if (r.toFront) {
            QList<qint16> expected = before;
            expected.move(slot - 1, 0);
            QList<qint16> now;
            for (int i = 1; i <= n; ++i)
                now << d.PlayerHand[i];
            EXPECT_EQ(now, expected);
        } else if (!r.played) {
            for (int i = 1; i <= n; ++i)
                EXPECT_EQ(d.PlayerHand[i], before[i - 1]) << "slot " << i;
        }
        EXPECT_FALSE(table::FloatCardArea().Visible);
        EXPECT_EQ(d.PressedHandPosition, 0);
        EXPECT_EQ(ProgramPointerHotSpot(), QPoint(11, 6)) << "the normal pointer";
        EXPECT_EQ(d.MustWait, 0);
        EXPECT_TRUE(PackIsWhole());
    }
}

} // namespace
