// The table's moving pictures, frame by frame: the hand staggered and levelled, a won trick going
// to its pile, the box turned, the cards gathered at the end of a deal. Every change a person
// would see (where the floating card stands, what it and each area of the table show) is one
// line, compared with the lines kept beside the tests; some frames are saved to look at. Each
// test also says in plain words where the cards end up, so a kept line that no longer matches
// comes with the reason a person would give.
#include "tests/support/kept.h"
#include "tests/table/table_fixture.h"
#include "tests/support/fixture.h"

#include "cards/floatcard.h"
#include "cards/hands.h"
#include "game/cards.h"
#include "cards/services.h"
#include "cards/state.h"
#include "game/flow.h"
#include "game/state.h"
#include "prefs/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"

#include <QDir>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using tabletest::FacePixel;
using tabletest::PixelOf;
using tabletest::SheetPixel;
using tabletest::TableTest;

// A card as a person names it, for the messages.
std::string Named(qint16 card)
{
    return card >= 10 && card < 530 ? game::DescribeCard(card).toStdString() : "no card";
}

QRgb BackPixel(int x, int y)
{
    return SheetPixel(cards::BackSheetX() + x, cards::BackSheetY() + y);
}

// One surface the person sees: its name, its area and the last picture seen of it.
struct Surface {
    const char* name;
    table::Area* area;
    qint64 key = -1;
    QString hash;
};

class FramesTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        DealUnderWay();
        // Every pixel of every card differs from its neighbours, so a frame tells which card
        // shows where.
        auto& sheet = cards::Sheet.CardImages;
        sheet.Load(tabletest::TestPattern(sheet.Width(), sheet.Height(), 11));
    }
    static void Lay(qint16* hand, qint16& count, qint16& live, std::initializer_list<qint16> cards)
    {
        count = live = 0;
        for (qint16 c : cards) {
            hand[++count] = c;
            live += c != 999;
        }
    }
    // How far below the top of the person's hand area the card in `slot` shows its face, found
    // by its pixels in the slot's own column; -1 when its face shows nowhere there.
    static int FaceTop(qint16 slot)
    {
        const auto& d = game::Deal;
        auto& area = table::Services.PlayerArea;
        const qint16 card = d.PlayerHand[slot];
        if (card < 10 || card >= 530)
            return -1;
        const int x = int(std::nearbyint(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1])) + 8;
        const QRgb a = FacePixel(card, 8, 8), b = FacePixel(card, 9, 9);
        for (int y = 0; y + 10 <= int(area.Height); ++y)
            if (PixelOf(area, x, y + 8) == a && PixelOf(area, x + 1, y + 9) == b)
                return y;
        return -1;
    }
    // Runs `steps`, noting a line (with the time) at every reading of the clock at which anything
    // seen changed, and returns the lines; `name` names the saved frames. A test checks in words
    // where the cards ended, then compares the lines with those kept, as its last statement.
    QString FramesOf(const QString& name, const std::function<void()>& steps)
    {
        auto& t = table::Services;
        std::vector<Surface> surfaces;
        for (auto [name, area] : {std::pair<const char*, table::Area*>{"person", &t.PlayerArea},
                                  {"computer", &t.OpponentArea}, {"tricks", &t.DiscardArea},
                                  {"stock", &t.DeckBox}, {"table", &t.Table}})
            surfaces.push_back({name, area, -1, QString()});
        const QString folder = testsupport::BuildFolder() + "/screens/frames-" + name;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QStringList lines;
        QString last;
        const qint64 start = reads;
        qint64 floatKey = -1;
        QString floatHash;
        QRect floatWas;
        auto look = [&] {
            const table::Area& f = table::FloatCardArea();
            const QRect at(int(f.Left), int(f.Top), int(f.Width), int(f.Height));
            QString line;
            if (f.Visible) {
                const QImage& pic = cards::FloatPic().Image();
                if (pic.cacheKey() != floatKey || at != floatWas) {
                    floatKey = pic.cacheKey();
                    floatWas = at;
                    floatHash = testsupport::PixelHash(pic.copy(0, 0, at.width(), at.height())).left(12);
                }
                line = QString("float %1,%2 %3x%4 %5").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()).arg(floatHash);
            } else {
                line = "float hidden";
            }
            for (Surface& s : surfaces) {
                const QImage& pic = table::Pic(*s.area).Image();
                if (pic.cacheKey() != s.key) {
                    s.key = pic.cacheKey();
                    s.hash = testsupport::PixelHash(pic).left(12);
                }
                line += QString(" | %1 %2").arg(s.name, s.area->Visible ? s.hash : QString("hidden"));
            }
            if (line == last)
                return;
            last = line;
            // When it shows, in the clock's milliseconds from the start: each frame comes on time.
            lines << QString("%1 ms: ").arg((reads - start) / 3, 4) + line;
            // Every tenth frame is enough to look at.
            if (lines.size() % 10 == 1)
                tabletest::SaveScreen(QString("frames-%1/%2").arg(name).arg(lines.size(), 4, 10, QChar('0')));
        };
        look();
        LookingAtEachReading(look, steps);
        look();
        EXPECT_GT(lines.size(), 2) << "nothing moved";
        return lines.join('\n') + '\n';
    }
};

