// The person plays with the mouse alone: real presses, moves and releases on the offscreen main
// window, started as a person starts it, through the window's own handlers. The events go to the
// area that holds the mouse, as the toolkit's grab sends them between a press and its release.
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/pixels.h"
#include "tests/support/table.h"

#include "cards/state.h"
#include "audio/state.h"
#include "commands/assist.h"
#include "commands/menutable.h"
#include "commands/state.h"
#include "commands/viewcmds.h"
#include "game/flow.h"
#include "game/cards.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "prefsdialog/configform.h"
#include "prefs/mask.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/endrnd.h"
#include "scores/entry.h"
#include "scores/restart.h"
#include "scores/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "shell/warning.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "table/services.h"
#include "table/statusbar.h"
#include "table/windowsize.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QHostAddress>
#include <QTcpServer>
#include <QDeadlineTimer>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using testsupport::PackIsWhole;
using testsupport::ProgramTest;

class MouseTest : public testsupport::QuickTableTest {
protected:
    // The pixels inside a panel of the status bar, `width` wide from `left`.
    static QList<QRgb> BarPanel(int left, int width)
    {
        auto& t = table::Services;
        QList<QRgb> pixels;
        const QImage& bar = table::Pic(t.StatusBar).Image();
        for (int x = left + 1; x < left + width; ++x)
            for (int y = 4; y < t.ButtonSize + 1; ++y)
                pixels << (bar.pixel(x, y) | 0xFF000000u);
        return pixels;
    }
    QPoint BarButton(int k) const
    {
        const auto& t = table::Services;
        return {t.ButtonsLeft + (k - 1) * (t.ButtonSize + 2) + t.ButtonSize / 2, 3 + t.ButtonSize / 2};
    }
    // A point on a card of the hand: its visible strip, low on the card where no other suit's
    // row lies over it.
    QPoint OnSlot(int slot) const
    {
        const auto& d = game::Deal;
        return {int(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1]) + 2, cards::Services.CardHeight - 8};
    }
    // Dragging as it is by default: animated, the card sliding between the hand's cards, following
    // the pointer, without true slides.
    static void DragAsByDefault()
    {
        auto& p = prefs::Prefs;
        p.NoAnimation = 0;
        p.NoSuperSlide = 0;
        p.NoCardDrag = 0;
        p.TrueSlide = 0;
    }
    // The middle of the table, in pixels of the hand area.
    QPoint TableInHand() const
    {
        const auto& t = table::Services;
        return {int(t.Table.Left + t.Table.Width / 2 - t.PlayerArea.Left),
                int(t.Table.Top + t.Table.Height / 2 - t.PlayerArea.Top)};
    }
    void ClickBar(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(form->picStatusBar, button, {}, at);
        QTest::mouseRelease(form->picStatusBar, button, {}, at);
    }
    // Moves the pressed pointer from `from` to `to` (hand-area pixels) in four steps.
    void MoveInSteps(QPoint from, QPoint to)
    {
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(form->PlayerArea, from + (to - from) * i / 4);
    }
    // Presses the card at `from` (hand-area pixels), lifts it off the hand and lowers it until a
    // few rows stick out above the hand, its left edge over the third card; gives where the
    // pointer is then, the card still held.
    QPoint LiftOverTheThirdCard(QPoint from)
    {
        const auto& d = game::Deal;
        const auto& f = table::FloatCardArea();
        const QPoint area = form->PlayerArea->pos();
        QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
        const QPoint high = from - QPoint(0, cards::Services.CardHeight + 40);
        MoveInSteps(from, high);
        EXPECT_TRUE(f.Visible);
        const int third = area.x() + int(std::nearbyint(d.PlayerHandLeft + 2 * d.PlayerHandWidth[1])) + 2;
        const QPoint low = high + QPoint(int(third - f.Left), int(area.y() - 10 - f.Top));
        MoveInSteps(high, low);
        EXPECT_EQ(QPointF(f.Left, f.Top), QPointF(third, area.y() - 10));
        return low;
    }
    // Presses a card, drags it in steps to `to` (hand-area pixels) and releases it there.
    void Drag(int slot, QPoint to, bool release = true)
    {
        const QPoint from = OnSlot(slot);
        QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
        MoveInSteps(from, to);
        if (release)
            QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, to);
    }
    // What an action opens: the preferences window's page heading (closed with Cancel) and the
    // pop-up menu (closed), with whether its Play item shows.
    struct Opened {
        QStringList pages;
        int popups = 0;
        bool playItem = false;
    };
    Opened WhatOpens(const std::function<void()>& act)
    {
        Opened seen;
        QTimer watcher;
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
                ++seen.popups;
                seen.playItem = commands::PopupPlayItem()->isVisible();
                menu->close();
            } else if (auto* f = dynamic_cast<prefsdialog::ConfigForm*>(QApplication::activeModalWidget());
                       f && f->isVisible()) {
                seen.pages << f->labprefhead->text();
                QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
            }
        });
        watcher.start();
        act();
        watcher.stop();
        return seen;
    }
    // As the desktop delivers it: the press, the menu request that comes with it, the release.
    void RightClick(QPoint at, QWidget* on = nullptr)
    {
        QWidget* area = on ? on : form->PlayerArea;
        QTest::mousePress(area, Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
        QApplication::sendEvent(area, &menu);
        QTest::mouseRelease(area, Qt::RightButton, {}, at);
    }
};

// The hot spot of the program's own pointer picture shown over the window; each picture has its
// own (the normal pointer's is 11,6, the shift pointer's 16,15); none shown gives -1,-1.
QPoint ProgramPointerHotSpot()
{
    const QCursor* shown = QGuiApplication::overrideCursor();
    return shown && shown->shape() == Qt::BitmapCursor ? shown->hotSpot() : QPoint(-1, -1);
}

using testsupport::FirstLegalSlot;

TEST_F(MouseTest, DraggingACardOntoTheTablePlaysItAndTheComputerAnswers)
{
    auto& d = game::Deal;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    const qint16 slot = FirstLegalSlot();
    const qint16 card = d.PlayerHand[slot];
    const int played = d.PlayedCount;
    testsupport::AnswerFirstButton([&] { Drag(slot, TableInHand()); });
    EXPECT_EQ(d.PlayedCards[played + 1] / 10, card / 10) << "the dragged card was played";
    EXPECT_EQ(d.PlayedCards[played + 1] % 10, 2) << "by the person";
    EXPECT_GE(d.PlayedCount, played + 2) << "the computer answered";
    EXPECT_EQ(game::PlayerSeq(card), 0);
    EXPECT_EQ(d.PressedHandPosition, 0);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(d.MustWait, 0);
    EXPECT_TRUE(PackIsWhole());
}

// A card let go with its top left corner on the table's top left corner is played; a pixel
// further left it is not over the table and goes back to the hand.
TEST_F(MouseTest, ACardLetGoOnTheTablesEdgeIsPlayedAndAPixelOutsideIsNot)
{
    auto& d = game::Deal;
    const auto& t = table::Services;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    struct Row {
        int past; // pixels right of the table's left edge
        bool played;
    };
    for (const Row r : {Row{-1, false}, Row{0, true}}) {
        SCOPED_TRACE(r.past);
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
        const qint16 slot = FirstLegalSlot();
        const qint16 card = d.PlayerHand[slot];
        const int played = d.PlayedCount;
        QPoint to = TableInHand();
        Drag(slot, to, false);
        ASSERT_TRUE(f.Visible);
        const QPoint corner(int(t.Table.Left + r.past - f.Left), int(t.Table.Top - f.Top));
        to += corner;
        QTest::mouseMove(form->PlayerArea, to);
        ASSERT_EQ(QPointF(f.Left, f.Top), QPointF(t.Table.Left + r.past, t.Table.Top));
        testsupport::AnswerFirstButton([&] { QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, to); });
        EXPECT_EQ(game::PlayerSeq(card) == 0, r.played);
        EXPECT_EQ(d.PlayedCount > played, r.played);
        EXPECT_FALSE(f.Visible);
        EXPECT_TRUE(PackIsWhole());
    }
}

