// The lead of both halves: the cards spent on the stock card, and the cascade of the second half.
#include "game/cards.h"
#include "strategy/cardmap.h"
#include "strategy/follow.h"
#include "strategy/lead.h"
#include "strategy/select.h"
#include "tests/strategy/position.h"

#include <set>
#include <vector>

using namespace stest;
using strategy::Auto;

namespace {

struct StockCase {
    const char* card;
    const char* stock;
    int trumps;
    bool qualifies;
};

class QualifiesTest : public StrategyTest, public ::testing::WithParamInterface<StockCase> {};

TEST_P(QualifiesTest, TheCardSpentStaysWithinTheStockCardsLimit)
{
    const StockCase& c = GetParam();
    game::Deal.TrumpSuit = qint16(c.trumps);
    EXPECT_EQ(strategy::QualifiesForStock(C(c.card), C(c.stock)), c.qualifies) << c.card << " for " << c.stock;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, QualifiesTest,
    ::testing::Values(StockCase{"10S", "8H", 4, true}, StockCase{"JS", "8H", 4, false},
                      StockCase{"6H", "8H", 4, true}, StockCase{"7H", "8H", 4, false},
                      StockCase{"10S", "QC", 4, true}, StockCase{"JS", "QC", 4, false},
                      StockCase{"JH", "QC", 4, true}, StockCase{"QH", "QC", 4, false},
                      // Without trumps only cards two values below the stock card qualify.
                      StockCase{"10S", "QC", 0, true}, StockCase{"JH", "QC", 0, false}));

// First half, trumps hearts, the computer leads with the queen of clubs face up on the stock.
// Every card but `unseen` and the person's two hidden clubs has been seen.
void SetUpStockLead(const std::set<qint16>& unseen)
{
    ClearTable(4, 1);
    SetHand(game::kComputer, {C("JS"), C("10S"), C("JH"), C("2D")});
    SetHand(game::kPerson, {C("4C"), C("5C")});
    SetStockCard(C("QC"));
    std::set<qint16> placed = {C("JS"), C("10S"), C("JH"), C("2D"), C("4C"), C("5C"), C("QC")};
    std::vector<qint16> known;
    for (int n = 1; n <= 52; ++n)
        if (!placed.count(qint16(n * 10)) && !unseen.count(qint16(n * 10)))
            known.push_back(qint16(n * 10));
    ASSERT_EQ(known.size() % 2, 0u);
    for (size_t i = 0; i < known.size(); ++i)
        Played(i % 2 ? game::kComputer : game::kPerson, known[i]);
}

TEST_F(StrategyTest, FirstHalfLeadSpendsTheFirstQualifyingCardOnADearStockCard)
{
    SetUpStockLead({C("2C"), C("3C"), C("6C")});
    PrepareLead(game::kComputer, 2);
    ASSERT_EQ(strategy::Desirability(C("QC")), 100);
    // The jack of spades would come first but is too high to spend; the ten is the lead.
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestLeadPhase1()), C("10S"));
}

TEST_F(StrategyTest, FirstHalfLeadThrowsLowWhenTheStockCardIsNotWorthIt)
{
    SetUpStockLead({C("2C"), C("3C"), C("6C"), C("KC"), C("AC")});
    PrepareLead(game::kComputer, 2);
    ASSERT_EQ(strategy::Desirability(C("QC")), 71);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestLeadPhase1()), C("2D"));
}

