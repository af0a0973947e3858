// Whole games played by calls, with the invariants checked after every trick, for each rule
// variation.
#include "tests/game/game_fixture.h"
#include "tests/strategy/selfplay.h"

#include "game/cards.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "shell/state.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <random>
#include <set>

namespace {

using gametest::GameTest;
using gametest::ReplyWins;

// Plays two whole games for each set of rules by calling the game's own move routine, and compares
// the game's global state with rules worked out again in the test. Variation carries the rules of
// one run and Referee judges by them, keeping only its count of deals and reading the rest from
// game::Deal. Before each of the person's moves the loop has the running deal checked, then picks
// a legal slot at random and plays it. The move that ends a deal also brings the next one onto the
// table, so what is needed to judge the old deal is read before that move.
struct Variation : selfplay::Rules {
    const char* name = "";
    // Display preferences that take other roads through the flow: the computer's hand face up
    // (sorted, not closed up), no animation, quick deal, wide spread, high-to-low sorting.
    bool display = false;
    // On, the loser of a deal leads the next one and the loser of a game starts the new one. Off,
    // the lead alternates by deal and by game.
    bool loserStarts = false;
};

// GoogleTest finds this overload by the argument's type and shows the name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const Variation& v, std::ostream* os)
{
    *os << v.name;
}

// Points needed to win, given both totals. As long as both sides have reached the goal it moves up
// a step, so one side has to get clear of the other: 63:58 passes 50 on both sides, the goal
// becomes 60, and 63 wins; 52:51 also gives 60, and play goes on.
int Goal(int a, int b, bool all)
{
    int goal = all ? 100 : 50;
    while (a >= goal && b >= goal)
        goal += all ? 20 : 10;
    return goal;
}

// A played entry is the card number times ten plus the side that played it, 1 for the computer.
// Any other digit counts as the person here; CheckMidDeal asserts separately that only 1 and 2
// occur.
int SideOfEntry(int code)
{
    return code % 10 == 1 ? game::kComputer : game::kPerson;
}

// Watches a game from the outside: what the rules say must hold after each of the person's moves.
class Referee {
public:
    explicit Referee(const Variation& v) : v_(v) {}

    int HandSize() const { return v_.box ? 15 : 13; }
    // Tricks played while there is stock to draw from, two cards a trick: 13 with hands of 13, and
    // 11 with the box, where the hands hold 15. The second half then has as many tricks as a hand
    // has cards, 26 in all either way.
    int FirstHalfTricks() const { return (52 - 2 * HandSize()) / 2; }

    // Winners of the complete tricks of the deal, by the rule written out in the test.
    std::vector<int> Winners() const
    {
        const auto& d = game::Deal;
        std::vector<int> winners;
        // PlayedCards counts from 1, with leads at odd places and replies at even ones. A lead
        // still waiting for its reply is left out: with five cards played this yields two winners.
        for (int k = 1; 2 * k <= d.PlayedCount; ++k) {
            const int lead = d.PlayedCards[2 * k - 1];
            const int reply = d.PlayedCards[2 * k];
            const int leader = SideOfEntry(lead);
            const int follower = leader == game::kPerson ? game::kComputer : game::kPerson;
            winners.push_back(ReplyWins(lead, reply, d.TrumpSuit) ? follower : leader);
        }
        return winners;
    }

    // Points from tricks alone, person first. First-half tricks count only under allTricks;
    // honours are not included, which is why the callers compare differently when those are on.
    std::pair<int, int> TrickPoints(const std::vector<int>& winners) const
    {
        int person = 0, computer = 0;
        for (size_t k = 0; k < winners.size(); ++k) {
            if (int(k) + 1 <= FirstHalfTricks() && !v_.allTricks)
                continue;
            (winners[k] == game::kPerson ? person : computer) += 1;
        }
        return {person, computer};
    }