// With the scores on the status bar, the Deal button's press clears the bar and then shows the
// scores again at once: the panel holds the same picture a fresh drawing of the scores gives, and
// not just its background. The window's title catches up with a tournament ended meanwhile.
TEST_F(MouseTest, WithTheScoresOnTheStatusBarTheDealButtonLeavesThemShowing)
{
    auto& t = table::Services;
    prefs::Prefs.StatusScores = -1;
    prefs::Prefs.PlayerName = "Mara";
    prefs::Prefs.TournamentSequenceCode = 7;
    scores::CheckScoremasts();
    ASSERT_EQ(form->windowTitle().toStdString(), "Corvane Duel by Pellmoor Games (Tournament #7)");
    prefs::ClearOptions(); // the tournament ends, as going online ends it
    const auto panel = [&] { return BarPanel(t.StockCounterRight, t.CounterPanelWidth); };
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    const QList<QRgb> shown = panel();
    table::DrawButtonDown(10);
    EXPECT_EQ(shown, panel()) << "the scores as they are drawn";
    EXPECT_GT(QSet<QRgb>(shown.begin(), shown.end()).size(), 1) << "the panel has writing on it";
    EXPECT_EQ(form->windowTitle().toStdString(), "Corvane Duel by Pellmoor Games");
}

// Reset Scoreboard during a game whose goal was raised shows the fresh goal at once: the panel
// holds what a fresh drawing of the goal gives, not the raised goal it showed.
TEST_F(MouseTest, ResetScoreboardShowsTheFreshGoalOnTheStatusBar)
{
    auto& t = table::Services;
    auto& d = game::Deal;
    const auto goal = [&] { return BarPanel(t.CounterPanelLeft, t.PanelThird); };
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    // Both sides passed 50 in earlier deals, so the goal shown is raised.
    d.PlayerGameTotal = 55;
    d.OpponentGameTotal = 52;
    d.PointsGoal = game::GetPointsGoal(55, 52);
    table::DrawButtonDown(14);
    const QList<QRgb> raised = goal();
    testsupport::AnswerFirstButton([] { commands::ClickmenuClearScoreboard(); }); // "Are You Sure?": Yes
    const QList<QRgb> shown = goal();
    EXPECT_NE(shown, raised) << "the raised goal still shows after the reset";
    table::DrawButtonDown(14);
    EXPECT_EQ(shown, goal()) << "the goal as it is drawn now";
}

// The start button shows itself held while the press lasts (its label written anew), and the
// release deals.
TEST_F(MouseTest, TheStartButtonShowsItselfHeldUntilItsRelease)
{
    auto& t = table::Services;
    const QRect button(t.ButtonsLeft, 3, t.ButtonCount * (t.ButtonSize + 2), t.ButtonSize);
    const auto shown = [&] { return table::Pic(t.StatusBar).Image().copy(button); };
    const QImage before = shown();
    QImage held;
    testsupport::AnswerFirstButton([&] {
        QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, DealButton());
        held = shown();
        QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, DealButton());
    });
    EXPECT_NE(held, before) << "the press left the button as it was";
    EXPECT_EQ(game::Deal.PlayStatus, game::kPersonPlays) << "the release dealt";
}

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

// A press the bar ignored (the whole pack laid out on the table) is no press of a button: released
// on that button once the bar answers again, before any other press or hover, it does nothing.
TEST_F(MouseTest, AReleaseAfterAPressTheBarIgnoredDoesNothing)
{
    auto& d = game::Deal;
    testsupport::AnswerFirstButton([] { game::ClickButtonToStart(); });
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    d.MustWait = 0;
    cards::Services.CardsShownOnTable = -1;
    QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, BarButton(1));
    cards::Services.CardsShownOnTable = 0;
    const testsupport::SeenBoxes seen = testsupport::PressButton(
        0, [&] { QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, BarButton(1)); });
    EXPECT_EQ(seen.captions.join("|").toStdString(), "");
}

// A bar button acts at its release only when the release comes on the button that was pressed:
// pressed on one and let go over another, neither acts, whether the pointer was carried there
// with the button held or the release alone came there.
TEST_F(MouseTest, ABarButtonActsOnlyWhenReleasedOnTheButtonPressed)
{
    auto& d = game::Deal;
    auto& cs = cards::Services;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(d.SortLocked, 0);
    struct Row {
        const char* what;
        int pressed;
        int released;
        bool carried;    // the pointer moved over to the release's button with the button held
        bool staggered;  // the align button acted
        bool sorted;     // the sort button acted
        int via = 0;     // carried over this button first, then to the release's
    };
    const Row rows[] = {
        {"align pressed and released", 4, 4, false, true, false},
        {"sort pressed and released", 5, 5, false, false, true},
        {"sort pressed, released on align", 5, 4, false, false, false},
        {"align pressed, released on sort", 4, 5, false, false, false},
        {"align pressed, carried to sort", 4, 5, true, false, false},
        {"sort pressed, carried to align", 5, 4, true, false, false},
        // A row button left with the button held stays released when the pointer comes back.
        {"align pressed, carried to sort and back", 4, 4, true, false, false, 5},
        {"sort pressed, carried into the gap and back", 5, 5, true, false, false, -4},
        {"hint pressed, released on align", 2, 4, false, false, false},
        // The two pixels between two buttons belong to neither.
        {"clicked in the gap right of align", -4, -4, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        d.MustWait = 0;
        const qint16 staggered = cs.HandStaggered;
        const qint16 bySuit = d.SortBySuitNow;
        const int played = d.PlayedCount;
        // A negative number: the gap right of that button.
        auto at = [&](int k) {
            const int size = table::Services.ButtonSize;
            return k > 0 ? BarButton(k) : BarButton(-k) + QPoint(size - size / 2, 0);
        };
        testsupport::AnswerFirstButton([&] {
            QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, at(r.pressed));
            if (r.carried && r.via)
                QTest::mouseMove(form->picStatusBar, at(r.via));
            if (r.carried)
                QTest::mouseMove(form->picStatusBar, at(r.released));
            QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, at(r.released));
        });
        EXPECT_EQ(cs.HandStaggered != staggered, r.staggered);
        EXPECT_EQ(d.SortBySuitNow != bySuit, r.sorted);
        EXPECT_EQ(d.PlayedCount, played);
    }
}

