// Cards played by clicks: the right button, Play in the pop-up, play protection, presses while
// the program is busy, double-clicks and hovering over the hand; and a whole game by mouse alone.
#include "tests/window/mouse_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "commands/assist.h"
#include "game/cards.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "prefs/state.h"
#include "shell/state.h"
#include "shell/warning.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/state.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QDeadlineTimer>
#include <QTimer>

namespace {

using mousetest::MouseTest;
using testsupport::PackIsWhole;
using testsupport::FirstLegalSlot;

TEST_F(MouseTest, ARightClickPlaysTheCardUnderThePointer)
{
    auto& d = game::Deal;
    ClickDeal();
    const qint16 slot = FirstLegalSlot();
    const qint16 card = d.PlayerHand[slot];
    // A scoring remark waiting from the play is spoken with the release and then forgotten.
    strategy::Auto.PlayerScoringText = "two points";
    testsupport::AnswerFirstButton([&] { RightClick(OnSlot(slot)); });
    EXPECT_EQ(game::PlayerSeq(card), 0);
    EXPECT_TRUE(PackIsWhole());
    EXPECT_TRUE(strategy::Auto.PlayerScoringText.isEmpty());
}

TEST_F(MouseTest, WithConfirmPlayTheRightButtonOffersPlayInThePopup)
{
    auto& d = game::Deal;
    prefs::Prefs.ConfirmPlay = -1;
    ClickDeal();
    const qint16 slot = FirstLegalSlot();
    const qint16 card = d.PlayerHand[slot];
    QString caption;
    bool separatorShown = false;
    // The pop-up is up while its own loop runs: choose its Play item as a person would.
    QTimer chooser;
    chooser.setInterval(5);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        chooser.stop();
        QAction* play = commands::PopupPlayItem();
        caption = play->text();
        separatorShown = commands::PopupPlaySeparator()->isVisible();
        menu->setActiveAction(play);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    chooser.start();
    testsupport::AnswerFirstButton([&] { RightClick(OnSlot(slot)); });
    EXPECT_EQ(caption, "Play " + game::DescribeCard(card));
    EXPECT_TRUE(separatorShown);
    EXPECT_EQ(game::PlayerSeq(card), 0) << "the Play item played the card";

    // Beside the hand the pop-up shows without its Play item.
    chooser.disconnect();
    bool playVisible = true;
    separatorShown = true;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            chooser.stop();
            playVisible = commands::PopupPlayItem()->isVisible();
            separatorShown = commands::PopupPlaySeparator()->isVisible();
            menu->close();
        }
    });
    chooser.start();
    const int before = d.PlayedCount;
    RightClick(QPoint(int(d.PlayerHandLeft) - 3, 20));
    EXPECT_FALSE(playVisible);
    EXPECT_FALSE(separatorShown) << "no line stands above the menu without its Play item";
    EXPECT_EQ(d.PlayedCount, before);

    // On the table too: the pop-up without its Play item, and nothing played.
    chooser.disconnect();
    bool tableMenu = false;
    playVisible = true;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            chooser.stop();
            tableMenu = true;
            playVisible = commands::PopupPlayItem()->isVisible();
            menu->close();
        }
    });
    chooser.start();
    const auto& t = table::Services;
    RightClick(QPoint(int(t.Table.Width / 2), int(t.Table.Height / 2)), form->Table);
    chooser.stop();
    EXPECT_TRUE(tableMenu) << "a right click on the table opens the pop-up";
    EXPECT_FALSE(playVisible);
    EXPECT_EQ(d.PlayedCount, before);
}