// Turned on, the staggered hand sinks suit by suit, clubs most; turned off, it rises level again.
TEST_F(FramesTest, TheHandSinksIntoItsStaggerAndRisesLevelAgain)
{
    // Each suit stands a sixth of the card's height (16 px of 96) lower than the suit after it.
    ASSERT_EQ(cards::Services.CardHeight, 96);
    const struct {
        qint16 card;
        int sunk;
    } kHand[] = {{20, 48}, {50, 48}, {150, 32}, {180, 32}, {280, 16}, {310, 16}, {410, 0}, {440, 0}};
    auto& d = game::Deal;
    Lay(d.PlayerHand, d.HandCount[1], d.PlayerLiveCount, {20, 50, 150, 180, 280, 310, 410, 440});
    for (size_t i = 0; i < std::size(kHand); ++i)
        ASSERT_EQ(d.PlayerHand[i + 1], kHand[i].card);
    table::SetVisible(table::Services.PlayerArea, true);
    cards::Services.HandStaggered = 0;
    cards::SetPlayerStagger(0);
    cards::SetSlices();
    cards::AdjustPlayerDisplay();
    cards::ShowPlayer(true);
    std::vector<int> staggered, level;
    const auto tops = [] {
        std::vector<int> at;
        for (qint16 slot = 1; slot <= game::Deal.HandCount[1]; ++slot)
            at.push_back(FaceTop(slot));
        return at;
    };
    const QString frames = FramesOf("stagger", [&] {
        cards::Services.HandStaggered = -1;
        cards::SlideStagger(100);
        staggered = tops();
        cards::SlideStagger(0);
        cards::Services.HandStaggered = 0;
        level = tops();
    });
    ASSERT_EQ(staggered.size(), std::size(kHand));
    ASSERT_EQ(level.size(), std::size(kHand));
    for (size_t i = 0; i < std::size(kHand); ++i) {
        EXPECT_EQ(staggered[i], kHand[i].sunk) << "at the end of the stagger the " << Named(kHand[i].card)
                                               << " should stand " << kHand[i].sunk << " px below the hand's top";
        EXPECT_EQ(level[i], 0) << "levelled again, the " << Named(kHand[i].card) << " should stand at the hand's top";
    }
    testsupport::CompareWithKept("frames-stagger.txt", frames);
}