// The sort button, pressed with a played card's place still in the hand, closes the hand up and
// lays it out anew: it shows as the hand laid out afresh shows.
TEST_F(MouseTest, TheSortButtonLaysTheClosedUpHandOutAnew)
{
    auto& d = game::Deal;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    d.SortLocked = 0;
    d.MustWait = 0;
    // The third card has been played: its place stays empty until the hand is sorted.
    d.PlayerHand[3] = game::kEmptySlot;
    d.PlayerRemovedCount = 1;
    d.PlayerLiveCount = qint16(d.HandCount[1] - 1);
    cards::AdjustPlayerDisplay();
    cards::ShowPlayer(true);
    const qint16 held = d.HandCount[1];
    testsupport::AnswerFirstButton([&] {
        QTest::mouseClick(form->picStatusBar, Qt::LeftButton, {}, BarButton(5));
    });
    ASSERT_EQ(d.HandCount[1], held - 1) << "the sort closed the hand up";
    const QImage shown = table::Pic(table::Services.PlayerArea).Image();
    cards::AdjustPlayerDisplay();
    cards::ShowPlayer(true);
    EXPECT_EQ(shown, table::Pic(table::Services.PlayerArea).Image());
}

// The align button slides the hand between its two shapes when animation is on (the hand is seen
// at steps between the two), and changes it at once when animation is off.
TEST_F(MouseTest, TheAlignButtonSlidesTheHandOnlyWithAnimation)
{
    auto& cs = cards::Services;
    ClickDeal();
    ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    auto hand = [] { return testsupport::PixelHash(table::Pic(table::Services.PlayerArea).Image()); };
    for (const bool animated : {true, false, true}) {
        SCOPED_TRACE(animated ? "animated" : "no animation");
        prefs::Prefs.NoAnimation = animated ? 0 : -1;
        const qint16 before = cs.HandStaggered;
        const QString first = hand();
        // A clock that moves a millisecond every third reading: the slide draws each of its steps.
        QSet<QString> seen;
        qint64 ticks = 0;
        platform::SetClockForTests([&] {
            seen << hand();
            return 1000 + reads + ++ticks / 3;
        });
        ClickBar(BarButton(4));
        reads += ticks / 3 + 1;
        platform::SetClockForTests([this] { return 1000 + (reads += 5); });
        EXPECT_NE(cs.HandStaggered, before);
        const QString last = hand();
        EXPECT_NE(last, first) << "the hand shows its new shape";
        seen.remove(first);
        seen.remove(last);
        if (animated)
            EXPECT_GE(seen.size(), 3) << "shapes between the two";
        else
            EXPECT_TRUE(seen.isEmpty()) << seen.size() << " shapes between the two";
    }
}

// While the table waits for the start, only the start button answers: a press anywhere else on
// the bar rings the warning bell, a press on the start button does not.
TEST_F(MouseTest, WhileWaitingForTheStartAPressBesideTheStartButtonRingsTheBell)
{
    ASSERT_NE(table::Services.WaitingForStart, 0);
    game::Deal.WhoseTurn = game::kPerson;
    audio::Audio.SpeechCurrent.Mode = 0;
    prefs::Prefs.NoBell = 0;
    const int before = platform::WarningSoundsGiven();
    QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(platform::WarningSoundsGiven(), before + 1);
    QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(table::Services.WaitingForStart, 0) << "the press beside it starts nothing";
    QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, DealButton());
    EXPECT_EQ(platform::WarningSoundsGiven(), before + 1);
    testsupport::AnswerFirstButton([&] { QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, DealButton()); });
}

// A release that comes while a drag step still runs is kept and carried out once the step has
// ended, at its own place: the card let go over another card of the hand lands right after it,
// and nothing is left floating. The step lets events through while it redraws the hand during a
// deal's set-up, so a release posted before the move arrives inside the step.
TEST_F(MouseTest, AReleaseDuringADragStepIsCarriedOutWhenTheStepEnds)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    ClickDeal();
    ASSERT_GE(d.HandCount[1], 5);
    p.NoCardDrag = 0;
    p.NoSuperSlide = -1;
    const qint16 first = d.PlayerHand[1];
    const qint16 fourth = d.PlayerHand[4];
    const int played = d.PlayedCount;
    QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, OnSlot(1));
    const qint16 status = d.PlayStatus;
    d.PlayStatus = game::kSettingUp;
    const QPointF to(OnSlot(4));
    QCoreApplication::postEvent(form->PlayerArea,
                                new QMouseEvent(QEvent::MouseButtonRelease, to, form->PlayerArea->mapToGlobal(to),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QTest::mouseMove(form->PlayerArea, OnSlot(4));
    d.PlayStatus = status;
    EXPECT_EQ(d.PlayerHand[4] / 10, first / 10) << "the release was carried out after the step";
    EXPECT_EQ(d.PlayerHand[3] / 10, fourth / 10);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(d.PressedHandPosition, 0);
    EXPECT_EQ(window::Main.MoveInProgress, 0);
    EXPECT_EQ(d.MustWait, 0);
    // The release was used once: letting go again changes nothing.
    const qint16 after[3] = {d.PlayerHand[1], d.PlayerHand[3], d.PlayerHand[4]};
    QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, OnSlot(4));
    EXPECT_EQ(d.PlayerHand[1], after[0]);
    EXPECT_EQ(d.PlayerHand[3], after[1]);
    EXPECT_EQ(d.PlayerHand[4], after[2]);
    EXPECT_EQ(d.PlayedCount, played);
    EXPECT_TRUE(PackIsWhole());
}

TEST_F(MouseTest, ADropOnAnotherCardOfTheHandMovesTheCardRightAfterIt)
{
    auto& d = game::Deal;
    ClickDeal();
    ASSERT_GE(d.HandCount[1], 5);
    const qint16 first = d.PlayerHand[1];
    const qint16 fourth = d.PlayerHand[4];
    const int played = d.PlayedCount;
    // Dragged from slot 1 and dropped with its corner over slot 4: it lands after that card.
    // Over another card the pointer shows the shift picture; let go, the normal pointer is back.
    Drag(1, OnSlot(4), false);
    EXPECT_EQ(ProgramPointerHotSpot(), QPoint(16, 15)) << "the shift pointer while over another card";
    QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, OnSlot(4));
    EXPECT_EQ(ProgramPointerHotSpot(), QPoint(11, 6)) << "the normal pointer after the drop";
    EXPECT_EQ(d.PlayedCount, played) << "a drop on the hand plays nothing";
    EXPECT_EQ(d.PlayerHand[4] / 10, first / 10);
    EXPECT_EQ(d.PlayerHand[3] / 10, fourth / 10);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    // A small move does not lift the card: a release on its own place changes nothing.
    const qint16 before[3] = {d.PlayerHand[1], d.PlayerHand[2], d.PlayerHand[3]};
    Drag(2, OnSlot(2) + QPoint(3, 3));
    EXPECT_EQ(d.PlayerHand[1], before[0]);
    EXPECT_EQ(d.PlayerHand[2], before[1]);
    EXPECT_EQ(d.PlayerHand[3], before[2]);
    // Carried right of the row, still low over the hand's area: the shift pointer, and let go
    // there the card goes to the end of the hand.
    const int n = d.HandCount[1];
    const qint16 moved = d.PlayerHand[1];
    const QPoint rightOfRow(form->PlayerArea->width() - 4, OnSlot(1).y());
    ASSERT_GT(rightOfRow.x(), int(d.PlayerHandLeft + d.PlayerHandWidth[0]) + cards::Services.CardWidth);
    Drag(1, rightOfRow, false);
    EXPECT_EQ(ProgramPointerHotSpot(), QPoint(16, 15)) << "the shift pointer right of the row";
    QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, rightOfRow);
    EXPECT_EQ(d.PlayerHand[n] / 10, moved / 10);
    EXPECT_EQ(d.PlayedCount, played);
    EXPECT_TRUE(PackIsWhole());
}

