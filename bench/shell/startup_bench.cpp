// Start-up time: from starting the program to its main window shown and start-up finished
// (the moment its wake socket first answers that the window was raised).
#include "platform/instance.h"
#include "shell/state.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

static void BM_StartToWindowShown(benchmark::State& state)
{
    QTemporaryDir home;
    for (const char* sub : {"/data", "/config", "/runtime", "/Documents"})
        QDir().mkpath(home.path() + sub);
    QFile::setPermissions(home.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
    env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toLocal8Bit());

    for (auto _ : state) {
        QProcess proc;
        proc.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        proc.start(QString(CORVANE_BUILD_DIR) + "/corvane", {});
        while (platform::SendWakeRequest(shell::kMutexName, 200) != "WOKEN") {
            if (proc.state() == QProcess::NotRunning) {
                state.SkipWithError("the program ended during start-up");
                break;
            }
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        proc.kill();
        proc.waitForFinished(5000);
    }
}
BENCHMARK(BM_StartToWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