// A stock card that every card the computer has not seen beats is worth nothing: no skill spends a
// card on it, nor a skill outside the levels (a hand-edited store), which keeps the start's
// thresholds; the computer leads low instead.
TEST_F(StrategyTest, FirstHalfLeadSpendsNothingOnAStockCardEveryUnseenCardBeats)
{
    for (const int skill : {1, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE(skill);
        ClearTable(4, 1);
        SetHand(game::kComputer, {C("JS"), C("10S"), C("JH"), C("3D"), C("2D")});
        SetHand(game::kPerson, {C("KC"), C("AC")}); // the only cards the computer has not seen
        SetStockCard(C("QC"));
        const std::set<qint16> placed = {C("JS"), C("10S"), C("JH"), C("3D"), C("2D"), C("KC"), C("AC"), C("QC")};
        int played = 0;
        for (int n = 1; n <= 52; ++n)
            if (!placed.count(qint16(n * 10)))
                Played(played++ % 2 ? game::kComputer : game::kPerson, qint16(n * 10));
        ASSERT_EQ(played % 2, 0);
        strategy::Auto = strategy::AutoState{};
        PrepareLead(game::kComputer, skill);
        ASSERT_EQ(strategy::Desirability(C("QC")), 0);
        EXPECT_EQ(CardAt(game::kComputer, strategy::BestLeadPhase1()), C("2D"));
    }
}

TEST_F(StrategyTest, FirstHalfLeadAtCarefreeIsTheRepeatablePick)
{
    SetUpStockLead({C("2C"), C("3C"), C("6C")});
    PrepareLead(game::kComputer, 0);
    // Game 1, deal 1, trick 1 with four slots: the pick starts at slot 4, and no trump is avoided.
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestLeadPhase1()), C("2D"));
    // With the trump in slot 4 the trump is the lead.
    std::swap(game::Deal.OpponentHand[3], game::Deal.OpponentHand[4]);
    PrepareLead(game::kComputer, 0);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestLeadPhase1()), C("JH"));
}

TEST_F(StrategyTest, FirstHalfLeadAtMasterSpendsALowTrumpWhenLongInTrumpsLate)
{
    // Two stock cards left; the computer holds six trumps, the other side at most one, above them.
    ClearTable(4, 1);
    SetHand(game::kComputer, {C("2H"), C("3H"), C("4H"), C("5H"), C("6H"), C("7H"), C("2C"), C("3C"), C("4D"),
                              C("5D"), C("6S"), C("7S"), C("8S")});
    SetHand(game::kPerson, {C("AC"), C("KC"), C("QC"), C("JC"), C("10C"), C("AD"), C("KD"), C("QD"), C("JD"),
                            C("AS"), C("KS"), C("QS"), C("JS")});
    SetStockCard(C("3D"), 51);
    KnowAllBut({C("KH")}, {});
    ASSERT_EQ(game::Deal.PlayedCount, 24);
    PrepareLead(game::kComputer, 5);
    ASSERT_EQ(strategy::Desirability(C("3D")), 0);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestLeadPhase1()), C("2H"));
    PrepareLead(game::kComputer, 4);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestLeadPhase1()), C("2C"));
}

