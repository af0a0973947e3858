// The shuffle: one seed, one pack, on every copy and run.
#include "tests/game/game_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/wav.h"

#include "audio/state.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "platform/sockets.h"
#include "game/state.h"
#include "online/gamesend.h"
#include "online/state.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "shell/state.h"
#include "shell/values.h"
#include "strategy/state.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using gametest::GameTest;

// Whole packs pinned for three generator seeds (position 0 unused), so that a change of
// generator, draw or rounding shows up here, not in a replayed game or an online deal.
const std::vector<int> kPack611 = {
    0,   310, 300, 260, 140, 340, 330, 40,  290, 450, 360, 250, 470, 10,  70,  90,  490, 200,
    400, 370, 210, 270, 460, 120, 160, 190, 350, 500, 30,  440, 60,  100, 420, 380, 220, 110,
    430, 180, 390, 520, 480, 150, 20,  240, 80,  230, 130, 50,  320, 280, 170, 510, 410};
const std::vector<int> kPack681 = {
    0,   450, 360, 210, 480, 460, 170, 340, 420, 30,  90,  190, 410, 440, 100, 20,  470, 400,
    60,  510, 50,  150, 430, 260, 160, 300, 40,  220, 200, 110, 250, 380, 180, 130, 370, 70,
    490, 240, 350, 310, 330, 280, 80,  120, 390, 10,  140, 320, 290, 230, 500, 270, 520};
const std::vector<int> kPack59 = {
    0,   60,  410, 250, 440, 520, 380, 10,  90,  480, 190, 40,  30,  420, 50,  110, 80,  150,
    270, 310, 120, 350, 470, 170, 450, 500, 230, 400, 210, 430, 130, 70,  240, 300, 280, 360,
    180, 20,  460, 320, 200, 390, 340, 490, 330, 510, 260, 220, 100, 160, 140, 370, 290};

// The pack the generator gives for a generator seed, position 0 unused.
std::vector<int> PackOf(double generatorSeed)
{
    qint16 stock[57] = {};
    game::FillPack(generatorSeed, stock, 52);
    return std::vector<int>(stock, stock + 53);
}

std::vector<int> Stock()
{
    return std::vector<int>(game::Deal.Stock, game::Deal.Stock + 53);
}

bool IsPermutation(const std::vector<int>& stock)
{
    std::vector<int> cards(stock.begin() + 1, stock.end());
    std::sort(cards.begin(), cards.end());
    for (int i = 0; i < 52; ++i)
        if (cards[i] != 10 * (i + 1))
            return false;
    return true;
}

TEST_F(GameTest, AutomaticPlayGameOneUsesTheWorkedSeeds)
{
    auto& d = game::Deal;
    strategy::Auto.AutoPlayMode = -1;
    strategy::Auto.AutoPlayActive = -1;
    d.GameNumber = 1;
    d.RoundNumber = 1;
    game::Shuffle();
    EXPECT_EQ(Stock(), kPack611); // 46 + 70 = 116, reversed
    EXPECT_EQ(d.DealSeed, 46);
    EXPECT_EQ(d.PackSize, 52);
    d.RoundNumber = 2;
    game::Shuffle();
    EXPECT_EQ(Stock(), kPack681); // 46 + 140 = 186, reversed
    EXPECT_EQ(d.DealSeed, 46);             // kept from the first deal
}

TEST_F(GameTest, ThreeSeedsGiveTheirPacksOnEveryBuild)
{
    EXPECT_EQ(PackOf(611), kPack611);
    EXPECT_EQ(PackOf(681), kPack681);
    EXPECT_EQ(PackOf(59), kPack59);
}

TEST_F(GameTest, EverySeedGivesAPermutationAndTheSamePackTwice)
{
    qint16 a[57] = {}, b[57] = {};
    for (double s : {0.0, 1.0, 59.0, 611.0, 99999999.0, 1234567890123.0, 999999999999999.0}) {
        game::FillPack(s, a, 52);
        game::FillPack(s, b, 52);
        const std::vector<int> pack(a, a + 53);
        EXPECT_TRUE(IsPermutation(pack)) << s;
        EXPECT_TRUE(std::equal(a, a + 53, b)) << s;
    }
}

TEST_F(GameTest, TrailingZerosOfTheSumAreLost)
{
    auto& d = game::Deal;
    d.RoundNumber = 1;
    d.DealSeed = 880; // 880 + 70 = 950, reversed 59
    game::Shuffle();
    EXPECT_EQ(Stock(), kPack59);
    EXPECT_EQ(shell::ReverseDigits(590), 95);
}

TEST_F(GameTest, TournamentCodeSeedsFromGameAndCode)
{
    auto& d = game::Deal;
    prefs::Prefs.TournamentSequenceCode = 5;
    d.GameNumber = 1;
    d.RoundNumber = 1;
    game::Shuffle();
    const double base = (100 + 5) * 46.0;
    EXPECT_EQ(d.DealSeed, base);
    EXPECT_EQ(Stock(), PackOf(94)); // 4830 + 70 = 4900, reversed

    // Switched off (kept negative), the replay seed applies again.
    prefs::Prefs.TournamentSequenceCode = -5;
    d.DealSeed = 1000;
    game::Shuffle();
    EXPECT_EQ(Stock(), PackOf(701)); // 1000 + 70, reversed
}

