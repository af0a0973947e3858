// Scripted deals: dealing, the person's and the computer's cards, stock cards, who starts,
// the start button, the cut, refusals and the online partner's move.
#include "audio/state.h"
#include "tests/game/game_fixture.h"
#include "tests/support/speechlines.h"
#include "tests/support/wav.h"

#include "audio/sounds.h"
#include "commands/state.h"
#include "game/cards.h"
#include "cards/state.h"
#include "cards/services.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "online/gamesend.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "platform/sockets.h"
#include "platform/sound.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "shell/waits.h"
#include "scores/endrnd.h"
#include "scores/entry.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/state.h"
#include "shell/values.h"
#include "strategy/state.h"
#include "table/apbuttons.h"
#include "table/services.h"
#include "table/state.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMainWindow>
#include <QRegularExpression>
#include "platform/picturebox.h"
#include "table/areas.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <set>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <vector>

namespace {

using gametest::GameTest;

bool Holds(const qint16* hand, int count, int code)
{
    return std::find(hand + 1, hand + count + 1, code) != hand + count + 1;
}

// Clubs two to eight and hearts two to seven for the person; the ace of clubs and the ace to
// queen of diamonds for the computer, so that its answer to a club is forced; the eight of
// hearts turned up for trumps, then the king of diamonds and the nine of hearts.
void LayClubsAgainstClubs()
{
    gametest::LayStock({20, 30, 40, 50, 60, 70, 80, 410, 420, 430, 440, 450, 460},
                       {10, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250},
                       {470, 260, 480});
}

TEST_F(GameTest, DealingGivesThePersonTheOddPositionsWhoeverLeads)
{
    auto& d = game::Deal;
    for (qint16 starter : {game::kPerson, game::kComputer}) {
        d.GameStarter = starter;
        game::FillPack(611, d.Stock, 52);
        d.PlayStatus = 1;
        d.StockPosition = 1;
        game::DealCards();
        for (int i = 1; i <= 13; ++i) {
            EXPECT_EQ(d.PlayerHand[i], d.Stock[2 * i - 1]);
            EXPECT_EQ(d.OpponentHand[i], d.Stock[2 * i]);
        }
        EXPECT_EQ(d.StockPosition, 27);
        EXPECT_EQ(d.TrumpSuit, game::Suitof(d.Stock[27]));
        EXPECT_EQ(d.PlayerLiveCount, 13);
        EXPECT_EQ(d.OpponentLiveCount, 13);
        EXPECT_FALSE(d.DealInProgress);
        EXPECT_FALSE(d.DealAnimating);
        // Both hands spread alike and centred in their areas (630 and 448 pixels wide here):
        // thirteen cards 18 pixels apart, the last one whole, 71 pixels wide.
        EXPECT_EQ(d.PlayerHandStep, 18);
        EXPECT_EQ(d.OpponentHandStep, 18);
        EXPECT_EQ(d.PlayerHandWidth[0], 287);
        EXPECT_EQ(d.OpponentHandWidth, 287);
        EXPECT_EQ(d.PlayerHandLeft, 172);
        EXPECT_EQ(d.OpponentHandLeft, 80);
    }
    // In an area too narrow for that spread (300 pixels) the computer's cards close up to 16
    // pixels apart and still stand centred; the person's hand is laid out as before.
    table::Services.OpponentArea.Width = 300;
    d.StockPosition = 1;
    game::DealCards();
    EXPECT_EQ(d.OpponentHandStep, 16);
    EXPECT_EQ(d.OpponentHandWidth, 263);
    EXPECT_EQ(d.OpponentHandLeft, 18);
    EXPECT_EQ(d.PlayerHandStep, 18);
    EXPECT_EQ(d.PlayerHandLeft, 172);
}

struct BoxLayout {
    bool doubleSpread;
    qint16 gapEnd, count, removed;
};

class BoxDealing : public GameTest, public ::testing::WithParamInterface<BoxLayout> {};

TEST_P(BoxDealing, ElevenCardsAGapAndFourInTheBox)
{
    const BoxLayout c = GetParam();
    auto& d = game::Deal;
    prefs::Prefs.BoxDeal = -1;
    prefs::Prefs.DoubleSpread = c.doubleSpread ? -1 : 0;
    game::FillPack(4242, d.Stock, 52);
    d.PlayStatus = 1;
    d.StockPosition = 1;
    game::DealCards();
    for (int s = 1; s <= c.count; ++s) {
        const bool gap = s >= 12 && s <= c.gapEnd;
        EXPECT_EQ(d.PlayerHand[s] == 999, gap) << s;
        EXPECT_EQ(d.OpponentHand[s] == 999, gap) << s;
    }
    EXPECT_EQ(d.HandCount[1], c.count);
    EXPECT_EQ(d.HandCount[0], c.count);
    EXPECT_EQ(d.PlayerRemovedCount, c.removed);
    EXPECT_EQ(d.PlayerLiveCount, 15);
    EXPECT_EQ(d.SplitIndex[0], 13);
    EXPECT_EQ(d.SplitIndex[1], 13);
    EXPECT_TRUE(d.PlayerBoxActive);
    EXPECT_EQ(d.StockPosition, 31);
    EXPECT_EQ(d.TrumpSuit, game::Suitof(d.Stock[31]));
    // The box holds the dealt cards of steps 12 to 15.
    EXPECT_EQ(d.PlayerHand[c.gapEnd + 1], d.Stock[23]);
    EXPECT_EQ(d.PlayerHand[c.count], d.Stock[29]);
    // Each hand, its gap and its box included, stands centred in its area: from its first card's
    // left edge to its last card's right edge, as much room is left on either side.
    const int w = cards::DrawnCardWidth();
    const int personRight = d.PlayerHandLeft + (d.HandCount[1] - 1) * d.PlayerHandStep + w;
    const int computerRight = d.OpponentHandLeft + (d.HandCount[0] - 1) * d.OpponentHandStep + w;
    const auto& t = table::Services;
    EXPECT_LE(std::abs(d.PlayerHandLeft - (int(t.PlayerArea.Width) - personRight)), 1)
        << d.PlayerHandLeft << " and " << t.PlayerArea.Width - personRight;
    EXPECT_LE(std::abs(d.OpponentHandLeft - (int(t.OpponentArea.Width) - computerRight)), 1)
        << d.OpponentHandLeft << " and " << t.OpponentArea.Width - computerRight;
    EXPECT_GT(d.PlayerHandLeft, 0);
    EXPECT_GT(d.OpponentHandLeft, 0);
}

INSTANTIATE_TEST_SUITE_P(Spreads, BoxDealing, ::testing::Values(BoxLayout{false, 15, 19, 4}, BoxLayout{true, 13, 17, 2}));

// The effects a person hears while a deal is made: the shuffle, then a card falling for each card
// dealt one at a time, and the hand laid out. Quiet dealing silences the cards as they are dealt
// and laid down, and keeps only the one sound of the hand laid out.
QStringList g_effects;

void KeepEffect(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (QByteArray(context.category ? context.category : "") == "corvane.audio" && text.startsWith("effect"))
        g_effects << text.section('"', 1, 1);
}

TEST_F(GameTest, TheDealIsHeardCardByCardUnlessDealtQuietly)
{
    struct Row {
        const char* name;
        bool quickDeal, noAnimation, quietDeal;
        int cardSounds;
    };
    const Row rows[] = {
        // 26 cards dealt, then the hand turned face up.
        {"dealt card by card", false, false, false, 27},
        {"dealt card by card, quietly", false, false, true, 1},
        // 26 cards dealt, the stock laid down, the deal's end, the hand shown.
        {"dealt without animation", false, true, false, 29},
        {"dealt without animation, quietly", false, true, true, 1},
        // The deal's end, the hand shown, the stock laid down.
        {"dealt at once", true, true, false, 3},
        {"dealt at once, quietly", true, true, true, 1},
        // The hand shown, the stock laid down.
        {"dealt at once with animation", true, false, false, 2},
        {"dealt at once with animation, quietly", true, false, true, 1},
    };
    QLoggingCategory::setFilterRules("corvane.audio.debug=true");
    const QtMessageHandler before = qInstallMessageHandler(KeepEffect);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        auto& p = prefs::Prefs;
        p.SoundShuffle = shell::App.DataFolder + "/shuffled.wav";
        p.SoundCardPlace = shell::App.DataFolder + "/placed.wav";
        for (const QString& file : {p.SoundShuffle, p.SoundCardPlace})
            ASSERT_TRUE(testsupport::WriteRecognitionWav(file, std::vector<qint16>(160, 0)));
        p.SoundEnabled = -1;
        shell::App.SoundAvailable = -1;
        p.QuickDeal = r.quickDeal ? -1 : 0;
        p.NoAnimation = r.noAnimation ? -1 : 0;
        p.QuietDeal = r.quietDeal ? -1 : 0;
        game::Deal.DealSeed = 5; // game 1, deal 1: the person leads, so no card is played yet
        g_effects.clear();
        game::NewDeal();
        ASSERT_EQ(game::Deal.PlayerLiveCount, 13);
        ASSERT_EQ(game::Deal.PlayedCount, 0);
        ASSERT_FALSE(g_effects.isEmpty());
        EXPECT_EQ(g_effects.front(), "shuffled.wav");
        EXPECT_EQ(g_effects.count("shuffled.wav"), 1);
        EXPECT_EQ(g_effects.count("placed.wav"), r.cardSounds);
        EXPECT_EQ(g_effects.size(), 1 + r.cardSounds) << g_effects.join(' ').toStdString();
    }
    qInstallMessageHandler(before);
    QLoggingCategory::setFilterRules("");
}

// What a remark on a trick says, as "<winner> first" or "<winner> again", or "second half" for
// the line that opens it; empty for any other line.
QString TrickRemark(const QString& said)
{
    static const QStringList mine = {"1:My trick ", "1:That's \\\\emp\\\\mine ", "1:This is \\\\emp\\\\mine "};
    static const QStringList mineAgain = {"1:Mine again ", "1:and another ", "1:also mine "};
    static const QStringList yours = {"0:\\\\emp\\\\Your trick ", "0:That's yours ", "0:This is yours "};
    static const QStringList yoursAgain = {"0:Yours again ", "0:and another ", "0:also yours "};
    static const QStringList secondHalf = {"0:Play off tricks ", "0:Phase 2 ", "0:Play cards for tricks "};
    if (mine.contains(said))
        return "computer first";
    if (mineAgain.contains(said))
        return "computer again";
    if (yours.contains(said))
        return "person first";
    if (yoursAgain.contains(said))
        return "person again";
    if (secondHalf.contains(said))
        return "second half";
    return {};
}

void SteerTrickRemarks()
{
    // The next remark is one of the standard wordings that tell a first trick from a run: the
    // last wording of each list is the terse one again, the same for both.
    for (int situation : {52, 53, 54, 55})
        audio::Audio.Speech.LastSpeechCode[situation] = 4;
}

