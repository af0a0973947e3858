// Time of one card choice per skill level, over positions met in seeded games, and of a whole
// game played by calls with the computer's choice on both seats (the hint's on the person's).
#include "bench/support/bench_main.h"
#include "tests/strategy/selfplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

struct Position {
    game::DealState deal;
    qint16 side;
};

// Positions from seeded games: each decision of the person's seat, and the computer's answer
// to each of the person's leads.
const std::vector<Position>& Positions()
{
    // The cache lives for the whole run: the first call plays the games, later calls return the
    // same vector, so each skill level is timed on identical positions. Being static, it is also
    // usable in the lambda without a capture.
    static std::vector<Position> positions;
    if (!positions.empty())
        return positions;
    selfplay::Prepare({});
    for (int g = 1; g <= 40; ++g) {
        auto watch = [] {
            auto& d = game::Deal;
            if (d.PlayStatus != 3)
                return;
            positions.push_back({d, game::kPerson});
            // An even count means the person leads. To get the computer's answer, a lead is chosen
            // on the live deal and played into a copy, and the live deal is then put back from
            // kept so that the game goes on undisturbed.
            if (d.PlayedCount % 2 == 0) {
                game::DealState answer = d;
                const game::DealState kept = d;
                d.WhoseTurn = game::kPerson;
                d.ActiveSkill = 5;
                const qint16 slot = strategy::SelectPlayCard();
                // The last digit of the card value is replaced by 2: 135 / 10 * 10 + 2 gives 132.
                answer.PlayedCards[++answer.PlayedCount] = qint16(answer.PlayerHand[slot] / 10 * 10 + 2);
                answer.PlayerHand[slot] = 999;
                --answer.PlayerLiveCount;
                answer.PlayStatus = 5;
                positions.push_back({answer, game::kComputer});
                d = kept;
            }
        };
        selfplay::PlayGame(g, 5, {5}, watch);
    }
    return positions;
}

void BM_CardChoice(benchmark::State& state)
{
    const int skill = int(state.range(0));
    const auto& positions = Positions();
    std::vector<double> micros;
    micros.reserve(positions.size());
    for (auto _ : state) {
        // Each pass starts afresh, so the counters describe the last pass only. The reserved
        // capacity stays, and push_back does not allocate.
        micros.clear();
        for (const Position& p : positions) {
            // The whole deal is restored before each choice and outside the timed span, so nothing
            // a choice changes reaches the next one.
            game::Deal = p.deal;
            game::Deal.WhoseTurn = p.side;
            game::Deal.ActiveSkill = qint16(skill);
            const auto start = std::chrono::steady_clock::now();
            const qint16 slot = strategy::SelectPlayCard();
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(slot);
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["positions"] = double(micros.size());
    // The upper middle for an even count: of 10 times, index 5, the sixth smallest.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["worst_us"] = micros.back();
    state.SetLabel(std::string("skill ") + std::to_string(skill) + ", goal: median_us <= 1");
}
BENCHMARK(BM_CardChoice)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WholeGameBothSeatsComputer(benchmark::State& state)
{
    selfplay::Prepare({});
    // Seeds run on from 1000, clear of the 1 to 40 used for the positions, and each iteration
    // plays a different game.
    int g = 1000, deals = 0, games = 0;
    for (auto _ : state) {
        const auto result = selfplay::PlayGame(g++, 5, {5});
        if (!result.finished) {
            state.SkipWithError("the game did not finish");
            return;
        }
        deals += result.deals;
        ++games;
    }
    state.counters["deals/game"] = double(deals) / games;
}
BENCHMARK(BM_WholeGameBothSeatsComputer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithoutApplication(argc, argv);
}