    void CheckDealStart()
    {
        const auto& d = game::Deal;
        const int n = HandSize();
        if (v_.rotate) {
            static const int order[] = {4, 2, 3, 1, 0};
            // The fifth entry, 0, is reached only with noTrump. Deal 5 then has trump 0, while
            // without noTrump the cycle has four steps and deal 5 is back at 4.
            const int idx = v_.noTrump ? (d.RoundNumber - 1) % 5 : (d.RoundNumber - 1) % 4;
            EXPECT_EQ(d.TrumpSuit, order[idx]) << "deal " << d.RoundNumber;
        } else {
            // The hands take the first 2 * n cards, so this is the first card left in the stock:
            // place 27, or 31 with the box.
            EXPECT_EQ(d.TrumpSuit, game::Suitof(d.Stock[2 * n + 1]));
        }
        if (v_.box) {
            // Eleven cards in the main part, the gap from SplitIndex on, four cards in the box.
            EXPECT_TRUE(d.PlayerBoxActive);
            EXPECT_TRUE(d.OpponentBoxActive);
            EXPECT_EQ(d.SplitIndex[0], 12);
            EXPECT_EQ(game::CardsInBox(game::kPerson), 4);
            EXPECT_EQ(game::CardsInBox(game::kComputer), 4);
        } else {
            EXPECT_EQ(d.SplitIndex[0], game::kNoSplit);
            EXPECT_EQ(d.SplitIndex[1], game::kNoSplit);
        }
        ++deals;
    }

    // Runs when the person is about to move, so an odd PlayedCount means that the computer has
    // led. The ASSERT macros leave only this function; the caller has to look for a fatal failure
    // itself.
    void CheckMidDeal()
    {
        const auto& d = game::Deal;
        const int n = HandSize();
        ASSERT_EQ(d.PlayStatus, 3);

        // Every card once: hands, stock still to take, played cards.
        std::multiset<int> seen;
        // Dividing by ten drops the last digit, which changes as a card is taken or played, and
        // leaves the card number from 1 to 52.
        for (int c : gametest::CardsOf(d.PlayerHand, d.HandCount[1]))
            seen.insert(c / 10);
        for (int c : gametest::CardsOf(d.OpponentHand, d.HandCount[0]))
            seen.insert(c / 10);
        // Stock counts from 1, so the position is held to at least 1 to keep place 0 out of the
        // count.
        for (int p = std::max<int>(d.StockPosition, 1); p <= d.PackSize; ++p)
            seen.insert(d.Stock[p] / 10);
        for (int i = 1; i <= d.PlayedCount; ++i)
            seen.insert(d.PlayedCards[i] / 10);
        ASSERT_EQ(seen.size(), 52u);
        // The total alone would not show one card doubled while another is lost.
        for (int c = 1; c <= 52; ++c)
            ASSERT_EQ(seen.count(c), 1u) << "card " << c * 10;

        EXPECT_EQ(d.PlayerLiveCount, int(gametest::CardsOf(d.PlayerHand, d.HandCount[1]).size()));
        EXPECT_EQ(d.OpponentLiveCount, int(gametest::CardsOf(d.OpponentHand, d.HandCount[0]).size()));
        // The second half begins once the stock position has moved past the last card.
        EXPECT_EQ(d.Phase, d.StockPosition <= d.PackSize ? 1 : 2);

        // Who played each card, and the winner of each trick leads the next.
        const std::vector<int> winners = Winners();
        for (int i = 1; i <= d.PlayedCount; ++i)
            ASSERT_TRUE(d.PlayedCards[i] % 10 == 1 || d.PlayedCards[i] % 10 == 2);
        for (size_t k = 0; k < winners.size(); ++k) {
            // Trick k, counted from 0, fills places 2k + 1 and 2k + 2, so the next lead is at 2k +
            // 3: for the first trick, place 3.
            const int next = int(2 * k + 3);
            const int nextLeader = next <= d.PlayedCount ? SideOfEntry(d.PlayedCards[next])
                                                         : game::kPerson; // the person is to lead
            ASSERT_EQ(nextLeader, winners[k]) << "trick " << k + 1;
        }
        const int complete = int(winners.size());
        EXPECT_EQ(d.TrickNumber, complete + 1);

        // Tricks of this half and their recorded winners.
        const int halfStart = d.Phase == 1 ? 0 : FirstHalfTricks();
        EXPECT_EQ(d.PlayerTricks + d.OpponentTricks, complete - halfStart);
        for (int k = halfStart; k < complete; ++k)
            EXPECT_EQ(d.TrickWinners[k - halfStart + 1], winners[k]);

        // Cards held.
        const int inTrick = d.PlayedCount % 2;
        // Hands are refilled after each trick while the stock lasts, then shrink by one a trick.
        // With hands of 13 and 16 tricks complete, the person holds 10, and the computer 9 if it
        // has already led.
        const int held = d.Phase == 1 ? n : n - (complete - FirstHalfTricks());
        EXPECT_EQ(d.PlayerLiveCount, held);
        EXPECT_EQ(d.OpponentLiveCount, held - inTrick);

        // A card taken face up is marked, and only such a card.
        for (const auto& hand : {gametest::CardsOf(d.PlayerHand, d.HandCount[1]), gametest::CardsOf(d.OpponentHand, d.HandCount[0])})
            for (int c : hand) {
                ASSERT_TRUE(c % 10 == 0 || c % 10 == 2) << c;
                // Compared by card number, because the digit in the hand may differ from the one
                // in the stock. Each trick takes two stock cards, the face-up one first, so those
                // stand at the odd places after the deal: 27, 29 and on, or from 31 with the box.
                const int pos = int(std::find_if(d.Stock + 1, d.Stock + 53, [c](qint16 s) { return s / 10 == c / 10; }) - d.Stock);
                if (c % 10 == 2)
                    EXPECT_TRUE(pos % 2 == 1 && pos > 2 * n) << c;
                else
                    EXPECT_FALSE(pos % 2 == 1 && pos > 2 * n) << c;
            }

        // Points of the deal so far.
        const auto [person, computer] = TrickPoints(winners);
        // Honours add to the trick points, so the tricks give only a lower bound. The person's
        // surplus must also be even: with 5 tricks, 9 points pass and 8 do not.
        if (v_.full || v_.partial) {
            EXPECT_GE(d.PlayerRoundPoints - person, 0);
            EXPECT_EQ((d.PlayerRoundPoints - person) % 2, 0);
            EXPECT_GE(d.OpponentRoundPoints - computer, 0);
        } else {
            EXPECT_EQ(d.PlayerRoundPoints, person);
            EXPECT_EQ(d.OpponentRoundPoints, computer);
        }

        // The box: concealed until the person wins a trick; the computer's opens into its
        // hand under simple box play once it wins one.
        if (v_.box) {
            if (std::count(winners.begin(), winners.end(), game::kPerson) == 0)
                EXPECT_TRUE(d.PlayerBoxActive);
            else
                EXPECT_FALSE(d.PlayerBoxActive);
            // Without simple box play nothing is asked of the computer's box here.
            if (v_.simpleBox && std::count(winners.begin(), winners.end(), game::kComputer) > 0) {
                EXPECT_FALSE(d.OpponentBoxActive);
                EXPECT_EQ(d.SplitIndex[1], game::kNoSplit);
            }
        }
    }