// After each trick its winner is named, in the winner's voice; a trick won by the side that won
// the one before is told as another of a run. The second half's start is told, and its first
// trick afresh.
TEST_F(GameTest, EachTrickIsToldByItsWinnerAndARunAsAnother)
{
    auto& c = audio::Audio.SpeechCurrent;
    c.Engine = audio::kVoiceControl; // no voice of it is set up: each line is handed over, none spoken
    c.Mode = 2;
    shell::App.SoundAvailable = -1;
    auto& d = game::Deal;
    d.DealSeed = 8;
    QStringList saidLines;
    {
        testsupport::SpeechLines lines(SteerTrickRemarks);
        SteerTrickRemarks();
        game::NewDeal();
        // Every trick but the deal's last.
        while (d.PlayerLiveCount > 1) {
            const std::vector<qint16> legal = gametest::LegalPersonSlots();
            ASSERT_FALSE(legal.empty());
            gametest::PlaySlot(legal.front());
        }
        saidLines = lines.Said();
    }

    // The remarks due, worked out from the cards played: the stock's 26 cards go two a trick, so
    // the second half begins after the 13th trick.
    QStringList due;
    int last = 0;
    for (int k = 1; 2 * k <= d.PlayedCount; ++k) {
        const int lead = d.PlayedCards[2 * k - 1], reply = d.PlayedCards[2 * k];
        const int leader = lead % 10 == 1 ? game::kComputer : game::kPerson;
        const int follower = leader == game::kPerson ? game::kComputer : game::kPerson;
        const int winner = gametest::ReplyWins(lead, reply, d.TrumpSuit) ? follower : leader;
        due << QString(winner == game::kPerson ? "person " : "computer ") + (winner == last ? "again" : "first");
        last = winner;
        if (k == 13) {
            due << "second half";
            last = 0;
        }
    }
    ASSERT_GE(due.size(), 25);
    QStringList told;
    for (const QString& said : saidLines)
        if (const QString remark = TrickRemark(said); !remark.isEmpty())
            told << remark;
    EXPECT_EQ(told.join('\n').toStdString(), due.join('\n').toStdString());
    EXPECT_TRUE(due.contains("person again") && due.contains("computer again") && due.contains("computer first"))
        << "the deal has runs of both sides";
}

// A game started with a deal number deals the same cards each time: a person can replay it.
TEST_F(GameTest, TheSameDealNumberDealsTheSameCards)
{
    auto& d = game::Deal;
    const auto dealt = [&](double seed) {
        d.DealSeed = seed;
        game::InitiateRedeal(false);
        return std::vector<int>(d.Stock + 1, d.Stock + 53);
    };
    const std::vector<int> first = dealt(4711);
    EXPECT_EQ(dealt(4711), first);
    EXPECT_NE(dealt(4712), first);
}

// With the hand kept in its own order and no box, a card taken from the stock goes after the
// hand's last card, or first where it is dropped in the gap before the first card; every other
// card keeps its place.
TEST_F(GameTest, ATakenCardOfAHandKeptInItsOrderGoesLastOrWhereDroppedFirst)
{
    for (const bool droppedFirst : {false, true}) {
        SCOPED_TRACE(droppedFirst ? "dropped before the first card" : "a plain take");
        auto& d = game::Deal;
        auto& cs = cards::Services;
        d.SortLocked = 0;
        d.DealSeed = 31;
        game::InitiateRedeal(false);
        ASSERT_EQ(d.HandCount[1], 13);
        ASSERT_EQ(d.SplitIndex[0], game::kNoSplit);
        std::vector<int> want;
        for (int i = 1; i <= 13; ++i)
            want.push_back(d.PlayerHand[i] / 10);
        const int taken = d.Stock[d.StockPosition] / 10;
        want.insert(droppedFirst ? want.begin() : want.end(), taken);
        d.SortLocked = -1;
        cs.SuperSlideActive = droppedFirst ? -1 : 0;
        cs.SlideGapColumn = -1; // the gap before the first card
        game::DeckToPlayer();
        cs.SuperSlideActive = 0;
        ASSERT_EQ(d.HandCount[1], 14);
        std::vector<int> held;
        for (int i = 1; i <= 14; ++i)
            held.push_back(d.PlayerHand[i] / 10);
        EXPECT_EQ(held, want);
    }
}

// With the box deal and the hand kept in its own order, a card taken from the stock goes into the
// main part just after the card the person has chosen, or first where it is dropped in the gap
// before the first card; the box keeps its cards.
TEST_F(GameTest, ATakenCardOfABoxHandKeptInItsOrderGoesAfterTheChosenCard)
{
    struct Row {
        const char* name;
        qint16 chosen;       // the slot chosen in the main part; kGap: the box's first, empty, place
        bool beforeTheFirst; // dropped in the gap before the first card
        int at;              // where the new card stands among the main part's cards, from 0
    };
    constexpr qint16 kGap = -1;
    const Row rows[] = {
        {"after the third card", 3, false, 3},
        {"after the first card", 1, false, 1},
        {"after the last card", 11, false, 11},
        {"before the first card", 5, true, 0},
        // The place of the last card played, when a new layout has moved the box onto it.
        {"on the box's first place", kGap, false, 11},
    };
    auto& d = game::Deal;
    auto& cs = cards::Services;
    prefs::Prefs.BoxDeal = -1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        d.DealSeed = 4242;
        d.SortLocked = 0;
        game::InitiateRedeal(false);
        const qint16 split = d.SplitIndex[0];
        ASSERT_NE(split, game::kNoSplit);
        std::vector<int> main = gametest::CardsOf(d.PlayerHand, split - 1);
        ASSERT_EQ(main.size(), 11u);
        const std::vector<int> box = gametest::CardsOf(d.PlayerHand + split - 1, d.HandCount[1] - split + 1);
        const int taken = d.Stock[d.StockPosition];
        d.SortLocked = -1;
        d.SelectedHandPosition = r.chosen == kGap ? split : r.chosen;
        cs.SuperSlideActive = r.beforeTheFirst ? -1 : 0;
        cs.SlideGapColumn = r.beforeTheFirst ? -1 : 0;
        game::DeckToPlayer();
        cs.SuperSlideActive = 0;
        const qint16 nowSplit = d.SplitIndex[0];
        ASSERT_NE(nowSplit, game::kNoSplit);
        std::vector<int> wantMain;
        for (int c : main)
            wantMain.push_back(c / 10);
        wantMain.insert(wantMain.begin() + r.at, taken / 10);
        std::vector<int> nowMain;
        for (int c : gametest::CardsOf(d.PlayerHand, nowSplit - 1))
            nowMain.push_back(c / 10);
        EXPECT_EQ(nowMain, wantMain);
        EXPECT_EQ(gametest::CardsOf(d.PlayerHand + nowSplit - 1, d.HandCount[1] - nowSplit + 1), box);
    }
    d.SortLocked = 0;
}

TEST_F(GameTest, TrumpRotationFollowsTheDealNumber)
{
    auto& d = game::Deal;
    prefs::Prefs.RotateTrumps = -1;
    const int plain[] = {4, 2, 3, 1, 4, 2};
    const int withNoTrumps[] = {4, 2, 3, 1, 0, 4};
    for (bool noTrumps : {false, true}) {
        prefs::Prefs.NoTrumpRounds = noTrumps ? -1 : 0;
        for (int r = 1; r <= 6; ++r) {
            d.RoundNumber = qint16(r);
            game::FillPack(r, d.Stock, 52);
            d.StockPosition = 1;
            game::DealCards();
            EXPECT_EQ(d.TrumpSuit, noTrumps ? withNoTrumps[r - 1] : plain[r - 1]) << r;
        }
    }
}

TEST_F(GameTest, SwapAndPartnerCardLookUp)
{
    auto& d = game::Deal;
    game::FillPack(99, d.Stock, 52);
    d.StockPosition = 1;
    game::DealCards();
    const std::vector<int> person(d.PlayerHand + 1, d.PlayerHand + 14);
    const std::vector<int> computer(d.OpponentHand + 1, d.OpponentHand + 14);
    d.OpponentRemovedCount = 1;
    game::SwapCards();
    EXPECT_EQ(std::vector<int>(d.PlayerHand + 1, d.PlayerHand + 14), computer);
    EXPECT_EQ(std::vector<int>(d.OpponentHand + 1, d.OpponentHand + 14), person);
    EXPECT_EQ(d.PlayerRemovedCount, 1);
    EXPECT_EQ(d.PlayerLiveCount, 12);
    EXPECT_EQ(d.OpponentLiveCount, 13);

    d.OpponentHand[3] = 152;
    EXPECT_EQ(game::NormalizeOppCardNum(150), 152);
    d.OpponentHand[3] = 140;
    const bool held = Holds(d.OpponentHand, d.HandCount[0], 150) || Holds(d.OpponentHand, d.HandCount[0], 152);
    if (!held) {
        EXPECT_EQ(game::NormalizeOppCardNum(150), 150);
    }

    // Hands of different sizes trade their sizes too, and neither comes out with a box.
    const std::vector<int> computerNow(d.OpponentHand + 1, d.OpponentHand + 14);
    d.HandCount[1] = 12;
    game::SwapCards();
    EXPECT_EQ(d.HandCount[1], 13);
    EXPECT_EQ(d.HandCount[0], 12);
    EXPECT_EQ(std::vector<int>(d.PlayerHand + 1, d.PlayerHand + 14), computerNow);
    EXPECT_EQ(d.PlayerLiveCount, 13);
    EXPECT_EQ(d.OpponentLiveCount, 11);
    EXPECT_EQ(d.SplitIndex[0], game::kNoSplit);
}

TEST_F(GameTest, TheComputerWinsAndTakesTheFaceUpCard)
{
    auto& d = game::Deal;
    LayClubsAgainstClubs();
    game::NewDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_EQ(d.TrickLeader, game::kPerson);
    EXPECT_EQ(d.TrumpSuit, 4);
    EXPECT_EQ(d.StockPosition, 27);

    gametest::PlaySlot(game::PlayerSeq(20)); // two of clubs; the computer must answer with its ace
    EXPECT_EQ(d.PlayedCards[1], 22);
    EXPECT_EQ(d.PlayedCards[2], 11);
    EXPECT_EQ(d.TrickWinners[1], game::kComputer);
    EXPECT_EQ(d.OpponentTricks, 1);
    EXPECT_TRUE(Holds(d.OpponentHand, d.HandCount[0], 472)); // face up, so marked
    EXPECT_TRUE(Holds(d.PlayerHand, d.HandCount[1], 260));   // unseen
    EXPECT_EQ(d.StockPosition, 29);
    EXPECT_EQ(d.TrickNumber, 2);
    // The computer has led the next trick already, and the person is to answer.
    EXPECT_EQ(d.TrickLeader, game::kComputer);
    ASSERT_EQ(d.PlayedCount, 3);
    EXPECT_EQ(d.PlayedCards[3] % 10, 1);
    EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_EQ(d.PlayerRoundPoints + d.OpponentRoundPoints, 0); // first-half tricks do not score
    EXPECT_EQ(d.MustWait, 0);

    // The person holds the suit led (a diamond, or a heart), so a club is refused.
    const int led = game::Suitof(d.PlayedCards[3]);
    ASSERT_TRUE(led == 2 || led == 4);
    const qint16 club = game::PlayerSeq(30);
    gametest::PlaySlot(club);
    EXPECT_EQ(d.StatusNoticeText, QString("You must follow suit."));
    EXPECT_EQ(d.PlayedCount, 3);
    EXPECT_EQ(d.PlayerHand[club], 30);

    const qint16 follow = game::PlayerSeq(led == 2 ? 260 : 460);
    gametest::PlaySlot(follow);
    EXPECT_EQ(d.TrickWinners[2], gametest::ReplyWins(d.PlayedCards[3], d.PlayedCards[4], 4) ? game::kPerson : game::kComputer);
    EXPECT_EQ(game::PlayerUndoCopy.PlayedCount, 3); // the position before the answer
    EXPECT_TRUE(Holds(game::PlayerUndoCopy.PlayerHand, game::PlayerUndoCopy.HandCount, led == 2 ? 260 : 460));
    // The winner took the nine of hearts face up, the loser the next card unseen.
    const bool personWon = d.TrickWinners[2] == game::kPerson;
    EXPECT_TRUE(Holds(personWon ? d.PlayerHand : d.OpponentHand, personWon ? d.HandCount[1] : d.HandCount[0], 482));
    EXPECT_EQ(d.StockPosition, 31);
    EXPECT_EQ(d.TrickNumber, 3);
}

