// The shuffle. The pack follows from one number on every copy, build and run, and must match
// the online partner's: this file is compiled without floating-point contraction, and the
// generator and the single-precision position formula below are fixed.
#include "game/cards.h"
#include "game/flow.h"
#include "game/pauses.h"
#include "game/state.h"
#include "audio/sounds.h"
#include "online/gamesend.h"
#include "online/state.h"
#include "prefs/state.h"
#include "shell/error.h"
#include "shell/values.h"
#include "shell/waits.h"
#include "strategy/state.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace game {
namespace {

constexpr double kSeedLimit = 1e15; // ReverseDigits is exact below it

// One draw r with 0 <= r < 1: the top 24 bits of the generator's output.
float Draw(std::mt19937_64& g)
{
    return float(g() >> 40) * 0x1p-24f;
}

// A seed from the partner that the shuffle can use: a whole number from 0 up to 10^15, where
// ReverseDigits is exact. The host's first deal may well have drawn 0.
bool UsableSeed(double seed)
{
    return std::isfinite(seed) && seed == std::floor(seed) && seed >= 0 && seed < kSeedLimit;
}

// The waiting side's seed from the partner. False when the wait was abandoned.
bool AwaitPartnerSeed()
{
    auto& gl = online::Link.GameLink;
    while (gl.OnlineDealSeed == 0) {
        if (online::DoIPActionsAndDropPending())
            return false;
        if (gl.LinkLevel < 3) {
            online::IPWaitAMoment(0, kPartnerSeedWait);
            online::IPSend("Rs", QString::number(gl.OnlineDealSeed, 'f', 0));
            shell::GoDoEvents();
        }
    }
    return true;
}

// A partner that names an impossible seed has a broken link.
void BreakLink()
{
    online::Link.LinkDropped = -1;
    online::DoIPActionsAndDropPending();
}

} // namespace

double DrawRandomBaseSeed(double limit)
{
    // The system's random source, so that two fresh games in one second differ. Never 0: a
    // seed of 0 stands for "no seed yet" between partners.
    static std::random_device source;
    std::uniform_int_distribution<std::int64_t> pick(1, std::int64_t(limit) - 1);
    return double(pick(source));
}

void FillPack(double generatorSeed, qint16* stock, int packSize)
{
    // Reset, then seed: every draw follows from the generator seed alone.
    std::mt19937_64 g{std::uint64_t(generatorSeed)};
    for (int p = 1; p <= packSize; ++p)
        stock[p] = 0;
    const float size = float(packSize);
    for (int code = 10; code <= 10 * packSize; code += 10) {
        for (;;) {
            const float r = Draw(g);
            const int p = int(std::floor(size * r + 1.0f));
            if (stock[p] == 0) {
                stock[p] = qint16(code);
                break;
            }
        }
    }
}

void Shuffle()
{
    shell::Trap("Cardctrl:Shuffle", [] {
        auto& d = Deal;
        auto& gl = online::Link.GameLink;
        const auto& a = strategy::Auto;
        const auto& p = prefs::Prefs;

        shell::WaitForSilence();
        audio::PlaySoundEffect(p.SoundShuffle, false, true);
        shell::WaitForSilence();

        d.PackSize = GetStockSize();

        double seed = 0;
        if (online::Link.OnlineConnected) {
            if (gl.FirstOnlineDealSide == 0) {
                if (WhoStartsRound(d.RoundNumber) == kComputer) {
                    seed = DrawRandomBaseSeed(1e10); // never 0, which means "no seed yet"
                    gl.OnlineDealSeed = seed;
                    online::IPSend("DN", QString::number(gl.OnlineDealSeed, 'f', 0));
                    while (gl.AwaitingAck)
                        if (online::DoIPActionsAndDropPending())
                            return;
                } else {
                    if (!AwaitPartnerSeed())
                        return;
                    seed = gl.OnlineDealSeed;
                    if (!UsableSeed(seed)) {
                        BreakLink();
                        return;
                    }
                }
            } else if (gl.FirstOnlineDealSide == 2) {
                seed = gl.OnlineDealSeed;
                if (!UsableSeed(seed)) {
                    BreakLink();
                    return;
                }
            } else {
                seed = DrawRandomBaseSeed(1e10);
                gl.OnlineDealSeed = seed;
            }
            gl.FirstOnlineDealSide = 0;
        } else if (a.AutoPlayMode && a.AutoPlayActive) {
            seed = double(d.GameNumber) * 46;
        } else if (p.TournamentSequenceCode > 0) {
            seed = (double(d.GameNumber) * 100 + p.TournamentSequenceCode) * 46;
        } else if (d.DealSeed == -1) {
            seed = DrawRandomBaseSeed(1e8);
        } else {
            // A replayed or continued game; 0 is a seed like any other.
            seed = d.DealSeed;
        }

        const double s = shell::ReverseDigits(seed + 70.0 * d.RoundNumber);
        FillPack(s, d.Stock, d.PackSize);

        if (d.RoundNumber == 1)
            d.DealSeed = seed;
    });
}

} // namespace game
