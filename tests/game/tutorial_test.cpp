// The tutorial's account of the deal as the game flow gives it: each trick told with its two cards
// and who took it, and the cards taken from the stock told in a box of their own before the
// computer leads again.
#include "tests/game/game_fixture.h"

#include "game/flow.h"
#include "game/state.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/hints.h"
#include "strategy/state.h"
#include "strategy/tutorial.h"
#include "tests/support/tutorial.h"

#include <QPushButton>
#include <QStringList>

namespace {

using gametest::GameTest;

class TutorialFlow : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        testsupport::TutorialUnderWay();
        strategy::Auto.BriefOverviewShown = -1;
        strategy::Auto.QuickAutoPlay = -1;
        auto& p = prefs::Prefs;
        p.QuickDisplay = p.NoAnimation = p.QuickDeal = -1;
    }

    // The texts of the boxes shown while a seeded deal is dealt and the person makes up to two
    // moves through the hint, "Next >>" pressed in the tutorial's boxes.
    QStringList Explained(double seed)
    {
        auto& d = game::Deal;
        d.DealSeed = seed;
        return testsupport::PressChosenButton([](const shell::Dialog* box) { return box->Command1[2]->isVisible() ? 2 : 0; },
                                              [&] {
                                                  game::InitiateRedeal(false);
                                                  for (int i = 0; i < 2 && d.PlayStatus == game::kPersonPlays; ++i)
                                                      strategy::DoHint(1);
                                              })
            .texts;
    }
};

TEST_F(TutorialFlow, TricksAndStockCardsAreToldInTheirOwnBoxes)
{
    const QString follow = "\n\nRule Notes:\nPlayers must follow suit if they are able to.";
    const QString stockNotes = "\n\nRule Notes:\nBoth players have seen the upturned stock card.\n"
                               "The other player does not see the second card taken.";
    struct Row {
        double seed;
        QStringList after;  // the boxes after the deal's opening one
        QString nextStarts; // how the box after them starts, where the computer leads
    };
    const Row rows[] = {
        // The person takes the trick, then the stock cards are told.
        {777,
         {"You played the Ace of Spades\nThe opponent played the Four of Spades\n"
          "You win the trick (the opponent played lower)" + follow,
          "You took the King of Diamonds from the stock\nThe opponent took a card from the stock" + stockNotes},
         ""},
        // The computer takes the trick: the stock cards are told before its next lead.
        {1,
         {"You played the Two of Diamonds\nThe opponent played the Four of Diamonds\n"
          "The opponent wins the trick (the opponent played higher)" + follow,
          "The opponent took the Nine of Clubs from the stock\nYou took the Seven of Diamonds from the stock"
              + stockNotes},
         "The opponent played the Three of Spades\nYou played the Two of Spades\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.seed);
        SetUp();
        const QStringList texts = Explained(r.seed);
        ASSERT_GT(texts.size(), r.after.size()) << texts.join("|").toStdString();
        for (int i = 0; i < r.after.size(); ++i)
            EXPECT_EQ(texts[i + 1].toStdString(), r.after[i].toStdString()) << "box " << i + 1;
        if (!r.nextStarts.isEmpty()) {
            ASSERT_GT(texts.size(), r.after.size() + 1);
            EXPECT_TRUE(texts[r.after.size() + 1].startsWith(r.nextStarts)) << texts[r.after.size() + 1].toStdString();
        }
        EXPECT_EQ(shell::App.FaultCount, 0);
    }
}

} // namespace