// Pixels of `picture` inside `r` that differ from `card`, whose top-left corner lies at `origin`
// of the picture, leaving out the rounded corners, where what lies under the card shows through.
int CardPixelsDiffering(const QImage& picture, const QRect& r, const QImage& card, QPoint origin)
{
    int differing = 0;
    const int w = card.width();
    const int h = card.height();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const int cx = x - origin.x();
            const int cy = y - origin.y();
            const bool corner = (cx < 2 || cx >= w - 2) && (cy < 2 || cy >= h - 2);
            if (corner || cx < 0 || cy < 0 || cx >= w || cy >= h)
                continue;
            if (picture.pixel(x, y) != card.pixel(cx, cy))
                ++differing;
        }
    return differing;
}

// Once lifted, a dragged card keeps its place under the pointer at every step, wherever the
// pointer goes, back to where it was pressed included; let go on its own place it goes back.
TEST_F(MouseTest, ALiftedCardFollowsThePointerAllTheWayBackToWhereItWasPressed)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    const auto& cs = cards::Services;
    ClickDeal();
    ASSERT_GE(d.HandCount[1], 5);
    p.NoCardDrag = 0;
    p.NoSuperSlide = -1;
    struct Path {
        const char* what;
        std::vector<QPoint> steps; // from the press point
    };
    const Path paths[] = {
        {"straight up and back down", {{0, -12}, {0, -30}, {0, -10}, {0, -3}, {0, 0}}},
        {"straight left and back", {{-12, 0}, {-30, 0}, {-3, 0}, {0, 0}}},
        {"up and right, then back", {{8, -8}, {20, -25}, {2, -2}, {0, 0}}},
    };
    const QPoint area = form->PlayerArea->pos();
    const int slot = 3;
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        std::vector<qint16> hand(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
        // Where the card lies in the hand, in the window's surface.
        const int yoff = cs.HandStaggered ? cs.StaggerOffsets[game::Suitof(d.PlayerHand[slot]) - 1] : 0;
        const QPoint card(area.x() + int(std::nearbyint(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1])),
                          area.y() + yoff);
        const QPoint from = OnSlot(slot);
        QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
        for (const QPoint step : path.steps) {
            QTest::mouseMove(form->PlayerArea, from + step);
            ASSERT_TRUE(form->picFloatCard->isVisible()) << step.x() << "," << step.y();
            EXPECT_EQ(form->picFloatCard->pos(), card + step) << "after the step to " << step.x() << "," << step.y();
        }
        QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, from);
        EXPECT_FALSE(form->picFloatCard->isVisible());
        EXPECT_EQ(std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]), hand);
    }
    EXPECT_TRUE(PackIsWhole());
}

// A card let go with its left edge in the margin left of the table is not over the table: it
// goes back to the hand, also after it slid between the cards low over the hand on its way.
TEST_F(MouseTest, ACardLetGoLeftOfTheTableGoesBackAlsoAfterSlidingOverTheHand)
{
    auto& d = game::Deal;
    const auto& t = table::Services;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    DragAsByDefault();
    const qint16 slot = FirstLegalSlot();
    ASSERT_GT(slot, 0);
    const qint16 card = d.PlayerHand[slot];
    const int played = d.PlayedCount;
    // Up off the hand, then down until a few rows stick out above it, over the third card.
    const QPoint low = LiftOverTheThirdCard(OnSlot(slot));
    ASSERT_FALSE(HasFailure());
    // Then up over the table, its left edge ten pixels left of the table's, on a row of the table
    // away from the tricks.
    const double top = t.DiscardArea.Top > t.Table.Top + 20 ? t.Table.Top + 5 : t.Table.Top + t.Table.Height - 5;
    ASSERT_TRUE(top < t.DiscardArea.Top || top > t.DiscardArea.Top + t.DiscardArea.Height);
    const QPoint margin = low + QPoint(int(t.Table.Left - 10 - f.Left), int(top - f.Top));
    MoveInSteps(low, margin);
    ASSERT_EQ(QPointF(f.Left, f.Top), QPointF(t.Table.Left - 10, top));
    testsupport::AnswerFirstButton([&] { QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, margin); });
    EXPECT_NE(game::PlayerSeq(card), 0) << "the card is still in the hand";
    EXPECT_EQ(d.PlayedCount, played);
    EXPECT_FALSE(f.Visible);
    EXPECT_TRUE(PackIsWhole());
}

// A card slid between the cards and let go there takes that place; the next cards, dragged with
// the sliding turned off, land where they are let go, not where the last one slid: after the card
// they are dropped on, or at the end of the hand when let go right of the row.
TEST_F(MouseTest, AfterACardSlidIntoTheHandTheNextDragWithoutSlidingLandsWhereItIsLetGo)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    ASSERT_GE(d.HandCount[1], 8);
    DragAsByDefault();
    // The first card: lifted off the hand, then lowered until a few rows stick out above it, its
    // left edge over the third card, and let go there.
    const QPoint low = LiftOverTheThirdCard(OnSlot(1));
    ASSERT_FALSE(HasFailure());
    QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, low);
    EXPECT_FALSE(f.Visible);
    EXPECT_TRUE(PackIsWhole());
    // The next, without sliding: from the first place onto the sixth card, it lands right after it.
    p.NoSuperSlide = -1;
    const qint16 moved = d.PlayerHand[1];
    const qint16 sixth = d.PlayerHand[6];
    Drag(1, OnSlot(6));
    EXPECT_FALSE(f.Visible);
    EXPECT_EQ(d.PlayerHand[6] / 10, moved / 10);
    EXPECT_EQ(d.PlayerHand[5] / 10, sixth / 10);
    // And one carried right of the row, low over the hand's area, goes to the end of the hand.
    const int n = d.HandCount[1];
    const qint16 last = d.PlayerHand[2];
    const QPoint rightOfRow(form->PlayerArea->width() - 4, OnSlot(1).y());
    ASSERT_GT(rightOfRow.x(), int(d.PlayerHandLeft + d.PlayerHandWidth[0]) + cards::Services.CardWidth);
    Drag(2, rightOfRow);
    EXPECT_FALSE(f.Visible);
    EXPECT_EQ(d.PlayerHand[n] / 10, last / 10);
    EXPECT_TRUE(PackIsWhole());
}

// Every place the floating card is shown at while `act` runs, in the window's surface, and its
// size there when `sizes` is given.
std::vector<QPoint> FloatPath(QWidget* floatCard, const std::function<void()>& act, std::vector<QSize>* sizes = nullptr)
{
    struct Recorder : QObject {
        std::vector<QPoint> path;
        std::vector<QSize> sizes;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            // Put away (off the window) it is no longer shown.
            auto* w = static_cast<QWidget*>(o);
            if (e->type() == QEvent::Move && w->isVisible() && table::FloatCardArea().Visible) {
                path.push_back(static_cast<QMoveEvent*>(e)->pos());
                sizes.push_back(w->size());
            }
            return false;
        }
    } recorder;
    floatCard->installEventFilter(&recorder);
    act();
    floatCard->removeEventFilter(&recorder);
    if (sizes)
        *sizes = recorder.sizes;
    return recorder.path;
}