// A won trick leaves the trick column for the edge on its winner's side, turns over and lands
// on its winner's pile; the next trick lands beside it on the other pile.
TEST_F(FramesTest, WonTricksGoToTheirWinnersPiles)
{
    auto& d = game::Deal;
    auto& area = table::Services.DiscardArea;
    // The piles lie 18 px in from the trick area's left edge, each trick 2 px right of the one
    // before; the person's pile a sixth of a card above the area's middle, the computer's five
    // sixths. A pile shows a card back; the place of a pile with no trick shows the bare mat.
    ASSERT_EQ(cards::Services.CardHeight, 96);
    const int middle = int(area.Height) / 2;
    struct Pile {
        const char* whose;
        int x, y;
    };
    const Pile personFirst{"the person's pile", 18, middle - 16}, computerSecond{"the computer's pile", 20, middle - 80};
    // Looked at where the two piles do not overlap: the person's pile low, the computer's high.
    const auto showsBack = [&](const Pile& p, int below) {
        return PixelOf(area, p.x + 10, p.y + below) == BackPixel(10, below);
    };
    bool firstOnPerson = false, firstOnComputer = true, floatAfterFirst = true;
    d.PlayedCards[1] = 331;
    d.PlayedCards[2] = 142;
    d.PlayedCount = 2;
    const QString frames = FramesOf("tricks", [&] {
        cards::PutImageDiscard(1, 330);
        cards::PutImageDiscard(2, 140);
        cards::FloatCardToTrick(game::kPerson);
        cards::PutImageTrick(2, 0, true);
        firstOnPerson = showsBack(personFirst, 60);
        firstOnComputer = showsBack(computerSecond, 5);
        floatAfterFirst = table::FloatCardArea().Visible;
        d.PlayerTricks = 1;
        d.PlayedCards[3] = 52;
        d.PlayedCards[4] = 411;
        d.PlayedCount = 4;
        cards::PutImageDiscard(1, 50);
        cards::PutImageDiscard(2, 410);
        cards::FloatCardToTrick(game::kComputer);
        cards::PutImageTrick(1, 1, true);
    });
    EXPECT_TRUE(firstOnPerson) << "the person's trick should end as a back on " << personFirst.whose;
    EXPECT_FALSE(firstOnComputer) << "the person's trick should leave " << computerSecond.whose << " bare";
    EXPECT_FALSE(floatAfterFirst) << "the person's trick should be on its pile, not still in flight";
    EXPECT_TRUE(showsBack(computerSecond, 5)) << "the computer's trick should end as a back on " << computerSecond.whose
                                              << ", 2 px right of the first trick";
    EXPECT_TRUE(showsBack(personFirst, 60)) << "the person's trick should still lie on " << personFirst.whose;
    EXPECT_FALSE(table::FloatCardArea().Visible) << "the computer's trick should be on its pile, not still in flight";
    testsupport::CompareWithKept("frames-tricks.txt", frames);
}

// The box of four cards lying face down at the end of the hand is lifted and turned over, and
// the hand closes up over its gap.
// The box turns over the same way in the person's own play and in automatic play that a person
// watches: AutoPlay and the tutorial as they run, and AutoStep once its Stop is asked for.
struct WhoPlays {
    const char* name;
    qint16 active, requested, autoPlay, tutorial;
};

void PrintTo(const WhoPlays& w, std::ostream* out)
{
    *out << w.name;
}

class BoxFramesTest : public FramesTest, public ::testing::WithParamInterface<WhoPlays> {};

