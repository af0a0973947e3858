#pragma once
// A private home, an offscreen application and the program's state for a benchmark run.
#include "shell/state.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// `prepare` runs once the application and the private folders exist, before any benchmark.
template <class Prepare = void (*)()>
int RunBenchmarks(int argc, char** argv, Prepare prepare = [] {})
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    shell::App.MakerFolder = home.path();
    shell::App.DataFolder = home.path();
    shell::App.ErrorsContinuable = -1;
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
