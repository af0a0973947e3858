// The Explore menu's Recall, Deduce and Recall & Deduce boxes: what the person has seen of the
// deal (the stock's face-up card, the cards taken face up, the tricks) and what is still unseen,
// suit by suit with the ace last.
#include "tests/strategy/position.h"

#include "commands/assist.h"
#include "game/state.h"

namespace {

using namespace stest;

// Game 1 in its first half, hearts trumps: the seven of spades face up on the stock; the
// computer holds the jack of clubs and the ace of hearts taken face up and a hidden three of
// diamonds; the person holds the ten of diamonds taken face up and a hidden ace of spades and two
// of clubs; two tricks played: king of clubs (computer) to the ace of clubs, nine of hearts
// (computer) to the ten of hearts.
void SeenPartOfTheDeal()
{
    ClearTable(4, 1);
    SetStockCard(C("7S"));
    SetHand(game::kComputer, {qint16(C("JC") + 2), qint16(C("AH") + 2), C("3D")});
    SetHand(game::kPerson, {qint16(C("10D") + 2), C("AS"), C("2C")});
    Played(game::kComputer, C("KC"));
    Played(game::kPerson, C("AC"));
    Played(game::kComputer, C("9H"));
    Played(game::kPerson, C("10H"));
}

// The second half with every card placed where the person saw it.
void EverythingSeen()
{
    ClearTable(4, 2);
    SetHand(game::kComputer, {qint16(C("AH") + 2)});
    SetHand(game::kPerson, {qint16(C("AD") + 2)});
    KnowAllBut({}, {});
}

const char* const kRecalled = "You know that the stock contains:\n"
                              "          Spades: 7\n"
                              "\r\n"
                              "You know that the opponent holds:\n"
                              "          Clubs: J\n"
                              "          Hearts: A\n"
                              "\r\n"
                              "The opponent knows you hold:\n"
                              "          Diamonds: 10\n"
                              "\n"
                              "You know that the tricks contain:\n"
                              "          Clubs: K, A\n"
                              "          Hearts: 9, 10\n";

// The person's own hidden cards are not counted as unseen; the computer's hidden one is.
const char* const kDeduced = "\n"
                             "You have not yet seen:\n"
                             "          Clubs: 3, 4, 5, 6, 7, 8, 9, 10, Q\n"
                             "          Diamonds: 2, 3, 4, 5, 6, 7, 8, 9, J, Q, K, A\n"
                             "          Spades: 2, 3, 4, 5, 6, 8, 9, 10, J, Q, K\n"
                             "          Hearts: 2, 3, 4, 5, 6, 7, 8, J, Q, K\n";

struct RecallCase {
    const char* name;
    void (*setUp)();
    int mode;         // 1 recall, 2 deduce, 3 both
    QString text;     // the box's whole text
};

class Recall : public StrategyTest, public ::testing::WithParamInterface<RecallCase> {};

TEST_P(Recall, TheBoxListsTheCardsSuitBySuit)
{
    const RecallCase& c = GetParam();
    c.setUp();
    const auto seen = testsupport::PressFirstButtons([&] { commands::ClickmenuRecall(c.mode); });
    ASSERT_EQ(seen.texts.size(), 1);
    EXPECT_EQ(seen.captions[0], "Corvane Duel Assistant");
    EXPECT_EQ(seen.texts[0], c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Recall,
    ::testing::Values(RecallCase{"recall", SeenPartOfTheDeal, 1, kRecalled},
                      RecallCase{"deduce", SeenPartOfTheDeal, 2, kDeduced},
                      RecallCase{"both", SeenPartOfTheDeal, 3, QString(kRecalled) + kDeduced},
                      RecallCase{"nothing_seen", [] { ClearTable(4, 2); }, 1, "Nothing seen to recall"},
                      RecallCase{"nothing_unseen", EverythingSeen, 2, "Nothing unseen to deduce"}),
    [](const ::testing::TestParamInfo<RecallCase>& info) { return std::string(info.param.name); });

} // namespace
