// The rules engine without a window: the shuffle, a deal, and a whole game played by calls
// (the person plays a random legal card; every pause is cut short by a fast clock).
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "shell/state.h"

#include <QApplication>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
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
    Fresh();
    std::mt19937 choose(1);
    // The end-of-game question is answered "Yes" as soon as it opens.
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<shell::Dialog*>(QApplication::activeModalWidget()))
            box->Command1[0]->click();
    });
    answer.start();
    long tricks = 0;
    double seed = 1000;
    for (auto _ : state) {
        auto& d = game::Deal;
        d.DealSeed = seed++;
        game::InitiateRedeal(false);
        const qint16 game = d.GameNumber;
        while (d.GameNumber == game) {
            std::vector<qint16> legal;
            for (qint16 s = 1; s <= d.HandCount[1]; ++s)
                if (game::PlayRefusal(game::kPerson, s) == 0)
                    legal.push_back(s);
            if (legal.empty() || d.PlayStatus != 3) {
                state.SkipWithError("no move for the person");
                return;
            }
            d.SelectedHandPosition = legal[choose() % legal.size()];
            game::PlayerDiscard();
            ++tricks;
        }
    }
    state.counters["tricks/game"] = benchmark::Counter(double(tricks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeGameByCalls)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    shell::App.MakerFolder = home.path();
    shell::App.ErrorsContinuable = -1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
