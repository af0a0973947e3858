// Reading a metafile on the window's thread: the worst files the reader's bounds accept (each
// must load within a second) beside the costly one it refuses (165,000 one-pixel records, each
// stretched over the frame, under the size limit) and one largest bitmap as a plain picture.
#include "platform/metafile.h"
#include "tests/support/metafile.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// The caller crafts the file before the loop starts, so only the reading and the freeing of each
// image are timed. `readable` is the expected answer: true for an image, false for a null one.
void Read(benchmark::State& state, const QByteArray& file, bool readable)
{
    for (auto _ : state) {
        const QImage image = platform::ReadMetafile(file);
        benchmark::DoNotOptimize(image.constBits());
        // Equal means wrong either way: a null image from a readable file, or a picture from one
        // that had to be refused.
        if (image.isNull() == readable) {
            state.SkipWithError("the reader's answer is not the one this file was made for");
            break;
        }
    }
    state.counters["bytes"] = double(file.size());
}

// A default QSize is -1 by -1, an invalid size rather than 0 by 0.
const QSize kWholeFrame;

void BM_OneLargestBitmap(benchmark::State& state)
{
    Read(state, testsupport::CraftedMetafile(1456, 1024, 1456, 1024), true);
}

void BM_ThreeDotsStretchedOverTheFrame(benchmark::State& state)
{
    Read(state, testsupport::CraftedMetafile(1456, 1024, 1, 1, true, 3), true);
}

void BM_ThreeBitmapsStretchedOverTheFrame(benchmark::State& state)
{
    Read(state, testsupport::CraftedMetafile(1456, 1024, 480, 340, true, 3), true);
}

void BM_TwoHalfBitmapsOverTheFrame(benchmark::State& state)
{
    // The two bitmaps hold 2 x 728 x 1024 = 1,490,944 pixels, as many as the 1456 x 1024 frame.
    Read(state, testsupport::CraftedMetafile(1456, 1024, 728, 1024, true, 2), true);
}

void BM_364TilesInTheirPlaces(benchmark::State& state)
{
    // 364 x 64 x 64 is again 1,490,944 pixels, exactly the frame's area.
    Read(state, testsupport::CraftedMetafile(1456, 1024, 64, 64, true, 364, 0, QSize(64, 64)), true);
}

void BM_1455OnePixelRecords(benchmark::State& state)
{
    Read(state, testsupport::CraftedMetafile(1456, 1024, 1, 1, true, 1455, 0, QSize(1, 1)), true);
}

void BM_Refused165000DotsStretchedOverTheFrame(benchmark::State& state)
{
    Read(state, testsupport::CraftedMetafile(1456, 1024, 1, 1, true, 165000, 0, kWholeFrame), false);
}

// These register before main runs; the bodies, and the crafting in them, wait for
// RunSpecifiedBenchmarks.
BENCHMARK(BM_OneLargestBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeDotsStretchedOverTheFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeBitmapsStretchedOverTheFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoHalfBitmapsOverTheFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_364TilesInTheirPlaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1455OnePixelRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refused165000DotsStretchedOverTheFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // QGuiApplication picks its platform plugin while it is constructed, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
