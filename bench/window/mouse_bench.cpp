// One play by the mouse, from the release of a right-click on a card to the trick landed (the
// computer's answer included), with animation off; and one frame of a card dragged over the table.
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Built by the first LoadWindow and shared by both benchmarks, so the second one finds the table
// as the first left it.
std::unique_ptr<window::MainForm> g_form;
qint64 g_reads = 0;

void LoadWindow()
{
    if (g_form)
        return;
    shell::App.ProgramFolder = QString(CORVANE_BUILD_DIR) + "/programfolder";
    shell::App.ErrorsContinuable = -1;
    auto& p = prefs::Prefs;
    p.DesignHasAllSizes = -1;
    p.AutoStart = -1;
    p.NoAnimation = -1;
    p.QuickDeal = -1;
    p.NoStartReminder = -1;
    // Each reading moves the clock on by 5 (1005, 1010, ...), so a wait measured on it ends after
    // a number of readings and not after real time.
    platform::SetClockForTests([] { return 1000 + (g_reads += 5); });
    g_form = std::make_unique<window::MainForm>();
    window::Main.MainLoaded = -1;
    window::LoadTable();
    table::MoveMain(0, 0, 800 * 15, 600 * 15);
    g_form->show();
    QApplication::processEvents();
}

// sendEvent returns only when the handler is done, so timing a single Send covers all the work
// done inside it.
void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at)
{
    QWidget* area = g_form->PlayerArea;
    QMouseEvent e(type, at, area->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(area, &e);
}

// The first slot that PlayRefusal accepts with 0, counting from 1; 0 if there is none.
qint16 LegalSlot()
{
    for (qint16 s = 1; s <= game::Deal.HandCount[1]; ++s)
        if (game::PlayRefusal(game::kPerson, s) == 0)
            return s;
    return 0;
}

QPoint OnSlot(int slot)
{
    const auto& d = game::Deal;
    // Slots follow each other at the hand's card step. With the left edge at 100 and a step of 20,
    // slot 3 is hit at 100 + 40 + 2 = 142.
    return {int(d.PlayerHandLeft + (slot - 1) * d.PlayerHandWidth[1]) + 2, 60};
}

void NewDealForPerson()
{
    game::InitiateRedeal(false);
}

void BM_MousePlayToTrickLanded(benchmark::State& state)
{
    LoadWindow();
    auto& d = game::Deal;
    for (auto _ : state) {
        state.PauseTiming();
        // Play goes on in the same deal while it can; a new one is started only when it is not the
        // time to play or fewer than two cards are left. This and the button press stay outside
        // the measured time.
        if (d.PlayStatus != 3 || d.PlayerLiveCount < 2 || d.Phase != 1)
            NewDealForPerson();
        const QPoint at = OnSlot(LegalSlot());
        Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at);
        state.ResumeTiming();
        Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at);
    }
}
BENCHMARK(BM_MousePlayToTrickLanded)->Unit(benchmark::kMillisecond);

void BM_DragFrame(benchmark::State& state)
{
    LoadWindow();
    auto& d = game::Deal;
    // Switched on for the drag only. It must be set back at the end, since LoadWindow returns
    // early once the form exists.
    prefs::Prefs.NoAnimation = 0;
    if (d.PlayStatus != 3)
        NewDealForPerson();
    const QPoint from = OnSlot(1);
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, from + QPoint(0, -20)); // lifts the card
    int step = 0;
    for (auto _ : state) {
        ++step;
        // The point changes with every step, so no move repeats the one before: step 45 gives an
        // offset of (5, -75).
        Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, from + QPoint(step % 40, -30 - step % 60));
    }
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, from);
    prefs::Prefs.NoAnimation = -1;
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform on construction. A platform set
    // by the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets must be destroyed while the application object still exists.
    g_form.reset();
    return 0;
}