TEST_F(GameTest, ThePersonWinsTakesTheFaceUpCardAndLeads)
{
    auto& d = game::Deal;
    LayClubsAgainstClubs();
    game::NewDeal();
    gametest::PlaySlot(game::PlayerSeq(410)); // a trump lead; the computer holds no hearts
    EXPECT_EQ(d.TrickWinners[1], game::kPerson);
    EXPECT_EQ(d.PlayerTricks, 1);
    EXPECT_TRUE(Holds(d.PlayerHand, d.HandCount[1], 472));
    EXPECT_TRUE(Holds(d.OpponentHand, d.HandCount[0], 260));
    EXPECT_EQ(d.TrickLeader, game::kPerson);
    EXPECT_EQ(d.PlayedCount, 2);
    EXPECT_EQ(d.StockPosition, 29);
    EXPECT_EQ(d.TrickNumber, 2);
    EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_EQ(d.LastTrickWinner, game::kPerson);
    EXPECT_EQ(d.NewCardSlot, game::PlayerSeq(472)); // the taken card is marked in the hand
}

TEST_F(GameTest, PlaysOutOfTurnOrOfCardsNotHeldChangeNothing)
{
    auto& d = game::Deal;
    // Before any deal.
    d.PlayerHand[1] = 20;
    d.HandCount[1] = 1;
    d.PlayerLiveCount = 1;
    gametest::PlaySlot(1);
    EXPECT_EQ(d.PlayedCount, 0);
    EXPECT_EQ(d.PlayerHand[1], 20);
    EXPECT_EQ(d.StatusNoticeText, QString("Wait for your turn."));

    LayClubsAgainstClubs();
    game::NewDeal();
    // The computer's turn.
    d.PlayStatus = game::kComputerPlays;
    gametest::PlaySlot(1);
    EXPECT_EQ(d.PlayedCount, 0);
    d.PlayStatus = game::kPersonPlays;
    // An empty slot and a slot beyond the hand.
    d.PlayerHand[2] = 999;
    const qint16 live = d.PlayerLiveCount;
    gametest::PlaySlot(2);
    gametest::PlaySlot(qint16(d.HandCount[1] + 1));
    gametest::PlaySlot(0);
    EXPECT_EQ(d.PlayedCount, 0);
    EXPECT_EQ(d.PlayerLiveCount, live);
    EXPECT_EQ(shell::App.ErrorReportState, 0);
}

TEST_F(GameTest, BoxCardsAreRefusedWhileTheMainPartHoldsCards)
{
    auto& d = game::Deal;
    prefs::Prefs.BoxDeal = -1;
    d.DealSeed = 4242;
    game::InitiateRedeal(false);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const qint16 boxSlot = d.HandCount[1]; // the last box card
    ASSERT_TRUE(game::IsBoxCard(game::kPerson, boxSlot));
    const qint16 card = d.PlayerHand[boxSlot];
    const int played = d.PlayedCount;
    gametest::PlaySlot(boxSlot);
    EXPECT_EQ(d.PlayedCount, played);
    EXPECT_EQ(d.PlayerHand[boxSlot], card);
    EXPECT_EQ(d.StatusNoticeText, QString(played % 2 == 0 ? "You cannot lead from the box."
                                                          : "You can follow from your main hand."));
}

// The person's own position decides whether a box card may answer: a trick won in this half
// and no main-part card of the suit led.
TEST_F(GameTest, TheBoxMayAnswerOnceATrickIsWonAndTheMainPartHasNoneOfTheSuit)
{
    auto& d = game::Deal;
    d.CardSlices = 4;
    // main part: two and three of clubs; gap; box: ace of hearts, two of hearts
    const qint16 hand[] = {0, 20, 30, 999, 999, 999, 999, 400, 410};
    std::copy(std::begin(hand), std::end(hand), d.PlayerHand);
    d.HandCount[1] = 8;
    d.PlayerRemovedCount = 4;
    d.PlayerLiveCount = 4;
    d.SplitIndex[0] = 3;
    d.PlayerBoxActive = 0;
    d.PlayedCount = 1;
    d.PlayedCards[1] = 451; // the computer led the six of hearts
    d.TrickLeader = game::kComputer;

    d.PlayerTricks = 0;
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 7), 13); // no trick won yet in this half
    d.PlayerTricks = 1;
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 7), 0);
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 1), 0);  // no heart in the main part: any card
    d.PlayedCards[1] = 131;                             // a club led: the main part must follow
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 7), 13);
    d.PlayedCount = 2;                                  // leading
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 8), 12);
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 4), -1); // the gap holds no card

    // Only the box left: any box card, even from a concealed box.
    d.PlayerHand[1] = d.PlayerHand[2] = 999;
    d.PlayerRemovedCount = 6;
    d.PlayerLiveCount = 2;
    d.PlayerBoxActive = -1;
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 8), 0);

    // Only a concealed box left: while it holds more than four cards none of them may answer;
    // with four the suit rule alone decides.
    const qint16 boxOnly[] = {0, 999, 999, 999, 400, 410, 420, 430, 440};
    std::copy(std::begin(boxOnly), std::end(boxOnly), d.PlayerHand);
    d.PlayedCount = 1;
    d.PlayedCards[1] = 451;
    d.PlayerRemovedCount = 3;
    d.PlayerLiveCount = 5;
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 4), 11);
    d.PlayerHand[8] = 999;
    d.PlayerRemovedCount = 4;
    d.PlayerLiveCount = 4;
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 4), 0);
    d.PlayerBoxActive = 0;
    EXPECT_EQ(game::PlayRefusal(game::kPerson, 4), 0);
}

// The box begins above the split's own slot: a card lying in that slot is part of the main
// part, so it leads and answers under the suit rule alone, and it counts when the main part is
// searched for the suit led.
TEST_F(GameTest, TheCardInTheSplitsOwnSlotBelongsToTheMainPart)
{
    auto& d = game::Deal;
    d.CardSlices = 2;
    // main part: two of clubs, three of clubs, king of hearts in the split's slot; gap; box:
    // ace of spades, two of diamonds
    const qint16 hand[] = {0, 20, 30, 520, 999, 999, 270, 150};
    std::copy(std::begin(hand), std::end(hand), d.PlayerHand);
    d.HandCount[1] = 7;
    d.PlayerRemovedCount = 2;
    d.PlayerLiveCount = 5;
    d.SplitIndex[0] = 3;
    d.PlayerBoxActive = 0;
    d.PlayerTricks = 0;
    d.TrickLeader = game::kPerson;
    d.PlayedCount = 0;

    struct Case {
        const char* what;
        int played;   // the card the computer led, 0 when the person leads
        qint16 slot;
        qint16 refusal;
    };
    const Case cases[] = {
        {"leading from the split's slot", 0, 3, 0},
        {"leading from the box", 0, 6, 12},
        {"answering a heart with the split's heart", 451, 3, 0},
        {"a club while the split's slot holds a heart", 451, 1, 15},
        {"answering a club with the split's heart", 131, 3, 15},
        {"answering from the box", 451, 7, 13},
    };
    for (const Case& c : cases) {
        d.PlayedCount = c.played ? 1 : 0;
        d.PlayedCards[1] = qint16(c.played);
        EXPECT_EQ(game::PlayRefusal(game::kPerson, c.slot), c.refusal) << c.what;
    }
    EXPECT_FALSE(game::IsBoxCard(game::kPerson, 3));
    EXPECT_TRUE(game::IsBoxCard(game::kPerson, 6));
}

TEST_F(GameTest, AStoppedDealLeavesNoDealingFlagsSet)
{
    auto& d = game::Deal;
    auto& a = strategy::Auto;
    a.AutoPlayActive = -1;
    a.AutoPlayMode = -1;
    a.AutoPlayRequested = 0; // the stop was asked for
    game::FillPack(7, d.Stock, 52);
    d.StockPosition = 1;
    game::DealCards();
    EXPECT_EQ(d.HandCount[1], 0); // stopped before the first card
    EXPECT_FALSE(d.DealInProgress);
    EXPECT_FALSE(d.DealAnimating);
}

TEST_F(GameTest, ALinkDroppedDuringTheSendPutsTheBusyStateBack)
{
    auto& d = game::Deal;
    LayClubsAgainstClubs();
    game::NewDeal();
    online::Link.OnlineConnected = -1;
    online::Link.LinkDropped = -1;
    d.MustWait = -1; // the mouse layer's busy flag
    d.MousePressRejected = -1;
    table::Services.StatusBar.Enabled = -1;
    const qint16 slot = game::PlayerSeq(20);
    gametest::PlaySlot(slot);
    EXPECT_EQ(d.MustWait, -1);
    EXPECT_EQ(d.MousePressRejected, -1);
    EXPECT_EQ(table::Services.StatusBar.Enabled, -1);
    EXPECT_EQ(d.PlayedCount, 0); // not sent, so not played
    EXPECT_EQ(d.PlayerHand[slot], 20);
}

// Deals played by calls, with no window and no link, pass no events on: there is nobody to
// serve, and a pass would let queued work run in the middle of the flow.
TEST_F(GameTest, WithNoWindowOrLinkADealPassesNoEventsOn)
{
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"a new deal", [] { game::NewDeal(); }},
        {"the same cards dealt again", [] { game::InitiateRedeal(true); }},
    };
    game::Deal.DealSeed = 77;
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        bool delivered = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { delivered = true; }, Qt::QueuedConnection);
        call();
        EXPECT_EQ(game::Deal.PlayerLiveCount, 13);
        EXPECT_FALSE(delivered);
        QCoreApplication::processEvents(); // the event left waiting goes before `delivered` does
        EXPECT_TRUE(delivered);
    }
}

