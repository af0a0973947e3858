// Whole games by calls: every choice is legal at every level under the rule variations, and
// the strongest level beats the weakest.
#include "game/rules.h"
#include "strategy/choice.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "tests/strategy/boxes.h"
#include "tests/strategy/selfplay.h"

using namespace stest;

namespace {

struct Variation {
    const char* name;
    selfplay::Rules rules;
};

class LegalityTest : public testsupport::ProgramTest, public ::testing::WithParamInterface<Variation> {};

// Before each move of the person's seat: the hint's card is legal, and so is the computer's
// answer to it when the person leads (worked out on a copy of the deal).
TEST_P(LegalityTest, EveryChoiceIsLegalAtEveryLevel)
{
    selfplay::Prepare(GetParam().rules);
    int checked = 0;
    for (int skill = 0; skill <= 5; ++skill) {
        auto watch = [&] {
            auto& d = game::Deal;
            if (d.PlayStatus != 3)
                return;
            const game::DealState keptDeal = d;
            const strategy::AutoState keptAuto = strategy::Auto;
            ToMove(game::kPerson, skill);
            const qint16 slot = strategy::SelectPlayCard();
            ASSERT_EQ(game::PlayRefusal(game::kPerson, slot), 0)
                << "person slot " << slot << " skill " << skill << " trick " << d.TrickNumber;
            ++checked;
            if (d.PlayedCount % 2 == 0) {
                d.PlayedCards[++d.PlayedCount] = qint16(d.PlayerHand[slot] / 10 * 10 + 2);
                d.PlayerHand[slot] = 999;
                --d.PlayerLiveCount;
                ToMove(game::kComputer, skill);
                const qint16 reply = strategy::SelectPlayCard();
                // The computer's closed box stays closed after its first trick won (unless the box
                // opens under simple box play), and from then on the card choice may answer from
                // it when the main part holds nothing of the suit led: the person's concealed-box
                // refusal does not bind the computer then, while following suit still does.
                const qint16 refusal = game::PlayRefusal(game::kComputer, reply);
                if (!(refusal == 11 && strategy::Auto.BoxPlayable)) {
                    EXPECT_EQ(refusal, 0)
                        << "computer slot " << reply << " skill " << skill << " trick " << d.TrickNumber;
                }
                ++checked;
            }
            d = keptDeal;
            strategy::Auto = keptAuto;
        };
        for (int g = 1; g <= 4; ++g) {
            const auto result = selfplay::PlayGame(100 * skill + g, skill, {skill}, watch);
            ASSERT_TRUE(result.finished) << "skill " << skill << " game " << g;
        }
    }
    EXPECT_GT(checked, 24 * 40);
    EXPECT_EQ(shell::App.ErrorReportState, 0) << "a fault was reported during play";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LegalityTest,
    ::testing::Values(Variation{"Plain", {}},
                      Variation{"BoxDeal", {.box = true}},
                      Variation{"SimpleBoxPlay", {.box = true, .simpleBox = true}},
                      Variation{"RotatingAndNoTrumps", {.rotate = true, .noTrump = true}},
                      Variation{"HonoursAndAllTricks", {.allTricks = true, .full = true, .partial = true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Outcomes only: over a few hundred seeded games, each dealt twice with the seats swapped,
// Master scores more and wins more games than Carefree.
using StrengthTest = testsupport::ProgramTest;

TEST_F(StrengthTest, MasterBeatsCarefree)
{
    selfplay::Prepare({});
    long masterPoints = 0, carefreePoints = 0;
    int masterWins = 0, carefreeWins = 0, games = 0;
    for (int g = 1; g <= 150; ++g) {
        const auto a = selfplay::PlayGame(g, 5, {0});   // Master in the computer's seat
        const auto b = selfplay::PlayGame(g, 0, {5});   // and in the person's
        ASSERT_TRUE(a.finished && b.finished) << "game " << g;
        masterPoints += a.computerPoints + b.personPoints;
        carefreePoints += a.personPoints + b.computerPoints;
        masterWins += (a.computerPoints > a.personPoints) + (b.personPoints > b.computerPoints);
        carefreeWins += (a.computerPoints < a.personPoints) + (b.personPoints < b.computerPoints);
        games += 2;
    }
    EXPECT_GT(masterPoints, carefreePoints);
    EXPECT_GT(masterWins, carefreeWins);
    std::printf("Master %ld points, %d games won; Carefree %ld points, %d games won (of %d)\n", masterPoints,
                masterWins, carefreePoints, carefreeWins, games);
}

} // namespace