// A card let go over the trick pile is not played: it flies back to its place in the hand, face
// up and at its full width all the way (it never turns over), whether or not the hand opens a gap
// under cards carried over it.
TEST_F(MouseTest, ACardLetGoOverTheTrickPileFliesBackToItsPlaceWithoutTurning)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    const auto& cs = cards::Services;
    const auto& t = table::Services;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    p.NoAnimation = 0;
    p.NoFlip = 0;
    p.NoCardDrag = 0;
    p.TrueSlide = 0;
    const int drawnW = cs.CardWidth - 1;
    const QPoint area = form->PlayerArea->pos();
    for (const bool gap : {false, true}) {
        SCOPED_TRACE(gap ? "the hand opens a gap" : "no gap");
        p.NoSuperSlide = gap ? 0 : -1;
        const int slot = 3;
        std::vector<qint16> hand(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
        const int played = d.PlayedCount;
        const int yoff = cs.HandStaggered ? cs.StaggerOffsets[game::Suitof(d.PlayerHand[slot]) - 1] : 0;
        const QPoint place(area.x() + int(std::nearbyint(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1])),
                           area.y() + yoff);
        const QPoint from = OnSlot(slot);
        QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
        const QPoint high = from - QPoint(0, cs.CardHeight + 40);
        MoveInSteps(from, high);
        ASSERT_TRUE(f.Visible);
        // Its corner on the pile's top left.
        const QPoint pile = high + QPoint(int(t.DiscardArea.Left + 1 - f.Left), int(t.DiscardArea.Top + 1 - f.Top));
        MoveInSteps(high, pile);
        ASSERT_EQ(QPointF(f.Left, f.Top), QPointF(t.DiscardArea.Left + 1, t.DiscardArea.Top + 1));
        ASSERT_GE(f.Left, t.Table.Left);
        std::vector<QSize> sizes;
        const std::vector<QPoint> path = FloatPath(form->picFloatCard, [&] {
            QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, pile);
        }, &sizes);
        ASSERT_GE(path.size(), 3u) << "the card is seen on its way";
        EXPECT_EQ(path.back(), place) << "it ends on its place";
        for (std::size_t i = 0; i < sizes.size(); ++i)
            EXPECT_EQ(sizes[i].width(), drawnW) << "step " << i << " at " << path[i].x() << "," << path[i].y();
        if (!gap)
            for (const QSize& size : sizes)
                EXPECT_EQ(size.height(), cs.CardHeight);
        EXPECT_FALSE(f.Visible);
        EXPECT_EQ(d.PlayedCount, played);
        EXPECT_EQ(std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]), hand);
    }
    EXPECT_TRUE(PackIsWhole());
}

// A card slid low over the hand, raised until it only just clears the hand and carried there
// over its own place, is let go: the hand opens its gap a card's width left of the card's place
// (not where the card slid before), the card drops half-way to the row just left of that gap, and
// then settles in its own place.
TEST_F(MouseTest, ACardLetGoJustAboveItsOwnPlaceDropsTowardsItsPlaceNotWhereItSlidBefore)
{
    auto& d = game::Deal;
    const auto& cs = cards::Services;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    DragAsByDefault();
    const int n = d.HandCount[1];
    const int k = d.CardSlicesShown;
    const int cardH = cs.CardHeight;
    const QPoint area = form->PlayerArea->pos();
    auto slotX = [&](int slot) { return area.x() + int(std::nearbyint(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1])); };
    const int s = n; // the last card: its place lies far right of the third
    ASSERT_GT(s - k, 3 + 1);
    std::vector<qint16> hand(d.PlayerHand + 1, d.PlayerHand + 1 + n);
    const QPoint low = LiftOverTheThirdCard(OnSlot(s));
    ASSERT_FALSE(HasFailure());
    // Straight up until its bottom edge touches the hand's top, then right over its own place.
    const QPoint touching = low + QPoint(0, int(area.y() - cardH - f.Top));
    MoveInSteps(low, touching);
    const QPoint above = touching + QPoint(int(slotX(s) + 2 - f.Left), 0);
    MoveInSteps(touching, above);
    ASSERT_EQ(QPointF(f.Left, f.Top), QPointF(slotX(s) + 2, area.y() - cardH));
    const std::vector<QPoint> path = FloatPath(form->picFloatCard, [&] {
        QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, above);
    });
    // The hand opens its gap a card's width (a card's slices) left of the card's place, and the
    // card drops half-way to the row, its left edge a card's width left of that gap.
    const int gap = s - k;
    const int yoff = cs.HandStaggered ? cs.StaggerOffsets[game::Suitof(hand[s - 1]) - 1] : 0;
    const QPoint halfWay(slotX(gap - k + 1), area.y() - cardH + (cardH + yoff) / 2);
    EXPECT_NE(std::find(path.begin(), path.end(), halfWay), path.end())
        << "the card drops half-way at " << halfWay.x() << "," << halfWay.y();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), QPoint(slotX(s), area.y() + yoff)) << "it ends on its place";
    EXPECT_FALSE(f.Visible);
    EXPECT_EQ(std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + 1 + n), hand);
    EXPECT_TRUE(PackIsWhole());
}

// With true slides the gap trails the card: carried right along the hand and back over its own
// place, the card leaves the gap a few columns to the right; let go there low over the hand, it
// drops into that gap, right after the card left of it, not back on its old place.
TEST_F(MouseTest, WithTrueSlidesACardLetGoOverItsOwnPlaceDropsIntoTheGapLeftOpen)
{
    auto& d = game::Deal;
    const auto& cs = cards::Services;
    const auto& f = table::FloatCardArea();
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_GE(d.HandCount[1], 9);
    DragAsByDefault();
    prefs::Prefs.TrueSlide = -1;
    const int n = d.HandCount[1];
    const qint16 moved = d.PlayerHand[1];
    const QPoint from = OnSlot(1);
    QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
    MoveInSteps(from, OnSlot(8));
    MoveInSteps(OnSlot(8), from);
    ASSERT_TRUE(f.Visible);
    const int gap = cs.SlideGapColumn;
    ASSERT_GT(gap, 1) << "the gap stayed right of the card's own place";
    ASSERT_LT(gap, n);
    const qint16 atGap = d.PlayerHand[gap];
    QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, from);
    EXPECT_FALSE(f.Visible);
    EXPECT_EQ(d.PlayerHand[gap] / 10, moved / 10) << "the card took the gap's place";
    EXPECT_EQ(d.PlayerHand[gap - 1] / 10, atGap / 10);
    EXPECT_TRUE(PackIsWhole());
}