// A send passes events on where they matter: a window to show what changed, or a link to serve.
TEST_F(GameTest, ASendPassesEventsOnOnlyForAWindowOrALink)
{
    struct Row {
        const char* name;
        bool window, link, pumped;
    };
    const Row rows[] = {
        {"no window, no link", false, false, false},
        {"main window", true, false, true},
        {"online link", false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        window::Main.MainLoaded = r.window ? -1 : 0;
        online::Link.OnlineConnected = r.link ? -1 : 0;
        bool delivered = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { delivered = true; }, Qt::QueuedConnection);
        online::IPSend("AK", "OK");
        EXPECT_EQ(delivered, r.pumped);
        window::Main.MainLoaded = 0;
        online::Link.OnlineConnected = 0;
        QCoreApplication::processEvents();
    }
}

TEST_F(GameTest, ReplayDealsTheSameCardsUnlessTournamentDealingChanged)
{
    auto& d = game::Deal;
    d.DealSeed = 31337;
    game::InitiateRedeal(false);
    const std::vector<int> stock(d.Stock + 1, d.Stock + 53);
    const std::vector<int> hand = gametest::CardsOf(d.PlayerHand, d.HandCount[1]);
    game::InitiateRedeal(true);
    EXPECT_EQ(std::vector<int>(d.Stock + 1, d.Stock + 53), stock);
    EXPECT_EQ(gametest::CardsOf(d.PlayerHand, d.HandCount[1]), hand);

    prefs::Prefs.TournamentSequenceCode = 3;
    game::InitiateRedeal(true);
    EXPECT_NE(std::vector<int>(d.Stock + 1, d.Stock + 53), stock);
    EXPECT_EQ(d.RedealSameCards, 0);
}

TEST_F(GameTest, TheDealWaitsForTheStartButton)
{
    auto& d = game::Deal;
    prefs::Prefs.AutoStart = 0;
    d.DealSeed = 5;
    qint16 stockWhileWaiting = 0;
    qint16 waiting = 0;
    QTimer::singleShot(0, [&] {
        waiting = table::Services.WaitingForStart;
        stockWhileWaiting = d.StockPosition;
        game::ClickButtonToStart(); // the press while the set-up waits only releases it
    });
    game::NewDeal();
    EXPECT_EQ(waiting, -1);
    EXPECT_EQ(stockWhileWaiting, -1);
    EXPECT_EQ(table::Services.WaitingForStart, 0);
    EXPECT_EQ(d.StartButtonWait, 0);
    EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_EQ(d.PlayerLiveCount, 13);
}

// Restart Round deals the same cards again at once, with no start button; a fresh deal after it
// waits for the start button as every fresh deal does.
TEST_F(GameTest, RestartRoundDealsAtOnceAndTheNextFreshDealWaitsForTheStartButton)
{
    auto& d = game::Deal;
    d.DealSeed = 77;
    game::InitiateRedeal(false);
    const std::vector<int> hand = gametest::CardsOf(d.PlayerHand, d.HandCount[1]);
    const qint16 playedAtStart = d.PlayedCount;
    gametest::PlaySlot(gametest::LegalPersonSlots().front());
    ASSERT_GT(d.PlayedCount, playedAtStart);

    prefs::Prefs.AutoStart = 0;
    int waits = 0;
    QTimer starter;
    starter.setInterval(0);
    QObject::connect(&starter, &QTimer::timeout, [&] {
        if (table::Services.WaitingForStart) {
            ++waits;
            game::ClickButtonToStart();
        }
    });
    starter.start();

    game::ClickmenuRestartRound(true);
    EXPECT_EQ(waits, 0) << "the restarted deal is dealt without the start button";
    EXPECT_EQ(d.PlayedCount, playedAtStart);
    EXPECT_EQ(d.PlayerLiveCount, 13);
    EXPECT_EQ(gametest::CardsOf(d.PlayerHand, d.HandCount[1]), hand);

    game::InitiateRedeal(false);
    EXPECT_EQ(waits, 1) << "the next fresh deal waits for the start button once";
    EXPECT_EQ(d.PlayStatus, game::kPersonPlays);
    EXPECT_EQ(d.PlayerLiveCount, 13);
    starter.stop();
}

// The line said as a deal starts may name the deal: the game's number on a game's first deal, the
// deal's number on each later one. The wordings that name it are drawn at random among those that
// do not, so the starter is told again until one of them comes.
TEST_F(GameTest, TheStartersLineNamesTheGameOnItsFirstDealAndTheDealAfterwards)
{
    auto& d = game::Deal;
    auto& c = audio::Audio.SpeechCurrent;
    c.Engine = audio::kVoiceControl; // no voice of it is set up: each line is handed over, none spoken
    c.Mode = 2;                      // the wordings drawn at random
    shell::App.SoundAvailable = -1;
    prefs::Prefs.NoStartReminder = -1; // the line is said without the box
    const struct {
        qint16 game, round;
        const char* named;
        const char* notNamed;
    } rows[] = {
        // As the log quotes it: the engine's own mark of emphasis before the number.
        {3, 1, R"(Game \\emp\\ 3 )", "Round"},
        {1, 2, R"(Round \\emp\\ 2 )", "Game"},
        {2, 4, R"(Round \\emp\\ 4 )", "Game"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.named);
        d.GameNumber = r.game;
        d.RoundNumber = r.round;
        QString named;
        for (int i = 0; i < 500 && named.isEmpty(); ++i) {
            testsupport::SpeechLines lines;
            game::ShowStarter(game::kPerson);
            for (const QString& said : lines.Said())
                if (said.contains("Game") || said.contains("Round"))
                    named = said;
        }
        EXPECT_TRUE(named.contains(r.named)) << named.toStdString();
        EXPECT_FALSE(named.contains(r.notNamed)) << named.toStdString();
    }
}

// In AutoStep, paused, the computer's answer to the person's card waits for a press of Step: the
// status bar says whose turn it is while nothing moves; the press lets the computer play.
TEST_F(GameTest, AutoStepPausedHoldsTheComputersAnswerUntilStepIsPressed)
{
    auto& d = game::Deal;
    auto& a = strategy::Auto;
    auto& t = table::Services;
    d.DealSeed = 4242;
    game::InitiateRedeal(false);
    // The person leads this trick.
    while (d.PlayedCount % 2 == 1 || d.TrickLeader != game::kPerson)
        gametest::PlaySlot(gametest::LegalPersonSlots().front());
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const qint16 before = d.PlayedCount;

    a.AutoPlayActive = -1;
    a.AutoPlayMode = 0; // AutoStep
    a.AutoPlayRequested = -1;
    a.AutoPlayPaused = -1;
    t.ButtonStates[0] = 2; // the step controls on the bar
    std::vector<qint16> playedAtPauses;
    QStringList shownAtPauses;
    QTimer stepper;
    stepper.setInterval(0);
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        if (!a.AutoPlayPaused || a.AutoStepRunning || t.ButtonStates[0] != 2 || !d.StatusText.startsWith("AutoStep Paused"))
            return;
        playedAtPauses.push_back(d.PlayedCount);
        shownAtPauses << d.StatusText;
        table::ProcessAPButton(2, 1); // Step
    });
    stepper.start();
    gametest::PlaySlot(gametest::LegalPersonSlots().front());
    stepper.stop();
    a = strategy::AutoState{};

    // The first pause came with the person's card alone on the table; the next, if any, once
    // the computer had answered.
    ASSERT_GE(playedAtPauses.size(), 1u);
    EXPECT_EQ(playedAtPauses[0], before + 1) << "only the person's card lay on the table";
    EXPECT_EQ(shownAtPauses.value(0), "AutoStep Paused: (Opponent's Turn)");
    if (playedAtPauses.size() > 1)
        EXPECT_EQ(playedAtPauses[1], before + 2) << shownAtPauses.join('|').toStdString();
    EXPECT_GE(d.PlayedCount, before + 2) << "the computer answered once Step was pressed";
}

// The box that says who starts a deal names who dealt or why, and whose turn it is; with the
// reminder turned off or in automatic play no box is shown.
TEST_F(GameTest, TheStarterBoxSaysWhoDealtAndWhoseTurnItIs)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    const struct {
        const char* name;
        qint16 side, game, round;
        bool loserStarts, noReminder, autoPlay;
        const char* caption;
        const char* text; // nullptr: no box
        bool startedHidden = false;
        qint16 dropWaiting = 0;
    } rows[] = {
        {"the person dealt", game::kComputer, 1, 1, false, false, false, "Game 1 - Round 1",
         "You dealt.\n\nOpponent's turn to start."},
        {"the computer dealt", game::kPerson, 1, 2, false, false, false, "Game 1 - Round 2",
         "Opponent dealt.\n\nYour turn to start."},
        {"the loser of the last game starts", game::kPerson, 3, 1, true, false, false, "Game 3 - Round 1",
         "Opponent won the previous game\n\nYour turn to start."},
        {"the loser of the last round starts", game::kComputer, 2, 4, true, false, false, "Game 2 - Round 4",
         "You won the previous round\n\nOpponent's turn to start."},
        {"turn about after a game", game::kComputer, 2, 1, false, false, false, "Game 2 - Round 1",
         "You led to the previous game\n\nOpponent's turn to start."},
        {"turn about after a round", game::kPerson, 2, 3, false, false, false, "Game 2 - Round 3",
         "Opponent led to the previous round\n\nYour turn to start."},
        {"no reminder", game::kPerson, 1, 1, false, true, false, nullptr, nullptr},
        {"automatic play", game::kPerson, 1, 1, false, false, true, nullptr, nullptr},
        {"the program started hidden", game::kPerson, 1, 1, false, false, false, nullptr, nullptr, true, 0},
        {"the partner's leave waits to be carried out", game::kPerson, 1, 1, false, false, false, nullptr, nullptr,
         false, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        d.GameNumber = r.game;
        d.RoundNumber = r.round;
        d.FinishDealQuickly = 0;
        d.RedealSameCards = 0;
        d.DealtAfterCut = 0;
        p.NewGameDealCut = 0;
        p.LoserStarts = r.loserStarts ? -1 : 0;
        p.NoStartReminder = r.noReminder ? -1 : 0;
        strategy::Auto.AutoPlayActive = r.autoPlay ? -1 : 0;
        window::Main.StartHiddenMode = r.startedHidden ? -1 : 0;
        online::Link.GameLink.DeferredDrop[0] = r.dropWaiting;
        const auto seen = testsupport::PressFirstButtons([&] { game::ShowStarter(r.side); });
        strategy::Auto.AutoPlayActive = 0;
        window::Main.StartHiddenMode = 0;
        online::Link.GameLink.DeferredDrop[0] = 0;
        if (!r.text) {
            EXPECT_TRUE(seen.captions.isEmpty());
            continue;
        }
        EXPECT_EQ(seen.captions, QStringList{r.caption});
        EXPECT_EQ(seen.texts, QStringList{r.text});
    }
}

// Lays a card of the value at a cut position (13 the person's, 26 the computer's) by swapping it
// within the pack, never taking the other cut card.
void LayCutCard(int position, int value)
{
    auto& d = game::Deal;
    for (int i = 1; i <= 52; ++i)
        if (game::Valueof(d.Stock[i]) == value && i != 13 && i != 26) {
            std::swap(d.Stock[i], d.Stock[position]);
            return;
        }
}