TEST_F(GameTest, AFreshGameStoresItsRandomSeedForItsLaterDeals)
{
    auto& d = game::Deal;
    d.DealSeed = -1;
    d.RoundNumber = 1;
    game::Shuffle();
    const double seed = d.DealSeed;
    EXPECT_GE(seed, 1);
    EXPECT_LT(seed, 1e8);
    EXPECT_EQ(seed, std::floor(seed));
    EXPECT_EQ(Stock(), PackOf(shell::ReverseDigits(seed + 70)));
    d.RoundNumber = 2;
    game::Shuffle();
    EXPECT_EQ(d.DealSeed, seed);
    EXPECT_EQ(Stock(), PackOf(shell::ReverseDigits(seed + 140)));
}

TEST_F(GameTest, TwoFreshGamesDrawDifferentSeeds)
{
    // Random seeds come from the system's source, not a seconds clock.
    std::vector<double> seeds;
    for (int i = 0; i < 4; ++i) {
        game::Deal.DealSeed = -1;
        game::Deal.RoundNumber = 1;
        game::Shuffle();
        seeds.push_back(game::Deal.DealSeed);
    }
    std::sort(seeds.begin(), seeds.end());
    EXPECT_NE(std::unique(seeds.begin(), seeds.end()), seeds.begin() + 1);
}

TEST_F(GameTest, OnlyMinusOneDrawsAFreshSeed)
{
    // Any other stored seed is the game's seed, however odd: its deals replay as they were.
    auto& d = game::Deal;
    for (double stored : {0.0, -5.0, 12.5}) {
        d.DealSeed = stored;
        d.RoundNumber = 1;
        game::Shuffle();
        const std::vector<int> first = Stock();
        EXPECT_EQ(d.DealSeed, stored) << stored;
        EXPECT_TRUE(IsPermutation(first)) << stored;
        game::Shuffle();
        EXPECT_EQ(Stock(), first) << stored;
    }
}

TEST_F(GameTest, SeedZeroReplaysAsSeedZero)
{
    // Seed 0, deal 1: 0 + 70, reversed 7; deal 2: 140, reversed 41.
    auto& d = game::Deal;
    d.DealSeed = 0;
    d.RoundNumber = 1;
    game::Shuffle();
    const std::vector<int> stock = Stock();
    const std::vector<int> pack(stock.begin() + 1, stock.end());
    EXPECT_EQ(pack, (std::vector<int>{240, 170, 60,  360, 350, 430, 30,  50,  180, 400, 330, 390, 440,
                                      80,  250, 130, 120, 200, 310, 190, 110, 470, 270, 410, 500, 510,
                                      230, 380, 340, 290, 300, 100, 160, 220, 210, 420, 260, 90,  520,
                                      10,  280, 370, 480, 70,  450, 150, 40,  490, 460, 20,  320, 140}));
    EXPECT_EQ(stock, PackOf(7)) << "the generator seed of deal 1 is 7";
    EXPECT_EQ(d.DealSeed, 0);
    d.RoundNumber = 2;
    game::Shuffle();
    EXPECT_EQ(Stock(), PackOf(41)) << "the generator seed of deal 2 is 41";
    EXPECT_EQ(d.DealSeed, 0);
}

TEST_F(GameTest, TheGuestTakesTheHostsFirstSeedOfZero)
{
    auto& d = game::Deal;
    auto& gl = online::Link.GameLink;
    online::Link.OnlineConnected = -1;
    gl.OnlineRole = 2;
    gl.FirstOnlineDealSide = 2;
    gl.OnlineDealSeed = 0; // the host's "DF" carried 0
    d.RoundNumber = 1;
    d.DealSeed = -1;
    game::Shuffle();
    EXPECT_FALSE(online::Link.LinkDropped);
    EXPECT_EQ(Stock(), PackOf(7));
    EXPECT_EQ(d.DealSeed, 0);
    EXPECT_EQ(gl.FirstOnlineDealSide, 0);
}