// Master spends its lowest trump on a worthless stock card only late in the stock (fewer stock
// cards than its hand holds), holding more than four trumps over the other side's expected share
// of them, and with its lowest trump below every trump the other side may hold; else it throws
// its lowest plain card. The person holds thirteen plain cards; the one trump not placed is the
// other side's possible trump.
TEST_F(StrategyTest, FirstHalfLeadAtMasterSpendsALowTrumpOnlyWhenLongInTrumpsLate)
{
    const struct {
        const char* name;
        std::vector<const char*> trumps; // the computer's, beside 2C 3C 4D 5D 6S 7S 8S and fillers
        std::vector<const char*> fillers;
        const char* unseen;
        int stockPosition;
        const char* lead;
    } rows[] = {
        {"six trumps, two stock cards", {"2H", "3H", "4H", "5H", "6H", "7H"}, {}, "KH", 51, "2H"},
        // Five trumps are more than four over the 13 / 15 of a trump expected.
        {"five trumps", {"2H", "3H", "4H", "5H", "6H"}, {"9S"}, "KH", 51, "2H"},
        {"four trumps", {"2H", "3H", "4H", "5H"}, {"9S", "10S"}, "KH", 51, "2C"},
        {"a lower trump about", {"3H", "4H", "5H", "6H", "7H", "8H"}, {}, "2H", 51, "2C"},
        // Fourteen stock cards left, one more than the hand holds; then twelve, one fewer.
        {"the stock longer than the hand", {"2H", "3H", "4H", "5H", "6H", "7H"}, {}, "KH", 39, "2C"},
        {"the stock shorter than the hand", {"2H", "3H", "4H", "5H", "6H", "7H"}, {}, "KH", 41, "2H"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ClearTable(4, 1);
        auto& D = game::Deal;
        int n = 0;
        for (const char* card : r.trumps)
            D.OpponentHand[++n] = C(card);
        for (const char* card : {"2C", "3C", "4D", "5D", "6S", "7S", "8S"})
            D.OpponentHand[++n] = C(card);
        for (const char* card : r.fillers)
            D.OpponentHand[++n] = C(card);
        D.HandCount[0] = D.OpponentLiveCount = qint16(n);
        ASSERT_EQ(n, 13);
        SetHand(game::kPerson, {C("AC"), C("KC"), C("QC"), C("JC"), C("10C"), C("AD"), C("KD"), C("QD"), C("JD"),
                                C("AS"), C("KS"), C("QS"), C("JS")});
        SetStockCard(C("3D"), r.stockPosition);
        KnowAllBut({C(r.unseen)}, {});
        ASSERT_EQ(D.HandCount[1], 13) << "no card went face up into the person's hand";
        PrepareLead(game::kComputer, 5);
        ASSERT_EQ(strategy::Desirability(C("3D")), 0);
        EXPECT_EQ(CardAt(game::kComputer, strategy::BestLeadPhase1()), C(r.lead));
    }
}

struct LeadCase {
    const char* name;
    int trumps;
    int skill;
    std::vector<const char*> own;
    std::vector<const char*> other;
    const char* expected;
};

class LeadPhase2Test : public StrategyTest, public ::testing::WithParamInterface<LeadCase> {};

// A row's name as a test name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// Second half: the computer holds `own` and leads, the person holds `other`; the slot led.
// `memory`, when given, is the computer's working state left by an earlier move of the game.
qint16 LeadInSecondHalf(int trumps, int skill, const std::vector<const char*>& own,
                        const std::vector<const char*>& other, const strategy::AutoState* memory = nullptr)
{
    ClearTable(trumps, 2);
    if (memory)
        Auto = *memory;
    auto& D = game::Deal;
    int n = 0;
    for (const char* card : own)
        D.OpponentHand[++n] = C(card);
    D.HandCount[0] = D.OpponentLiveCount = qint16(n);
    n = 0;
    for (const char* card : other)
        D.PlayerHand[++n] = C(card);
    D.HandCount[1] = D.PlayerLiveCount = qint16(n);
    PrepareLead(game::kComputer, skill);
    return strategy::BestLeadPhase2();
}

TEST_P(LeadPhase2Test, CascadeGivesTheLead)
{
    const LeadCase& c = GetParam();
    const qint16 slot = LeadInSecondHalf(c.trumps, c.skill, c.own, c.other);
    EXPECT_EQ(CardAt(game::kComputer, slot), C(c.expected)) << c.name;
    // The same position later in a game: an earlier lead with hearts on both sides leaves
    // nothing behind that changes this one.
    LeadInSecondHalf(c.trumps, c.skill, {"2H", "3H", "5H", "AC"}, {"4H", "6H", "KD"});
    const strategy::AutoState earlier = Auto;
    const qint16 later = LeadInSecondHalf(c.trumps, c.skill, c.own, c.other, &earlier);
    EXPECT_EQ(CardAt(game::kComputer, later), C(c.expected)) << c.name << " after an earlier lead";
}

const std::vector<const char*> kNineWithSingleton = {"4C", "2D", "3D", "5D", "6D", "2S", "3S", "5S", "6S"};
const std::vector<const char*> kEightWithSingleton = {"4C", "2D", "3D", "5D", "6D", "2S", "3S", "5S"};
const std::vector<const char*> kOtherForVoid = {"KC", "AD", "KD", "QD", "JD", "AS", "KS", "QS", "JS", "2H"};

INSTANTIATE_TEST_SUITE_P(
    Rules, LeadPhase2Test,
    // The last resort picks from a start slot that follows game, deal and trick: game 1, deal 1,
    // trick 1 starts at slot 1 with three or five cards, slot 8 with eight. It passes over trumps
    // while there is another card; at Master it keeps to the longest suit.
    ::testing::Values(
        LeadCase{"carefree throws low", 4, 0, {"AS", "9C", "3D", "2H"}, {"KS", "5D"}, "3D"},
        LeadCase{"draw trumps", 3, 1, {"KS", "AS", "4D"}, {"7S", "9S", "5D"}, "AS"},
        LeadCase{"cash a safe suit", 4, 1, {"KC", "2C", "AC", "4D"}, {"5C", "9C", "3H"}, "AC"},
        LeadCase{"force a trump from Standard", 4, 2, {"8D", "4D", "3C"}, {"KC", "2H", "5S"}, "4D"},
        LeadCase{"no forcing at Novice", 4, 1, {"8D", "4D", "3C"}, {"KC", "2H", "5S"}, "8D"},
        LeadCase{"no forcing with a ten or higher", 4, 2, {"3C", "10D", "QD"}, {"KC", "2H", "5S"}, "3C"},
        LeadCase{"make a void with nine cards", 4, 4, kNineWithSingleton, kOtherForVoid, "4C"},
        LeadCase{"no void with eight cards", 4, 4, kEightWithSingleton, kOtherForVoid, "5S"},
        LeadCase{"low lead when covered", 4, 4, {"AC", "5C", "AD", "3D", "AH"}, {"KC", "9C", "QD", "JD", "9S", "8S"}, "3D"},
        // Two suits' low cards of one rank: the first suit in clubs, diamonds, spades order.
        LeadCase{"low lead from the first of two equal suits", 4, 4, {"AC", "3C", "AD", "3D", "AH"},
                 {"KC", "9C", "QD", "JD", "9S", "8S"}, "3C"},
        // From slot 5 the ace of trumps is passed over for the ace of clubs in slot 1.
        LeadCase{"no low lead from sevens", 4, 4, {"AC", "7C", "AD", "8D", "AH"},
                 {"KC", "9C", "QD", "JD", "9S", "8S"}, "AC"},
        LeadCase{"second card kept under the top", 4, 5, {"AC", "10C", "4C"}, {"KC", "3C", "2C", "5D"}, "10C"},
        LeadCase{"second card refused", 4, 5, {"AC", "10C", "4C"}, {"KC", "5C", "2C", "5D"}, "AC"},
        // The second card is the suit's own, whatever card of another suit follows it in hand.
        LeadCase{"second card kept under the top, a diamond after it", 4, 5, {"AC", "10C", "4C", "3D"},
                 {"KC", "3C", "2C", "5D"}, "10C"},
        LeadCase{"second card kept under the top, a trump after it", 4, 5, {"AC", "10C", "4C", "2H"},
                 {"KC", "3C", "2C", "5H", "5D"}, "10C"},
        // The low card weighed against the other side's middle cards is the suit's own too: the
        // 5 of clubs tops the 4, so the 10 stays, and the last resort leads from the clubs.
        LeadCase{"second card refused, a diamond after it", 4, 5, {"AC", "10C", "4C", "3D"},
                 {"KC", "5C", "2C", "5D"}, "AC"},
        // Of the cards under the top, the highest is the second card, wherever it stands in hand.
        LeadCase{"second card the higher of two under the top", 4, 5, {"AC", "10C", "5C", "4C"},
                 {"KC", "3C", "2C", "5D"}, "10C"}),
    CaseName<LeadCase>);

TEST_F(StrategyTest, LastResortAtMasterLeadsFromTheFirstLongestSuit)
{
    ClearTable(4, 2);
    SetHand(game::kComputer, {C("2C"), C("3C"), C("4C"), C("5C"), C("2H"), C("3H"), C("4H"), C("5H"), C("2S"), C("3S")});
    SetHand(game::kPerson, {C("AC"), C("KC"), C("QC"), C("AH"), C("KH"), C("QH"), C("AS"), C("KS"), C("QS")});
    PrepareLead(game::kComputer, 5);
    EXPECT_EQ(strategy::Auto.TestSuitCount[1], 4);
    EXPECT_EQ(game::Suitof(CardAt(game::kComputer, strategy::BestLeadPhase2())), 1);
    PrepareLead(game::kComputer, 4);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestLeadPhase2()), C("3S"));
}