// With animation on, a dragged card lifted clear of the hand is drawn whole in front of the hand
// and the table; brought back low over the hand it slides between the cards: the rows that stick
// out above the hand stay in front, the rest lies over the cards left of its column and under the
// cards right of it.
TEST_F(MouseTest, ADraggedCardIsWholeInFrontOffTheHandAndSlidesBetweenTheCardsOverIt)
{
    auto& d = game::Deal;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    DragAsByDefault();
    const int n = d.HandCount[1];
    ASSERT_GE(n, 6);
    const auto& cs = cards::Services;
    const int drawnW = cs.CardWidth - 1;
    const int cardH = cs.CardHeight;
    const double spacing = d.PlayerHandWidth[1];
    ASSERT_GE(spacing, 6);
    QWidget* client = form->Client();
    const QPoint area = form->PlayerArea->geometry().topLeft();
    auto slotX = [&](int slot) { return area.x() + int(std::nearbyint(d.PlayerHandLeft + (slot - 1) * spacing)); };
    // The last card of the hand is drawn whole: its picture is the one to find while it is dragged.
    const int yoff = cs.HandStaggered ? cs.StaggerOffsets[game::Suitof(d.PlayerHand[n]) - 1] : 0;
    const QImage card = client->grab(QRect(slotX(n), area.y() + yoff, drawnW, cardH)).toImage();

    const QPoint from(int(std::nearbyint(d.PlayerHandLeft + (n - 1) * spacing)) + drawnW / 2, cardH / 2);
    QTest::mousePress(form->PlayerArea, Qt::LeftButton, {}, from);
    // Straight up, off the hand and over the table, in steps as a hand moves.
    const QPoint high = from - QPoint(0, cardH + 40);
    MoveInSteps(from, high);
    ASSERT_TRUE(form->picFloatCard->isVisible());
    QRect f = form->picFloatCard->geometry();
    EXPECT_EQ(f.size(), QSize(drawnW, cardH)) << "the whole card floats";
    EXPECT_EQ(f.top(), area.y() + yoff - cardH - 40) << "it follows the pointer";
    QImage shown = client->grab().toImage();
    const QString screens = testsupport::BuildFolder() + "/screens";
    QDir().mkpath(screens);
    shown.save(screens + "/drag-lifted.png");
    EXPECT_EQ(CardPixelsDiffering(shown, f, card, f.topLeft()), 0) << "the lifted card is drawn whole, over everything";

    // Down and left until 10 rows stick out above the hand, its left edge 2 pixels into slot 3.
    const int target = slotX(3) + 2;
    const QPoint low = high + QPoint(target - f.left(), area.y() - 10 - f.top());
    const QPoint now = high;
    MoveInSteps(now, low);
    f = form->picFloatCard->geometry();
    EXPECT_EQ(cs.SlideGapColumn, 3);
    EXPECT_EQ(table::FloatCardArea().Left, target);
    EXPECT_EQ(table::FloatCardArea().Top, area.y() - 10);
    shown = client->grab().toImage();
    shown.save(screens + "/drag-between-cards.png");
    // In front: the 10 rows above the hand.
    EXPECT_EQ(f.height(), 10);
    const QPoint origin(target, area.y() - 10);
    EXPECT_EQ(CardPixelsDiffering(shown, QRect(origin, QSize(drawnW, 10)), card, origin), 0);
    // Over the hand: the card shows from its left edge up to the next card, which covers the rest.
    const QRect strip(target, area.y(), slotX(4) - target, cardH - 10);
    EXPECT_EQ(CardPixelsDiffering(shown, strip, card, origin), 0) << "drawn over the card of its column";
    const QRect covered(slotX(4), area.y(), int(spacing), cardH - 10);
    EXPECT_GT(CardPixelsDiffering(shown, covered, card, origin), 0)
        << "the next card lies over it";

    // Let go off the hand's cards and over the table: the card is played.
    const qint16 dragged = d.PlayerHand[n];
    const bool legal = game::PlayRefusal(game::kPerson, qint16(n)) == 0;
    testsupport::AnswerFirstButton([&] {
        for (int i = 1; i <= 2; ++i)
            QTest::mouseMove(form->PlayerArea, low + (TableInHand() - low) * i / 2);
        QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, {}, TableInHand());
    });
    EXPECT_EQ(game::PlayerSeq(dragged) == 0, legal);
    EXPECT_FALSE(table::FloatCardArea().Visible);
    EXPECT_EQ(cs.SuperSlideActive, 0);
    EXPECT_TRUE(PackIsWhole());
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

// The step-by-step controls of automatic play on the bar, pressed and released with the mouse:
// the speed steps by 200 ms (10 %), a right-click goes to its end, the value is kept for the
// player (1000 ms, the default, is not written), and the control lights the button it says.
TEST_F(MouseTest, TheAutoPlaySpeedControlsStepAndKeepTheSpeed)
{
    auto& t = table::Services;
    auto& a = strategy::Auto;
    auto& p = prefs::Prefs;
    ClickDeal();
    a.AutoPlayActive = -1;
    a.AutoPlayMode = 0;
    a.AutoPlayPaused = -1;
    table::ShowButtons(0);
    ASSERT_EQ(t.ButtonStates[0], 2) << "the AutoStep controls show";
    struct Row {
        qint16 from;
        int control;           // 4 slower, 5 faster
        Qt::MouseButton button;
        qint16 to;
        int lit;               // the button highlighted afterwards
        const char* tip;       // the tip shown for it
    };
    const Row rows[] = {
        {1000, 4, Qt::LeftButton, 1200, 2, " AutoStep - Step "},
        {1000, 5, Qt::LeftButton, 800, 5, " Increase Speed To 70%"},
        {1900, 4, Qt::LeftButton, 2000, 2, " AutoStep - Step "},
        {500, 5, Qt::LeftButton, 300, 5, " Increase Speed To 95%"},
        {100, 5, Qt::LeftButton, 0, 5, " Speed is 100% (fastest) "},
        {0, 5, Qt::LeftButton, 0, 5, " Speed is 100% (fastest) "},
        {700, 4, Qt::RightButton, 2000, 2, " AutoStep - Step "},
        {700, 5, Qt::RightButton, 0, 5, " Speed is 100% (fastest) "},
        {1200, 5, Qt::LeftButton, 1000, 5, " Increase Speed To 60%"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.from) + " control " + std::to_string(r.control));
        p.AutoPlaySpeed = r.from;
        prefs::IniWrite(p.PlayerName, "AutoPlaySpeed", qint16(-1), qint16(1000));
        game::Deal.MustWait = 0;
        ClickBar(BarButton(r.control), r.button);
        EXPECT_EQ(p.AutoPlaySpeed, r.to);
        // 1000 is the skip value: nothing is written, the marker stays.
        EXPECT_EQ(prefs::IniReadInteger(p.PlayerName, "AutoPlaySpeed", -99), r.to == 1000 ? -1 : r.to);
        EXPECT_EQ(t.HiliteButton, r.lit);
        EXPECT_EQ(table::ButtonDescText(), QString(r.tip));
    }
    a.AutoPlayActive = 0;
}

// Button 3 opens the return-to-turn window only when a turn was kept and the person plays.
TEST_F(MouseTest, TheUndoButtonOpensTheReturnToTurnWindowWhenATurnWasKept)
{
    ClickDeal();
    struct Row {
        const char* name;
        qint16 previousTurn;
        bool autoPlay;
        int windows;
    };
    const Row rows[] = {
        {"no turn kept", -99, false, 0},
        {"a turn kept", 2, false, 1},
        {"the first turn kept", -1, false, 1},
        {"automatic play", 2, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        game::Deal.PreviousBackupTurn = r.previousTurn;
        strategy::Auto.AutoPlayActive = r.autoPlay ? -1 : 0;
        game::Deal.MustWait = 0;
        scores::Board.ReturnTurnRequest = 0;
        int windows = 0;
        int request = 0;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* restart = qobject_cast<scores::Restart*>(w);
                if (!restart)
                    return false;
                ++windows;
                request = scores::Board.ReturnTurnRequest;
                QMetaObject::invokeMethod(restart->Command2, "click", Qt::QueuedConnection);
                return true;
            },
            [&] { ClickBar(BarButton(3)); });
        EXPECT_EQ(windows, r.windows);
        if (r.windows) {
            EXPECT_EQ(request, 1);
        }
        EXPECT_EQ(table::Services.HiliteButton, 3) << "the button lights again";
    }
    strategy::Auto.AutoPlayActive = 0;
}

