// Saving and reading a scoreboard of 500 games and 80 deals, and writing and reading a game
// backup, through the real procedures and the real disk of a private home.
#include "bench/support/bench_main.h"
#include "game/backup.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"

#include <QDir>
#include <benchmark/benchmark.h>

namespace {

// Builds the scoreboard file's bytes from made-up content through FormatScoreboard, so no game has
// to be played first. The three scoreboard benchmarks share it and so work on the same bytes.
QByteArray BigScoreboard()
{
    scores::ScoreboardContent c;
    // Values are derived from the index, so the content is the same on every run: the second field
    // climbs by 7919 from 10000000 to 13951581 at i = 499, and the third cycles through 0 to 5.
    for (int i = 0; i < 500; ++i)
        c.Games.push_back({52, double(10000000 + 7919 * i), qint16(i % 6), 11000 + i, qint16(50 + i % 20), qint16(30 + i % 25)});
    c.StarterCode = -2;
    // The last two fields never match, being two apart modulo 5: i = 4 gives 4 and 1.
    for (int i = 0; i < 80; ++i)
        c.Rounds.push_back({52, 123456789, i % 6, 12000, i % 5, (i + 2) % 5});
    return scores::FormatScoreboard(c);
}

// The player name must stay the one given to ScoreboardPath in the benchmarks below.
void Prepare()
{
    prefs::Prefs.PlayerName = "Bench";
    QDir().mkpath(shell::App.MakerFolder + "/Turn Data");
}

// The reset is inside the loop, so its time is counted with each reading.
void BM_ReadScoreboard(benchmark::State& state)
{
    scores::SaveWholeFile(scores::ScoreboardPath("Bench"), BigScoreboard());
    for (auto _ : state) {
        scores::ResetScoreboard(1);
        scores::ReadScoreboard(1);
        benchmark::DoNotOptimize(scores::Board.RoundCount);
    }
    // 500 stored games leave the game number at 501; only the last reading is checked, outside the
    // timing.
    if (scores::Board.RoundCount != 80 || game::Deal.GameNumber != 501)
        state.SkipWithError("the scoreboard did not read whole");
}
BENCHMARK(BM_ReadScoreboard)->Unit(benchmark::kMicrosecond);

void BM_SaveScoreboard(benchmark::State& state)
{
    scores::SaveWholeFile(scores::ScoreboardPath("Bench"), BigScoreboard());
    // SaveScoreboard is handed no content, so the board is filled from the file first.
    scores::ResetScoreboard(1);
    scores::ReadScoreboard(1);
    for (auto _ : state)
        scores::SaveScoreboard(1);
    if (shell::App.FaultCount != 0)
        state.SkipWithError("a save failed");
}
BENCHMARK(BM_SaveScoreboard)->Unit(benchmark::kMicrosecond);

// Works on bytes in memory, leaving the disk out of the time.
void BM_ParseScoreboard(benchmark::State& state)
{
    const QByteArray bytes = BigScoreboard();
    for (auto _ : state)
        benchmark::DoNotOptimize(scores::ParseScoreboard(bytes));
}
BENCHMARK(BM_ParseScoreboard)->Unit(benchmark::kMicrosecond);

void DealOne()
{
    // Every reading of the clock moves it on a second: the deal's pauses end at once.
    platform::SetClockForTests([] {
        // Static, so the clock keeps rising across calls: 1000, 2000, and so on.
        static qint64 now = 0;
        return now += 1000;
    });
    scores::ResetScoreboard(1);
    prefs::Prefs.AutoStart = -1;
    prefs::Prefs.NoStartReminder = -1;
    game::Deal.DealSeed = 4242;
    game::InitiateRedeal(false);
}

void BM_WriteBackup(benchmark::State& state)
{
    DealOne();
    for (auto _ : state)
        game::WriteBackup(1);
    if (shell::App.FaultCount != 0)
        state.SkipWithError("a backup failed");
}
BENCHMARK(BM_WriteBackup)->Unit(benchmark::kMicrosecond);

void BM_ReadBackup(benchmark::State& state)
{
    DealOne();
    // One backup must exist before the timed readings.
    game::WriteBackup(1);
    for (auto _ : state)
        if (game::ReadBackup(1) != 0)
            state.SkipWithError("the backup did not read back");
}
BENCHMARK(BM_ReadBackup)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, Prepare);
}