TEST_P(BoxFramesTest, TheBoxIsTurnedOverAndTheHandClosesUp)
{
    auto& a = strategy::Auto;
    a.AutoPlayActive = GetParam().active;
    a.AutoPlayRequested = GetParam().requested;
    a.AutoPlayMode = GetParam().autoPlay;
    a.TutorialActive = GetParam().tutorial;
    auto& d = game::Deal;
    Lay(d.PlayerHand, d.HandCount[1], d.PlayerLiveCount,
        {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 999, 999, 999, 999, 120, 130, 140, 150});
    Lay(d.OpponentHand, d.HandCount[0], d.OpponentLiveCount, {160, 170});
    // The slot past the hand still holds what an earlier, longer deal left there: no card.
    d.PlayerHand[d.HandCount[1] + 1] = 999;
    d.SplitIndex[0] = 12;
    d.PlayerBoxActive = -1;
    prefs::Prefs.SimpleBoxPlay = -1;
    table::SetVisible(table::Services.PlayerArea, true);
    cards::SetSlices();
    cards::AdjustPlayerDisplay();
    cards::AdjustOpponentDisplay(1);
    cards::ShowPlayer(true);
    cards::ShowOpponent(1);
    // Before: the hand's last four cards, the box, lie face down.
    for (qint16 slot = 16; slot <= 19; ++slot)
        ASSERT_EQ(PixelOf(table::Services.PlayerArea,
                          int(std::nearbyint(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1])) + 8, 8),
                  BackPixel(8, 8))
            << "place " << slot << " should show the box's back before it turns";
    const QString frames = FramesOf("box", [] { cards::FlipPlayerBox(); });
    // After: the box's four cards show their faces, and the hand has closed up over its gap: its
    // fifteen cards stand in fifteen places side by side, level, none left empty.
    EXPECT_EQ(d.HandCount[1], 15) << "the hand should reach over fifteen places once closed up";
    std::vector<qint16> held;
    for (qint16 slot = 1; slot <= d.HandCount[1]; ++slot) {
        const qint16 card = d.PlayerHand[slot];
        held.push_back(card);
        if (card < 10 || card >= 530) {
            ADD_FAILURE() << "place " << slot << " is left empty: the hand should close up over the box's gap";
            continue;
        }
        EXPECT_EQ(FaceTop(slot), 0) << "place " << slot << " should show the face of the " << Named(card)
                                    << (card >= 120 && card <= 150 ? ", turned over from the box" : "");
    }
    std::sort(held.begin(), held.end());
    const std::vector<qint16> dealt{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
    EXPECT_EQ(held, dealt) << "the hand should hold the eleven cards and the box's four";
    auto& area = table::Services.PlayerArea;
    const int past = int(std::nearbyint(d.PlayerHandLeft + (d.HandCount[1] - 1) * d.PlayerHandWidth[1]))
        + cards::Services.CardWidth + 4;
    if (past < int(area.Width)) {
        EXPECT_EQ(PixelOf(area, past, 8), table::Pic(area).BackColor() | 0xFF000000u)
            << "right of the closed-up hand the area should be bare";
    } else {
        ADD_FAILURE() << "the closed-up hand should end short of the area's right edge";
    }
    testsupport::CompareWithKept("frames-box.txt", frames);
}