    // The deal's points and the goal at a deal's end.
    void CheckDealEnd(int personPoints, int computerPoints, std::pair<int, int> tricks, bool gameOver, int P, int O,
                      int personWon, int computerWon)
    {
        // The number of tricks that score: all 26, or just the second half, which is one for each
        // card of a hand.
        const int scoring = v_.allTricks ? 52 / 2 : HandSize();
        if (v_.full || v_.partial) {
            EXPECT_EQ(tricks.first + tricks.second, scoring);
            EXPECT_EQ((personPoints - tricks.first) % 2, 0);
            EXPECT_GE(personPoints, tricks.first);
            EXPECT_GE(computerPoints, tricks.second);
        } else {
            EXPECT_EQ(personPoints, tricks.first);
            EXPECT_EQ(computerPoints, tricks.second);
            EXPECT_EQ(personPoints + computerPoints, scoring);
        }
        if (v_.byRounds) {
            EXPECT_EQ(gameOver, personWon == 3 || computerWon == 3);
        } else {
            const int goal = Goal(P, O, v_.allTricks);
            EXPECT_EQ(gameOver, std::max(P, O) >= goal) << P << ":" << O;
        }
    }

    int deals = 0;

private:
    Variation v_;
};

// Final totals in the last row of the game record, person first. Rows that are too short or begin
// with -1 are passed over. The result stays -1:-1 if the file cannot be opened or has no such row,
// so a missing record is not taken for a game of 0:0.
std::pair<int, int> LastGameRecord()
{
    QFile file(game::GameRecordFile());
    std::pair<int, int> last{-1, -1};
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return last;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(',');
        if (f.size() >= 6 && f[0] != "-1")
            last = {f[4].toInt(), f[5].toInt()};
    }
    return last;
}

class WholeGames : public GameTest, public ::testing::WithParamInterface<Variation> {};

