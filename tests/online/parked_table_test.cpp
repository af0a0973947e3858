// The table a person gets back once an online session has ended is the one they left for it, on
// the real main window: the computer's hand drawn where it stood, and the goal counter showing the
// goal that the person's rules give their game, before the session and after it.
#include "tests/game/game_fixture.h"
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "cards/hands.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/picture.h"
#include "prefs/mask.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/arith.h"
#include "table/services.h"
#include "table/state.h"
#include "table/statusbar.h"
#include "window/mainform.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QDeadlineTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QTest>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using namespace onlinetest;

// The inside of the status bar's goal counter, as drawn.
QImage GoalCounter()
{
    auto& t = table::Services;
    return table::Pic(t.StatusBar).Image().copy(int(t.CounterPanelLeft) + 1, 4, int(t.PanelThird) - 1,
                                               t.ButtonSize - 3);
}

// The inside of that counter showing `caption`: the counter's fill with the caption in the bar's
// own font, three pixels in from its left edge and centred in its height, as the bar writes a
// counter's caption.
QImage GoalCounterShowing(const QString& caption)
{
    auto& t = table::Services;
    const platform::Picture& bar = table::Pic(t.StatusBar);
    platform::Picture expected(bar.Width(), bar.Height(), platform::FromColorRef(prefs::Prefs.DialogBackColor));
    expected.Clear();
    expected.SetForeColor(0xFF000000u);
    const double height = QFontMetricsF(table::StatusBarFont(), &bar.Image()).height();
    expected.SetCurrentX(t.CounterPanelLeft + 3);
    expected.SetCurrentY(3 + (t.ButtonSize + 1 - 3 - table::RoundEven(height)) / 2);
    platform::Print(expected, table::StatusBarFont(), caption);
    return expected.Image().copy(int(t.CounterPanelLeft) + 1, 4, int(t.PanelThird) - 1, t.ButtonSize - 3);
}

// What the person sees of the computer's hand: its area's picture, where that area stands in the
// window, and the left edge in the window of each card the hand holds, as the drawing places it.
struct ComputerHandSeen {
    QImage picture;
    QPointF area;
    std::vector<double> cardLefts;
    bool operator==(const ComputerHandSeen&) const = default;
};

void PrintTo(const ComputerHandSeen& h, std::ostream* os)
{
    *os << "area at (" << h.area.x() << ", " << h.area.y() << "), cards at";
    for (double x : h.cardLefts)
        *os << " " << x;
}

ComputerHandSeen SeeComputerHand()
{
    const auto& d = game::Deal;
    table::Area& area = table::Services.OpponentArea;
    ComputerHandSeen h{table::Pic(area).Image().copy(), QPointF(area.Left, area.Top), {}};
    for (qint16 i = 1; i <= d.HandCount[0]; ++i)
        if (d.OpponentHand[i] != game::kEmptySlot && d.OpponentHand[i] != 0)
            h.cardLefts.push_back(area.Left + cards::OpponentSlotLeft(i));
    return h;
}