// Positions in which one step of the second-half cascade decides: the card it leads, and the
// card it would lead with the wrong end of the suit or the wrong suit. Below a step's level the
// lead comes from the later steps, and `notLead` is the step's own card.
struct RuleCase {
    const char* name;
    int trumps;
    int skill;
    std::vector<const char*> own;
    std::vector<const char*> other;
    const char* lead;
    const char* notLead;
};

class LeadRuleTest : public StrategyTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(LeadRuleTest, TheRuleThatDecidesLeadsItsCard)
{
    const RuleCase& c = GetParam();
    const qint16 led = CardAt(game::kComputer, LeadInSecondHalf(c.trumps, c.skill, c.own, c.other));
    EXPECT_EQ(led, C(c.lead)) << c.name << ": leads " << c.lead << ", not " << c.notLead;
}

// Hearts are trumps throughout. Where the lead below a step's level is the last resort, it is
// the first card the pick accepts from slot 1 (three cards) or slot 4 (four cards) on.
INSTANTIATE_TEST_SUITE_P(
    Steps, LeadRuleTest,
    ::testing::Values(
        // Two winners in clubs against three clubs: not safe to cash whole, so the first winner
        // in hand order goes, not the first club.
        RuleCase{"two winners lead the first of them in hand order", 4, 1, {"2C", "KC", "AC"}, {"QC", "5C", "4C"},
                 "KC", "2C"},
        RuleCase{"two trump winners lead the first of them in hand order", 4, 3, {"2H", "KH", "AH"},
                 {"QH", "5H", "4H"}, "KH", "2H"},
        RuleCase{"below Expert two trump winners wait", 4, 2, {"2H", "KH", "AH"}, {"QH", "5H", "4H"}, "2H", "KH"},
        // The other side has no trumps and no diamonds: the king of diamonds cannot be beaten.
        RuleCase{"a suit the other side cannot follow is led from the top", 4, 3, {"3D", "KD", "5C"}, {"9C", "4S"},
                 "KD", "3D"},
        RuleCase{"below Expert the suit the other side lacks is not cashed", 4, 2, {"3D", "KD", "5C"}, {"9C", "4S"},
                 "3D", "KD"},
        // A single card of such a suit is led as well, ahead of the last resort's first club.
        RuleCase{"a lone card of a suit the other side cannot follow is led", 4, 3, {"3C", "KD", "5C"},
                 {"9C", "4S", "6S"}, "KD", "3C"},
        // The other side's single trump is the ace: the lowest trump draws it.
        RuleCase{"a lone high trump is drawn with the lowest trump", 4, 4, {"9H", "5H", "7H"}, {"AH", "2C"}, "5H",
                 "9H"},
        RuleCase{"below Champion the lone high trump is not drawn", 4, 3, {"9H", "5H", "7H"}, {"AH", "2C"}, "9H",
                 "5H"},
        // More trumps on the other side and no card below ten in its void suits: the suit with
        // the lower card forces a trump with that card.
        RuleCase{"the longer trump hand is forced from the suit with the lowest card", 4, 3,
                 {"10D", "JD", "QC", "KC"}, {"2H", "3H", "4S"}, "10D", "QC"},
        RuleCase{"below Expert the longer trump hand is not forced", 4, 2, {"10D", "JD", "QC", "KC"},
                 {"2H", "3H", "4S"}, "KC", "10D"},
        // A suit in which the other side holds one card below the side's best is always safe to
        // cash, so it goes before the singleton is caught with the highest card above it.
        RuleCase{"a safe suit is cashed before a singleton is caught", 4, 3, {"2C", "10C", "3D", "KD"},
                 {"9C", "5D"}, "10C", "KD"},
        // The other side's single club is the ace: no club of the side can catch it, so the lead
        // comes from the later steps and is no card taken for the catch.
        RuleCase{"a singleton above every card of the suit is not caught", 4, 3, {"2C", "3C", "5D"}, {"AC", "KD"},
                 "2C", "5D"},
        // The other side holds trumps and no diamonds: a nine is low enough to force a trump.
        RuleCase{"a nine forces a trump", 4, 2, {"3C", "9D", "QD"}, {"KC", "2H", "5S"}, "9D", "3C"},
        // Clubs trumps: the other side has no hearts, but the side's lowest heart is a queen,
        // too dear to force a trump with.
        RuleCase{"a queen does not force a trump", 1, 2, {"3D", "QH", "KH"}, {"KD", "2C", "5S"}, "3D", "QH"}),
    CaseName<RuleCase>);