// A deal whose seed never comes usably from the partner leaves the pack and the seed as they were,
// the link broken: a bad seed breaks it, and a link that drops while the seed is awaited ends the
// wait.
TEST_F(GameTest, ThePartnersBadSeedBreaksTheLinkAndLeavesThePack)
{
    struct Row { const char* name; double partnerSeed; qint16 droppedBefore; };
    const Row rows[] = {
        {"a bad seed", -42, 0},
        {"a seed past the largest the shuffle takes", 1e15, 0},
        {"a seed with a fraction", 611.5, 0},
        {"the link dropped before any seed came", 0, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto& d = game::Deal;
        auto& gl = online::Link.GameLink;
        online::Link.OnlineConnected = -1;
        online::Link.LinkDropped = r.droppedBefore;
        gl.OnlineRole = 2;
        gl.FirstOnlineDealSide = 0;
        gl.LinkLevel = 3;
        d.GameStarter = game::kPerson; // the person leads deal 1, so the partner deals and sends the seed
        d.RoundNumber = 1;
        d.DealSeed = 777;
        gl.OnlineDealSeed = r.partnerSeed;
        d.MustWait = -1; // the deal being made holds the menus
        int menusBack = 0;
        game::Neighbours.EnableMenus = [&] { ++menusBack; };
        const std::vector<int> before = Stock();
        game::Shuffle();
        game::Neighbours = {};
        EXPECT_EQ(Stock(), before);
        EXPECT_EQ(d.DealSeed, 777);
        EXPECT_TRUE(online::Link.LinkDropped);
        EXPECT_GE(menusBack, 1) << "the menus work again once the link is broken";
    }
}

// The shuffle is heard to its end before the first card is dealt, however long it lasts: the
// wait for quiet that follows it gives up after a few seconds by itself.
TEST_F(GameTest, TheShuffleIsHeardToItsEndBeforeTheDeal)
{
    auto& p = prefs::Prefs;
    // Longer than the wait for quiet, which this fixture's clock runs out in a few readings.
    p.SoundShuffle = shell::App.DataFolder + "/long-shuffle.wav";
    ASSERT_TRUE(testsupport::WriteRecognitionWav(p.SoundShuffle, std::vector<qint16>(2 * platform::kRecognitionRate, 0)));
    p.SoundEnabled = -1;
    shell::App.SoundAvailable = -1;
    game::Deal.DealSeed = 5;
    game::Deal.RoundNumber = 1;
    game::Shuffle();
    const QString playing = platform::WaveFilePlaying();
    EXPECT_TRUE(testsupport::PumpUntil([] { return !platform::SoundPlaying(); }));
    EXPECT_EQ(audio::Audio.Sounds.LastEffect.toStdString(), p.SoundShuffle.toStdString()) << "the shuffle was played";
    EXPECT_TRUE(playing.isEmpty()) << "still playing as the deal would begin: " << playing.toStdString();
    EXPECT_EQ(Stock(), PackOf(shell::ReverseDigits(5 + 70)));
}

// A deal the partner deals waits for the partner's seed of that deal, even with the seed of the
// deal before still at hand. Below link level 3 the wait asks the partner for it ("Rs") over the
// link; from level 3 up the partner sends it unasked, and nothing is asked.
TEST_F(GameTest, APartnersDealWaitsForThatDealsSeed)
{
    struct Row {
        const char* name;
        qint16 linkLevel;
        bool asks;
    };
    const Row rows[] = {{"link level 1: asked for", 1, true}, {"link level 3: sent unasked", 3, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        QTcpServer partner;
        ASSERT_TRUE(partner.listen(QHostAddress::LocalHost, 0)) << "no loopback port to listen on";
        auto& sock = platform::Winsock();
        sock.RemoteHost = "127.0.0.1";
        sock.RemotePort = partner.serverPort();
        sock.LocalPort = 0;
        ASSERT_TRUE(sock.Connect());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return partner.hasPendingConnections() && sock.State() == 7; }));
        QTcpSocket* seen = partner.nextPendingConnection();
        auto& d = game::Deal;
        auto& gl = online::Link.GameLink;
        online::Link.OnlineConnected = -1;
        gl.OnlineRole = 2;   // the guest: the person leads deal 1, the partner deals it
        gl.LinkLevel = r.linkLevel;
        gl.FirstOnlineDealSide = 0;
        gl.OnlineDealSeed = 999; // the deal before's
        d.GameNumber = 1;
        d.RoundNumber = 1;
        // The partner's seed comes while the deal waits for it, some passes of the event loop
        // after this copy began to wait: long enough for the wait to go round a few times.
        QByteArray got;
        int passesWaited = 0;
        QTimer partnerSide;
        partnerSide.setInterval(0);
        QObject::connect(&partnerSide, &QTimer::timeout, [&] {
            got += seen->readAll();
            if (gl.OnlineDealSeed == 0 && ++passesWaited == 50)
                gl.OnlineDealSeed = 4242;
        });
        partnerSide.start();
        game::NewDeal();
        partnerSide.stop();
        if (online::Link.LinkDropped) {
            sock.Close();
            FAIL() << "the link was broken";
        }
        EXPECT_EQ(Stock(), PackOf(shell::ReverseDigits(4242 + 70))) << "dealt from the partner's seed";
        EXPECT_EQ(d.DealSeed, 4242);
        EXPECT_EQ(d.PlayerLiveCount, 13);
        // A packet sent after the deal reaches the partner after all that the deal sent.
        online::IPSend("xZ", "after-the-deal");
        EXPECT_TRUE(testsupport::PumpUntil([&] {
            got += seen->readAll();
            return got.contains("after-the-deal");
        }));
        EXPECT_EQ(got.contains("Rs"), r.asks) << got.toStdString();
        sock.Close();
        online::Link.OnlineConnected = 0;
    }
}

} // namespace