// The cut for deal: in an even game the computer turns its card up before the person is asked to
// cut; the higher card deals and the other side starts, whoever started before; a tie cuts again.
// The deal after the cut is the kept replay seed's.
TEST_F(GameTest, TheCutDecidesWhoDealsAndKeepsTheReplaySeed)
{
    auto& d = game::Deal;
    const struct {
        const char* name;
        qint16 game;
        int personValue, computerValue; // the cut cards' values laid at the press (0: as shuffled)
        qint16 starterBefore;
        qint16 starter; // 10 the person starts (the computer deals), 5 the computer starts
        bool computerCutFirst;
        // Each card sound of the cut cards laid: the cut position turned up last (13 the person's,
        // 26 the computer's) and which cut cards lie on the table as it is heard. The computer's
        // card is heard as it lands, the person's once it lies there; each as it goes back.
        const char* heard;
    } rows[] = {
        {"the person cuts higher", 1, 12, 3, game::kPerson, game::kComputer, false, "13 you,26 you,26 you,26 none"},
        {"the computer cuts higher", 1, 3, 12, game::kComputer, game::kPerson, false, "13 you,26 you,26 you,26 none"},
        {"an even game: the computer cuts first", 2, 0, 0, 0, 0, true, nullptr}, // a tie may cut again
    };
    auto& p = prefs::Prefs;
    p.SoundCardPlace = shell::App.DataFolder + "/placed.wav";
    ASSERT_TRUE(testsupport::WriteRecognitionWav(p.SoundCardPlace, std::vector<qint16>(160, 0)));
    p.QuietDeal = -1; // the deal after the cut is not heard
    shell::App.SoundAvailable = -1;
    QStringList heard;
    static QStringList* s_heard = nullptr;
    s_heard = &heard;
    QLoggingCategory::setFilterRules("corvane.audio.debug=true");
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        const auto& d = game::Deal;
        const auto& t = table::Services;
        if (QByteArray(context.category ? context.category : "") != "corvane.audio" || !text.startsWith("effect")
            || text.section('"', 1, 1) != "placed.wav" || d.CutState == 0)
            return;
        QStringList lying;
        if (t.PlayerArea.Visible)
            lying << "you";
        if (t.OpponentArea.Visible)
            lying << "me";
        *s_heard << QString::number(d.StockPosition) + ' ' + (lying.isEmpty() ? QString("none") : lying.join(' '));
    });
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        heard.clear();
        // Heard only where the cards are laid: the press below comes at the first pass of the
        // event loop, which a sound's wait would give before the computer's card lies there.
        p.SoundEnabled = r.heard ? -1 : 0;
        prefs::Prefs.NewGameDealCut = -1;
        d.GameNumber = r.game;
        d.RoundNumber = 1;
        d.GameStarter = r.starterBefore;
        d.DealSeed = 4242;
        qint16 personCut = 0, computerCut = 0;
        int presses = 0;
        bool computerShownAtPress = false;
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (d.CutState == 1 || d.CutState == 3) {
                if (presses == 0)
                    computerShownAtPress = table::Services.OpponentArea.Visible != 0;
                if (r.personValue && presses == 0) {
                    LayCutCard(13, r.personValue);
                    LayCutCard(26, r.computerValue);
                }
                personCut = d.Stock[13];
                computerCut = d.Stock[26];
                ++presses;
                d.CutState = 2;
            }
        });
        press.start();
        game::NewDeal();
        press.stop();
        ASSERT_GE(presses, 1);
        EXPECT_EQ(computerShownAtPress, r.computerCutFirst);
        if (r.personValue) {
            EXPECT_EQ(presses, 1);
            EXPECT_EQ(game::Valueof(personCut), r.personValue);
            EXPECT_EQ(game::Valueof(computerCut), r.computerValue);
            EXPECT_EQ(d.GameStarter, r.starter);
        } else {
            EXPECT_NE(game::Valueof(personCut), game::Valueof(computerCut));
            EXPECT_EQ(d.GameStarter, game::Valueof(personCut) > game::Valueof(computerCut) ? game::kComputer : game::kPerson);
        }
        EXPECT_TRUE(d.DealtAfterCut);
        EXPECT_EQ(d.CutState, 0);
        EXPECT_EQ(table::Services.WaitingForStart, 0);
        EXPECT_EQ(d.DealSeed, 4242);
        qint16 expected[57] = {};
        game::FillPack(shell::ReverseDigits(4242 + 70), expected, 52);
        EXPECT_TRUE(std::equal(expected + 1, expected + 53, d.Stock + 1));
        if (r.heard)
            EXPECT_EQ(heard.join(',').toStdString(), r.heard);
    }
    qInstallMessageHandler(before);
    QLoggingCategory::setFilterRules("");
}

// What is said over a cut: the prompt asks for a cut; a tie is told and the prompt then asks for
// another; the computer, cutting higher, says it deals.
TEST_F(GameTest, TheCutIsToldAsItGoesATieAndAnotherCutToTheComputersDeal)
{
    auto& c = audio::Audio.SpeechCurrent;
    c.Engine = audio::kVoiceControl; // no voice of it is set up: each line is handed over, none spoken
    c.Mode = 2;
    shell::App.SoundAvailable = -1;
    auto& d = game::Deal;
    prefs::Prefs.NewGameDealCut = -1;
    d.GameNumber = 1;
    d.RoundNumber = 1;
    d.DealSeed = 4242;
    QStringList said;
    int presses = 0;
    {
        testsupport::SpeechLines lines;
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (d.CutState != 1 && d.CutState != 3)
                return;
            // The first cut ties (two sevens); in the second the computer's king beats a two.
            const int values[2][2] = {{7, 7}, {2, 13}};
            if (presses < 2) {
                LayCutCard(13, values[presses][0]);
                LayCutCard(26, values[presses][1]);
            }
            ++presses;
            d.CutState = 2;
        });
        press.start();
        game::NewDeal();
        press.stop();
        // Without the engine's stress marks, which some wordings carry.
        for (QString line : lines.Said())
            said << line.remove(QRegularExpression(R"(\\+emp\\+)")).simplified();
    }
    ASSERT_EQ(presses, 2);
    EXPECT_EQ(d.GameStarter, game::kPerson) << "the computer deals";
    // Each step's line, in order, as one of its wordings.
    const QList<QStringList> due = {
        {"0:Cut", "0:Cut for deal", "0:Cut the cards", "0:Please cut"},
        {"0:Tied", "0:Tied cut", "0:Both the same", "0:No winner"},
        {"0:Cut", "0:Cut again", "0:Once more", "0:Recut the cards"},
        {"1:Mine", "1:My deal", "1:Me to deal", "1:I am dealing", "1:I deal this"},
    };
    qsizetype at = 0;
    for (const QStringList& wordings : due) {
        while (at < said.size() && !wordings.contains(said[at]))
            ++at;
        EXPECT_LT(at, said.size()) << "never said, in its place: " << wordings.join(" / ").toStdString() << "\nsaid: "
                                   << said.join(" | ").toStdString();
        ++at;
    }
}

struct StartCase {
    qint16 starter;
    qint16 round;
    qint16 expected;
};

