#include "shell/waits.h"

#include "shell/pump.h"

#include "audio/speech.h"
#include "platform/clock.h"
#include "shell/error.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "game/state.h"
#include "online/state.h"
#include "table/linked.h"
#include "window/state.h"

#include <QCoreApplication>

namespace shell {

namespace {

// Runs one pump with the program marked as pumping; the mark is gone afterwards, also when an outer
// pump still runs.
template <typename PumpOnce> void MarkedPump(PumpOnce pump)
{
    Trap("General:GoDoEvents", [&pump] {
        App.InDoEvents = -1;
        pump();
        App.InDoEvents = 0;
    });
    App.InDoEvents = 0;
}

} // namespace

void GoDoEvents()
{
    MarkedPump(PumpEventsUnmarked);
}

void GoDoEventsAwaiting()
{
    MarkedPump(AwaitEventsUnmarked);
}

void GoDoEventsAwaitingFor(int ms)
{
    MarkedPump([ms] { AwaitEventsForUnmarked(ms); });
}

void GoDoEventsForWindow()
{
    if (window::Main.MainLoaded || online::Link.OnlineConnected)
        GoDoEvents();
}

qint32 ElapsedTime(int mode)
{
    return Trap("General:ElapsedTime", [mode]() -> qint32 {
        GoDoEvents();
        const qint64 now = platform::TickCount();
        if (mode == 1) {
            App.StopwatchStart = now;
            return 0;
        }
        // The monotonic count never wraps; an elapsed time beyond 24 days is held at the top.
        return qint32(qMin<qint64>(now - App.StopwatchStart, std::numeric_limits<qint32>::max()));
    }, mode);
}

bool LeaveHurries()
{
    const auto& e = online::Link.SessionEnd;
    // The person's close or Exit that waits for the link's work in hand hurries it too.
    return (e.Cause != online::EndCause::None && !e.Carried) || e.Restoring || online::Link.Frame.PersonLeaving;
}

namespace {

void Pause(int milliseconds, bool game)
{
    const auto& a = strategy::Auto;
    if (!window::Main.MainLoaded) {
        // The stopwatch restarts as ever; nothing is pumped and nobody waits.
        App.StopwatchStart = platform::TickCount();
        return;
    }
    // An end already waiting when the pause begins leaves it no time at all: sleeping first would
    // hold the leave for the whole pause when no event comes meanwhile.
    const bool endWaitsAlready = game && LeaveHurries();
    if (endWaitsAlready) {
        App.StopwatchStart = platform::TickCount(); // restarted as by any pause
        return;
    }
    qint32 elapsed = ElapsedTime(1);
    do {
        AwaitEventsForUnmarked(milliseconds - elapsed + 1);
        if (a.AutoPlayActive && !a.AutoPlayRequested && (a.AutoPlayMode || a.TutorialActive))
            return; // stopping automatic play or the tutorial breaks the pause off
        if (game && LeaveHurries())
            return;
    } while ((elapsed = ElapsedTime(2)) <= milliseconds);
}

} // namespace

void ForceWait(int milliseconds)
{
    Trap("General:ForceWait", [milliseconds] { Pause(milliseconds, false); }, milliseconds);
}

void WaitAMoment(int milliseconds)
{
    Trap("General:WaitAMoment", [milliseconds] {
        auto& a = strategy::Auto;
        const bool movedByProgram = game::Deal.MouseMovedByProgram != 0;
        game::Deal.MouseMovedByProgram = 0;
        if (milliseconds == 0 || movedByProgram || a.AutoPlayStopping
            || (a.AutoPlayActive && a.QuickAutoPlay))
            return;
        Pause(a.TutorialActive && a.TutorialSkipAhead ? 50 : milliseconds, true);
    }, milliseconds);
}

void WaitForSilence()
{
    Trap("General:WaitForSilence", [] { audio::WaitForQuiet(); });
}

void WaitforLinkedProgram()
{
    Trap("General:WaitforLinkedProgram", [] {
        bool seen = false;
        qint32 elapsed = ElapsedTime(1);
        do {
            PumpEventsUnmarked();
            elapsed = ElapsedTime(2);
            if (!seen)
                seen = table::LinkedProgActive() > 0;
            if (seen) {
                if (table::LinkedProgActive() == 0)
                    return;
                if (table::FoundWindowVisible())
                    return;
            }
        } while (elapsed <= kLinkedProgramWaitMs);
    });
}

} // namespace shell