INSTANTIATE_TEST_SUITE_P(Players, BoxFramesTest,
                         ::testing::Values(WhoPlays{"ThePerson", 0, 0, 0, 0}, WhoPlays{"AutoPlay", -1, -1, -1, 0},
                                           WhoPlays{"TheTutorial", -1, -1, 0, -1},
                                           WhoPlays{"AutoStepAfterStop", -1, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// At the end of a deal everything goes back to the stock: the computer's unanswered lead, the
// won tricks, the person's staggered hand (levelled and closed up first) and the computer's hand.
TEST_F(FramesTest, TheCardsGoBackToTheStockAtTheEndOfADeal)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    Lay(d.PlayerHand, d.HandCount[1], d.PlayerLiveCount, {20, 999, 150, 280, 410, 999, 440});
    Lay(d.OpponentHand, d.HandCount[0], d.OpponentLiveCount, {30, 170, 999, 300});
    d.OpponentRemovedCount = 0;
    d.OpponentHandFaceUp = 0;
    d.TrickWinners[1] = game::kComputer;
    d.TrickWinners[2] = game::kPerson;
    d.OpponentTricks = 1;
    d.PlayerTricks = 1;
    d.PlayedCards[5] = 331;
    d.PlayedCount = 5;
    d.WhoseTurn = game::kPerson;
    table::SetVisible(t.PlayerArea, true);
    table::SetVisible(t.OpponentArea, true);
    cards::Services.HandStaggered = -1;
    cards::SetPlayerStagger(100);
    cards::SetSlices();
    cards::AdjustPlayerDisplay();
    cards::AdjustOpponentDisplay(1);
    cards::ShowPlayer(true);
    cards::ShowOpponent(1);
    cards::ShowTricks(4);
    cards::PutImageDiscard(1, 330);
    // The pixels of the trick area that do not show the bare mat.
    const auto covered = [&] {
        const QImage tricks = table::Pic(t.DiscardArea).Image();
        const QRgb mat = table::Pic(t.DiscardArea).BackColor() | 0xFF000000u;
        int n = 0;
        for (int y = 0; y < tricks.height(); ++y)
            for (int x = 0; x < tricks.width(); ++x)
                n += (tricks.pixel(x, y) | 0xFF000000u) != mat;
        return n;
    };
    ASSERT_GT(covered(), 0) << "the lead and the piles should show before they go";
    const QString frames = FramesOf("gathered", [] { cards::ReturnCardsToStock(); });
    // Afterwards no hand shows, no card is in flight, the trick area is the bare mat and the
    // stock shows.
    EXPECT_FALSE(t.PlayerArea.Visible) << "the person's hand should be gone to the stock";
    EXPECT_FALSE(t.OpponentArea.Visible) << "the computer's hand should be gone to the stock";
    EXPECT_FALSE(table::FloatCardArea().Visible) << "no card should be left in flight";
    EXPECT_EQ(covered(), 0) << "the trick area should be the bare mat: the lead and both piles gone to the stock";
    EXPECT_TRUE(t.DeckBox.Visible) << "the stock the cards went to should show";
    testsupport::CompareWithKept("frames-gathered.txt", frames);
}

// A dealt hand turns over on the spot as a row of backs a hand step apart: as it starts to turn,
// its last card's back shows whole, as every other card's does, with or without the box and at
// every card size.
struct Reveal {
    const char* name;
    int card;
    bool box;
};

void PrintTo(const Reveal& r, std::ostream* out)
{
    *out << r.name;
}

class RevealRowTest : public TableTest, public ::testing::WithParamInterface<Reveal> {};

TEST_P(RevealRowTest, TheTurningHandShowsItsLastBackWhole)
{
    const Reveal r = GetParam();
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    p.NoAnimation = 0;
    p.NoFlip = 0;
    p.QuickDeal = 0;
    p.BoxDeal = r.box ? -1 : 0;
    UseCards(r.card);
    SizeWindow(800, 600);
    d.DealSeed = 4242;
    QImage strip;
    int step = 0;
    LookingAtEachReading(
        [&] {
            const auto& f = table::FloatCardArea();
            if (!strip.isNull() || !cards::Services.FloatMoving || !f.Visible || f.Width <= cards::DrawnCardWidth())
                return;
            strip = cards::FloatPic().Image().copy(0, 0, int(f.Width), int(f.Height));
            step = d.PlayerHandStep;
        },
        [] { testsupport::AnswerFirstButton([] { game::InitiateRedeal(false); }); });
    ASSERT_FALSE(strip.isNull()) << "the hand never turned over in the floating card";
    const int W = cards::DrawnCardWidth();
    const int H = cards::Services.CardHeight;
    const int last = (strip.width() - W) / step;
    ASSERT_EQ(last * step + W, strip.width()) << "the strip is not a row of cards a hand step apart";
    // The strip's own rounded corners are left out: the last card carries its right-hand ones.
    auto corner = [&](int x, int y) { return x >= W - 2 && (y <= 1 || y >= H - 2); };
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!corner(x, y) && (strip.pixel(last * step + x, y) | 0xFF000000u)
                != tabletest::SheetPixel(cards::BackSheetX() + x, cards::BackSheetY() + y) && ++wrong <= 3)
                ADD_FAILURE() << "the last back differs at (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Deals, RevealRowTest,
                         ::testing::Values(Reveal{"Plain58", 58, false}, Reveal{"Plain72", 72, false},
                                           Reveal{"Box72", 72, true}, Reveal{"Box90", 90, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