// A hovered button's tip comes by the hover timer, after its delay, and not with NoTips.
TEST_F(MouseTest, TheTipFollowsTheHoverAfterItsDelay)
{
    auto& t = table::Services;
    ClickDeal();
    prefs::Prefs.NoTips = 0;
    QTest::mouseMove(form->picStatusBar, BarButton(2));
    EXPECT_EQ(t.HiliteButton, 2);
    EXPECT_FALSE(table::Display.Tip.Visible) << "not at once";
    EXPECT_TRUE(QTest::qWaitFor([] { return table::Display.Tip.Visible != 0; }, testsupport::kHungMs));
    EXPECT_EQ(table::ButtonDescText(), " Give me a hint! ");
    QTest::mouseMove(form->picStatusBar, QPoint(1, 1));
    EXPECT_FALSE(table::Display.Tip.Visible);
    prefs::Prefs.NoTips = -1;
    QTest::mouseMove(form->picStatusBar, BarButton(1));
    EXPECT_EQ(t.HiliteButton, 1);
    // Past the tip's delay, however late the loop runs its timers.
    testsupport::PumpPastTimer(1000);
    EXPECT_FALSE(table::Display.Tip.Visible) << "no tip with NoTips";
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


// The play buttons of the status bar clicked one after another, each checked for the box it
// shows, what it plays, the hand's layout and order, the sort lock and the button lit again
// afterwards: Explain tells what to do, Hint names a card and plays it only on "Do It", Align
// slides the staggered rows in and out with animation on, and the right button on Sort locks and
// unlocks the order, which a left click then leaves alone while locked; while it is locked a left
// click on Align leaves the hand alone too, and the right button on Align still aligns it.
TEST_F(MouseTest, ThePlayButtonsOfTheBarExplainHintAlignAndLockTheSort)
{
    auto& d = game::Deal;
    auto& cs = cards::Services;
    auto& t = table::Services;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    prefs::Prefs.NoAnimation = 0;
    struct Row {
        const char* what;
        int button;             // the bar button clicked
        Qt::MouseButton mouse;
        int answer;             // the box's button pressed, 0 the first
        const char* caption;    // the box shown, "" for none
        const char* text;       // the start of its text
        bool plays;             // a card of the hand was played
        bool restaggered;       // the hand's rows moved in or out
        bool locked;            // the sort lock afterwards
        bool resorted;          // the order by suit or by rank switched
        bool acts = true;       // the button acted (and is lit again); else the hand stays as drawn
    };
    const Row rows[] = {
        {"explain", 1, Qt::LeftButton, 0, "Explaining - Your Turn To Play",
         "Play a card from your hand by right-clicking on it.", false, false, false, false},
        {"hint, no thanks", 2, Qt::LeftButton, 1, "Corvane Duel Hint", "You could play", false, false, false, false},
        {"align, animated", 4, Qt::LeftButton, 0, "", "", false, true, false, false},
        {"align back, animated", 4, Qt::LeftButton, 0, "", "", false, true, false, false},
        {"sort, right: locks", 5, Qt::RightButton, 0, "", "", false, false, true, false},
        {"sort, left while locked", 5, Qt::LeftButton, 0, "", "", false, false, true, false},
        // The align button keeps to the sort lock, except for the right button.
        {"align, left while locked", 4, Qt::LeftButton, 0, "", "", false, false, true, false, false},
        {"align, right while locked", 4, Qt::RightButton, 0, "", "", false, true, true, false},
        {"align back, right while locked", 4, Qt::RightButton, 0, "", "", false, true, true, false},
        {"sort, right: unlocks", 5, Qt::RightButton, 0, "", "", false, false, false, false},
        {"sort, left", 5, Qt::LeftButton, 0, "", "", false, false, false, true},
        {"hint, do it", 2, Qt::LeftButton, 0, "Corvane Duel Hint", "You could play", true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
        d.MustWait = 0;
        const int played = d.PlayedCount;
        const qint16 staggered = cs.HandStaggered;
        const qint16 bySuit = d.SortBySuitNow;
        const QImage hand = table::Pic(t.PlayerArea).Image().copy();
        const testsupport::SeenBoxes seen =
            testsupport::PressButton(r.answer, [&] { ClickBar(BarButton(r.button), r.mouse); });
        EXPECT_EQ(seen.captions.join("|"), QString(r.caption));
        if (*r.caption) {
            ASSERT_EQ(seen.texts.size(), 1);
            EXPECT_TRUE(seen.texts[0].startsWith(r.text)) << seen.texts[0].toStdString();
        }
        EXPECT_EQ(d.PlayedCount > played, r.plays);
        if (r.plays) {
            const qint16 card = d.PlayedCards[played + 1];
            EXPECT_EQ(card % 10, 2) << "played by the person";
            EXPECT_TRUE(seen.texts[0].contains(game::DescribeCard(qint16(card / 10 * 10)))) << "the card the hint named";
        }
        EXPECT_EQ(cs.HandStaggered != staggered, r.restaggered);
        EXPECT_EQ(d.SortLocked != 0, r.locked);
        EXPECT_EQ(d.SortBySuitNow != bySuit, r.resorted);
        if (r.restaggered || r.resorted) {
            EXPECT_NE(table::Pic(t.PlayerArea).Image(), hand) << "the hand drawn anew";
        }
        if (!*r.caption && r.acts) {
            EXPECT_EQ(t.HiliteButton, r.button) << "the button lit again";
        }
        if (!r.acts) {
            EXPECT_EQ(table::Pic(t.PlayerArea).Image(), hand) << "the hand as it was";
        }
        EXPECT_FALSE(table::FloatCardArea().Visible);
        EXPECT_EQ(d.MustWait, 0);
    }
    EXPECT_TRUE(PackIsWhole());
}


// Cards of the hand moved and played by the mouse in the ways not covered above, each checked for
// the hand's order, what was played, the floating card and the pointer: let go left of the row
// the card goes to the front, with animation off or on; Alt with the left button plays the card
// as the right button does; with drag and drop off a card carried onto the table is not played.
TEST_F(MouseTest, ACardLetGoLeftOfTheRowGoesToTheFrontAndAltClickPlaysIt)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    ClickDeal();
    ASSERT_GE(d.HandCount[1], 5);
    ASSERT_GE(d.PlayerHandLeft, 4);
    enum class Act { DragLeftOfRow, AltClick, DragToTable };
    struct Row {
        const char* what;
        Act act;
        bool animation;
        bool slideGap; // the hand opens a gap under a card carried over it
        bool dragDrop;
        bool toFront;  // the card is now the hand's first
        bool played;   // the card was played
    };
    const Row rows[] = {
        {"left of the row, no animation", Act::DragLeftOfRow, false, true, true, true, false},
        {"left of the row, animated", Act::DragLeftOfRow, true, true, true, true, false},
        {"left of the row, animated without the gap", Act::DragLeftOfRow, true, false, true, true, false},
        {"alt with the left button", Act::AltClick, false, true, true, false, true},
        {"onto the table, no drag and drop", Act::DragToTable, false, true, false, false, false},
        {"onto the table, no drag and drop, animated", Act::DragToTable, true, true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
        p.NoAnimation = r.animation ? 0 : -1;
        p.NoSuperSlide = r.slideGap ? 0 : -1;
        p.NoDragDrop = r.dragDrop ? 0 : -1;
        const qint16 slot = r.act == Act::DragLeftOfRow ? 3 : FirstLegalSlot();
        const qint16 card = d.PlayerHand[slot];
        const int n = d.HandCount[1];
        QList<qint16> before;
        for (int i = 1; i <= n; ++i)
            before << d.PlayerHand[i];
        const int played = d.PlayedCount;
        testsupport::AnswerFirstButton([&] {
            switch (r.act) {
            case Act::DragLeftOfRow: {
                // The card's left edge let go 3 pixels left of the first card's.
                const double slotLeft = d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1];
                Drag(slot, OnSlot(slot) - QPoint(int(slotLeft - d.PlayerHandLeft) + 3, 0));
                break;
            }
            case Act::AltClick:
                QTest::mousePress(form->PlayerArea, Qt::LeftButton, Qt::AltModifier, OnSlot(slot));
                QTest::mouseRelease(form->PlayerArea, Qt::LeftButton, Qt::AltModifier, OnSlot(slot));
                break;
            case Act::DragToTable:
                Drag(slot, TableInHand());
                break;
            }
        });
        EXPECT_EQ(game::PlayerSeq(card) == 0, r.played);
        EXPECT_EQ(d.PlayedCount > played, r.played);
        if (r.toFront) {
            QList<qint16> expected = before;
            expected.move(slot - 1, 0);
            QList<qint16> now;
            for (int i = 1; i <= n; ++i)
                now << d.PlayerHand[i];
            EXPECT_EQ(now, expected);
        } else if (!r.played) {
            for (int i = 1; i <= n; ++i)
                EXPECT_EQ(d.PlayerHand[i], before[i - 1]) << "slot " << i;
        }
        EXPECT_FALSE(table::FloatCardArea().Visible);
        EXPECT_EQ(d.PressedHandPosition, 0);
        EXPECT_EQ(ProgramPointerHotSpot(), QPoint(11, 6)) << "the normal pointer";
        EXPECT_EQ(d.MustWait, 0);
        EXPECT_TRUE(PackIsWhole());
    }
}


// A double-click on a bar button, as the toolkit delivers it (press, release, the double-click in
// place of the second press, release), acts once; the next click's release is skipped, the one
// after acts again. The fourth double-click in a row brings the advice against double-clicks.
TEST_F(MouseTest, ADoubleClickOnTheBarActsOnceSkipsTheNextClickAndTheFourthBringsAdvice)
{
    auto& d = game::Deal;
    ClickDeal();
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    ASSERT_EQ(d.SortLocked, 0);
    prefs::Prefs.NoBell = 0;
    audio::Audio.SpeechCurrent.Mode = 0;
    struct Row {
        const char* what;
        bool dbl;
        bool sorted;          // the sort button acted
        const char* advice;   // the box shown
    };
    const Row rows[] = {
        {"first double-click", true, true, ""},
        {"the click after it is skipped", false, false, ""},
        {"the next acts", false, true, ""},
        {"second double-click", true, true, ""},
        {"third, after a skipped click", true, false, ""},
        {"the click after it is skipped", false, false, ""},
        {"fourth", true, true, "Corvane Duel Advisory"},
        {"the click after the fourth is skipped", false, false, ""},
        {"and the next acts", false, true, ""},
    };
    const QPoint sort = BarButton(5);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const qint16 bySuit = d.SortBySuitNow;
        const int bells = platform::WarningSoundsGiven();
        const testsupport::SeenBoxes seen = testsupport::PressFirstButtons([&] {
            QTest::mouseClick(form->picStatusBar, Qt::LeftButton, {}, sort);
            if (r.dbl) {
                QTest::mouseDClick(form->picStatusBar, Qt::LeftButton, {}, sort);
                QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, sort);
            }
        });
        EXPECT_EQ(d.SortBySuitNow != bySuit, r.sorted);
        EXPECT_EQ(seen.captions.join("|"), QString(r.advice));
        EXPECT_EQ(platform::WarningSoundsGiven() - bells, *r.advice ? 1 : 0) << "the bell with the advice";
        EXPECT_EQ(d.MustWait, 0);
    }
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