// First half, hearts trumps, the king of clubs face up with two stock cards left. The computer
// holds the jack of spades and the 3 and 2 of diamonds; the person holds three cards unseen by
// it; `unseen` are the other cards it has not seen, every other card has been played. The jack
// of spades is the best card to spend on the king; Master keeps it when it is a top card of a
// suit the other side is expected to follow and a higher club may take the king anyway.
struct DropCase {
    const char* name;
    int skill;
    std::set<qint16> person;
    std::set<qint16> unseen;
    const char* lead;
    const char* notLead;
};

class StockLeadDropTest : public StrategyTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(StockLeadDropTest, MasterKeepsATopCardOfASuitTheOtherSideFollows)
{
    const DropCase& c = GetParam();
    ClearTable(4, 1);
    SetHand(game::kComputer, {C("JS"), C("3D"), C("2D")});
    auto& D = game::Deal;
    int n = 0;
    for (qint16 card : c.person)
        D.PlayerHand[++n] = card;
    D.HandCount[1] = D.PlayerLiveCount = qint16(n);
    SetStockCard(C("KC"), 51);
    KnowAllBut(c.unseen, {});
    ASSERT_EQ(D.PlayedCount, 40); // nothing went into the person's hand face up
    PrepareLead(game::kComputer, c.skill);
    EXPECT_EQ(CardAt(game::kComputer, strategy::BestLeadPhase1()), C(c.lead))
        << c.name << ": leads " << c.lead << ", not " << c.notLead;
}

