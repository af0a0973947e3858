// The game flow without a window: the shuffle, a deal, and a whole game played by calls (the
// person plays a random legal card; every pause is cut short by a fast clock). Built twice:
// without an application object, and (bench_game_app) with an offscreen application but no
// main window, as the program's own tests run the flow.
#include "bench/support/bench_main.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "tests/strategy/selfplay.h"

#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>

namespace {

qint64 fakeNow = 0;

void Fresh()
{
    game::Deal = game::DealState{};
    prefs::Prefs = prefs::PrefsState{};
    prefs::Prefs.AutoStart = -1;
    prefs::Prefs.NoStartReminder = -1;
    platform::SetClockForTests([] { return fakeNow += 1000; });
}

void BM_Shuffle(benchmark::State& state)
{
    qint16 stock[57] = {};
    double seed = 1;
    for (auto _ : state) {
        game::FillPack(seed, stock, 52);
        benchmark::DoNotOptimize(stock);
        seed += 70;
    }
}
BENCHMARK(BM_Shuffle);

void BM_ShuffleAndDeal(benchmark::State& state)
{
    Fresh();
    prefs::Prefs.QuickDeal = -1;
    double seed = 46;
    for (auto _ : state) {
        game::Deal.DealSeed = seed++;
        game::Deal.RedealSameCards = 0;
        game::NewDeal();
        benchmark::DoNotOptimize(game::Deal.PlayerHand);
    }
}
BENCHMARK(BM_ShuffleAndDeal)->Unit(benchmark::kMicrosecond);

void BM_WholeGameByCalls(benchmark::State& state)
{
    // Automatic play takes the person's seat's dialogs: no box opens between deals or games.
    selfplay::Prepare({});
    std::mt19937 choose(1);
    selfplay::Seat person;
    person.skill = -1;  // a random legal card
    person.random = &choose;
    long deals = 0;
    int gameNumber = 1000;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto result = selfplay::PlayGame(gameNumber++, 5, person);
        if (!result.finished) {
            state.SkipWithError("the game did not end");
            return;
        }
        deals += result.deals;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["deals/game"] = benchmark::Counter(double(deals), benchmark::Counter::kAvgIterations);
    // Games a second of processor time on the one core the benchmark runs on, beside the goal;
    // the wall-clock rate also counts the waits for the disk (the game record is synced once a game).
    state.counters["games/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["games/s_wall"] = double(state.iterations()) / wall;
    state.SetLabel("goal: games/s >= 2000; home in " + QDir::tempPath().toStdString());
}
BENCHMARK(BM_WholeGameByCalls)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The game record is synced to its disk once a game: that is the disk's time, not the
    // program's. The home goes on a memory filesystem where there is one, unless TMPDIR names
    // another place (TMPDIR=/tmp measures with the disk).
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
#ifdef CORVANE_BENCH_WITH_APPLICATION
    return RunBenchmarks(argc, argv);
#else
    return RunBenchmarksWithoutApplication(argc, argv);
#endif
}
