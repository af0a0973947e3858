// Building the card sheet from the generated designs at each card size (a full build: 52
// faces, two jokers and six backs, and the same again with the built sheet kept), the
// index-style redraw of the aces and courts, and one rounded card copy out of the sheet.
#include "cards/copy.h"
#include "cards/services.h"
#include "cards/sheet.h"
#include "cards/sheetload.h"
#include "table/state.h"
#include "cards/state.h"
#include "prefs/state.h"
#include "shell/state.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

void Fresh()
{
    shell::App.ProgramFolder = QString(CORVANE_BUILD_DIR) + "/programfolder";
    shell::App.ErrorsContinuable = -1;
    prefs::Prefs.DesignHasAllSizes = -1;
    prefs::Prefs.CardDeckDesign = "Standard";
    prefs::Prefs.CardBackDesign = "Standard";
    prefs::Prefs.CardLang = "Anglo-American (A/K/Q/J)";
    prefs::Prefs.CardReloadFlag = -1; // every call rebuilds
    table::Display.SheetLoad.CardSheetBuilt = -1;
}

// The first build of a design at a size: nothing of an earlier build is kept, so the design
// picture is read and every card composed.
void BM_BuildSheet(benchmark::State& state)
{
    Fresh();
    const auto width = qint16(state.range(0));
    for (auto _ : state) {
        cards::Sheet.Picture2Source.clear();
        cards::Sheet.BuiltSheetKey.clear();
        qint16 w = width;
        cards::LoadCards(w);
        benchmark::DoNotOptimize(cards::Sheet.CardImages.Image().constBits());
    }
    if (cards::Sheet.CardImages.Width() != 13 * width)
        state.SkipWithError("the sheet was not built");
    if (width == 112)
        state.SetLabel("goal at 112: <= 5 ms");
}
BENCHMARK(BM_BuildSheet)->Arg(58)->Arg(72)->Arg(90)->Arg(112)->Unit(benchmark::kMillisecond);

// The same design at the same size loaded again (as the start-up's reading of the options does):
// the kept sheet is used.
void BM_BuildSheetAgain(benchmark::State& state)
{
    Fresh();
    const auto width = qint16(state.range(0));
    qint16 first = width;
    cards::LoadCards(first);
    for (auto _ : state) {
        qint16 w = width;
        cards::LoadCards(w);
        benchmark::DoNotOptimize(cards::Sheet.CardImages.Image().constBits());
    }
    if (cards::Sheet.CardImages.Width() != 13 * width)
        state.SkipWithError("the sheet was not built");
    if (width == 112)
        state.SetLabel("goal at 112: <= 5 ms");
}
BENCHMARK(BM_BuildSheetAgain)->Arg(58)->Arg(72)->Arg(90)->Arg(112)->Unit(benchmark::kMillisecond);

void BM_IndexStyleRedraw(benchmark::State& state)
{
    Fresh();
    qint16 w = 72;
    cards::LoadCards(w);
    prefs::Prefs.CardLang = "German (A/K/D/B)";
    for (auto _ : state)
        cards::SetCardCorners();
}
BENCHMARK(BM_IndexStyleRedraw)->Unit(benchmark::kMillisecond);

void BM_RoundedCardCopy(benchmark::State& state)
{
    Fresh();
    qint16 w = 72;
    cards::LoadCards(w);
    platform::Picture target(640, 200);
    for (auto _ : state) {
        cards::SetImageCoords(420);
        cards::CrdBlt(target, 100, 50, 71, 96, cards::Sheet.SheetX, cards::Sheet.SheetY, platform::SRCCOPY);
    }
}
BENCHMARK(BM_RoundedCardCopy);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
