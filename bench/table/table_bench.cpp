// A full table redraw at each card size (a deal on the table: both hands, the stock, the trick
// piles, backgrounds off and on) and the cost of one frame of a float-card move.
#include "cards/floatcard.h"
#include "cards/hands.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "game/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/layout.h"
#include "table/services.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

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
    g_form = std::make_unique<window::MainForm>();
    window::Main.MainLoaded = -1;
    window::LoadTable();
    table::MoveMain(0, 0, 1280 * 15, 1024 * 15);
    g_form->show();
    QApplication::processEvents();
}

// A deal in its stock half: 13 cards each, six tricks on the piles, the top stock card up.
void LayDeal()
{
    auto& d = game::Deal;
    d.DealPending = 0;
    d.Phase = 1;
    d.PackSize = 52;
    for (int i = 1; i <= 52; ++i)
        d.Stock[i] = qint16(10 * i);
    d.StockPosition = 27;
    for (int i = 1; i <= 13; ++i) {
        d.PlayerHand[i] = qint16(20 * i);
        d.OpponentHand[i] = qint16(20 * i - 10);
    }
    d.HandCount[0] = d.HandCount[1] = d.PlayerLiveCount = d.OpponentLiveCount = 13;
    for (int k = 1; k <= 6; ++k)
        d.TrickWinners[k] = k % 2 ? game::kComputer : game::kPerson;
    d.OpponentTricks = d.PlayerTricks = 3;
}

void BM_RedrawTable(benchmark::State& state)
{
    LoadWindow();
    auto& p = prefs::Prefs;
    p.TableEffect = p.MatEffect = state.range(1) ? -1 : 0;
    table::Display.MainEffectLoaded = table::Display.MatEffectLoaded = 0;
    p.TableEffectFile = shell::App.ProgramFolder + "/Effects/Mahogany.wmf";
    p.MatEffectFile = shell::App.ProgramFolder + "/Effects/GreenCloth.wmf";
    cards::LoadCards(int(state.range(0)));
    LayDeal();
    table::AdjustTableLayout();
    for (auto _ : state)
        table::RedrawDisplay();
    if (cards::Services.CardWidth != state.range(0))
        state.SkipWithError("the card size did not change");
}
BENCHMARK(BM_RedrawTable)->ArgsProduct({{58, 72, 90, 112}, {0, 1}})->Unit(benchmark::kMillisecond);

// One move of AnimationRate 2 has 10 frames; the clock steps so that no frame waits, so the
// time is the drawing alone.
void BM_FloatMoveFrame(benchmark::State& state)
{
    LoadWindow();
    cards::LoadCards(72);
    prefs::Prefs.AnimationRate = 2;
    prefs::Prefs.TrueCorners = -1;
    platform::SetClockForTests([] { return 1000 + ++g_reads / 3; });
    auto& f = table::FloatCardArea();
    const bool flip = state.range(0) != 0;
    for (auto _ : state) {
        table::Move(f, 100, 150, 71, 96);
        cards::ShowFloatCard(330);
        if (flip)
            cards::SetFlipInfo(1, 1, 999);
        cards::MoveFloatCard(1, flip, 700, 400);
    }
    platform::SetClockForTests({});
    state.counters["frames"] = benchmark::Counter(10.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloatMoveFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_form.reset();
    return 0;
}
