// The strength table: every pair of players over a fixed set of seeded games, each dealt twice
// with the seats swapped; the mean points per deal of the row player over the column player
// with a 95% interval, and the share of games the row player won. "Random" plays a random
// legal card from the person's seat only (the computer's seat always plays by the card choice),
// so its games against a level are twice as many seeds in that one seat.
// Seeds: --seeds=N before the benchmark flags (default 1000).
#include "bench/support/bench_main.h"
#include "tests/strategy/selfplay.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int seeds = 1000;

const char* const kNames[7] = {"Carefree", "Novice", "Standard", "Expert", "Champion", "Master", "Random"};
constexpr int kRandom = 6;

struct Cell {
    double mean = 0, half = 0, won = 0;
    int games = 0;
};

// Row player against column player.
Cell Match(int row, int col)
{
    std::vector<double> perDeal;
    int won = 0;
    std::mt19937 rng(12345u + unsigned(row * 7 + col));
    auto record = [&](const selfplay::GameResult& r, bool rowIsPerson) {
        if (!r.finished || r.deals == 0)
            return;
        const int mine = rowIsPerson ? r.personPoints : r.computerPoints;
        const int theirs = rowIsPerson ? r.computerPoints : r.personPoints;
        perDeal.push_back(double(mine - theirs) / r.deals);
        won += mine > theirs;
    };
    for (int g = 1; g <= seeds; ++g) {
        if (row == kRandom) {
            record(selfplay::PlayGame(g, col, {-1, &rng}), true);
            record(selfplay::PlayGame(g + seeds, col, {-1, &rng}), true);
        } else if (col == kRandom) {
            record(selfplay::PlayGame(g, row, {-1, &rng}), false);
            record(selfplay::PlayGame(g + seeds, row, {-1, &rng}), false);
        } else {
            record(selfplay::PlayGame(g, col, {row}), true);
            record(selfplay::PlayGame(g, row, {col}), false);
        }
    }
    Cell c;
    c.games = int(perDeal.size());
    if (c.games == 0)
        return c;
    for (double x : perDeal)
        c.mean += x;
    c.mean /= c.games;
    double var = 0;
    for (double x : perDeal)
        var += (x - c.mean) * (x - c.mean);
    var /= std::max(1, c.games - 1);
    c.half = 1.96 * std::sqrt(var / c.games);
    c.won = 100.0 * won / c.games;
    return c;
}

void BM_StrengthTable(benchmark::State& state)
{
    selfplay::Prepare({});
    Cell table[7][7];
    for (auto _ : state)
        for (int r = 0; r < 7; ++r)
            for (int c = r + 1; c < 7; ++c) {
                table[r][c] = Match(r, c);
                table[c][r] = {-table[r][c].mean, table[r][c].half, 0, table[r][c].games};
                // Ties count for neither side.
                table[c][r].won = -1;
            }
    std::printf("\nStrength table: row player's points per deal over the column player, 95%% interval, "
                "games won by the row player. %d seeds, each dealt twice.\n\n%-9s", seeds, "");
    for (int c = 0; c < 7; ++c)
        std::printf(" | %-22s", kNames[c]);
    std::printf("\n");
    for (int r = 0; r < 7; ++r) {
        std::printf("%-9s", kNames[r]);
        for (int c = 0; c < 7; ++c) {
            if (r == c) {
                std::printf(" | %-22s", "-");
                continue;
            }
            const Cell& x = table[r][c];
            char text[64];
            if (r < c)
                std::snprintf(text, sizeof text, "%+.2f +/-%.2f %3.0f%%", x.mean, x.half, x.won);
            else
                std::snprintf(text, sizeof text, "%+.2f +/-%.2f", x.mean, x.half);
            std::printf(" | %-22s", text);
        }
        std::printf("\n");
    }
    std::printf("\n(Below the diagonal the same matches seen from the other player; wins are given "
                "above it.)\n\n");
    std::fflush(stdout);
}
BENCHMARK(BM_StrengthTable)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seeds=", 8) == 0)
            seeds = std::max(1, std::atoi(argv[i] + 8));
        else
            rest.push_back(argv[i]);
    }
    int n = int(rest.size());
    return RunBenchmarksWithoutApplication(n, rest.data());
}
