#include "commands/state.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/windows.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "table/state.h"
#include "tests/support/fixture.h"
#include "window/state.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>

namespace {

// A clock that moves one millisecond each time it is read, so waits run the same on every machine.
// The pauses wait and pump only for a loaded main window: these tests run as if one were loaded.
class Waits : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        platform::SetClockForTests([this] { return ++now; });
        window::Main.MainLoaded = -1;
    }
    void TearDown() override
    {
        window::Main.MainLoaded = 0;
        platform::SetClockForTests({});
    }
    qint64 now = 1000;
};

TEST_F(Waits, WaitAMomentOfZeroPumpsNothing)
{
    bool ran = false;
    QTimer pending; // a pending event that a pump would deliver
    pending.setSingleShot(true);
    QObject::connect(&pending, &QTimer::timeout, [&] { ran = true; });
    pending.start(0);
    const qint64 before = now;
    shell::WaitAMoment(0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(now, before);
}

TEST_F(Waits, MouseMovedByProgramSkipsExactlyOnePause)
{
    game::Deal.MouseMovedByProgram = -1;
    qint64 before = now;
    shell::WaitAMoment(200);
    EXPECT_EQ(now, before);
    EXPECT_EQ(game::Deal.MouseMovedByProgram, 0);
    before = now;
    shell::WaitAMoment(200);
    EXPECT_GT(now - before, 200);
}

TEST_F(Waits, SkipFlagsEndThePauseAtOnce)
{
    struct Row { const char* name; qint16 stopping, active, quick; bool skips; };
    const Row rows[] = {
        {"stopping", -1, 0, 0, true},
        {"quick automatic play", 0, -1, -1, true},
        {"quick without automatic play", 0, 0, -1, false},
        {"automatic play at normal speed", 0, -1, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        strategy::Auto = {};
        strategy::Auto.AutoPlayStopping = r.stopping;
        strategy::Auto.AutoPlayActive = r.active;
        strategy::Auto.AutoPlayRequested = -1;
        strategy::Auto.QuickAutoPlay = r.quick;
        const qint64 before = now;
        shell::WaitAMoment(300);
        EXPECT_EQ(now == before, r.skips);
    }
}

TEST_F(Waits, TutorialSkipAheadShortensThePauseTo50)
{
    strategy::Auto.TutorialActive = -1;
    strategy::Auto.TutorialSkipAhead = -1;
    strategy::Auto.AutoPlayActive = -1;
    strategy::Auto.AutoPlayRequested = -1;
    const qint64 before = now;
    shell::WaitAMoment(3000);
    EXPECT_GT(now - before, 50);
    EXPECT_LT(now - before, 200);
}

TEST_F(Waits, ForceWaitEndsOnTheFirstReadingAboveTheLimit)
{
    shell::ForceWait(500);
    EXPECT_GT(shell::ElapsedTime(2), 500);
    // Each pass reads the clock once: the pause ends at 501, not later.
    EXPECT_LE(shell::ElapsedTime(2), 503);
}

TEST_F(Waits, ForceWaitBreaksOffWhenAutomaticPlayIsStopped)
{
    auto& a = strategy::Auto;
    a.AutoPlayActive = -1;
    a.AutoPlayMode = -1;
    a.AutoPlayRequested = -1;
    QTimer stop;
    stop.setInterval(0);
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (shell::ElapsedTime(2) > 100)
            a.AutoPlayRequested = 0; // the stop button
    });
    stop.start();
    shell::ForceWait(2000);
    EXPECT_LT(shell::ElapsedTime(2), 2000);
    EXPECT_EQ(a.AutoPlayRequested, 0);
}

TEST_F(Waits, NestedForceWaitRestartsTheSharedStopwatch)
{
    qint64 innerStart = 0;
    bool once = false;
    QTimer inner;
    inner.setInterval(0);
    QObject::connect(&inner, &QTimer::timeout, [&] {
        if (!once && shell::ElapsedTime(2) > 100) {
            once = true;
            innerStart = now;
            shell::ForceWait(300);
        }
    });
    inner.start();
    const qint64 outerStart = now;
    shell::ForceWait(500);
    inner.stop();
    ASSERT_TRUE(once);
    // The outer pause counts from the inner restart: 500 after the inner began, not 500 after its own.
    EXPECT_GT(now - innerStart, 500);
    EXPECT_GT(now - outerStart, 600);
}

