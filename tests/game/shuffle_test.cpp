// The shuffle: one seed, one pack, on every copy and run.
#include "tests/game/game_fixture.h"

#include "game/flow.h"
#include "game/state.h"
#include "online/gamesend.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/values.h"
#include "strategy/state.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using gametest::GameTest;

// The generator contract written out again: reset-then-seed, top 24 bits, single precision.
std::vector<int> ReferencePack(std::uint64_t s)
{
    std::mt19937_64 g{s};
    std::vector<int> pack(53, 0);
    for (int code = 10; code <= 520; code += 10) {
        for (;;) {
            const volatile float r = float(g() >> 40) / 16777216.0f;
            const volatile float scaled = 52.0f * r;
            const int p = int(std::floor(scaled + 1.0f));
            if (pack[p] == 0) {
                pack[p] = code;
                break;
            }
        }
    }
    return pack;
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
    EXPECT_EQ(Stock(), ReferencePack(611)); // 46 + 70 = 116, reversed
    EXPECT_EQ(d.DealSeed, 46);
    EXPECT_EQ(d.PackSize, 52);
    d.RoundNumber = 2;
    game::Shuffle();
    EXPECT_EQ(Stock(), ReferencePack(681)); // 46 + 140 = 186, reversed
    EXPECT_EQ(d.DealSeed, 46);             // kept from the first deal
}

TEST_F(GameTest, SeedSixElevenGivesThisPackOnEveryBuild)
{
    // Pinned so that a change of generator, draw or rounding shows up here, not in a replay.
    qint16 stock[57] = {};
    game::FillPack(611, stock, 52);
    const std::vector<int> first(stock + 1, stock + 9);
    const std::vector<int> reference = ReferencePack(611);
    EXPECT_EQ(first, (std::vector<int>(reference.begin() + 1, reference.begin() + 9)));
    EXPECT_EQ(first, (std::vector<int>{310, 300, 260, 140, 340, 330, 40, 290}));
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
        EXPECT_EQ(pack, ReferencePack(std::uint64_t(s))) << s;
    }
}

TEST_F(GameTest, TrailingZerosOfTheSumAreLost)
{
    auto& d = game::Deal;
    d.RoundNumber = 1;
    d.DealSeed = 880; // 880 + 70 = 950, reversed 59
    game::Shuffle();
    EXPECT_EQ(Stock(), ReferencePack(59));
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
    EXPECT_EQ(Stock(), ReferencePack(std::uint64_t(shell::ReverseDigits(base + 70))));

    // Switched off (kept negative), the replay seed applies again.
    prefs::Prefs.TournamentSequenceCode = -5;
    d.DealSeed = 1000;
    game::Shuffle();
    EXPECT_EQ(Stock(), ReferencePack(std::uint64_t(shell::ReverseDigits(1070))));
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
    EXPECT_EQ(Stock(), ReferencePack(std::uint64_t(shell::ReverseDigits(seed + 70))));
    d.RoundNumber = 2;
    game::Shuffle();
    EXPECT_EQ(d.DealSeed, seed);
    EXPECT_EQ(Stock(), ReferencePack(std::uint64_t(shell::ReverseDigits(seed + 140))));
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

TEST_F(GameTest, ASeedNoRecordCouldHoldDealsAFreshGame)
{
    auto& d = game::Deal;
    for (double bad : {-5.0, 0.0, 1e15, 2.5e17, 12.5}) {
        d.DealSeed = bad;
        d.RoundNumber = 1;
        game::Shuffle();
        EXPECT_GE(d.DealSeed, 1) << bad;
        EXPECT_LT(d.DealSeed, 1e8) << bad;
        EXPECT_TRUE(IsPermutation(Stock())) << bad;
    }
}

TEST_F(GameTest, ThePartnersBadSeedBreaksTheLinkAndLeavesThePack)
{
    auto& d = game::Deal;
    auto& gl = online::Link.GameLink;
    online::Link.OnlineConnected = -1;
    gl.OnlineRole = 2;
    gl.FirstOnlineDealSide = 0;
    gl.LinkLevel = 3;
    d.GameStarter = game::kPerson; // the person leads deal 1, so the partner deals and sends the seed
    d.RoundNumber = 1;
    d.DealSeed = 777;
    gl.OnlineDealSeed = -42;
    const std::vector<int> before = Stock();
    game::Shuffle();
    EXPECT_EQ(Stock(), before);
    EXPECT_EQ(d.DealSeed, 777);
    EXPECT_TRUE(online::Link.LinkDropped);
}

} // namespace
