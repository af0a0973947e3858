// What each side can know of the cards, and the evaluations built on it.
#include "game/cards.h"
#include "shell/neighbours.h"
#include "strategy/cardmap.h"
#include "strategy/select.h"
#include "tests/strategy/position.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace stest;
using strategy::Auto;

namespace {

qint16 MapOf(qint16 card)
{
    return Auto.CardMap[game::Suitof(card)][game::Valueof(card)];
}

TEST_F(StrategyTest, CardMapRecordsWhereEachCardIsAndWhoHasSeenIt)
{
    auto& D = game::Deal;
    SetHand(game::kComputer, {C("2C"), qint16(C("3C") + 2), 999, C("4C")});
    SetHand(game::kPerson, {C("5D"), qint16(C("6D") + 2), C("7D")});
    SetStockCard(C("KS"), 29);
    Played(game::kComputer, C("AC"));
    Played(game::kPerson, C("KH"));
    // Entries beyond the count are from an earlier deal and say nothing.
    D.PlayedCards[3] = qint16(C("AS") + 1);
    strategy::LoadCardMap();
    // Every card of the pack, the first (ace of clubs) and the last (king of hearts) included.
    const std::map<std::string, qint16> placed = {
        {"KS", strategy::MapStockFaceUp},    {"AC", strategy::MapPlayedByComputer},
        {"KH", strategy::MapPlayedByPerson}, {"2C", strategy::MapComputerHidden},
        {"3C", strategy::MapComputerSeen},   {"4C", strategy::MapComputerHidden},
        {"6D", strategy::MapPersonSeen},     {"5D", strategy::MapPersonHidden},
        {"7D", strategy::MapPersonHidden}};
    for (const char suit : {'C', 'D', 'S', 'H'})
        for (const char* rank : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"}) {
            const std::string card = rank + std::string(1, suit);
            const auto at = placed.find(card);
            EXPECT_EQ(MapOf(C(card)), at == placed.end() ? qint16(strategy::MapUnplaced) : at->second) << card;
        }
    EXPECT_EQ(Auto.KnownOpponentCards, 1);
    EXPECT_EQ(Auto.KnownPlayerCards, 1);

    // Once the last stock card has gone no card is face up.
    D.StockPosition = 53;
    strategy::LoadCardMap();
    EXPECT_EQ(MapOf(C("KS")), strategy::MapUnplaced);
}

TEST_F(StrategyTest, ClosedBoxesAreSeenOnlyByTheirOwner)
{
    auto& D = game::Deal;
    SetHand(game::kComputer, {C("2C"), 999, 999, C("JC"), qint16(C("QC") + 2)});
    D.SplitIndex[1] = 2;
    D.OpponentBoxActive = -1;
    SetHand(game::kPerson, {C("2D"), 999, 999, C("JD"), C("QD")});
    D.SplitIndex[0] = 2;
    D.PlayerBoxActive = -1;
    strategy::LoadCardMap();
    EXPECT_EQ(MapOf(C("JD")), strategy::MapUnplaced);
    EXPECT_EQ(MapOf(C("2D")), strategy::MapPersonHidden);
    EXPECT_EQ(MapOf(C("JC")), strategy::MapComputerHidden);
    EXPECT_EQ(MapOf(C("QC")), strategy::MapComputerSeen);
    // Opened, the person's box is placed like the rest of the hand.
    D.PlayerBoxActive = 0;
    strategy::LoadCardMap();
    EXPECT_EQ(MapOf(C("JD")), strategy::MapPersonHidden);
    // So is a box played out before it was turned, its flag still up: no box is left to hide.
    D.SplitIndex[0] = game::kNoSplit;
    D.PlayerBoxActive = -1;
    strategy::LoadCardMap();
    EXPECT_EQ(MapOf(C("2D")), strategy::MapPersonHidden);
    EXPECT_EQ(MapOf(C("JD")), strategy::MapPersonHidden);
}

// No trumps; the computer decides. Everything but the listed cards has been seen.
void SetUpDesirability(const std::set<qint16>& unseen, std::initializer_list<qint16> person)
{
    ClearTable(0, 1);
    SetHand(game::kComputer, {C("8S"), C("AS")});
    SetHand(game::kPerson, person);
    SetStockCard(C("10C"));
    KnowAllBut(unseen, {});
    ToMove(game::kComputer, 2);
    strategy::LoadCardMap();
}

TEST_F(StrategyTest, DesirabilityIsTheShareOfUnseenCardsThatDoNotBeatTheCard)
{
    SetUpDesirability({C("9D"), C("2H"), C("3H"), C("4H"), C("5H"), C("6H"), C("7H"), C("2S")}, {});
    EXPECT_EQ(strategy::Desirability(C("AS")), 100);
    // One of eight: 12.5 goes to the even 12.
    EXPECT_EQ(strategy::Desirability(C("8S")), 88);
}

TEST_F(StrategyTest, ACardSeenInTheOtherHandMayBeHeldButIsNotUnseen)
{
    SetUpDesirability({C("3D")}, {qint16(C("KS") + 2)});
    EXPECT_EQ(strategy::CountBetterCards(C("QS"), 2, false), 1.0);
    EXPECT_EQ(strategy::Desirability(C("QS")), 100);

    SetUpDesirability({C("3D")}, {C("KS")});
    EXPECT_EQ(strategy::CountBetterCards(C("QS"), 2, false), 1.0);
    EXPECT_EQ(strategy::Desirability(C("QS")), 50);

    // The person deciding sees the other way round: the computer's hidden cards are unseen.
    game::Deal.WhoseTurn = game::kPerson;
    EXPECT_EQ(strategy::Desirability(C("QS")), 100 - 100 * 1 / 3);
}

// Whether the computer plays for the stock card, worth to it what the one card it has not seen is
// not, hearts trumps. The person leads the 5 of diamonds; the computer beats it with its 9 when the
// stock card is the dearer of the two to hold, and throws its 2 when the unseen card is. Below
// Champion a low trump is worth less than a plain picture card or ace; from Champion up a trump
// weighs by a margin that depends on how many trumps the computer holds (its 3, 4 and 5 of hearts,
// as many as the row says).
struct WorthCase {
    const char* stock;
    const char* unseen;
    int skill;
    int trumpsHeld;
    const char* reply;
};

void PrintTo(const WorthCase& c, std::ostream* os)
{
    *os << c.stock << " on the stock against " << c.unseen << " at skill " << c.skill << ", " << c.trumpsHeld
        << " trumps held";
}

class WorthTest : public StrategyTest, public ::testing::WithParamInterface<WorthCase> {};

TEST_P(WorthTest, TheComputerPlaysForTheStockCardOnlyWhenItIsTheDearer)
{
    const WorthCase& c = GetParam();
    ClearTable(4, 1);
    auto& D = game::Deal;
    int n = 0;
    for (const char* card : {"2D", "9D", "3H", "4H", "5H"}) {
        if (n == 2 + c.trumpsHeld)
            break;
        D.OpponentHand[++n] = C(card);
    }
    D.HandCount[0] = D.OpponentLiveCount = qint16(n);
    SetStockCard(C(c.stock));
    KnowAllBut({C(c.unseen)}, {C("5D")});
    Played(game::kPerson, C("5D"));
    ToMove(game::kComputer, c.skill);
    EXPECT_EQ(CardAt(game::kComputer, Choose()), C(c.reply));
}

INSTANTIATE_TEST_SUITE_P(
    Trumps, WorthTest,
    ::testing::Values(
        // Plain cards against plain cards: by value, whatever the suit.
        WorthCase{"JC", "QC", 2, 3, "2D"}, WorthCase{"JC", "AS", 2, 3, "2D"}, WorthCase{"JC", "9S", 2, 3, "9D"},
        // Below Champion.
        WorthCase{"JC", "10H", 2, 3, "9D"}, WorthCase{"JC", "JH", 2, 3, "2D"}, WorthCase{"10C", "2H", 2, 3, "2D"},
        WorthCase{"9H", "QC", 2, 3, "2D"}, WorthCase{"9H", "JC", 2, 3, "9D"}, WorthCase{"10H", "AC", 2, 3, "9D"},
        WorthCase{"10H", "2H", 2, 3, "9D"}, WorthCase{"10H", "JH", 2, 3, "2D"},
        // From Champion up, with trumps to spare: a trump is worth eight values more.
        WorthCase{"AC", "6H", 5, 3, "9D"}, WorthCase{"AC", "7H", 5, 3, "2D"}, WorthCase{"AC", "7H", 4, 2, "2D"},
        WorthCase{"7H", "AC", 5, 3, "9D"}, WorthCase{"6H", "AC", 4, 3, "2D"},
        // A lone trump is worth four values less.
        WorthCase{"8C", "QH", 5, 1, "9D"}, WorthCase{"8C", "KH", 5, 1, "2D"}, WorthCase{"QH", "7C", 5, 1, "9D"},
        WorthCase{"QH", "8C", 5, 1, "2D"}));

TEST_F(StrategyTest, ThePersonKnowsEveryCardOfAHandLongerThanTheComputers)
{
    // The king of spades lies in the person's fourth slot, past the computer's two cards: the
    // person has it, so of the cards he cannot see (the 3 of diamonds and the computer's two)
    // only the ace beats his queen.
    SetUpDesirability({C("3D")}, {C("4D"), C("5D"), C("6D"), C("KS")});
    game::Deal.WhoseTurn = game::kPerson;
    EXPECT_EQ(strategy::Desirability(C("QS")), 100 - 33);
}

TEST_F(StrategyTest, ExpectedBetterCardsScaleWithTheOtherHandsShare)
{
    // The person holds three of the five cards the computer cannot place.
    SetUpDesirability({C("3D"), C("KS")}, {C("AH"), C("4D"), C("5D")});
    EXPECT_EQ(strategy::CountBetterCards(C("QS"), 2, false), 1.0);
    EXPECT_DOUBLE_EQ(strategy::CountBetterCards(C("QS"), 2, true), 0.6);
    EXPECT_DOUBLE_EQ(strategy::CountBetterCards(C("2S"), 3, true), 3.0);
}

TEST_F(StrategyTest, WinChanceScoresByTheFirstRuleThatApplies)
{
    // Every card the computer cannot place lies in the person's hand.
    ClearTable(4, 1);
    SetHand(game::kComputer, {C("QS"), C("AH"), C("5C")});
    SetHand(game::kPerson, {C("KS"), C("2C"), C("3C"), C("4D")});
    SetStockCard(C("10C"));
    KnowAllBut({}, {});
    ToMove(game::kComputer, 2);
    strategy::LoadCardMap();
    EXPECT_EQ(strategy::GetProbWin(C("QS")), 30);   // one higher spade expected in the other hand
    EXPECT_EQ(strategy::GetProbWin(C("AH")), 100);  // no trump about
    EXPECT_EQ(strategy::GetProbWin(C("5C")), 90);   // clubs expected, none higher
}

// One position for each rung of the win chance, first half with hearts trumps: the ace of clubs
// lies on the stock, dear enough to every skill for the computer to lead a card for it. It spends
// the card it holds with the best chance of winning the trick, the first of equals, when that
// chance reaches its skill's least (45 at Standard, 50 at Champion, 55 at Novice); else it throws
// its lowest plain card. The computer holds `own` in that order, the person `person` unseen by it,
// `unseen` lie in the stock face down, and every other card has been played. Where a count is
// expected in the other hand it is the count scaled by that hand's share of the cards the computer
// cannot place.
struct ChanceCase {
    const char* name;
    std::vector<const char*> own;
    std::vector<const char*> person;
    std::vector<const char*> unseen;
    std::vector<std::pair<int, const char*>> leads; // skill, the card led
};

class WinChanceTest : public StrategyTest, public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(WinChanceTest, TheCardSpentIsTheLikeliestToWin)
{
    const ChanceCase& c = GetParam();
    for (const auto& [skill, lead] : c.leads) {
        SCOPED_TRACE(skill);
        ClearTable(4, 1);
        auto& D = game::Deal;
        int n = 0;
        for (const char* card : c.own)
            D.OpponentHand[++n] = C(card);
        D.HandCount[0] = D.OpponentLiveCount = qint16(n);
        n = 0;
        for (const char* card : c.person)
            D.PlayerHand[++n] = C(card);
        D.HandCount[1] = D.PlayerLiveCount = qint16(n);
        SetStockCard(C("AC"));
        std::set<qint16> unseen;
        for (const char* card : c.unseen)
            unseen.insert(C(card));
        KnowAllBut(unseen, {});
        ASSERT_EQ(D.HandCount[1], qint16(c.person.size())) << "no card went face up into the person's hand";
        ToMove(game::kComputer, skill);
        EXPECT_EQ(CardAt(game::kComputer, Choose()), C(lead)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rungs, WinChanceTest,
    ::testing::Values(
        // The king, one of three cards the computer cannot place, is expected in the other hand
        // one time in three: rounded, none expected, but one may be there. The queen's chance is
        // 50: Champion spends it, Novice throws the 2 of diamonds, which both diamonds about beat.
        ChanceCase{"a higher card that may be held", {"QS", "2D", "AH", "AS"}, {"4D"}, {"KS", "3D"}, {{4, "QS"}, {1, "2D"}}},
        // Two higher spades about give the jack 49, as they give the 9: Standard spends the jack,
        // the first of the two, and Champion spends neither and throws the 9.
        ChanceCase{"two higher cards that may be held", {"JS", "9S", "AH", "AD"}, {"4D"}, {"KS", "QS", "3D", "2D"},
                   {{2, "JS"}, {4, "9S"}}},
        // A lower club that may be held but is not expected: the suit may be followed, which makes
        // the 5 of clubs likelier to win (82) than the 6 of spades, which a trump that may be held
        // could beat (80).
        ChanceCase{"the suit may be followed", {"6S", "5C", "AH"}, {"4D"}, {"2C", "3D", "2H"}, {{2, "5C"}, {5, "5C"}}},
        // Two lower clubs about (83) are better still than one lower spade (82).
        ChanceCase{"the suit may be followed by two cards", {"6S", "5C", "AH"}, {"4D"},
                   {"2S", "2C", "3C", "3D", "2D"}, {{2, "5C"}, {4, "5C"}}},
        // Eight lower spades that may be held, one of them in the other hand, none expected
        // there: the queen of spades (89) is less likely to win than the queen of diamonds, nine of
        // whose lower cards may be held and one is expected, which the other hand must follow with
        // (90).
        ChanceCase{"lower cards expected in the other hand", {"QS", "QD", "AH", "AD"}, {"2S"},
                   {"3S", "4S", "5S", "6S", "7S", "8S", "9S", "2D", "3D", "4D", "5D", "6D", "7D", "8D", "9D", "10D"},
                   {{2, "QD"}, {4, "QD"}}},
        // No club about, and the other hand holds two trumps: two expected to trump the card, a
        // chance of 49. Standard spends it; Champion throws the 2 of diamonds, which the person's
        // 4 beats.
        ChanceCase{"trumps expected in the other hand", {"5C", "2D", "AS", "AD"}, {"2H", "3H", "4D"}, {},
                   {{2, "5C"}, {4, "2D"}}},
        // One trump expected: 50, which Champion spends and Novice does not.
        ChanceCase{"one trump expected in the other hand", {"5C", "2D", "AS"}, {"2H", "4D"}, {},
                   {{4, "5C"}, {1, "2D"}}},
        // No club about; a trump that may be held is not expected (80): likelier to win than the
        // queen of spades, which the king that may be held beats (50).
        ChanceCase{"a trump that may be held", {"QS", "5C", "AH"}, {"4D"}, {"KS", "2H", "3D"}, {{2, "5C"}, {5, "5C"}}},
        // Two trumps that may be held (79) leave the club likelier to win than the queen.
        ChanceCase{"two trumps that may be held", {"QS", "5C", "AH"}, {"4D"}, {"KS", "2H", "3H", "3D", "2D"},
                   {{2, "5C"}, {4, "5C"}}}),
    [](const ::testing::TestParamInfo<ChanceCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// With nothing left that the other side may hold, each expected count of the win chance meets
// an empty map and reports its division by zero; the chance then comes from the plain counts.
TEST_F(StrategyTest, WinChanceOverAnEmptyMapReportsEachExpectedCount)
{
    ClearTable(4, 1);
    SetHand(game::kComputer, {C("QS"), C("KS")});
    SetHand(game::kPerson, {});
    KnowAllBut({}, {});
    ToMove(game::kComputer, 2);
    strategy::LoadCardMap();
    QStringList reports;
    shell::Neighbours.ReportError = [&](qint32 number, const QString& description, const QString& location, qint32) {
        reports << QString("%1 %2 at %3").arg(number).arg(description, location);
    };
    const qint16 chance = strategy::GetProbWin(C("QS"));
    shell::Neighbours.ReportError = nullptr;
    ASSERT_EQ(game::Deal.HandCount[1], 0) << "the other side holds nothing";
    EXPECT_EQ(chance, 100);
    EXPECT_EQ(reports, QStringList({"11 Division by zero at Playlogic:CountBetterCards (380, 2, True)",
                                    "11 Division by zero at Playlogic:CountBetterCards (380, 1, True)",
                                    "11 Division by zero at Playlogic:CountBetterCards (380, 5, True)"}));
}

TEST_F(StrategyTest, ProfilesOfAReplyCountTheCardLed)
{
    ClearTable(4, 2);
    SetHand(game::kComputer, {C("9C"), C("QC"), C("2D"), C("JH"), C("7H")});
    SetHand(game::kPerson, {C("3C"), C("5S"), C("KS"), C("4H")});
    Played(game::kPerson, C("KC"));
    ToMove(game::kComputer, 5);
    strategy::SetTestOpponent();
    strategy::SetHandProfiles(false);
    // Hearts, the last suit, are profiled as fully as the first.
    EXPECT_EQ(Auto.OwnCount[4], 2);
    EXPECT_EQ(Auto.OwnHigh[4], 11);
    EXPECT_EQ(Auto.OwnLow[4], 7);
    EXPECT_EQ(Auto.OtherCount[4], 1);
    EXPECT_EQ(Auto.OtherHigh[4], 4);
    EXPECT_EQ(Auto.OtherLow[4], 4);
    EXPECT_EQ(Auto.OtherOverOwnHigh[4], 0);
    EXPECT_EQ(Auto.OwnWinners[4], 2);
    EXPECT_EQ(Auto.OwnWinnersMark[4], 3);
    EXPECT_EQ(Auto.OtherCount[1], 2);
    EXPECT_EQ(Auto.OtherHigh[1], 13);
    EXPECT_EQ(Auto.OtherLow[1], 3);
    EXPECT_EQ(Auto.OtherOverOwnHigh[1], 1);
    EXPECT_EQ(Auto.OwnWinners[1], 0);
    EXPECT_EQ(Auto.OwnWinnersMark[1], 0);
    // A suit the other side cannot hold: every own card of it is a winner.
    EXPECT_EQ(Auto.OwnWinners[2], 1);
    EXPECT_GT(Auto.OwnWinnersMark[2], 0);
    EXPECT_EQ(strategy::CountWinners(), 3);
}

TEST_F(StrategyTest, EstimateOfOtherWinnersWithAnEmptyStockIsTheCount)
{
    ClearTable(4, 2);
    SetHand(game::kComputer, {C("9C"), C("2D")});
    SetHand(game::kPerson, {C("KC"), C("AD"), C("3S")});
    ToMove(game::kComputer, 5);
    strategy::SetTestOpponent();
    strategy::SetHandProfiles(true);
    EXPECT_DOUBLE_EQ(strategy::EstOtherWinners(), 3.0); // KC, AD and the spade over a void
    // With cards in the stock the estimate shrinks to the other hand's share.
    game::Deal.StockPosition = 51;
    EXPECT_DOUBLE_EQ(strategy::EstOtherWinners(), 1.5);
}

} // namespace
