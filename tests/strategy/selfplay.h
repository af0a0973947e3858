#pragma once
// Whole games played by calls through the game flow, with the computer's choice on the
// computer's seat and a chosen player on the person's seat; no window, every pause cut short.
// Shared by the strategy tests and benchmarks.
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "strategy/choice.h"
#include "strategy/hints.h"
#include "strategy/state.h"

#include <QFile>
#include <functional>
#include <random>
#include <vector>

namespace selfplay {

// The rule variations a game is played under.
struct Rules {
    bool rotate = false, noTrump = false, box = false, simpleBox = false;
    bool byRounds = false, allTricks = false, full = false, partial = false;
};

struct GameResult {
    int personPoints = 0;
    int computerPoints = 0;
    int deals = 0;
    bool finished = false;  // the game reached its goal
};

// A player for the person's seat: a skill level 0-5 played through the hint's choice, or -1 for a
// random legal card from a seeded generator.
struct Seat {
    int skill = 5;
    std::mt19937* random = nullptr;
};

// Called before each move of the person's seat; may inspect the deal.
using Watch = std::function<void()>;

// Puts the rule variations into the preferences the game reads them from.
inline void SetRules(const Rules& r)
{
    auto& p = prefs::Prefs;
    p.RotateTrumps = r.rotate ? -1 : 0;
    p.NoTrumpRounds = r.noTrump ? -1 : 0;
    p.BoxDeal = r.box ? -1 : 0;
    p.SimpleBoxPlay = r.simpleBox ? -1 : 0;
    p.ScoreByRound = r.byRounds ? -1 : 0;
    p.AllTricks = r.allTricks ? -1 : 0;
    p.FullHonors = r.full ? -1 : 0;
    p.PartialHonors = r.partial ? -1 : 0;
}

inline void Prepare(const Rules& r)
{
    static qint64 fakeNow = 0;
    platform::SetClockForTests([] { return fakeNow += 1000; });
    auto& p = prefs::Prefs;
    p.AutoStart = -1;
    p.NoStartReminder = -1;
    p.QuickDisplay = p.QuickDeal = p.NoAnimation = -1;
    SetRules(r);
    // Automatic play: no dialogs between deals and games, and its pauses are skipped.
    auto& a = strategy::Auto;
    a.AutoPlayActive = a.AutoPlayRequested = a.AutoPlayMode = a.QuickAutoPlay = -1;
}

// The person's legal slots now.
inline std::vector<qint16> LegalSlots()
{
    std::vector<qint16> legal;
    for (qint16 s = 1; s <= game::Deal.HandCount[1]; ++s)
        if (game::PlayRefusal(game::kPerson, s) == 0)
            legal.push_back(s);
    return legal;
}

// Plays one game; in automatic play the game number seeds its deals, so the same number deals
// the same cards whoever sits where. The computer's seat plays at `computerSkill`. Returns when
// the game is over (the flow has started the next one) or after `maxMoves` moves.
inline GameResult PlayGame(int gameNumber, int computerSkill, const Seat& person, const Watch& watch = {},
                           int maxMoves = 2000)
{
    auto& d = game::Deal;
    prefs::Prefs.OpponentSkill[0] = qint16(computerSkill);
    prefs::Prefs.OpponentSkill[1] = qint16(person.skill < 0 ? 5 : person.skill);
    d.GameNumber = qint16(gameNumber);
    game::InitiateRedeal(false);
    const qint16 started = d.GameNumber;
    GameResult result;
    int lastRound = d.RoundNumber;
    for (int move = 0; move < maxMoves && d.GameNumber == started; ++move) {
        lastRound = d.RoundNumber;
        if (watch)
            watch();
        if (d.PlayStatus != 3 && d.PlayStatus != 2)
            break;
        if (person.skill >= 0) {
            strategy::DoHint(1);
        } else {
            const auto legal = LegalSlots();
            if (legal.empty())
                break;
            d.SelectedHandPosition = legal[(*person.random)() % legal.size()];
            game::PlayerDiscard();
        }
    }
    if (d.GameNumber == started)
        return result;
    // Each finished game appends a line to the game-record file; games here are independent, and
    // a file that grows over thousands of games would slow every later one.
    QFile::remove(game::GameRecordFile());
    // The finished game's deals stand in the score table's rows.
    result.finished = true;
    result.deals = lastRound;
    for (int row = 1; row <= lastRound && row <= scores::kRoundRows; ++row) {
        result.personPoints += scores::Board.RoundTable[row][3];
        result.computerPoints += scores::Board.RoundTable[row][4];
    }
    return result;
}

} // namespace selfplay