// The real main window, loaded from a store the rows fill, with a session against peer.py.
class ParkedTable : public OnlineTest {
protected:
    void TearDown() override
    {
        form.reset();
        window::Main.MainLoaded = 0;
        OnlineTest::TearDown();
    }
    // Loads the window for the stored player ("Player"), whose store holds the online options and
    // what `stored` writes, and waits for its start button. The game's pauses are quick ones.
    void LoadTable(const std::function<void()>& stored)
    {
        qint64 reading = 2;
        platform::SetClockForTests([&reading] { return reading += 5; });
        form = testsupport::LoadFreshMainWindow([&] {
            prefs::IniWrite("Player", "OnlineIPPort", qint32(port), qint32(-1));
            prefs::IniWriteString("Player", "OnlineName", "Player Online", "");
            if (stored)
                stored();
        });
        platform::SetClockForTests({});
        ASSERT_TRUE(form);
        testsupport::UseQuickPlay();
        auto& p = prefs::Prefs;
        p.QuickDisplay = -1;
        game::Deal.QuickDisplayNow = -1;
        p.QuietDeal = -1;
        p.NoTurnSave = -1;
        p.AutoMouse = 0;
        ASSERT_TRUE(PumpUntil([] { return table::Services.WaitingForStart != 0; }));
    }
    // Deals the offline game's deal from the seed with the start button, then plays the person's
    // side (the first card the rules allow, the stock card when it is the person's to take) until
    // `stop` holds on the person's turn to play.
    void PlayOfflineUntil(double seed, const std::function<bool()>& stop)
    {
        auto& d = game::Deal;
        const auto& t = table::Services;
        d.DealSeed = seed;
        const QPoint deal(t.ButtonsLeft + t.ButtonCount * (t.ButtonSize + 2) / 2, 3 + t.ButtonSize / 2);
        Drive([&] {
            QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, deal);
            QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, deal);
            QDeadlineTimer hung(testsupport::kHungMs);
            while (!hung.hasExpired()) {
                ASSERT_TRUE(PumpUntil([&] {
                    return !t.WaitingForStart && !d.DealPending && !d.MustWait && !game::ActionUnderWay()
                        && (d.PlayStatus == game::kPersonPlays || d.PlayStatus == game::kPersonTakes);
                }));
                if (d.PlayStatus == game::kPersonTakes) {
                    window::DeckMouseUp(1, 0, 0, 0);
                    continue;
                }
                if (stop())
                    return;
                const auto legal = gametest::LegalPersonSlots();
                ASSERT_FALSE(legal.empty());
                gametest::PlaySlot(legal.front());
            }
            FAIL() << "the offline deal never came to the moment asked for";
        });
    }
    // This side hosts a session that peer.py joins with this side's rules; the partner leaves at
    // this side's third card of the first online deal. Returns once the offline game is back.
    void RunASessionThePartnerLeaves()
    {
        Peer peer;
        Drive([&] {
            online::ClickOnlineDirectConnect();
            peer.Start(QStringList{"--role", "guest", "--port", QString::number(port), "--level", "4", "--tricks", "26",
                                   "--mask", QString::number(prefs::OnlinePrefsEncode()), "--leave-on", "OR:3"},
                       LogFile("wire.txt"));
            ASSERT_TRUE(PumpUntil([&] { return online::Link.OnlineConnected || peer.Has("LEFT"); }));
            PlayProgramSide(peer);
            ASSERT_TRUE(PumpUntil([&] { return answers.Count("Your offline game has been restored.") > 0; }))
                << answers.texts.join(" | ").toStdString();
            ASSERT_TRUE(PumpUntil([] { return !game::ActionUnderWay() && !game::Deal.MustWait; }));
        });
        EXPECT_TRUE(peer.Has("LEFT")) << "the partner never left";
        EXPECT_GT(movesPlayed, 0) << "the online deal was never played";
        EXPECT_FALSE(online::Link.OnlineConnected);
    }

    std::unique_ptr<window::MainForm> form;
};

// The person leaves their game for a session at a moment the computer has led; the partner leaves
// during the first online deal. The hands come back drawn exactly where they stood: in the first
// half the computer's hand keeps the empty place at its end that its led card left, in the second
// half it has closed up to fewer cards than it was laid out for. The goal counter shows the goal of
// the person's rules before the session and after it: 50 points, 100 when every trick scores, and
// a goal that the game's totals have raised stays raised.
struct ParkRow {
    const char* name;
    std::function<void()> stored;       // the person's stored preferences
    std::function<bool()> moment;       // the moment of the offline deal at which the game is parked
    std::function<void()> earlierDeals; // what the game's earlier deals left, none when empty
    const char* goal;                   // the goal the rules give the parked game
};

void PrintTo(const ParkRow& r, std::ostream* os) { *os << r.name; }

bool ComputerLed(int phase)
{
    const auto& d = game::Deal;
    return d.Phase == phase && d.TrickLeader == game::kComputer && d.PlayedCount % 2 == 1;
}

