#pragma once
// A private home and the program's state for a benchmark run; with or without an offscreen
// application, as the code measured needs one.
#include "shell/state.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace benchsupport {

template <class Prepare>
int Run(int argc, char** argv, Prepare prepare, bool application)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> app;
    if (application)
        app = std::make_unique<QApplication>(argc, argv);
    shell::App.MakerFolder = home.path();
    shell::App.DataFolder = home.path();
    shell::App.ErrorsContinuable = -1;
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport

// With an offscreen application: windows, drawing, boxes. `prepare` runs once the application
// and the private folders exist, before any benchmark.
template <class Prepare = void (*)()>
int RunBenchmarks(int argc, char** argv, Prepare prepare = [] {})
{
    return benchsupport::Run(argc, argv, prepare, true);
}

// The rules and the game flow alone: no application object at all.
template <class Prepare = void (*)()>
int RunBenchmarksWithoutApplication(int argc, char** argv, Prepare prepare = [] {})
{
    return benchsupport::Run(argc, argv, prepare, false);
}