INSTANTIATE_TEST_SUITE_P(
    Master, StockLeadDropTest,
    ::testing::Values(
        // The ace of clubs is about; two spades below the jack against one winner, with three of
        // the five cards not yet placed expected in the person's hand.
        DropCase{"Master keeps the top card and throws low", 5, {C("AC"), C("9S"), C("4C")},
                 {C("8S"), C("10D"), C("4D"), C("2C"), C("3C")}, "2D", "JS"},
        DropCase{"below Master the top card goes for the stock card", 4, {C("AC"), C("9S"), C("4C")},
                 {C("8S"), C("10D"), C("4D"), C("2C"), C("3C")}, "JS", "2D"},
        // No club above the king is left: nothing else can take it.
        DropCase{"Master plays for a stock card nothing higher can take", 5, {C("5C"), C("9S"), C("4C")},
                 {C("8S"), C("10D"), C("4D"), C("2C"), C("3C")}, "JS", "2D"},
        // A single spade the other side may hold: less than the one winner expected there.
        DropCase{"Master plays for the stock card when the other side is short in the suit", 5,
                 {C("AC"), C("9S"), C("4C")}, {C("5D"), C("10D"), C("4D"), C("2C"), C("3C")}, "JS", "2D"},
        // The queen of spades is about: the jack tops nothing, so it goes for the stock card.
        DropCase{"Master plays a card that is not the top of its suit", 5, {C("AC"), C("9S"), C("4C")},
                 {C("QS"), C("10D"), C("4D"), C("2C"), C("3C")}, "JS", "2D"}),
    CaseName<DropCase>);

} // namespace