class Alternation : public GameTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(Alternation, TheStarterLeadsTheOddDeals)
{
    const StartCase c = GetParam();
    game::Deal.GameStarter = c.starter;
    EXPECT_EQ(game::WhoStartsRound(c.round), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Deals, Alternation, ::testing::Values(
    StartCase{10, 1, 10}, StartCase{10, 2, 5}, StartCase{10, 3, 10},
    StartCase{5, 1, 5}, StartCase{5, 2, 10}, StartCase{0, 1, 5}));

TEST_F(GameTest, TheLoserOfTheLastDealLeads)
{
    auto& b = scores::Board;
    prefs::Prefs.LoserStarts = -1;
    game::Deal.GameStarter = game::kPerson;
    b.RoundCount = 1;
    b.RoundTable[1][3] = 3; // the person won 3 to 1
    b.RoundTable[1][4] = 1;
    EXPECT_EQ(game::WhoStartsRound(2), game::kComputer);
    b.RoundTable[1][3] = 2; // tied: alternation decides
    b.RoundTable[1][4] = 2;
    EXPECT_EQ(game::WhoStartsRound(2), game::kComputer);
    EXPECT_EQ(game::WhoStartsRound(3), game::kPerson);
    b.RoundTable[1][3] = 0;
    b.RoundTable[1][4] = 5;
    EXPECT_EQ(game::WhoStartsRound(2), game::kPerson);
}

TEST_F(GameTest, TheFirstGameOfAutomaticPlayLetsThePersonLeadOddDeals)
{
    strategy::Auto.AutoPlayActive = -1;
    game::Deal.GameStarter = game::kPerson;
    EXPECT_EQ(game::WhoStartsRound(1), game::kPerson);
    EXPECT_EQ(game::WhoStartsRound(2), game::kComputer);
    EXPECT_EQ(game::Deal.GameStarter, game::kComputer);
}

TEST_F(GameTest, WhoStartsAGame)
{
    EXPECT_EQ(game::WhoStartsGame(1), game::kPerson);
    EXPECT_EQ(game::WhoStartsGame(2), game::kComputer);
    EXPECT_EQ(game::WhoStartsGame(3), game::kPerson);

    prefs::Prefs.LoserStarts = -1;
    QFile::remove(game::GameRecordFile());
    EXPECT_EQ(game::WhoStartsGame(2), game::kPerson); // no record: the person, and no fault
    EXPECT_EQ(shell::App.ErrorReportState, 0);
    auto write = [](const char* text) {
        QFile f(game::GameRecordFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write("");
    EXPECT_EQ(game::WhoStartsGame(2), game::kPerson);
    write("52,46,2,11000,40,52\n52,46,2,11000,60,45\n");
    EXPECT_EQ(game::WhoStartsGame(2), game::kComputer);
    write("52,46,2,11000,60,45\n52,46,2,11000,50,50\n");
    EXPECT_EQ(game::WhoStartsGame(2), game::kPerson); // a tie counts as won by the computer
    write("52,46,2,11000,40,52\n-1,-1,0,0,0,0\n52,46,2,11000,60,45\n");
    EXPECT_EQ(game::WhoStartsGame(2), game::kPerson); // lines after the end line are not read
    write("52,46,2,11000,40,52\n52,46,2\n52,46,2,11000,60,45\n");
    EXPECT_EQ(game::WhoStartsGame(2), game::kComputer); // a line cut short is passed over

    online::Link.OnlineConnected = -1;
    online::Link.GameLink.OnlineRole = 1;
    prefs::Prefs.LoserStarts = 0;
    EXPECT_EQ(game::WhoStartsGame(1), game::kComputer); // the host names the partner
}

// ---- The online partner's move.

class PartnerMove : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        auto& d = game::Deal;
        LayClubsAgainstClubs();
        game::NewDeal();
        online::Link.OnlineConnected = -1;
        online::Link.GameLink.SocketState = 7;
        d.OpponentAction = 3;
        d.TrickLeader = game::kComputer;
        d.PlayStatus = game::kComputerPlays;
    }

    // The partner's move arrives once this copy has announced that it waits for it.
    bool Move(const QString& text)
    {
        QTimer arrive;
        arrive.setInterval(0);
        QObject::connect(&arrive, &QTimer::timeout, [&] {
            if (online::Link.GameLink.AwaitingPeerMove && online::Link.GameLink.OpponentMoveText.isEmpty())
                online::Link.GameLink.OpponentMoveText = text;
        });
        arrive.start();
        return game::OpponentsTurn();
    }
};

TEST_F(PartnerMove, TheNamedCardIsPlayedWhateverItsMarker)
{
    auto& d = game::Deal;
    d.OpponentHand[game::OppCardSeq(140)] = 142; // taken face up on this side
    EXPECT_TRUE(Move("DS140/"));
    EXPECT_EQ(d.PlayedCount, 1);
    EXPECT_EQ(d.PlayedCards[1], 141);
    EXPECT_FALSE(Holds(d.OpponentHand, d.HandCount[0], 142));
    EXPECT_FALSE(online::Link.GameLink.AwaitingPeerMove);
    EXPECT_TRUE(online::Link.OnlineConnected) << "no drop was asked for: the session goes on";
    EXPECT_FALSE(online::Link.LinkDropped);
}

// The partner's move of the trick before is never taken again: each wait takes only the move
// that comes during it.
TEST_F(PartnerMove, TheMoveOfTheTrickBeforeIsNotTakenAgain)
{
    auto& d = game::Deal;
    ASSERT_GT(game::OppCardSeq(150), 0);
    online::Link.GameLink.OpponentMoveText = "DS150/"; // the move the last wait took
    EXPECT_TRUE(Move("DS140/"));
    EXPECT_EQ(d.PlayedCount, 1);
    EXPECT_EQ(d.PlayedCards[1], 141) << "the move that came now";
    EXPECT_GT(game::OppCardSeq(150), 0) << "the card of the move before is still held";
}

// The partner sends its move only once told that it is awaited ("MA=TRUE"), and is told when
// it has been taken ("MA=FALSE"): both reach the partner over the game link, in that order.
TEST_F(PartnerMove, ThePartnerIsToldItsMoveIsAwaitedAndThenTaken)
{
    QTcpServer partner;
    ASSERT_TRUE(partner.listen(QHostAddress::LocalHost, 0)) << "no loopback port to listen on";
    auto& sock = platform::Winsock();
    sock.RemoteHost = "127.0.0.1";
    sock.RemotePort = partner.serverPort();
    sock.LocalPort = 0;
    ASSERT_TRUE(sock.Connect());
    const QDeadlineTimer limit(testsupport::kHungMs); // a safety net only: each wait ends on its condition
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        while (!done() && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    ASSERT_TRUE(pumpUntil([&] { return partner.hasPendingConnections() && sock.State() == 7; }));
    QTcpSocket* seen = partner.nextPendingConnection();
    online::Link.GameLink.LinkLevel = 0;

    EXPECT_TRUE(Move("DS140/"));
    QByteArray got;
    pumpUntil([&] {
        got += seen->readAll();
        return got.contains("MA=FALSE");
    });
    sock.Close();
    const qsizetype awaited = got.indexOf("~M5/MA=TRUE");
    const qsizetype taken = got.indexOf("~M5/MA=FALSE");
    EXPECT_GE(awaited, 0) << got.toStdString();
    EXPECT_GT(taken, awaited) << got.toStdString();
    EXPECT_EQ(game::Deal.PlayedCount, 1);
}

TEST_F(PartnerMove, AMoveItsHandOrTheRulesForbidEndsTheSession)
{
    auto& d = game::Deal;
    const std::vector<int> before = gametest::CardsOf(d.OpponentHand, d.HandCount[0]);
    ASSERT_GT(game::OppCardSeq(140), 0);
    for (const char* text : {"DS270", "OOPS", "DS", "DSxyz"}) {
        // The card the partner named in an earlier deal, held again and playable now, is not
        // taken for a move that names none.
        d.PeerMoveCard = 140;
        online::SessionBegins(); // a session of its own for each move
        online::Link.OnlineConnected = -1;
        online::Link.LinkDropped = 0;
        bool played = true;
        const auto boxes = testsupport::PressFirstButtons([&] { played = Move(text); });
        EXPECT_FALSE(played) << text;
        EXPECT_EQ(d.PlayedCount, 0) << text;
        EXPECT_EQ(gametest::CardsOf(d.OpponentHand, d.HandCount[0]), before) << text;
        EXPECT_FALSE(online::Link.OnlineConnected) << text;
        EXPECT_TRUE(boxes.texts.join("|").contains("Your opponent has disconnected.")) << text;
    }
}

// A session whose end is already asked for (its goodbye perhaps still going out, below this turn)
// brings no move: the partner's turn gives up at once. Waiting on would hold that end, and the
// program with it, for ever.
TEST_F(PartnerMove, AnEndAlreadyAskedForBringsNoMoveAndTheTurnGivesUp)
{
    auto& d = game::Deal;
    online::Link.SessionEnd.Cause = online::EndCause::PersonLeaves; // asked for, not yet carried out
    // Runs once in every pass of events the wait makes: a wait that held on is let go after many
    // passes, and that counts as the fault, however fast the machine.
    int passes = 0;
    bool letGo = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (++passes == 500 && !online::Link.LinkDropped) {
            letGo = true;
            online::Link.LinkDropped = -1;
        }
    });
    watch.start();
    bool played = true;
    testsupport::PressFirstButtons([&] { played = game::OpponentsTurn(); });
    watch.stop();
    EXPECT_FALSE(played);
    EXPECT_FALSE(letGo) << "the partner's turn went on waiting after the session's end was asked for";
    EXPECT_EQ(d.PlayedCount, 0);
}

// A card the partner holds but the rules forbid it to play now.
struct ForbiddenMove {
    const char* name;
    bool boxDeal;        // dealt with the box
    bool personLeads;    // the person has led the two of clubs
    int card;            // the partner's card; 0: the last card of its box
};

class PartnerForbiddenMove : public PartnerMove, public ::testing::WithParamInterface<ForbiddenMove> {};

TEST_P(PartnerForbiddenMove, EndsTheSessionUnplayed)
{
    const ForbiddenMove m = GetParam();
    auto& d = game::Deal;
    if (m.boxDeal) {
        prefs::Prefs.BoxDeal = -1;
        game::NewDeal();
        d.OpponentAction = 3;
        d.TrickLeader = game::kComputer;
        d.PlayStatus = game::kComputerPlays;
        ASSERT_NE(d.SplitIndex[1], game::kNoSplit);
    }
    if (m.personLeads) {
        // The person's two of clubs is on the table; the partner holds the ace of clubs.
        const qint16 slot = game::PlayerSeq(20);
        ASSERT_GT(slot, 0);
        d.PlayerHand[slot] = game::kEmptySlot;
        --d.PlayerLiveCount;
        d.PlayedCount = 1;
        d.PlayedCards[1] = 22;
        d.TrickLeader = game::kPerson;
        ASSERT_GT(game::OppCardSeq(10), 0);
    }
    const int card = m.card ? m.card : d.OpponentHand[d.HandCount[0]] / 10 * 10;
    const qint16 slot = game::OppCardSeq(qint16(card));
    ASSERT_GT(slot, 0) << "the partner holds the card";
    ASSERT_NE(game::PlayRefusal(game::kComputer, slot), 0) << "and may not play it now";
    const std::vector<int> before = gametest::CardsOf(d.OpponentHand, d.HandCount[0]);
    const qint16 playedBefore = d.PlayedCount;
    bool played = true;
    const auto boxes = testsupport::PressFirstButtons([&] { played = Move("DS" + QString::number(card)); });
    EXPECT_FALSE(played);
    EXPECT_EQ(d.PlayedCount, playedBefore);
    EXPECT_EQ(gametest::CardsOf(d.OpponentHand, d.HandCount[0]), before);
    EXPECT_FALSE(online::Link.OnlineConnected);
    EXPECT_TRUE(boxes.texts.join("|").contains("Your opponent has disconnected."));
}

