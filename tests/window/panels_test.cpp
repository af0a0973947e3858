// The trick pile, the computer's hand and the panels beside the play, held or released on with
// the mouse: reviewing the tricks, peeking, and what a release on a panel opens.
#include "tests/window/mouse_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "cards/state.h"
#include "commands/menutable.h"
#include "game/cards.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "scores/endrnd.h"
#include "scores/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/state.h"

#include <QPushButton>
#include <QTest>

namespace {

using mousetest::MouseTest;
using testsupport::FirstLegalSlot;

TEST_F(MouseTest, HoldingThePileReviewsTheTricksAndHoldingTheComputersHandPeeksAtIt)
{
    auto& d = game::Deal;
    prefs::Prefs.QuickPeek = -1;
    ClickDeal();
    // No review before two cards are played.
    const int pileX = 20;
    QTest::mousePress(form->DiscardArea, Qt::LeftButton, {}, QPoint(pileX, 20));
    EXPECT_EQ(scores::Board.TrickReviewActive, d.PlayedCount > 1 ? -1 : 0);
    QTest::mouseRelease(form->DiscardArea, Qt::LeftButton, {}, QPoint(pileX, 20));
    testsupport::AnswerFirstButton([&] { Drag(FirstLegalSlot(), TableInHand()); });
    ASSERT_GE(d.PlayedCount, 2);
    QTest::mousePress(form->DiscardArea, Qt::LeftButton, {}, QPoint(pileX, 20));
    EXPECT_EQ(scores::Board.TrickReviewActive, -1);
    QTest::mouseRelease(form->DiscardArea, Qt::LeftButton, {}, QPoint(pileX, 20));
    EXPECT_EQ(scores::Board.TrickReviewActive, 0);
    // The pile's edges: its first and last pixel columns review, the columns beside them do not.
    const int pileRight = 18 + cards::Services.CardWidth + d.PlayedCount - 1;
    const struct {
        int x;
        int reviews;
    } edges[] = {{18, 0}, {19, -1}, {pileRight, -1}, {pileRight + 1, 0}};
    for (const auto& e : edges) {
        QTest::mousePress(form->DiscardArea, Qt::LeftButton, {}, QPoint(e.x, 20));
        EXPECT_EQ(scores::Board.TrickReviewActive, e.reviews) << "press at x=" << e.x;
        QTest::mouseRelease(form->DiscardArea, Qt::LeftButton, {}, QPoint(e.x, 20));
        EXPECT_EQ(scores::Board.TrickReviewActive, 0);
    }

    // The peek: face up while held, face down again at the release, and only over the hand.
    const QPoint onHand(d.OpponentHandLeft + 5, 30);
    QTest::mousePress(form->OpponentArea, Qt::LeftButton, {}, onHand);
    EXPECT_EQ(d.OpponentHandFaceUp, -1);
    EXPECT_EQ(window::Main.QuickPeekShown, -1);
    QTest::mouseRelease(form->OpponentArea, Qt::LeftButton, {}, onHand);
    EXPECT_EQ(d.OpponentHandFaceUp, 0);
    EXPECT_EQ(window::Main.QuickPeekShown, 0);
    QTest::mousePress(form->OpponentArea, Qt::LeftButton, {}, QPoint(d.OpponentHandLeft - 3, 30));
    EXPECT_EQ(d.OpponentHandFaceUp, 0);
    QTest::mouseRelease(form->OpponentArea, Qt::LeftButton, {}, QPoint(d.OpponentHandLeft - 3, 30));
    prefs::Prefs.QuickPeek = 0;
    QTest::mousePress(form->OpponentArea, Qt::LeftButton, {}, onHand);
    EXPECT_EQ(d.OpponentHandFaceUp, 0) << "no peek without its preference";
    QTest::mouseRelease(form->OpponentArea, Qt::LeftButton, {}, onHand);
}

// The View menu's Review Tricks spreads the tricks over the table while its window is open; once
// the window is closed the pile is back as it was, and holding the pile reviews them again.
TEST_F(MouseTest, ReviewTricksSpreadsTheTricksWhileItsWindowIsOpenAndThenThePileIsBack)
{
    auto& d = game::Deal;
    ClickDeal();
    testsupport::AnswerFirstButton([&] { Drag(FirstLegalSlot(), TableInHand()); });
    ASSERT_GE(d.PlayerTricks + d.OpponentTricks, 1);
    const QRect pile = form->DiscardArea->geometry();
    const QImage pileShown = form->DiscardArea->Pic().Image().copy();
    const int spread = int(table::Services.Table.Width) - 4;
    ASSERT_NE(pile.width(), spread);
    emit commands::TopMenu("menuView")->aboutToShow();
    ASSERT_TRUE(commands::IsEnabled("menuReviewTricks"));
    QList<int> widthsWhileOpen;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* review = qobject_cast<scores::EndRnd*>(w);
            if (!review)
                return false;
            widthsWhileOpen << form->DiscardArea->width();
            review->Command1->click();
            return true;
        },
        [&] { commands::Item("menuReviewTricks")->trigger(); });
    EXPECT_EQ(widthsWhileOpen, QList<int>({spread})) << "one window, over the spread tricks";
    EXPECT_EQ(form->DiscardArea->geometry(), pile) << "the pile back in its place";
    EXPECT_TRUE(form->DiscardArea->Pic().Image() == pileShown) << "the pile drawn as before";
    // Held, the pile spreads until its release.
    const QPoint onPile(20, 20);
    QTest::mousePress(form->DiscardArea, Qt::LeftButton, {}, onPile);
    EXPECT_EQ(form->DiscardArea->width(), spread);
    QTest::mouseRelease(form->DiscardArea, Qt::LeftButton, {}, onPile);
    EXPECT_EQ(form->DiscardArea->geometry(), pile);
    EXPECT_TRUE(form->DiscardArea->Pic().Image() == pileShown);
}

