// The float card: timed moves under a stepped clock, the animation-off rules, rounded corners
// over the cloth, and the turn.
#include "tests/table/table_fixture.h"

#include "cards/copy.h"
#include "cards/floatcard.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/state.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "shell/waits.h"
#include "table/areas.h"
#include "table/backgrounds.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <algorithm>
#include <vector>

namespace {

using tabletest::PixelOf;
using tabletest::SheetPixel;
using tabletest::TableTest;
using tabletest::TestPattern;

class FloatTest : public TableTest {
protected:
    table::Area& F() { return table::FloatCardArea(); }
    void Lift(qint16 card, double x, double y)
    {
        table::Move(F(), x, y, cards::Services.CardWidth - 1, cards::Services.CardHeight);
        cards::ShowFloatCard(card);
    }
    QRgb FloatPixel(int x, int y) { return cards::FloatPic().Image().pixel(x, y) | 0xFF000000u; }
};

TEST(FloatTiming, BaseTimeByAnimationRate)
{
    const int want[] = {0, 100, 200, 300, 400, 500, 600, 800, 1000, 0};
    for (int rate = 0; rate <= 9; ++rate) {
        prefs::Prefs.AnimationRate = qint16(rate);
        EXPECT_EQ(cards::NormalFightTime(), want[rate]) << rate;
    }
    prefs::Prefs.AnimationRate = 2;
}

TEST_F(FloatTest, AMoveEndsAtItsTargetAndLeavesNoMovingFlag)
{
    Lift(330, 100, 150);
    const qint64 before = reads;
    cards::MoveFloatCard(1, false, 400, 300);
    EXPECT_EQ(QPointF(F().Left, F().Top), QPointF(400, 300));
    EXPECT_TRUE(F().Visible);
    EXPECT_EQ(cards::Services.FloatMoving, 0);
    EXPECT_EQ(form->picFloatCard->geometry(), QRect(400, 300, 71, 96));
    // Paced by the clock: a move of this length takes part of the base time, read by the ms.
    EXPECT_GT(reads - before, 30);
}

// On a machine that stalls during a move, the card keeps to the move's time: the frames that come
// late are left out, but the first and the last are shown.
TEST_F(FloatTest, LateFramesAreLeftOutButNotTheFirstOrTheLast)
{
    Lift(330, 100, 150);
    const QPoint start = form->picFloatCard->pos();
    QList<QPoint> seen{start};
    qint64 stall = 0;
    platform::SetClockForTests([&] {
        const QPoint now = form->picFloatCard->pos();
        if (now != seen.last())
            seen << now;
        if (now != start)
            stall = 100000; // the machine stalls once the first frame shows
        return Reading() + stall;
    });
    cards::MoveFloatCard(1, false, 400, 300);
    platform::SetClockForTests([this] { return Reading(); });
    if (form->picFloatCard->pos() != seen.last())
        seen << form->picFloatCard->pos();
    ASSERT_EQ(seen.size(), 3) << "the start, the first frame and the target only";
    EXPECT_NE(seen[1], QPoint(400, 300));
    EXPECT_EQ(seen[2], QPoint(400, 300));
}

// An online session's end asked for while a card slides (the person leaves) waits for the action
// in hand; the rest of the slide is not shown: the card is at its target at once, at the slowest
// rate too.
TEST_F(FloatTest, ASlideEndsAtItsTargetAtOnceWhenASessionsEndWaitsForIt)
{
    prefs::Prefs.AnimationRate = 8;
    Lift(330, 100, 150);
    const QPoint start = form->picFloatCard->pos();
    qint64 askedAt = -1;
    platform::SetClockForTests([&] {
        const qint64 now = Reading();
        if (askedAt < 0 && form->picFloatCard->pos() != start) {
            askedAt = now; // the person leaves once the first frame shows
            online::Link.SessionEnd.Cause = online::EndCause::PersonLeaves;
        }
        return now;
    });
    cards::MoveFloatCard(1, false, 400, 300);
    const qint64 ended = Reading();
    platform::SetClockForTests([this] { return Reading(); });
    online::Link.SessionEnd = online::SessionEndState{};
    prefs::Prefs.AnimationRate = 2;
    ASSERT_GE(askedAt, 0) << "no frame was shown";
    EXPECT_EQ(form->picFloatCard->geometry(), QRect(400, 300, 71, 96));
    EXPECT_LT(ended - askedAt, 100) << "the slide went on for " << ended - askedAt << " ms after the end was asked for";
}

TEST_F(FloatTest, NoAnimationOrAHiddenCardChangesNothing)
{
    Lift(330, 100, 150);
    prefs::Prefs.NoAnimation = -1;
    cards::MoveFloatCard(1, false, 400, 300);
    cards::PositionFloatCard(500, 200);
    EXPECT_EQ(QPointF(F().Left, F().Top), QPointF(100, 150));
    // A drag follows NoCardDrag instead.
    window::Main.DraggingCard = -1;
    cards::PositionFloatCard(500, 200);
    EXPECT_EQ(QPointF(F().Left, F().Top), QPointF(500, 200));
    window::Main.DraggingCard = 0;
    prefs::Prefs.NoAnimation = 0;
    cards::HideFloatCard();
    EXPECT_EQ(F().Left, -300);
    EXPECT_FALSE(F().Visible);
    cards::MoveFloatCard(1, false, 400, 300);
    EXPECT_EQ(F().Left, -300);
    EXPECT_EQ(cards::Services.FloatMoving, 0);
}

TEST_F(FloatTest, ARateOutsideOneToEightJumpsToTheTarget)
{
    prefs::Prefs.AnimationRate = 9;
    // Along a row or a column too: one coordinate the same is still a move.
    for (const QPoint to : {QPoint(250, 260), QPoint(250, 150), QPoint(100, 260)}) {
        SCOPED_TRACE(to.x() * 1000 + to.y());
        Lift(330, 100, 150);
        cards::MoveFloatCard(1, true, to.x(), to.y());
        EXPECT_EQ(QPointF(F().Left, F().Top), QPointF(to));
        EXPECT_EQ(F().Height, cards::Services.CardHeight);
        EXPECT_EQ(form->picFloatCard->geometry(), QRect(to, QSize(71, 96)));
    }
}

TEST_F(FloatTest, ACardFloatingToTheHandShowsItsOwnMarkNotTheMarkOfTheSlotUnderIt)
{
    auto& d = game::Deal;
    const qint16 hand[] = {0, 20, 150, 410};
    for (int i = 1; i <= 3; ++i)
        d.PlayerHand[i] = hand[i];
    d.HandCount[1] = 3;
    d.PlayerHandLeft = 40;
    d.PlayerHandWidth[1] = 18;
    d.PlayerHilites[3] = -1; // the 10 of hearts is marked
    struct Row { qint16 card; int slotUnder; bool marked; };
    const Row rows[] = {
        {410, 3, true},  // over its own marked slot
        {150, 3, false}, // the 2 of diamonds, unmarked, over the marked slot
        {20, 2, false},  // over another card's unmarked slot
        {330, 3, false}, // a card the hand does not hold, over the marked slot
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.card);
        cards::HideFloatCard();
        cards::FloatCardToPlayer(r.card, 40 + (r.slotUnder - 1) * 18, false);
        EXPECT_EQ(FloatPixel(10, 30) == tabletest::FacePixel(r.card, 10, 30), !r.marked);
    }
}

