// The status bar's buttons pressed and released with the mouse: the start and Deal buttons, the
// play buttons, automatic play's controls, Undo, the tips, and the host's stop button.
#include "tests/window/mouse_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/pixels.h"
#include "tests/support/table.h"

#include "audio/state.h"
#include "cards/services.h"
#include "cards/state.h"
#include "commands/menutable.h"
#include "commands/viewcmds.h"
#include "game/cards.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "prefs/mask.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "scores/restart.h"
#include "scores/state.h"
#include "strategy/state.h"
#include "table/areas.h"
#include "table/services.h"
#include "table/state.h"
#include "table/statusbar.h"

#include <QPushButton>
#include <QTest>
#include <QHostAddress>
#include <QTcpServer>
#include <QSet>

namespace {

using mousetest::MouseTest;
using testsupport::PackIsWhole;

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