// Holding the trick pile reviews the tricks as soon as the first trick lies on it. The person
// leads a card none of the computer's cards beats, so the pile holds just that trick when their
// turn comes again.
TEST_F(MouseTest, HoldingThePileReviewsAsSoonAsTheFirstTrickLiesOnIt)
{
    auto& d = game::Deal;
    // A fixed deal in which the person leads and holds such a card: the computer must follow
    // suit when it can, and only then may it trump.
    d.DealSeed = 1;
    ClickDeal();
    ASSERT_EQ(d.PlayedCount, 0);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    qint16 unbeaten = 0;
    for (qint16 s = 1; s <= d.HandCount[1] && unbeaten == 0; ++s) {
        if (game::PlayRefusal(game::kPerson, s) != 0)
            continue;
        const qint16 lead = d.PlayerHand[s];
        bool follows = false, beaten = false;
        for (int i = 1; i <= d.HandCount[0]; ++i) {
            const qint16 answer = d.OpponentHand[i];
            if (answer != game::kEmptySlot && answer != 0 && game::Suitof(answer) == game::Suitof(lead)) {
                follows = true;
                beaten = beaten || game::FollowerWins(lead, answer, d.TrumpSuit);
            }
        }
        for (int i = 1; i <= d.HandCount[0] && !follows; ++i) {
            const qint16 answer = d.OpponentHand[i];
            beaten = beaten || (answer != game::kEmptySlot && answer != 0 && game::FollowerWins(lead, answer, d.TrumpSuit));
        }
        if (!beaten)
            unbeaten = s;
    }
    ASSERT_NE(unbeaten, 0) << "the deal has no lead the computer cannot beat";
    const QPoint onPile(20, 20);
    const int spread = int(table::Services.Table.Width) - 4;
    // The pile is empty before the lead: nothing to review.
    QTest::mousePress(form->DiscardArea, Qt::LeftButton, {}, onPile);
    EXPECT_EQ(scores::Board.TrickReviewActive, 0);
    EXPECT_NE(form->DiscardArea->width(), spread);
    QTest::mouseRelease(form->DiscardArea, Qt::LeftButton, {}, onPile);
    testsupport::AnswerFirstButton([&] { Drag(unbeaten, TableInHand()); });
    ASSERT_EQ(d.PlayerTricks, 1);
    ASSERT_EQ(d.PlayedCount, 2);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    QTest::mousePress(form->DiscardArea, Qt::LeftButton, {}, onPile);
    EXPECT_EQ(scores::Board.TrickReviewActive, -1);
    EXPECT_EQ(form->DiscardArea->width(), spread) << "the trick spread over the table";
    QTest::mouseRelease(form->DiscardArea, Qt::LeftButton, {}, onPile);
    EXPECT_EQ(scores::Board.TrickReviewActive, 0);
    EXPECT_NE(form->DiscardArea->width(), spread);
}