TEST_F(FloatTest, TheCornersOfAMovingCardTakeTheClothUnderThem)
{
    auto& g = table::Display;
    const QImage cloth = TestPattern(29, 31, 5);
    g.picTableCloth.Load(cloth);
    g.MatEffectLoaded = -1;
    prefs::Prefs.MatEffect = -1;
    auto& t = table::Services;
    table::SetVisible(t.Table, true);
    table::CheckTableEffect(4);
    Lift(330, 100, 150);
    const double x = t.Table.Left + 300;
    const double y = t.Table.Top + 20;
    cards::MoveFloatCard(1, false, x, y);
    const int W = cards::Services.CardWidth - 1;
    const int H = cards::Services.CardHeight;
    auto under = [&](int px, int py) { return PixelOf(t.Table, int(x - t.Table.Left) + px, int(y - t.Table.Top) + py); };
    EXPECT_EQ(FloatPixel(0, 0), under(0, 0));
    EXPECT_EQ(FloatPixel(1, 0), under(1, 0));
    EXPECT_EQ(FloatPixel(W - 1, H - 1), under(W - 1, H - 1));
    EXPECT_EQ(FloatPixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(FloatPixel(W - 2, H - 2), qRgb(0, 0, 0));
    // Inside, the card's face.
    cards::SetImageCoords(330);
    EXPECT_EQ(FloatPixel(20, 40), SheetPixel(cards::Sheet.SheetX + 20, cards::Sheet.SheetY + 40));
    tabletest::SaveScreen("table-float-corners");
}

// Where a moving card's corners look: each of its twelve corner pixels takes the colour of the
// first surface under it that counts, in a fixed order (the hands, the rules and the banners only
// while shown), and the window itself where none does.
TEST_F(FloatTest, TheCornersTakeTheFirstSurfaceUnderThemThatCounts)
{
    auto& t = table::Services;
    auto& g = table::Display;
    table::Area* surfaces[] = {&t.PlayerArea, &t.OpponentArea, &t.DiscardArea, &t.DeckBox, &t.Table,
                               &t.Scoresheet, &t.Rules,        &g.Banner[0],   &g.Banner[1]};
    enum { Person, Computer, Tricks, Stock, Cloth, Scores, Rules, Banner0, Banner1, Window };
    const QRgb colour[] = {qRgb(200, 0, 0),   qRgb(0, 200, 0),   qRgb(0, 0, 200),   qRgb(200, 200, 0),
                           qRgb(0, 200, 200), qRgb(200, 0, 200), qRgb(90, 40, 10),  qRgb(10, 90, 40),
                           qRgb(40, 10, 90),  qRgb(120, 120, 120)};
    struct Over {
        int surface;
        bool shown;
    };
    struct Case {
        const char* what;
        std::vector<Over> over; // the surfaces lying over the card, with a margin round it
        int shows;
        int margin = 10;        // how far each reaches past the card (negative: short of it)
    };
    const std::vector<Case> cases = {
        {"every surface shown", {{Person, true}, {Computer, true}, {Tricks, true}, {Stock, true}, {Cloth, true}}, Person},
        {"the person's hand hidden", {{Person, false}, {Computer, true}, {Tricks, true}}, Computer},
        {"both hands hidden", {{Person, false}, {Computer, false}, {Tricks, true}, {Stock, true}}, Tricks},
        {"the trick area counts hidden", {{Person, false}, {Tricks, false}, {Stock, true}}, Tricks},
        {"the stock counts hidden", {{Stock, false}, {Cloth, true}}, Stock},
        {"the table counts hidden", {{Cloth, false}, {Scores, true}}, Cloth},
        {"the score sheet counts hidden", {{Scores, false}, {Rules, true}}, Scores},
        {"the rules shown", {{Rules, true}, {Banner0, true}}, Rules},
        {"the rules hidden", {{Rules, false}, {Banner0, true}}, Banner0},
        {"the first banner hidden", {{Banner0, false}, {Banner1, true}}, Banner1},
        {"the second banner hidden", {{Banner1, false}}, Window},
        {"no surface", {}, Window},
        {"a surface exactly the card's size", {{Cloth, false}}, Cloth, 0},
        {"a surface a pixel short of the card's edges", {{Cloth, false}}, Window, -1},
    };
    const int x = 320, y = 220;
    const int W = cards::Services.CardWidth - 1;
    const int H = cards::Services.CardHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lift(330, 100, 150);
        for (table::Area* a : surfaces) {
            table::Move(*a, -500, -500, 40, 40);
            table::SetVisible(*a, true);
        }
        platform::PictureBox* main = table::MainSurface();
        ASSERT_NE(main, nullptr);
        platform::FillBox(main->Pic(), 0, 0, main->Pic().Width() - 1, main->Pic().Height() - 1, colour[Window]);
        for (const Over& o : c.over) {
            table::Area& a = *surfaces[o.surface];
            table::Move(a, x - c.margin, y - c.margin, W + 2 * c.margin, H + 2 * c.margin);
            platform::FillBox(table::Pic(a), 0, 0, W + 2 * c.margin - 1, H + 2 * c.margin - 1, colour[o.surface]);
            table::SetVisible(a, o.shown);
        }
        cards::MoveFloatCard(1, false, x, y);
        ASSERT_EQ(QPointF(F().Left, F().Top), QPointF(x, y));
        const int r = W - 1, b = H - 1;
        for (auto [px, py] : {std::pair{0, 0}, {1, 0}, {0, 1}, {r - 1, 0}, {r, 0}, {r, 1},
                              {0, b}, {1, b}, {0, b - 1}, {r - 1, b}, {r, b}, {r, b - 1}})
            EXPECT_EQ(FloatPixel(px, py), colour[c.shows]) << "corner pixel " << px << "," << py;
        for (auto [px, py] : {std::pair{1, 1}, {r - 1, 1}, {1, b - 1}, {r - 1, b - 1}})
            EXPECT_EQ(FloatPixel(px, py), qRgb(0, 0, 0)) << "inner pixel " << px << "," << py;
        cards::HideFloatCard();
    }
}