// The computer has led in the first half: the place its card left stays in its hand.
bool LedInTheFirstHalf() { return ComputerLed(1) && game::Deal.OpponentLiveCount < game::Deal.HandCount[0]; }
// The computer has led in the second half, its hand closed up to fewer cards than were dealt.
bool LedInTheSecondHalf() { return ComputerLed(2) && game::Deal.HandCount[0] < game::GetDealSize(); }

class TheParkedTable : public ParkedTable, public ::testing::WithParamInterface<ParkRow> {};

TEST_P(TheParkedTable, ComesBackWithTheHandsWhereTheyStoodAndTheRulesGoal)
{
    const ParkRow& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(LoadTable(r.stored));
    ASSERT_NO_FATAL_FAILURE(PlayOfflineUntil(4242, r.moment));
    if (r.earlierDeals) {
        r.earlierDeals();
        table::DrawButtonDown(14);
    }
    const ComputerHandSeen parkedHand = SeeComputerHand();
    const QImage parkedPersonsHand = table::Pic(table::Services.PlayerArea).Image().copy();
    const QImage parkedGoal = GoalCounter();
    EXPECT_TRUE(parkedGoal == GoalCounterShowing(r.goal)) << "the offline table before the session";

    RunASessionThePartnerLeaves();

    EXPECT_EQ(SeeComputerHand(), parkedHand);
    EXPECT_TRUE(table::Pic(table::Services.PlayerArea).Image() == parkedPersonsHand) << "the person's hand moved";
    EXPECT_TRUE(GoalCounter() == parkedGoal) << "the goal counter changed";
    EXPECT_TRUE(GoalCounter() == GoalCounterShowing(r.goal)) << "the offline table after the session";
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

// The person leaves a session that borrowed a game waiting for its start, at the slowest
// animation: the offline game comes back at once, the stock laid in its place without its slide
// or pause, so "Resuming Offline Game" shows within a second of the Disconnect.
TEST_F(ParkedTable, AfterThePersonsLeaveTheOfflineGameComesBackAtOnceAtTheSlowestPace)
{
    ASSERT_NO_FATAL_FAILURE(LoadTable({}));
    auto& p = prefs::Prefs;
    p.AnimationRate = 8;
    p.NoAnimation = 0;
    p.QuickDeal = 0;
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    AnswerAsAPartner();
    online::OfflineGameState(1, 0); // the game lent to the session
    StepClock(1);
    const qint64 asked = now;
    qint64 told = -1;
    answers.onShown = [&](const QString& text) {
        if (told < 0 && text.contains("Your offline game has been restored."))
            told = now;
    };
    Drive([&] {
        online::ClickOnlineDisconnect();
        ASSERT_TRUE(PumpUntil([&] { return told >= 0; })) << answers.texts.join(" | ").toStdString();
    });
    platform::SetClockForTests({});
    EXPECT_LT(told - asked, 200) << "the offline game took " << told - asked << " ms to come back";
    EXPECT_TRUE(table::Services.WaitingForStart) << "the game came back waiting for its start";
    EXPECT_EQ(p.AnimationRate, 8);
    EXPECT_EQ(p.NoAnimation, 0) << "the person's own pace came back with the game";
    EXPECT_EQ(p.QuickDeal, 0);
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Online, TheParkedTable,
    ::testing::Values(
        ParkRow{"DefaultRulesInTheFirstHalf", {}, LedInTheFirstHalf, {}, "Goal:50 Points"},
        ParkRow{"AllTricksScoredInTheSecondHalf",
                [] {
                    prefs::IniWrite("Player", "AllTricks", qint16(-1), qint16(99));
                    prefs::IniWrite("Player", "ScoreByRound", qint16(0), qint16(99));
                },
                LedInTheSecondHalf, {}, "Goal:100 Points"},
        // 55 and 52 both reached 50: the end of the deal raised the goal by 10.
        ParkRow{"AGoalRaisedByTheGamesTotals", {}, LedInTheFirstHalf,
                [] {
                    auto& d = game::Deal;
                    d.PlayerGameTotal = 55;
                    d.OpponentGameTotal = 52;
                    d.PointsGoal = 60;
                },
                "Goal:60 Points"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