// The panels beside the play, each released on with one button: the rules panel's left button
// turns it between the rules and the bonuses; a right button opens the preferences at the page
// the panel is about (the rules panel at the page of what it shows, the score sheet at Scoring,
// the window's surface at Rules inside the rules panel's place, edges included) or else the
// pop-up without its Play item. Nothing opens with the right button while an action runs, nor
// while a card is being dragged.
enum class Panel { Rules, Scoresheet, Banner0, Banner1, SurfaceOnRulesCorner, SurfaceBesideRules };

TEST_F(MouseTest, AReleaseOnAPanelOpensThePreferencesPageItIsAboutOrThePopup)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    // A rule and a scoring variation in force: the rules panel shows.
    prefs::Prefs.RotateTrumps = -1;
    prefs::Prefs.FullHonors = -1;
    ClickDeal();
    game::ShowRules();
    ASSERT_TRUE(form->picRules->isVisible());
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(form->picRules->geometry(), QRect(int(t.Rules.Left), int(t.Rules.Top), int(t.Rules.Width), int(t.Rules.Height)));
    struct Row {
        const char* what;
        Panel panel;
        Qt::MouseButton button;
        bool bonusesShown; // the rules panel shows the bonuses
        bool busy;         // an action is under way
        bool dragging;     // a card of the hand is being dragged
        const char* page;  // the preferences page opened, "" for none
        bool popup;        // the pop-up opened (never with its Play item here)
        bool turned;       // the rules panel turned to its other side
    };
    const Row rows[] = {
        {"rules, left: turns to the bonuses", Panel::Rules, Qt::LeftButton, false, false, false, "", false, true},
        {"bonuses, left: turns to the rules", Panel::Rules, Qt::LeftButton, true, false, false, "", false, true},
        {"rules, right", Panel::Rules, Qt::RightButton, false, false, false, "Rule Preferences", false, false},
        {"bonuses, right", Panel::Rules, Qt::RightButton, true, false, false, "Scoring Preferences", false, false},
        {"rules, right, busy", Panel::Rules, Qt::RightButton, false, true, false, "", false, false},
        {"rules, right, dragging", Panel::Rules, Qt::RightButton, false, false, true, "", false, false},
        {"score sheet, right", Panel::Scoresheet, Qt::RightButton, false, false, false, "Scoring Preferences", false, false},
        {"score sheet, left", Panel::Scoresheet, Qt::LeftButton, false, false, false, "", false, false},
        {"score sheet, right, busy", Panel::Scoresheet, Qt::RightButton, false, true, false, "", false, false},
        {"score sheet, right, dragging", Panel::Scoresheet, Qt::RightButton, false, false, true, "", false, false},
        {"first banner, right", Panel::Banner0, Qt::RightButton, false, false, false, "", true, false},
        {"second banner, right", Panel::Banner1, Qt::RightButton, false, false, false, "", true, false},
        {"banner, left", Panel::Banner0, Qt::LeftButton, false, false, false, "", false, false},
        {"banner, right, busy", Panel::Banner1, Qt::RightButton, false, true, false, "", false, false},
        {"banner, right, dragging", Panel::Banner0, Qt::RightButton, false, false, true, "", false, false},
        {"surface on the rules' far corner, right", Panel::SurfaceOnRulesCorner, Qt::RightButton, true, false, false,
         "Rule Preferences", false, false},
        {"surface beside the rules, right", Panel::SurfaceBesideRules, Qt::RightButton, false, false, false, "", true, false},
        {"surface on the rules, left", Panel::SurfaceOnRulesCorner, Qt::LeftButton, false, false, false, "", false, false},
        {"surface on the rules, right, busy", Panel::SurfaceOnRulesCorner, Qt::RightButton, false, true, false, "", false, false},
        {"surface beside the rules, right, dragging", Panel::SurfaceBesideRules, Qt::RightButton, false, false, true, "",
         false, false},
    };
    const QPoint onRulesCorner(int(t.Rules.Left + t.Rules.Width), int(t.Rules.Top + t.Rules.Height));
    // The preferences window finds its page by its tree, or by its row of page buttons.
    for (const bool buttons : {false, true})
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + (buttons ? ", page buttons" : ", tree"));
        prefs::Prefs.ButtonNavigator = buttons ? -1 : 0;
        if ((d.ScorePanelShown != 0) != r.bonusesShown)
            QTest::mouseClick(form->picRules, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(d.ScorePanelShown != 0, r.bonusesShown);
        QWidget* area = nullptr;
        QPoint at(5, 5);
        switch (r.panel) {
        case Panel::Rules: area = form->picRules; break;
        case Panel::Scoresheet: area = form->picScoresheet; break;
        case Panel::Banner0: area = form->picBanner[0]; break;
        case Panel::Banner1: area = form->picBanner[1]; break;
        case Panel::SurfaceOnRulesCorner: area = form->Client(); at = onRulesCorner; break;
        case Panel::SurfaceBesideRules: area = form->Client(); at = onRulesCorner + QPoint(1, 0); break;
        }
        const QImage rulesBefore = table::Pic(t.Rules).Image().copy();
        const int played = d.PlayedCount;
        const qint16 hand[3] = {d.PlayerHand[1], d.PlayerHand[2], d.PlayerHand[3]};
        if (r.dragging) {
            Drag(2, TableInHand(), false);
            ASSERT_TRUE(table::FloatCardArea().Visible);
        }
        d.MustWait = r.busy ? -1 : 0;
        const Opened seen = WhatOpens([&] {
            QTest::mousePress(area, r.button, {}, at);
            QTest::mouseRelease(area, r.button, {}, at);
        });
        d.MustWait = 0;
        if (r.dragging) {
            // Carried back and let go over the card's own place: it goes back.
            MoveInSteps(TableInHand(), OnSlot(2));
            QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, OnSlot(2));
        }
        EXPECT_EQ(seen.pages.join("|"), QString(r.page));
        EXPECT_EQ(seen.popups, r.popup ? 1 : 0);
        EXPECT_FALSE(seen.playItem);
        EXPECT_EQ(d.ScorePanelShown != 0, r.bonusesShown != r.turned);
        EXPECT_EQ(table::Pic(t.Rules).Image() != rulesBefore, r.turned) << "the panel drawn again";
        EXPECT_EQ(d.PlayedCount, played);
        EXPECT_EQ(d.PlayerHand[1], hand[0]);
        EXPECT_EQ(d.PlayerHand[2], hand[1]);
        EXPECT_EQ(d.PlayerHand[3], hand[2]);
        EXPECT_FALSE(table::FloatCardArea().Visible);
        EXPECT_EQ(d.MustWait, 0);
    }
}

} // namespace