TEST_F(FloatTest, SquareCornersWithoutTrueCorners)
{
    prefs::Prefs.TrueCorners = 0;
    Lift(330, 100, 150);
    cards::SetImageCoords(330);
    const QRgb before = FloatPixel(0, 0);
    cards::GetFloatCorners(300, 200, 71, 96);
    cards::SetFloatCorners(true);
    EXPECT_EQ(FloatPixel(0, 0), before);
}

// Each channel of c lies between those of a and b: a blend of two neighbouring pixels.
bool Between(QRgb c, QRgb a, QRgb b)
{
    auto in = [](int v, int p, int q) { return v >= std::min(p, q) - 1 && v <= std::max(p, q) + 1; };
    return in(qRed(c), qRed(a), qRed(b)) && in(qGreen(c), qGreen(a), qGreen(b)) && in(qBlue(c), qBlue(a), qBlue(b));
}

TEST_F(FloatTest, ATurnShowsTheFarSideAtTheEnd)
{
    auto back = [](int x, int y) { return SheetPixel(cards::BackSheetX() + x, cards::BackSheetY() + y); };
    // Rates 1 and 3 give an odd number of frames, whose turn has no middle frame: the card still
    // ends at its own size.
    for (qint16 rate : {qint16(2), qint16(1), qint16(3)}) {
        prefs::Prefs.AnimationRate = rate;
        for (qint16 noFlip : {qint16(0), qint16(-1)}) {
            SCOPED_TRACE(rate * 10 - noFlip);
            prefs::Prefs.NoFlip = noFlip;
            Lift(330, 100, 150);
            cards::SetFlipInfo(1, 1, 999);
            cards::MoveFloatCard(0, true, 100, 150);
            if (noFlip) // the far side copied as it is
                EXPECT_EQ(FloatPixel(30, 50), back(30, 50));
            else // turned: stretched by a column, so a blend of the back's columns 29 and 30
                EXPECT_TRUE(Between(FloatPixel(30, 50), back(29, 50), back(30, 50)));
            EXPECT_EQ(F().Width, cards::Services.CardWidth - 1);
            EXPECT_EQ(form->picFloatCard->geometry(), QRect(100, 150, 71, 96));
            cards::HideFloatCard();
        }
    }
}