// Under play protection a right release on a card asks first: the pop-up offers "Play" and that
// card, nothing is played while it is up, and the card goes only when Play is the answer. The
// middle button arms a card; a second release on the armed card warns and plays nothing either.
TEST_F(MouseTest, UnderPlayProtectionAReleaseAsksFirstAndPlaysOnlyOnTheAnswer)
{
    auto& d = game::Deal;
    prefs::Prefs.ConfirmPlay = -1;
    ClickDeal();
    for (const bool choosePlay : {false, true}) {
        SCOPED_TRACE(choosePlay ? "Play chosen" : "the pop-up dismissed");
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
        const qint16 slot = FirstLegalSlot();
        const qint16 card = d.PlayerHand[slot];
        const int played = d.PlayedCount;
        bool asked = false;
        bool keptWhileAsking = false;
        QString caption;
        // The pop-up runs its own loop: it is answered from inside that loop once it is up.
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            answer.stop();
            asked = true;
            QAction* play = commands::PopupPlayItem();
            caption = play->isVisible() ? play->text() : QString();
            keptWhileAsking = game::PlayerSeq(card) != 0 && d.PlayedCount == played;
            if (choosePlay) {
                menu->setActiveAction(play);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        answer.start();
        testsupport::AnswerFirstButton([&] { RightClick(OnSlot(slot)); });
        answer.stop();
        ASSERT_TRUE(asked) << "the release asked before playing";
        EXPECT_EQ(caption, "Play " + game::DescribeCard(card));
        EXPECT_TRUE(keptWhileAsking) << "nothing was played while the question was up";
        EXPECT_EQ(game::PlayerSeq(card) == 0, choosePlay);
        if (!choosePlay) {
            EXPECT_EQ(d.PlayedCount, played);
        }
        EXPECT_TRUE(PackIsWhole());
    }

    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const qint16 slot = FirstLegalSlot();
    const qint16 card = d.PlayerHand[slot];
    const qint16 other = d.PlayerHand[slot == 1 ? 2 : 1];
    const int played = d.PlayedCount;
    struct Click {
        const char* what;
        qint16 on;            // the card clicked
        const char* warning;  // the warning shown afterwards
    };
    const Click clicks[] = {
        {"the first release arms the card", card, ""},
        {"a second on it warns", card, "Double-click right button to discard."},
        {"after the warning it is armed again", card, ""},
        {"a release on another card moves the arming", other, ""},
        {"so the first card is armed afresh", card, ""},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.what);
        const QPoint at = OnSlot(game::PlayerSeq(c.on));
        testsupport::AnswerFirstButton([&] {
            QTest::mousePress(form->PlayerArea, Qt::MiddleButton, {}, at);
            QTest::mouseRelease(form->PlayerArea, Qt::MiddleButton, {}, at);
        });
        EXPECT_EQ(shell::ErrorText(d.LastWarningCode), QString(c.warning));
        EXPECT_EQ(d.PlayedCount, played) << "the middle button plays nothing under play protection";
        EXPECT_NE(game::PlayerSeq(c.on), 0);
    }
}