TEST_F(Waits, InDoEventsIsClearAfterANestedPump)
{
    bool sawInside = false;
    QTimer::singleShot(0, [&] {
        sawInside = shell::App.InDoEvents == -1;
        shell::GoDoEvents();
    });
    shell::GoDoEvents();
    EXPECT_TRUE(sawInside);
    EXPECT_EQ(shell::App.InDoEvents, 0);
}

TEST_F(Waits, ElapsedTimeRestartGivesZeroAndThenGrows)
{
    EXPECT_EQ(shell::ElapsedTime(1), 0);
    const qint32 a = shell::ElapsedTime(2);
    const qint32 b = shell::ElapsedTime(2);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
}

// The sibling's window is looked for until 15 s have passed: one that shows by then ends the
// wait when it shows; one that shows later is not waited for.
TEST_F(Waits, LinkedProgramWaitLastsFifteenSecondsUnlessTheSiblingShowsFirst)
{
    struct Row {
        const char* name;
        qint64 shows;   // ms into the wait from which the sibling's window is listed; -1 never
        bool visible;   // the listed window shows
        qint64 endsAt;  // ms into the wait at its last reading of the clock
        bool found;
    };
    const Row rows[] = {
        {"nothing comes", -1, true, 15001, false},
        {"the window shows well inside", 9000, true, 9000, true},
        {"it shows at the limit", 15000, true, 15000, true},
        {"it shows past the limit", 15002, true, 15001, false},
        {"a window that stays hidden", 4000, false, 15001, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        table::GreyOut = table::GreyOutState{};
        commands::Menus.SwitchTarget = 1;
        platform::SetOtherWindowLister([&]() -> QList<platform::TopWindow> {
            if (r.shows < 0 || now - shell::App.StopwatchStart < r.shows)
                return {};
            return {{7, "Thornwick Rummy by Pellmoor Games", r.visible}};
        });
        shell::WaitforLinkedProgram();
        EXPECT_EQ(now - shell::App.StopwatchStart, r.endsAt);
        EXPECT_EQ(table::GreyOut.FoundWindowHandle != 0, r.found);
    }
    platform::SetOtherWindowLister({});
}

// Without a main window the pauses and the window's pumps neither wait nor deliver events; the
// plain pump still delivers them, since loops that wait on a press or a partner's move use it.
TEST_F(Waits, WithoutAWindowOnlyThePlainPumpDeliversEvents)
{
    struct Row {
        const char* name;
        std::function<void()> call;
        bool delivers;
        qint64 maxClockReads;
    };
    const Row rows[] = {
        {"ForceWait", [] { shell::ForceWait(500); }, false, 1},
        {"WaitAMoment", [] { shell::WaitAMoment(300); }, false, 1},
        {"GoDoEventsForWindow", [] { shell::GoDoEventsForWindow(); }, false, 0},
        {"GoDoEvents", [] { shell::GoDoEvents(); }, true, 0},
    };
    window::Main.MainLoaded = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        bool ran = false;
        QTimer pending;
        pending.setSingleShot(true);
        QObject::connect(&pending, &QTimer::timeout, [&] { ran = true; });
        pending.start(0);
        const qint64 before = now;
        r.call();
        EXPECT_EQ(ran, r.delivers);
        EXPECT_LE(now - before, r.maxClockReads);
    }
}

TEST_F(Waits, TheWindowPumpDeliversEventsWithAWindowOrALink)
{
    struct Row { const char* name; qint16 loaded, linked; bool delivers; };
    const Row rows[] = {
        {"window", -1, 0, true},
        {"online link", 0, -1, true},
        {"neither", 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        window::Main.MainLoaded = r.loaded;
        online::Link.OnlineConnected = r.linked;
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        shell::GoDoEventsForWindow();
        EXPECT_EQ(ran, r.delivers);
        QCoreApplication::processEvents(); // a timer left pending must not fire into the next row
    }
    online::Link.OnlineConnected = 0;
}

} // namespace