INSTANTIATE_TEST_SUITE_P(Rules, PartnerForbiddenMove,
                         ::testing::Values(ForbiddenMove{"ADiamondOnTheLedClubWhileHoldingAClub", false, true, 140},
                                           ForbiddenMove{"ABoxCardLedWhileCardsOutsideTheBoxAreLive", true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The chat window and the partner's card: a chat asked for while the card goes to the table is
// held, so no modal window stops the card half way, and opens once the card is laid; without
// one asked for, no chat window opens at all.
struct ChatDuringMove {
    const char* name;
    bool pressed;     // the person asks for the chat while the partner's card is being played
    int openedAfter;  // chat windows open once the move is done
};

class PartnerMoveChat : public PartnerMove, public ::testing::WithParamInterface<ChatDuringMove> {};

TEST_P(PartnerMoveChat, OpensOnlyOnceThePartnersCardIsLaid)
{
    const ChatDuringMove c = GetParam();
    const auto& gl = online::Link.GameLink;
    int opened = 0;
    online::Neighbours.ShowChatWindow = [&] { ++opened; };
    bool pressed = false;
    int openedAtPress = -1;
    QTimer press;
    press.setInterval(0);
    QObject::connect(&press, &QTimer::timeout, [&] {
        // The move was taken and its card has left the partner's hand.
        if (!c.pressed || pressed || gl.AwaitingPeerMove || game::Deal.PlayedCount != 1)
            return;
        pressed = true;
        online::ClickOnlineChat();
        openedAtPress = opened;
    });
    press.start();
    EXPECT_TRUE(Move("DS140/"));
    press.stop();
    EXPECT_EQ(game::Deal.PlayedCards[1], 141);
    if (c.pressed) {
        ASSERT_TRUE(pressed) << "no events were passed on while the partner's card was played";
        EXPECT_EQ(openedAtPress, 0) << "the chat window opened with the partner's card on its way";
    }
    EXPECT_EQ(opened, c.openedAfter);
    EXPECT_FALSE(gl.ChatPending) << "a chat asked for is not left waiting";
    EXPECT_TRUE(online::Link.OnlineConnected);
}

INSTANTIATE_TEST_SUITE_P(Chat, PartnerMoveChat,
                         ::testing::Values(ChatDuringMove{"AskedForWhileTheCardIsPlayed", true, 1},
                                           ChatDuringMove{"NotAskedFor", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct EndCase {
    const char* name;
    qint16 personPoints, computerPoints, personTotal, computerTotal, personWon, computerWon;
    bool byRounds;
    const char* sound;
    const char* word;
    bool gameOver;
    const char* gameText;
    const char* kept;   // the game's totals on its line of the game record
    const char* said;   // the first line said, "<speaker>:<text>" in the terse wording
};

// The last game line of the game record: its two totals, "person,computer".
QString LastGameTotals()
{
    QFile file(game::GameRecordFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString last;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QStringList f = line.split(',');
        if (f.size() == 6 && f[0] != "-1")
            last = f[4] + ',' + f[5];
    }
    return last;
}

class DealEnd : public GameTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DealEnd, ScoresTheDealAndDecidesTheGame)
{
    const EndCase c = GetParam();
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    p.SoundRoundWin = "roundwin.wav";
    p.SoundRoundLose = "roundlose.wav";
    p.SoundGameWin = "gamewin.wav";
    p.SoundGameLose = "gamelose.wav";
    shell::App.SoundAvailable = -1; // the effects reach the wave player, which names the last one
    p.ScoreByRound = c.byRounds ? -1 : 0;
    d.DealSeed = 8;
    d.GameNumber = 3;
    d.RoundNumber = 4;
    d.PlayerRoundPoints = c.personPoints;
    d.OpponentRoundPoints = c.computerPoints;
    d.PlayerGameTotal = c.personTotal;
    d.OpponentGameTotal = c.computerTotal;
    d.PlayerRoundsWon = c.personWon;
    d.OpponentRoundsWon = c.computerWon;
    auto& speech = audio::Audio.SpeechCurrent;
    speech.Engine = audio::kVoiceControl; // no voice of it is set up: each line is handed over, none spoken
    speech.Mode = 1;                      // the terse wordings
    // The last answer could still be taken back as the deal ends; once it has ended, it cannot.
    table::SetCanUndo(true);
    testsupport::SeenBoxes seen;
    QStringList said;
    {
        testsupport::SpeechLines lines;
        seen = testsupport::PressFirstButtons([] { game::EndRound(false); });
        said = lines.Said();
    }
    EXPECT_EQ(table::Services.CanUndo, 0) << "Undo is no longer offered";
    // The deal's result is said first, in the winner's voice (the computer's for a tie).
    EXPECT_EQ(said.value(0).toStdString(), c.said) << said.join('|').toStdString();

    EXPECT_EQ(audio::Audio.Sounds.LastEffect, QString(c.sound));
    EXPECT_EQ(d.RoundResultWord, QString(c.word));
    ASSERT_FALSE(seen.captions.isEmpty());
    EXPECT_EQ(seen.captions[0].toStdString(), "End Of Round  4");
    EXPECT_EQ(seen.texts[0].toStdString(), QString("You %1 This Round (%2 vs. %3)")
                                               .arg(c.word).arg(c.personPoints).arg(c.computerPoints).toStdString());
    if (c.gameOver) {
        EXPECT_EQ(d.GameNumber, 4);
        EXPECT_EQ(d.RoundNumber, 1);
        EXPECT_EQ(d.PlayerGameTotal + d.OpponentGameTotal, 0);
        EXPECT_TRUE(d.GameResultText.isEmpty()) << "the game's spoken line takes the result sentence over";
        EXPECT_EQ(scores::Board.GamesWon + scores::Board.GamesLost, QString(c.word) == "Tied" ? 0 : 1);
        EXPECT_EQ(scores::Board.GamesWon, QString(c.word) == "Won" ? 1 : 0);
        EXPECT_EQ(LastGameTotals().toStdString(), c.kept);
    } else {
        EXPECT_EQ(d.GameNumber, 3);
        EXPECT_EQ(d.RoundNumber, 5);
        EXPECT_EQ(d.PlayerGameTotal, c.personTotal + c.personPoints);
        EXPECT_EQ(d.OpponentGameTotal, c.computerTotal + c.computerPoints);
        EXPECT_EQ(d.PlayerRoundsWon, c.personWon + (c.personPoints > c.computerPoints));
        EXPECT_EQ(d.OpponentRoundsWon, c.computerWon + (c.computerPoints > c.personPoints));
    }
    EXPECT_EQ(scores::Board.RoundCount, c.gameOver ? 0 : 1);
}

// The answers to "Play Another?". "Scores" shows the score window and leaves the question open:
// it is no "No", so the game's end asks nothing further and the next game starts once "Yes"
// answers it. "No" hands the ending a game that may be put off until after the next deal only
// while the Terminate command is on the menu.
TEST_F(GameTest, TheAnswersToPlayAnotherAtTheEndOfAGame)
{
    struct Row {
        const char* name;
        std::vector<int> buttons;      // pressed in turn in "Play Another?"
        bool terminateShown;
        int scoreWindows;
        std::vector<qint16> endings;   // TerminateAfterGame as each ending found it
    };
    const Row rows[] = {
        {"Scores, then Yes", {3, 1}, false, 1, {}},
        {"No, Terminate on the menu", {2}, true, 0, {-1}},
        {"No, Terminate hidden", {2}, false, 0, {0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        auto& d = game::Deal;
        d.DealSeed = 8;
        d.GameNumber = 3;
        d.RoundNumber = 4;
        d.PlayerRoundPoints = 7;
        d.OpponentRoundPoints = 6;
        d.PlayerGameTotal = 45;
        commands::Menus.MenuItems.menuTerminate = r.terminateShown;
        std::vector<qint16> endings;
        int scoreWindows = 0;
        game::Neighbours.EndSession = [&](int mode) {
            EXPECT_EQ(mode, 4);
            endings.push_back(d.TerminateAfterGame);
        };
        shell::Neighbours.ShowScoreboard = [&] { ++scoreWindows; };
        // In the last row the won game's sound is heard: the question shows while it plays.
        const bool heard = &r == &rows[std::size(rows) - 1];
        const QString winSound = shell::App.DataFolder + "/long-win.wav";
        if (heard) {
            ASSERT_TRUE(testsupport::WriteRecognitionWav(winSound, std::vector<qint16>(6 * platform::kRecognitionRate, 0)));
            prefs::Prefs.SoundGameWin = winSound;
            prefs::Prefs.SoundEnabled = -1;
            shell::App.SoundAvailable = -1;
        }
        QString playingWhenAsked;
        QStringList captions;
        size_t pressed = 0;
        bool openAfterScores = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* endOfDeal = qobject_cast<scores::EndRnd*>(w)) {
                    endOfDeal->Command1->click();
                    return true;
                }
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                if (captions.isEmpty())
                    playingWhenAsked = platform::WaveFilePlaying();
                captions << box->windowTitle();
                const int button = r.buttons[std::min(pressed++, r.buttons.size() - 1)];
                box->Command1[button - 1]->click();
                if (button == 3)
                    openAfterScores = box->isVisible();
                return true;
            },
            [] { game::EndRound(false); });
        QStringList expected;
        for (size_t i = 0; i < r.buttons.size(); ++i)
            expected << "END OF GAME  3";
        EXPECT_EQ(captions.join('|').toStdString(), expected.join('|').toStdString()) << "one box throughout";
        EXPECT_EQ(openAfterScores, r.scoreWindows > 0);
        EXPECT_EQ(scoreWindows, r.scoreWindows);
        EXPECT_EQ(endings, r.endings);
        // The ending was called off: the next game is dealt.
        EXPECT_EQ(d.GameNumber, 4);
        EXPECT_EQ(d.RoundNumber, 1);
        EXPECT_EQ(d.GameEndBoxShowing, 0);
        if (heard) {
            EXPECT_EQ(playingWhenAsked.toStdString(), winSound.toStdString()) << "asked while the win sound plays";
            EXPECT_TRUE(testsupport::PumpUntil([] { return !platform::SoundPlaying(); }));
        }
        game::Neighbours = {};
        shell::Neighbours = {};
    }
}

// A game that ends while another box of the person's stands (a command taken up inside it): the
// end-of-game box cannot open there, and that is nobody's answer. The question is put once the
// person's box has gone; nothing is ended meanwhile.
TEST_F(GameTest, AGameEndingInsideAnotherBoxAsksPlayAnotherOnceThatBoxHasGone)
{
    auto& d = game::Deal;
    d.DealSeed = 8;
    d.GameNumber = 3;
    d.RoundNumber = 4;
    d.PlayerRoundPoints = 7;
    d.OpponentRoundPoints = 6;
    d.PlayerGameTotal = 45;
    int endings = 0;
    game::Neighbours.EndSession = [&](int) { ++endings; };
    constexpr char kOwnCaption[] = "Hint";
    bool ownSeen = false;
    bool endRan = false;
    QStringList askedInsideOwn;
    QStringList captions;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* endOfDeal = qobject_cast<scores::EndRnd*>(w)) {
                endOfDeal->Command1->click();
                return true;
            }
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            if (box->windowTitle() == kOwnCaption) {
                // The deal's end is taken up inside the person's box, from an event of its own
                // loop; the box is closed once that has run.
                if (!ownSeen) {
                    ownSeen = true;
                    QTimer::singleShot(0, [&] {
                        game::EndRound(false);
                        askedInsideOwn = captions;
                        endRan = true;
                    });
                } else if (endRan) {
                    box->Command1[0]->click();
                }
                return true;
            }
            captions << box->windowTitle();
            box->Command1[0]->click(); // Yes
            return true;
        },
        [&] {
            QTimer::singleShot(0, [&] { shell::ShowMessage("Play the high card.", 2, "OK", "", "", "", 1, kOwnCaption); });
            // Asked, or (the fault) ended unasked.
            ASSERT_TRUE(testsupport::PumpUntil([&] { return endRan && (!captions.isEmpty() || endings > 0); }));
        });
    ASSERT_TRUE(endRan);
    EXPECT_TRUE(askedInsideOwn.isEmpty()) << askedInsideOwn.join('|').toStdString();
    EXPECT_EQ(endings, 0) << "the box that could not open was read as No";
    EXPECT_EQ(captions.join('|').toStdString(), "END OF GAME  3");
    // The person's Yes starts the next game.
    EXPECT_EQ(d.GameNumber, 4);
    EXPECT_EQ(d.RoundNumber, 1);
    EXPECT_EQ(d.GameEndBoxShowing, 0);
    game::Neighbours = {};
}

// The end-of-deal window's buttons, pressed with its question answered as given. OK scores the
// deal and deals the next one; Replay, once the person says yes, takes the deal off the score and
// deals the same cards again from the start; a no leaves the window to be closed with OK.
TEST_F(GameTest, TheEndOfDealWindowGoesOnToTheNextDealOrDealsThisOneAgain)
{
    struct Row {
        const char* name;
        int button;      // 1 OK, 2 Replay
        int boxAnswer;   // 1 yes, 2 no
        bool dealtAgain;
        qint16 round, personTotal, computerTotal, dealsScored;
    };
    const Row rows[] = {
        {"OK", 1, 0, false, 5, 27, 16, 1},
        {"Replay answered yes", 2, 1, true, 4, 20, 10, 0},
        {"Replay answered no, then OK", 2, 2, false, 5, 27, 16, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        auto& d = game::Deal;
        d.DealSeed = 8;
        game::InitiateRedeal(false);
        d.GameNumber = 3;
        d.RoundNumber = 4;
        std::vector<int> dealt = gametest::CardsOf(d.PlayerHand, d.HandCount[1]);
        std::sort(dealt.begin(), dealt.end());
        ASSERT_EQ(dealt.size(), 13u);
        while (gametest::CardsOf(d.PlayerHand, d.HandCount[1]).size() == 13) {
            const std::vector<qint16> legal = gametest::LegalPersonSlots();
            ASSERT_FALSE(legal.empty());
            gametest::PlaySlot(legal.front());
        }
        d.PlayerRoundPoints = 7;
        d.OpponentRoundPoints = 6;
        d.PlayerGameTotal = 20;
        d.OpponentGameTotal = 10;
        d.PlayerRoundsWon = d.OpponentRoundsWon = 0;
        QStringList boxes;
        bool pressed = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* e = qobject_cast<scores::EndRnd*>(w)) {
                    if (!pressed) {
                        pressed = true;
                        QMetaObject::invokeMethod(e, [=] {
                            QPointer<scores::EndRnd> window(e);
                            (r.button == 1 ? e->Command1 : e->Command2)->click();
                            if (window && window->isVisible())
                                window->Command1->click();
                        }, Qt::QueuedConnection);
                    }
                    return true;
                }
                if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                    boxes << box->windowTitle();
                    QMetaObject::invokeMethod(box->Command1[r.boxAnswer == 2 ? 1 : 0], "click", Qt::QueuedConnection);
                    return true;
                }
                return false;
            },
            [] { game::EndRound(false); });
        EXPECT_EQ(boxes.join('|').toStdString(), r.button == 2 ? "Restart Round 4" : "");
        EXPECT_EQ(d.GameNumber, 3);
        EXPECT_EQ(d.RoundNumber, r.round);
        EXPECT_EQ(d.PlayerGameTotal, r.personTotal);
        EXPECT_EQ(d.OpponentGameTotal, r.computerTotal);
        EXPECT_EQ(scores::Board.RoundCount, r.dealsScored);
        if (r.dealtAgain) {
            std::vector<int> now = gametest::CardsOf(d.PlayerHand, d.HandCount[1]);
            std::sort(now.begin(), now.end());
            EXPECT_EQ(now, dealt) << "the same cards, all in the hand again";
            EXPECT_EQ(d.PlayerTricks + d.OpponentTricks, 0);
        }
    }
}