TEST_F(FloatTest, AMoveWithoutATurnKeepsItsFaceWhateverTheTurnSetting)
{
    const int W = cards::Services.CardWidth - 1;
    const int H = cards::Services.CardHeight;
    for (qint16 noFlip : {qint16(0), qint16(-1)}) {
        SCOPED_TRACE(noFlip);
        prefs::Prefs.NoFlip = noFlip;
        // A far side left over from an earlier turn must not come back on a plain move.
        cards::Services.picfloattemp.Load(TestPattern(W, H, 2));
        Lift(330, 100, 150);
        const QImage before = cards::FloatPic().Image().copy(0, 0, W, H);
        cards::MoveFloatCard(1, false, 300, 200);
        ASSERT_EQ(QPointF(F().Left, F().Top), QPointF(300, 200));
        for (int y : {1, H / 2, H - 2})
            for (int x : {1, W / 2, W - 2})
                EXPECT_EQ(FloatPixel(x, y), before.pixel(x, y) | 0xFF000000u) << x << "," << y;
        cards::HideFloatCard();
    }
}

TEST_F(FloatTest, EveryFrameOfATurnRedrawsOnlyTheInteriorTheLastToo)
{
    // Two faces whose every pixel differs from its neighbours: the near one on the float card,
    // the far one in the back cell.
    prefs::Prefs.TrueCorners = 0;
    const int W = cards::Services.CardWidth - 1;
    const int H = cards::Services.CardHeight;
    const QImage nearFace = TestPattern(W, H, 1);
    const QImage farFace = TestPattern(W, H, 2);
    platform::Picture far;
    far.Load(farFace);
    platform::BitBlt(cards::Sheet.CardImages, cards::BackSheetX(), cards::BackSheetY(), W, H, far, 0, 0,
                     platform::SRCCOPY);
    Lift(330, 100, 150);
    platform::Picture near;
    near.Load(nearFace);
    platform::BitBlt(cards::FloatPic(), 0, 0, W, H, near, 0, 0, platform::SRCCOPY);
    cards::SetFlipInfo(1, 1, 999);
    cards::MoveFloatCard(1, true, 300, 200);
    ASSERT_EQ(QPointF(F().Left, F().Top), QPointF(300, 200));
    ASSERT_EQ(F().Width, W);
    auto far_ = [&](int x, int y) { return farFace.pixel(x, y) | 0xFF000000u; };
    // The interior shows the far face, stretched by one column (a side-over-side turn leaves
    // out the face's last column): its first and last interior columns are the face's 1 and W - 3.
    for (int y : {1, 40, H - 2}) {
        EXPECT_EQ(FloatPixel(1, y), far_(1, y)) << y;
        EXPECT_EQ(FloatPixel(W - 2, y), far_(W - 3, y)) << y;
    }
    // The ring around it: the black outline of the turning frames, and below it the near
    // face's bottom row, which no frame redraws.
    for (int y : {0, 40, H - 2}) {
        EXPECT_EQ(FloatPixel(0, y), qRgb(0, 0, 0)) << y;
        EXPECT_EQ(FloatPixel(W - 1, y), qRgb(0, 0, 0)) << y;
    }
    EXPECT_EQ(FloatPixel(W / 2, 0), qRgb(0, 0, 0));
    for (int x : {1, W / 2, W - 2})
        EXPECT_EQ(FloatPixel(x, H - 1), nearFace.pixel(x, H - 1) | 0xFF000000u) << x;
}