TEST_P(WholeGames, PlayedByCallsKeepTheRules)
{
    const Variation v = GetParam();
    auto& p = prefs::Prefs;
    selfplay::SetRules(v);
    // The flags that Variation adds to the shared rules are set by hand. Preferences hold -1 for
    // on and 0 for off.
    p.LoserStarts = v.loserStarts ? -1 : 0;
    if (v.display) {
        p.ShowOpponentFaceUp = -1;
        p.NoAnimation = -1;
        p.QuickDeal = -1;
        p.DoubleSpread = -1;
        p.SortHighLow = -1;
        p.QuickDisplay = -1;
    }
    auto& d = game::Deal;
    d.DealSeed = 20240611;

    Referee referee(v);
    // Both this generator and the deal seed are fixed, so a failing run can be repeated move for
    // move.
    std::mt19937 choose(7);
    int games = 0;
    int refusedTries = 0;
    // An ASSERT inside this lambda returns from the lambda only; the expectations after it still
    // run.
    testsupport::AnswerFirstButton([&] {
        game::InitiateRedeal(false);
        referee.CheckDealStart();
        const int firstGame = d.GameNumber;
        int moves = 0;
        // The move limit ends a game that never finishes; the count of games below then fails.
        while (d.GameNumber < firstGame + 2 && moves < 2000) {
            ++moves;
            referee.CheckMidDeal();
            // A fatal failure in the referee has only ended its own function, so the loop must
            // stop here.
            if (::testing::Test::HasFatalFailure())
                return;
            const std::vector<qint16> legal = gametest::LegalPersonSlots();
            ASSERT_FALSE(legal.empty());

            // Now and then a card the rules refuse: nothing changes.
            for (qint16 s = 1; s <= d.HandCount[1] && refusedTries < 40; ++s) {
                // 999 marks an empty slot. The first filled slot that is not legal is tried, at
                // most one per move and 40 per run.
                if (d.PlayerHand[s] == 999 || std::count(legal.begin(), legal.end(), s))
                    continue;
                const int played = d.PlayedCount, live = d.PlayerLiveCount;
                gametest::PlaySlot(s);
                ASSERT_EQ(d.PlayedCount, played);
                ASSERT_EQ(d.PlayerLiveCount, live);
                // The slot must still hold a card: an emptied one would give 999 % 10 = 9.
                ASSERT_EQ(d.PlayerHand[s] % 10 == 0 || d.PlayerHand[s] % 10 == 2, true);
                ++refusedTries;
                break;
            }

            const qint16 slot = legal[choose() % legal.size()];
            const int card = d.PlayerHand[slot];
            // The deal's last trick can be foreseen: both last cards are known.
            std::vector<int> winners = referee.Winners();
            const bool lastCard = d.PlayerLiveCount == 1;
            if (lastCard) {
                // With an odd count the computer's lead lies on the table and the person's card
                // replies; otherwise the person leads and the computer's only card replies. Hand
                // codes are rewritten as played entries, so a card held as 140 becomes 142 for the
                // person or 141 for the computer.
                const int lead = d.PlayedCount % 2 ? d.PlayedCards[d.PlayedCount]
                                                   : (card / 10) * 10 + 2;
                const int reply = d.PlayedCount % 2 ? (card / 10) * 10 + 2
                                                    : (gametest::CardsOf(d.OpponentHand, d.HandCount[0]).at(0) / 10) * 10 + 1;
                const int leader = SideOfEntry(lead);
                const int follower = leader == game::kPerson ? game::kComputer : game::kPerson;
                winners.push_back(ReplyWins(lead, reply, d.TrumpSuit) ? follower : leader);
            }
            // Taken before the move, since playing the last card changes the deal number and may
            // clear the totals for a new game.
            const int round = d.RoundNumber, gameNo = d.GameNumber;
            const int P0 = d.PlayerGameTotal, O0 = d.OpponentGameTotal;
            const int personWon0 = d.PlayerRoundsWon, computerWon0 = d.OpponentRoundsWon;
            const int playedBefore = d.PlayedCount;

            gametest::PlaySlot(slot);

            // Same deal and same game: the move fell inside the deal, so the next round of the
            // loop checks the table.
            if (d.RoundNumber == round && d.GameNumber == gameNo) {
                ASSERT_FALSE(lastCard);
                ASSERT_NE(d.PlayedCount, playedBefore) << "a legal card was refused";
                continue;
            }
            ASSERT_TRUE(lastCard) << "the deal ended early";
            const auto tricks = referee.TrickPoints(winners);
            if (d.GameNumber == gameNo) {
                // The game goes on, so the growth of the totals is what this deal was worth.
                const int dp = d.PlayerGameTotal - P0, dc = d.OpponentGameTotal - O0;
                referee.CheckDealEnd(dp, dc, tricks, false, d.PlayerGameTotal, d.OpponentGameTotal,
                                     d.PlayerRoundsWon, d.OpponentRoundsWon);
                EXPECT_EQ(d.RoundNumber, round + 1);
                EXPECT_EQ(d.PointsGoal, Goal(d.PlayerGameTotal, d.OpponentGameTotal, v.allTricks));
                // The next deal is led by the loser of this one, or in turn after a tie.
                const int leader = d.PlayedCount % 2 ? game::kComputer : game::kPerson;
                if (v.loserStarts && dp != dc) {
                    EXPECT_EQ(leader, dp > dc ? game::kComputer : game::kPerson);
                } else if (!v.loserStarts) {
                    // The starter of the game leads the odd deals and the other side the even
                    // ones. With the computer as starter, deal 2 compares false with false, which
                    // makes the person the leader.
                    EXPECT_EQ(leader, (d.RoundNumber % 2 == 1) == (d.GameStarter == game::kPerson) ? game::kPerson
                                                                                                   : game::kComputer);
                }
            } else {
                ++games;
                // The game's last deal stands in its row of the score table.
                const int dp = scores::Board.RoundTable[round][3], dc = scores::Board.RoundTable[round][4];
                // The live totals already belong to the new game, so the final ones are rebuilt
                // from those before the move.
                const int P = P0 + dp, O = O0 + dc;
                // A tied deal counts as won by neither side.
                const int pw = personWon0 + (dp > dc), cw = computerWon0 + (dc > dp);
                referee.CheckDealEnd(dp, dc, tricks, true, P, O, pw, cw);
                // The game record keeps the game's totals: the deals won when scoring by deals.
                const auto [keptP, keptO] = LastGameRecord();
                EXPECT_EQ(keptP, v.byRounds ? pw : P);
                EXPECT_EQ(keptO, v.byRounds ? cw : O);
                EXPECT_EQ(d.GameNumber, gameNo + 1);
                EXPECT_EQ(d.RoundNumber, 1);
                EXPECT_EQ(d.PlayerGameTotal + d.OpponentGameTotal, 0);
                EXPECT_EQ(d.PointsGoal, v.allTricks ? 100 : 50);
                // A new game: alternation by game number, or the loser of the last game starts.
                const int leader = d.PlayedCount % 2 ? game::kComputer : game::kPerson;
                if (v.loserStarts)
                    EXPECT_EQ(leader, keptP > keptO ? game::kComputer : game::kPerson);
                else
                    EXPECT_EQ(leader, d.GameNumber % 2 == 1 ? game::kPerson : game::kComputer);
            }
            // In both cases the next deal is already on the table.
            referee.CheckDealStart();
        }
    });
    EXPECT_EQ(games, 2);
    // One count for the first deal and one after each deal that ends. Two games of a single deal
    // each would give 3, so at least one game must have run longer.
    EXPECT_GE(referee.deals, 4);
    // Without a refused try, the check that a refusal changes nothing would never have run.
    EXPECT_GT(refusedTries, 0);
    EXPECT_EQ(shell::App.ErrorReportState, 0) << "a fault was reported";
}

// The inner braces fill the shared rules; the name follows, then display and loserStarts in that
// order. The name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Variations, WholeGames, ::testing::Values(
    Variation{{}, "Plain"},
    Variation{{.rotate = true}, "RotateTrumps"},
    Variation{{.rotate = true, .noTrump = true}, "NoTrumpRounds"},
    Variation{{.box = true}, "BoxDeal"},
    Variation{{.box = true, .simpleBox = true}, "SimpleBoxPlay"},
    Variation{{.byRounds = true}, "ScoreByRound"},
    Variation{{.allTricks = true}, "AllTricks"},
    Variation{{.full = true}, "FullHonors"},
    Variation{{.partial = true}, "PartialHonors"},
    Variation{{.rotate = true, .noTrump = true, .box = true, .simpleBox = true, .allTricks = true, .full = true,
               .partial = true},
              "Everything"},
    Variation{{.box = true}, "FaceUpQuickBox", true},
    Variation{{.rotate = true, .byRounds = true}, "FaceUpQuickPlain", true},
    Variation{{}, "LoserStarts", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