// The wide start button, unlike a row button, still deals when the pointer, carried off it with
// the button held, comes back onto it for the release; let go off it, nothing starts.
TEST_F(MouseTest, TheStartButtonLeftAndComeBackToWithTheButtonHeldStillDeals)
{
    auto& t = table::Services;
    struct Row {
        const char* what;
        bool back;   // the pointer came back onto the start button before the release
        bool deals;
    };
    const Row rows[] = {
        {"carried off and let go there", false, false},
        {"carried off and back", true, true},
    };
    const QPoint off(5, 5);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(t.WaitingForStart, 0);
        testsupport::AnswerFirstButton([&] {
            QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, DealButton());
            QTest::mouseMove(form->picStatusBar, off);
            if (r.back)
                QTest::mouseMove(form->picStatusBar, DealButton());
            QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, r.back ? DealButton() : off);
        });
        EXPECT_EQ(t.WaitingForStart == 0, r.deals);
        EXPECT_EQ(game::Deal.PlayStatus == game::kPersonPlays, r.deals);
    }
}

// Waiting as host, the bar's last button stops the wait, but only once the person says Yes to
// the question: No keeps the port open for the guest; Yes closes it, says the program is offline,
// and the button offers the stop no more.
TEST_F(MouseTest, TheLastButtonOfAWaitingHostStopsTheWaitOnlyOnYes)
{
    ClickDeal();
    ASSERT_EQ(table::Services.WaitingForStart, 0);
    auto& t = table::Services;
    // The host's own question, "OK": the port opens and the bar's last button stops the wait.
    testsupport::PressButton(1, [] { online::ClickOnlineDirectConnect(); });
    const quint16 port = quint16(online::Link.Options.OnlineIPPort);
    const int last = t.StatusButtonCount;
    const auto lastButtonSays = [&] {
        t.HiliteButton = qint16(last);
        return table::ButtonDescText();
    };
    // The port a guest would reach is held while the host listens on it: no other listener gets it.
    const auto hostListens = [port] { return !QTcpServer().listen(QHostAddress::Any, port); };
    ASSERT_TRUE(hostListens());
    ASSERT_EQ(lastButtonSays(), " Stop waiting as host");
    const struct {
        const char* answer;
        int button;
        bool stillWaiting;
        const char* boxes; // the captions of the boxes seen, in order
    } rows[] = {{"No", 1, true, "Stop Waiting As Host"},
                {"Yes", 0, false, "Stop Waiting As Host // Corvane Duel - Offline"}};
    // The person's own display choices, which a host that had a partner gives up for the session.
    auto& p = prefs::Prefs;
    p.QuickDisplay = p.NoAnimation = p.QuickDeal = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.answer);
        game::Deal.MustWait = 0;
        const auto seen = testsupport::PressButton(r.button, [&] { ClickBar(BarButton(last)); });
        EXPECT_EQ(seen.captions.join(" // ").toStdString(), r.boxes);
        EXPECT_EQ(seen.texts.value(0).trimmed().toStdString(), "Are you sure you want to disconnect?");
        EXPECT_EQ(hostListens(), r.stillWaiting);
        EXPECT_EQ(lastButtonSays(), r.stillWaiting ? " Stop waiting as host" : "");
    }
    // A host that never had a partner keeps the person's display choices as they were, and going
    // offline gives back what waiting greyed: the tutorial, and the table's own Preferences item,
    // which no menu's opening works out afresh.
    EXPECT_EQ(p.QuickDisplay, 0);
    EXPECT_EQ(p.NoAnimation, 0);
    EXPECT_EQ(p.QuickDeal, 0);
    emit commands::TopMenu("menuAssistant")->aboutToShow();
    EXPECT_TRUE(commands::Item("menututorial")->isEnabled());
    EXPECT_TRUE(commands::Item("menuPopPreferences")->isEnabled());
}

} // namespace
