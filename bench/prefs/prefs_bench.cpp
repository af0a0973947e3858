// Reading and saving all preferences of a player whose section holds every preference: the whole
// reading (which also applies the window size and rebuilds the card sheet), the store's share of
// it (every catalogue entry read), and the full save (one replacement of the registry file); and
// reading a store with one key of many values.
#include "audio/state.h"
#include "platform/registry.h"
#include "prefs/catalogue.h"
#include "prefs/options.h"
#include "prefs/state.h"
#include "shell/state.h"

#include "bench/support/bench_main.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A player with every preference away from its default, saved once.
void PreparePlayer()
{
    using namespace prefs;
    Prefs.PlayerName = "Ann";
    for (const PrefEntry& e : Catalogue()) {
        if (e.Kind == PrefKind::Truth)
            e.SetValue(e.Default ? 0 : -1);
        else if (e.Kind == PrefKind::Colour)
            e.SetValue(0x102030);
    }
    Prefs.AnimationRate = 4;
    Prefs.CardDeckDesign = "Standard";
    Prefs.CardBackDesign = "Standard";
    SaveOptions();
}

void BM_ReadAllPreferences(benchmark::State& state)
{
    PreparePlayer();
    for (auto _ : state)
        prefs::ReadOptions();
}
BENCHMARK(BM_ReadAllPreferences)->Unit(benchmark::kMicrosecond);

void BM_ReadEveryCatalogueEntry(benchmark::State& state)
{
    PreparePlayer();
    for (auto _ : state)
        for (const prefs::PrefEntry& e : prefs::Catalogue())
            if (e.ReadStep > 0 && e.Rule != prefs::PrefRule::Special)
                prefs::ReadPref(e, prefs::Prefs.PlayerName);
}
BENCHMARK(BM_ReadEveryCatalogueEntry)->Unit(benchmark::kMicrosecond);

void BM_SaveAllPreferences(benchmark::State& state)
{
    PreparePlayer();
    for (auto _ : state)
        prefs::SaveOptions();
}
BENCHMARK(BM_SaveAllPreferences)->Unit(benchmark::kMicrosecond);

// Reading a store whose one key holds many values, from the file each time.
void BM_ReadKeyWithManyValues(benchmark::State& state)
{
    const QString key = "HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Many";
    QByteArray text = "[" + key.toUtf8() + "]\n";
    for (int i = 0; i < state.range(0); ++i)
        text += "Value" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    const QString file = platform::RegistryFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size()) {
        state.SkipWithError("cannot write the store");
        return;
    }
    out.close();
    for (auto _ : state) {
        platform::RegForgetCache();
        benchmark::DoNotOptimize(platform::RegValues(key).size());
    }
    QFile::remove(file);
    platform::RegForgetCache();
}
BENCHMARK(BM_ReadKeyWithManyValues)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        shell::App.ProgramFolder = QString::fromUtf8(CORVANE_PROGRAM_FOLDER);
        shell::App.SoundAvailable = -1;
        audio::Audio.Devices.MidiDevicePresent = -1;
        prefs::Prefs.DesignHasAllSizes = -1;
    });
}
