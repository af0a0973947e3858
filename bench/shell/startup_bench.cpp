// Start-up time of the real program, each run in a fresh home that a start has been made in
// before (so no first-run welcome waits on the person): from starting the process to the splash
// on screen ("Displaying Intro Splash" in the start log) and to the main window shown with the
// start finished (RunState 2 in the store). A run whose program died is reported as an error.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

constexpr int kPollMs = 1;
constexpr int kGiveUpMs = 30000;

struct FreshHome {
    QTemporaryDir dir;
    QString data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    FreshHome()
    {
        const QString h = dir.path();
        for (const char* sub : {"/data", "/config", "/runtime", "/Documents"})
            QDir().mkpath(h + sub);
        QFile::setPermissions(h + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(h + "/config/Pellmoor Games");
        QFile store(h + "/config/Pellmoor Games/registry.ini");
        if (store.open(QIODevice::WriteOnly))
            store.write("[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel]\nLastPlayer=Player\n"
                        "LastUpdateAdvisory=" + QByteArray::number(QDate(1994, 1, 1).daysTo(QDate::currentDate())) + "\n");
        data = h + "/Documents/Pellmoor Games/Corvane Duel";
        env.insert("HOME", h);
        env.insert("XDG_DATA_HOME", h + "/data");
        env.insert("XDG_CONFIG_HOME", h + "/config");
        env.insert("XDG_RUNTIME_DIR", h + "/runtime");
        env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
        env.insert("SDL_AUDIODRIVER", qEnvironmentVariable("SDL_AUDIODRIVER", "dummy"));
    }
    bool FileHas(const QString& path, const QByteArray& text) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
    }
    bool SplashShown() const { return FileHas(data + "/cvstart.log", "Displaying Intro Splash"); }
    bool Started() const { return FileHas(dir.path() + "/config/Pellmoor Games/registry.ini", "RunState=2"); }
};

// Starts the program and times until `reached`; false when the program ended or gave up first.
bool TimeStart(benchmark::State& state, const std::function<bool(const FreshHome&)>& reached)
{
    FreshHome home;
    QProcess proc;
    proc.setProcessEnvironment(home.env);
    QElapsedTimer clock;
    clock.start();
    proc.start(QString(CORVANE_BUILD_DIR) + "/corvane", {});
    bool ok = true;
    while (!reached(home)) {
        if (proc.state() == QProcess::NotRunning) {
            state.SkipWithError(("the program ended during start-up: " + proc.readAllStandardError()).constData());
            ok = false;
            break;
        }
        if (clock.elapsed() > kGiveUpMs) {
            state.SkipWithError("the program did not get there in time");
            ok = false;
            break;
        }
        proc.waitForFinished(kPollMs);
    }
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    proc.kill();
    proc.waitForFinished(5000);
    return ok;
}

void BM_StartToSplashShown(benchmark::State& state)
{
    for (auto _ : state)
        if (!TimeStart(state, [](const FreshHome& h) { return h.SplashShown(); }))
            break;
}

void BM_StartToMainWindowShown(benchmark::State& state)
{
    for (auto _ : state)
        if (!TimeStart(state, [](const FreshHome& h) { return h.Started(); }))
            break;
}

} // namespace

BENCHMARK(BM_StartToSplashShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