// A press on the hand while the program is busy, as the computer's turn leaves it between the
// pumps of its pauses: refused, told by its own rule, and its release plays nothing.
TEST_F(MouseTest, APressWhileBusyIsRefusedAndItsReleaseDoesNothing)
{
    auto& d = game::Deal;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    struct Row {
        const char* what;
        qint16 playStatus;
        qint16 inDoEvents;
        const char* notice; // the warning shown, "" for none
    };
    const Row rows[] = {
        {"the computer is to play", 5, 0, "Wait for your turn."},
        {"events are being pumped", 5, -1, ""},
        {"another action runs", 3, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        shell::ErrorMessage(0);
        d.LastWarningCode = 0;
        const qint16 card = d.PlayerHand[FirstLegalSlot()];
        const int played = d.PlayedCount;
        d.PlayStatus = r.playStatus;
        d.MustWait = -1;
        shell::App.InDoEvents = r.inDoEvents;
        QTest::mousePress(form->PlayerArea, Qt::RightButton, {}, OnSlot(FirstLegalSlot()));
        EXPECT_EQ(d.MousePressRejected, -1);
        EXPECT_EQ(shell::ErrorText(d.LastWarningCode), QString(r.notice));
        shell::App.InDoEvents = 0;
        d.MustWait = 0;
        d.PlayStatus = game::kPersonPlays;
        QTest::mouseRelease(form->PlayerArea, Qt::RightButton, {}, OnSlot(FirstLegalSlot()));
        EXPECT_EQ(d.PlayedCount, played) << "the release of a refused press plays nothing";
        EXPECT_NE(game::PlayerSeq(card), 0);
        EXPECT_EQ(d.MousePressRejected, 0) << "the release ends the refusal";
    }
    // The next press is taken again.
    const qint16 card = d.PlayerHand[FirstLegalSlot()];
    testsupport::AnswerFirstButton([&] { RightClick(OnSlot(FirstLegalSlot())); });
    EXPECT_EQ(game::PlayerSeq(card), 0);
    EXPECT_TRUE(PackIsWhole());
}

// A right press on the hand while the computer's lead is still flying is held; released once the
// card has landed, it plays the card under the pointer, whatever was pressed on the table before.
TEST_F(MouseTest, ARightPressDuringTheComputersLeadPlaysTheCardWhenReleasedAfterIt)
{
    auto& d = game::Deal;
    DragAsByDefault();
    d.GameNumber = 2; // the computer leads the second game
    QTest::mouseClick(form->Table, Qt::LeftButton, {}, QPoint(form->Table->width() / 2, 5));
    bool pressedInFlight = false;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!pressedInFlight && table::FloatCardArea().Visible) {
            pressedInFlight = true;
            QTest::mousePress(form->PlayerArea, Qt::RightButton, {}, OnSlot(1));
        }
    });
    watcher.start();
    ClickDeal();
    watcher.stop();
    ASSERT_TRUE(pressedInFlight);
    ASSERT_TRUE(testsupport::PumpUntil([] { return !table::FloatCardArea().Visible && game::Deal.MustWait == 0; }));
    ASSERT_EQ(d.PlayedCount, 1);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const qint16 slot = FirstLegalSlot();
    const qint16 card = d.PlayerHand[slot];
    testsupport::AnswerFirstButton([&] { QTest::mouseRelease(form->PlayerArea, Qt::RightButton, {}, OnSlot(slot)); });
    EXPECT_EQ(game::PlayerSeq(card), 0) << "the card under the pointer is played";
    EXPECT_TRUE(PackIsWhole());
}

TEST_F(MouseTest, ADoubleClickOnTheHandActsOnceAndTheNextReleaseIsSkipped)
{
    auto& d = game::Deal;
    ClickDeal();
    const qint16 slot = FirstLegalSlot();
    const qint16 card = d.PlayerHand[slot];
    const int played = d.PlayedCount;
    // The first click of a right double-click plays the card; the toolkit's double-click in
    // place of the second press only arms the skip of a release.
    // As the toolkit delivers a double-click: press, release, the double-click in place of the
    // second press, release.
    testsupport::AnswerFirstButton([&] {
        QTest::mouseClick(form->PlayerArea, Qt::RightButton, {}, OnSlot(slot));
        QTest::mouseDClick(form->PlayerArea, Qt::RightButton, {}, OnSlot(slot));
        QTest::mouseRelease(form->PlayerArea, Qt::RightButton, {}, OnSlot(slot));
    });
    EXPECT_EQ(game::PlayerSeq(card), 0);
    int byPerson = 0;
    for (int i = played + 1; i <= d.PlayedCount; ++i)
        byPerson += d.PlayedCards[i] % 10 == 2;
    EXPECT_EQ(byPerson, 1) << "one play for the double-click";
    // The release after the double-click belongs to no press of its own; the next click's
    // release is the one skipped, and a click after that plays again.
    EXPECT_EQ(window::Main.IgnoreNextUp, -1);
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const qint16 next = d.PlayerHand[FirstLegalSlot()];
    testsupport::AnswerFirstButton([&] { RightClick(OnSlot(FirstLegalSlot())); });
    EXPECT_NE(game::PlayerSeq(next), 0) << "skipped";
    EXPECT_EQ(window::Main.IgnoreNextUp, 0);
    testsupport::AnswerFirstButton([&] { RightClick(OnSlot(FirstLegalSlot())); });
    EXPECT_EQ(game::PlayerSeq(next), 0);
}

