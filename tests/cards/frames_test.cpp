// The table's moving pictures, frame by frame: the hand staggered and levelled, a won trick going
// to its pile, the box turned, the cards gathered at the end of a deal. Every change a person
// would see (where the floating card stands, what it and each area of the table show) is one
// line, compared with the lines kept beside the tests; some frames are saved to look at.
#include "tests/support/kept.h"
#include "tests/table/table_fixture.h"
#include "tests/support/fixture.h"

#include "cards/floatcard.h"
#include "cards/hands.h"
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

#include <functional>
#include <string>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using tabletest::TableTest;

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
    // Runs `steps`, noting a line (with the time) at every reading of the clock at which anything
    // seen changed, and compares the lines with those kept under `name`.
    void ExpectFramesAsKept(const QString& name, const std::function<void()>& steps)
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
        ASSERT_GT(lines.size(), 2) << "nothing moved";
        testsupport::CompareWithKept("frames-" + name + ".txt", lines.join('\n') + '\n');
    }
};

// Turned on, the staggered hand sinks suit by suit, clubs most; turned off, it rises level again.
TEST_F(FramesTest, TheHandSinksIntoItsStaggerAndRisesLevelAgain)
{
    auto& d = game::Deal;
    Lay(d.PlayerHand, d.HandCount[1], d.PlayerLiveCount, {20, 50, 150, 180, 280, 310, 410, 440});
    table::SetVisible(table::Services.PlayerArea, true);
    cards::Services.HandStaggered = 0;
    cards::SetPlayerStagger(0);
    cards::SetSlices();
    cards::AdjustPlayerDisplay();
    cards::ShowPlayer(true);
    ExpectFramesAsKept("stagger", [] {
        cards::Services.HandStaggered = -1;
        cards::SlideStagger(100);
        cards::SlideStagger(0);
        cards::Services.HandStaggered = 0;
    });
}

// A won trick leaves the trick column for the edge on its winner's side, turns over and lands
// on its winner's pile; the next trick lands beside it on the other pile.
TEST_F(FramesTest, WonTricksGoToTheirWinnersPiles)
{
    auto& d = game::Deal;
    d.PlayedCards[1] = 331;
    d.PlayedCards[2] = 142;
    d.PlayedCount = 2;
    ExpectFramesAsKept("tricks", [&] {
        cards::PutImageDiscard(1, 330);
        cards::PutImageDiscard(2, 140);
        cards::FloatCardToTrick(game::kPerson);
        cards::PutImageTrick(2, 0, true);
        d.PlayerTricks = 1;
        d.PlayedCards[3] = 52;
        d.PlayedCards[4] = 411;
        d.PlayedCount = 4;
        cards::PutImageDiscard(1, 50);
        cards::PutImageDiscard(2, 410);
        cards::FloatCardToTrick(game::kComputer);
        cards::PutImageTrick(1, 1, true);
    });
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
    ExpectFramesAsKept("box", [] { cards::FlipPlayerBox(); });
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
    ExpectFramesAsKept("gathered", [] { cards::ReturnCardsToStock(); });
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