// The deal finished quickly before the program sleeps ("Exit/Sleep") ends in the sleep: its end
// says so in the computer's voice and gives the Exit command, once; the deals after it are the
// person's own.
TEST_F(GameTest, TheDealFinishedBeforeASleepEndsInTheSleepOnce)
{
    auto& c = audio::Audio.SpeechCurrent;
    c.Engine = audio::kVoiceControl; // no voice of it is set up: each line is handed over, none spoken
    c.Mode = 1;
    shell::App.SoundAvailable = -1;
    int exits = 0;
    game::Neighbours.ClickmenuQuit = [&] { ++exits; };
    auto& d = game::Deal;
    d.DealSeed = 8;
    d.GameNumber = 3;
    d.RoundNumber = 4;
    d.FinishDealQuickly = -1;
    QList<int> exitsAfter;
    QList<int> sleepLines;
    {
        testsupport::SpeechLines lines;
        for (int deal = 0; deal < 2; ++deal) {
            lines.Clear();
            d.PlayerRoundPoints = 7;
            d.OpponentRoundPoints = 6;
            testsupport::PressFirstButtons([] { game::EndRound(false); });
            exitsAfter << exits;
            sleepLines << int(lines.Said().count("1:And now to sleep."));
        }
    }
    game::Neighbours = {};
    EXPECT_EQ(exitsAfter, (QList<int>{1, 1})) << "one Exit, after the quick deal only";
    EXPECT_EQ(sleepLines, (QList<int>{1, 0}));
    EXPECT_EQ(d.RoundNumber, 6) << "each end of a deal dealt the next";
}

// The fourth deal of game 3 ends, won by the person 7 to 4, with the game not yet over.
void EndTheFourthDeal()
{
    auto& d = game::Deal;
    d.DealSeed = 8;
    d.GameNumber = 3;
    d.RoundNumber = 4;
    d.PlayerRoundPoints = 7;
    d.OpponentRoundPoints = 4;
    d.PlayerGameTotal = d.OpponentGameTotal = 10;
}

// Runs the end of the deal, `atBox` called as the end-of-deal box shows before it is answered;
// every box is answered with its first button.
void AnswerTheDealsEnd(const std::function<void()>& atBox)
{
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (auto* endOfDeal = qobject_cast<scores::EndRnd*>(w)) {
                atBox();
                endOfDeal->Command1->click();
                return true;
            }
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            box->Command1[0]->click();
            return true;
        },
        [] { game::EndRound(false); });
}

// The end-of-deal box comes up while the deal's sound still plays: the person does not wait for
// the sound's end.
TEST_F(GameTest, TheEndOfDealBoxShowsWhileTheDealsSoundPlays)
{
    auto& p = prefs::Prefs;
    const QString sound = shell::App.DataFolder + "/long-round-win.wav";
    ASSERT_TRUE(testsupport::WriteRecognitionWav(sound, std::vector<qint16>(10 * platform::kRecognitionRate, 0)));
    p.SoundRoundWin = sound;
    p.SoundEnabled = -1;
    shell::App.SoundAvailable = -1;
    audio::Audio.SpeechCurrent.Mode = 0;
    EndTheFourthDeal();
    bool shown = false;
    QString playingAtBox;
    AnswerTheDealsEnd([&] {
        if (!shown)
            playingAtBox = platform::WaveFilePlaying();
        shown = true;
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(playingAtBox, sound);
    EXPECT_TRUE(testsupport::PumpUntil([] { return !platform::SoundPlaying(); }));
}

// Online, a deal's end that the person goes on from keeps the session and goes on to the next
// deal: the link is still whole when that deal waits for the partner's seed.
TEST_F(GameTest, OnlineADealsEndGoesOnToTheNextDealWithTheSessionWhole)
{
    auto& d = game::Deal;
    auto& gl = online::Link.GameLink;
    EndTheFourthDeal();
    online::Link.OnlineConnected = -1;
    gl.OnlineRole = 1;
    gl.LinkLevel = 3;
    gl.OnlineDealSeed = 0;
    bool answered = false, waitedForSeed = false;
    qint16 droppedThen = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The next deal waits for the partner's seed: the session as it stands, then the link
        // broken so that the wait ends.
        if (answered && !waitedForSeed && d.RoundNumber == 5 && gl.OnlineDealSeed == 0) {
            waitedForSeed = true;
            droppedThen = online::Link.LinkDropped;
            online::Link.LinkDropped = -1;
        }
    });
    watch.start();
    AnswerTheDealsEnd([&] { answered = true; });
    watch.stop();
    EXPECT_TRUE(answered);
    ASSERT_TRUE(waitedForSeed) << "the next deal was never begun";
    EXPECT_EQ(droppedThen, 0) << "the session was ended at the deal's end";
}

INSTANTIATE_TEST_SUITE_P(Results, DealEnd, ::testing::Values(
    EndCase{"TiedDealPlaysTheWinSound", 6, 6, 10, 10, 0, 0, false, "roundwin.wav", "Tied", false, "", "", "1:Tied Round "},
    EndCase{"LostDeal", 4, 9, 10, 10, 0, 0, false, "roundlose.wav", "Lost", false, "", "", "1:My round "},
    EndCase{"GoalRaisedWhenBothReachIt", 2, 11, 50, 40, 0, 0, false, "roundlose.wav", "Lost", false, "", "", "1:My round "},
    EndCase{"GameWonPlaysOnlyTheGameSound", 7, 6, 45, 0, 0, 0, false, "gamewin.wav", "Won", true, " 46points.", "52,6",
            "0:Your round  "},
    EndCase{"GameLost", 1, 12, 0, 40, 0, 0, false, "gamelose.wav", "Lost", true, " 51points.", "1,52", "1:My round "},
    // Under scoring by deals the totals are the deals won, whatever the points say.
    EndCase{"ThirdDealWonEndsAGameByDeals", 7, 6, 10, 80, 2, 1, true, "gamewin.wav", "Won", true, " 2points.", "3,1",
            "0:Your round  "},
    EndCase{"ThirdDealLostEndsAGameByDeals", 2, 3, 90, 5, 0, 2, true, "gamelose.wav", "Lost", true, " 3points.", "0,3",
            "1:My round "},
    EndCase{"SecondDealWonDoesNot", 7, 6, 100, 10, 1, 1, true, "roundwin.wav", "Won", false, "", "", "0:Your round  "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The trick's winning card is shown marked, and the table waits before the trick goes on: with
// the quick display a short pause after the mark, otherwise a pause before it and one after, in
// automatic play its own speed for each. A pause ends on the first reading of the clock past its
// length; here every reading moves the clock a millisecond.
TEST_F(GameTest, TheTrickWinnersMarkLastsItsPause)
{
    struct Row {
        const char* name;
        qint16 quick, autoPlay;
        qint64 total;     // milliseconds the whole marking takes
        qint32 lastPause; // the stopwatch just after, counted from the last pause's start
    };
    const Row rows[] = {
        {"quick display", -1, 0, 1 + 101, 100 + 2},
        {"normal display", 0, 0, 2 * (1 + 801), 800 + 2},
        {"automatic play", -1, -1, 2 * (1 + 301), 300 + 2},
    };
    window::Main.MainLoaded = -1; // pauses wait only with a window
    platform::SetClockForTests([this] { return ++now; });
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto& a = strategy::Auto;
        a.AutoPlayActive = r.autoPlay;
        a.AutoPlayRequested = r.autoPlay;
        a.QuickAutoPlay = 0;
        prefs::Prefs.AutoPlaySpeed = 300;
        game::Deal.QuickDisplayNow = r.quick;
        const qint64 before = now;
        game::HiliteDiscard(1, 22);
        EXPECT_EQ(now - before, r.total);
        EXPECT_EQ(shell::ElapsedTime(2), r.lastPause);
        EXPECT_EQ(game::Deal.PlayedHilites[1], 0);
    }
    strategy::Auto = {};
    window::Main.MainLoaded = 0;
}

} // namespace

namespace {

// After the computer takes a trick of the first half, both draw from the stock and the computer
// leads again; the pointer then rests on the card the person has just taken, where they answer.
TEST_F(GameTest, AfterTheComputersTrickThePointerRestsOnTheCardJustTaken)
{
    const gametest::ShownMainWindow shown;
    const QPoint parked = shown.parked;
    if (!shown.ParkPointer())
        GTEST_SKIP() << "this platform does not move the pointer";
    prefs::Prefs.AutoMouse = -1;
    prefs::Prefs.NoAnimation = -1;
    auto& d = game::Deal;
    LayClubsAgainstClubs();
    game::NewDeal();
    gametest::PlaySlot(game::PlayerSeq(20)); // two of clubs; the computer's ace takes it
    ASSERT_EQ(d.TrickWinners[1], game::kComputer);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const qint16 taken = game::PlayerSeq(260); // the king of diamonds, taken unseen
    ASSERT_GE(taken, 1);
    const QPoint at = QCursor::pos();

    // Where pointing at that card puts the pointer.
    QCursor::setPos(parked);
    d.PlayerFocusSlot = taken;
    window::AutoMouseToPlayer();
    EXPECT_EQ(at, QCursor::pos()) << "the pointer rests at " << at.x() << "," << at.y();
    EXPECT_NE(at, parked);
    EXPECT_EQ(shell::App.FaultCount, 0);
}

} // namespace