// The card just taken from the stock is marked in the hand until the pointer, hovering with no
// button held, has been over one card and then over another; hovering stays over the first card
// keeps it, and with drag and drop off the hover leaves the mark alone.
TEST_F(MouseTest, TheMarkOfTheCardJustTakenGoesWhenThePointerHoversOverAnotherCard)
{
    auto& d = game::Deal;
    auto& t = table::Services;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    testsupport::AnswerFirstButton([&] { RightClick(OnSlot(FirstLegalSlot())); });
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(d.Phase, 1);
    ASSERT_NE(d.NewCardMark, 0) << "a card was taken from the stock and marked";
    ASSERT_GE(d.NewCardSlot, 1);
    const int first = d.NewCardSlot;
    const int other = first == 1 ? 2 : first - 1;
    struct Row {
        const char* what;
        int over;        // the hand slot hovered
        bool dragDrop;
        bool marked;     // the mark afterwards
    };
    const Row rows[] = {
        {"drag and drop off", other, false, true},
        {"over the new card", first, true, true},
        {"over it again", first, true, true},
        {"over another card", other, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        prefs::Prefs.NoDragDrop = r.dragDrop ? 0 : -1;
        const QImage hand = table::Pic(t.PlayerArea).Image().copy();
        const bool before = d.NewCardMark != 0;
        QTest::mouseMove(form->PlayerArea, OnSlot(r.over));
        EXPECT_EQ(d.NewCardMark != 0, r.marked);
        EXPECT_EQ(table::Pic(t.PlayerArea).Image() != hand, before != r.marked) << "the hand drawn without the mark";
    }
    prefs::Prefs.NoDragDrop = 0;
}

// A whole game from the Deal button to its result, by mouse events alone: the person plays by
// dragging and by right-clicking in turn, and presses the Deal button whenever the game waits on
// it (also while the last card's release is still running the end of the deal).
TEST_F(MouseTest, AWholeGameIsPlayedWithTheMouseAlone)
{
    auto& d = game::Deal;
    // The effects would play in real time at every card; the mouse is what this game is about.
    prefs::Prefs.SoundEnabled = 0;
    const qint16 game = d.GameNumber;
    int plays = 0;
    int deals = 0;
    bool pressing = false;
    bool endSeen = false;
    bool goalReached = false;
    QTimer dealer;
    dealer.setInterval(1);
    QObject::connect(&dealer, &QTimer::timeout, [&] {
        if (pressing || !table::Services.WaitingForStart)
            return;
        if (d.GameEnded || d.GameNumber != game) {
            endSeen = true;
            goalReached = d.PlayerGameTotal >= d.PointsGoal || d.OpponentGameTotal >= d.PointsGoal || d.GameNumber != game;
        }
        pressing = true;
        ClickBar(DealButton());
        ++deals;
        pressing = false;
    });
    dealer.start();
    bool gameOver = false;
    const QDeadlineTimer hung(testsupport::kHungMs);
    while (!gameOver && !hung.hasExpired()) {
        if (d.PlayStatus == game::kPersonPlays && !table::Services.WaitingForStart) {
            ASSERT_TRUE(PackIsWhole()) << "after " << plays << " plays";
            const qint16 slot = FirstLegalSlot();
            ASSERT_NE(slot, 0);
            const qint16 card = d.PlayerHand[slot];
            const qint16 round = d.RoundNumber;
            testsupport::AnswerFirstButton([&] {
                if (plays % 2 == 0)
                    Drag(slot, TableInHand());
                else
                    RightClick(OnSlot(slot));
            });
            ASSERT_TRUE(game::PlayerSeq(card) != slot || d.RoundNumber != round) << "play " << plays << " was not made";
            ++plays;
        } else {
            testsupport::AnswerFirstButton([] { QTest::qWait(2); }); // a step: the game goes on meanwhile
        }
        gameOver = endSeen || d.GameNumber != game;
    }
    dealer.stop();
    EXPECT_TRUE(gameOver);
    EXPECT_TRUE(goalReached) << "the game ended at its goal";
    EXPECT_GE(deals, 2);
    EXPECT_GE(plays, 26);
}

} // namespace