// While a card turns side over side, every frame it narrows or widens to shows a black edge on both
// sides, the narrowest one too: the slower rates have more frames, down to one 3 pixels wide that
// holds a single column of face between its two edges.
TEST_F(FloatTest, EveryFrameOfASideTurnShowsABlackEdgeOnBothSides)
{
    prefs::Prefs.TrueCorners = 0;
    const int W = cards::Services.CardWidth - 1;
    const int H = cards::Services.CardHeight;
    // Two faces with no black pixel, so an edge is black only where an outline is drawn.
    platform::Picture far;
    far.Load(TestPattern(W, H, 2));
    platform::BitBlt(cards::Sheet.CardImages, cards::BackSheetX(), cards::BackSheetY(), W, H, far, 0, 0,
                     platform::SRCCOPY);
    platform::Picture near;
    near.Load(TestPattern(W, H, 1));
    const struct {
        qint16 rate;
        int narrowest; // the narrowest frame shown
    } cases[] = {{2, 14}, {7, 3}, {8, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        prefs::Prefs.AnimationRate = c.rate;
        Lift(330, 100, 150);
        platform::BitBlt(cards::FloatPic(), 0, 0, W, H, near, 0, 0, platform::SRCCOPY);
        cards::SetFlipInfo(1, 1, 999);
        int narrowest = W;
        QStringList unedged;
        LookingAtEachReading(
            [&] {
                const int w = form->picFloatCard->width();
                if (w >= W || w < 1)
                    return;
                narrowest = std::min(narrowest, w);
                const QImage& shown = form->picFloatCard->Pic().Image();
                for (int x : {0, w - 1})
                    if ((shown.pixel(x, 40) | 0xFF000000u) != qRgb(0, 0, 0))
                        unedged << QString("%1 wide: column %2").arg(w).arg(x);
            },
            [] { cards::MoveFloatCard(1, true, 300, 200); });
        ASSERT_EQ(QPointF(F().Left, F().Top), QPointF(300, 200));
        EXPECT_EQ(narrowest, c.narrowest);
        unedged.removeDuplicates();
        EXPECT_TRUE(unedged.isEmpty()) << "frames without their black edge: " << unedged.join("; ").toStdString();
        cards::HideFloatCard();
    }
    prefs::Prefs.AnimationRate = 2;
}

// The pack glides from its place to a new one: a card is seen on its way at places between the two,
// and at the end the pack stands at the new place with no card left floating.
TEST_F(FloatTest, ThePackGlidesToItsNewPlace)
{
    DealUnderWay();
    cards::SetDeckBoxPlace(100, 150);
    QList<QPoint> seen;
    LookingAtEachReading(
        [&] {
            if (form->picFloatCard->isVisible())
                seen << form->picFloatCard->pos();
        },
        [] { cards::SlideDeckBox(500, 250); });
    const auto& box = table::Services.DeckBox;
    EXPECT_EQ(QPointF(box.Left, box.Top), QPointF(500, 250));
    EXPECT_EQ(form->DeckBox->pos(), QPoint(500, 250));
    EXPECT_FALSE(F().Visible);
    const bool between = std::any_of(seen.begin(), seen.end(), [](QPoint p) {
        return p.x() > 150 && p.x() < 450 && p.y() > 160 && p.y() < 240;
    });
    EXPECT_TRUE(between) << "frames seen: " << seen.size();
}

TEST_F(FloatTest, APacketTurnsItsCardsBacksOutsideTheDeal)
{
    auto& d = game::Deal;
    d.PlayStatus = 3;
    d.TrickPileStep = 18;
    table::Move(F(), 100, 150, 3 * 18 + 71, 96);
    cards::ShowFloatCard(330);
    cards::SetFlipInfo(4, 1, 140);
    cards::FlipFloat();
    const platform::Picture& temp = cards::Services.picfloattemp;
    cards::SetImageCoords(140);
    EXPECT_EQ(temp.Image().pixel(5, 40) | 0xFF000000u, SheetPixel(cards::Sheet.SheetX + 5, cards::Sheet.SheetY + 40));
    EXPECT_EQ(temp.Image().pixel(3 * 18 + 20, 40) | 0xFF000000u,
              SheetPixel(cards::BackSheetX() + 20, cards::BackSheetY() + 40));
}

TEST_F(FloatTest, InterleavingWithASpacingOfZeroNeitherDividesByZeroNorSticks)
{
    auto& d = game::Deal;
    d.PlayStatus = 3;
    d.DealPending = 0;
    for (int i = 1; i <= 5; ++i)
        d.PlayerHand[i] = qint16(10 * i);
    d.HandCount[1] = d.PlayerLiveCount = 5;
    cards::AdjustPlayerDisplay();
    d.PlayerHandWidth[1] = 0;
    Lift(20, table::Services.PlayerArea.Left + 50, table::Services.PlayerArea.Top - 10);
    cards::SuperSlideInit(50, 2, 2, true);
    ASSERT_TRUE(cards::Services.SuperSlideActive);
    qint16 slot = 2;
    cards::SuperSlidePrepare(slot, F().Left, F().Top);
    cards::SuperSlideApply(4, true);
    cards::SuperSlideCheckPop();
    EXPECT_EQ(cards::Services.SlideGapColumn, 2); // unmoved: no column to find without a spacing
    cards::HideFloatCard();
    EXPECT_FALSE(cards::Services.SuperSlideActive);
}

} // namespace
