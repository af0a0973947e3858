// Start-up time and memory of the real program against a bare Qt window, run in turn so both
// meet the same load. Each run of the program gets a fresh home that a start has been made in
// before (a player is stored with the tips turned off, so no first-run welcome or tip window
// waits on the person; no run was cut short there, so no question about an abnormal end waits
// either), and is killed once measured, with the helpers it started for that home.
// Times run from starting the process: to the splash about to show ("Displaying Intro Splash"
// in the start log, written just before the splash is built and painted; for the bare window, its
// show), and to the main window shown with the start finished (RunState 2 in the store). Memory
// is the resident set once each is idle.
// A run whose program died, or never got there, is reported as an error.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kPollMs = 1;
constexpr int kGiveUpMs = 30000;
constexpr int kSettleMs = 150;    // idle time before the resident set is read
constexpr int kSplashPauseMs = 250; // the program's own pause with the splash on screen

struct FreshHome {
    QTemporaryDir dir;
    QString data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // playerValues: more of the player's stored values, one "name=value" a line.
    explicit FreshHome(const QByteArray& playerValues = {})
    {
        const QString h = dir.path();
        for (const char* sub : {"/data", "/config", "/runtime", "/Documents"})
            QDir().mkpath(h + sub);
        QFile::setPermissions(h + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(h + "/config/Pellmoor Games");
        QFile store(h + "/config/Pellmoor Games/registry.ini");
        if (store.open(QIODevice::WriteOnly))
            store.write("[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel]\nLastPlayer=Player\n"
                        "LastUpdateAdvisory=" + QByteArray::number(QDate(1994, 1, 1).daysTo(QDate::currentDate())) + "\n"
                        "[HKEY_CURRENT_USER\\Software\\Pellmoor Games\\Corvane Duel\\Player]\nShowTipOfTheDay=0\n"
                        + playerValues);
        data = h + "/Documents/Pellmoor Games/Corvane Duel";
        env.insert("HOME", h);
        env.insert("XDG_DATA_HOME", h + "/data");
        env.insert("XDG_CONFIG_HOME", h + "/config");
        env.insert("XDG_RUNTIME_DIR", h + "/runtime");
        env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
        env.insert("SDL_AUDIODRIVER", qEnvironmentVariable("SDL_AUDIODRIVER", "dummy"));
    }
    static bool FileHas(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
    }
};

double ResidentMb(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The program starts helpers of its own for the home it runs in (the speech service's daemon
// outlives the program). They are ended with the run, so that none piles up and loads the
// machine for the runs after it; only processes naming this run's home are touched.
void EndHelpersOf(const FreshHome& home)
{
    const QByteArray path = home.dir.path().toLocal8Bit();
    // Each process with its parent; the helpers are those naming the home, and their children
    // (the speech daemon's output modules).
    std::vector<std::pair<qint64, qint64>> all;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat("/proc/" + entry + "/stat");
        if (!number || pid == QCoreApplication::applicationPid() || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        all.emplace_back(pid, rest.size() > 1 ? rest[1].toLongLong() : 0);
    }
    std::vector<qint64> helpers;
    for (const auto& [pid, parent] : all) {
        QFile cmdline("/proc/" + QString::number(pid) + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(path))
            helpers.push_back(pid);
    }
    std::vector<qint64> ending = helpers;
    for (const auto& [pid, parent] : all)
        if (std::find(helpers.begin(), helpers.end(), parent) != helpers.end())
            ending.push_back(pid);
    for (qint64 pid : ending)
        ::kill(pid_t(pid), SIGKILL);
}

// One started process, polled until each mark in turn is reached; the elapsed time of each.
struct Run {
    std::vector<double> ms;
    double rssMb = 0;
    QString error;
};

Run TimeProcess(const FreshHome& home, const QString& program, const QStringList& args,
                const std::vector<std::function<bool()>>& marks)
{
    Run run;
    QProcess proc;
    proc.setProcessEnvironment(home.env);
    QElapsedTimer clock;
    clock.start();
    proc.start(program, args);
    for (const auto& reached : marks) {
        while (!reached()) {
            if (proc.state() == QProcess::NotRunning) {
                run.error = QString("%1 ended (exit %2) before it got there: %3")
                                .arg(QFileInfo(program).fileName())
                                .arg(proc.exitCode())
                                .arg(QString::fromLocal8Bit(proc.readAllStandardError()).left(300));
                EndHelpersOf(home);
                return run;
            }
            if (clock.elapsed() > kGiveUpMs) {
                run.error = QFileInfo(program).fileName() + " did not get there in time";
                proc.kill();
                proc.waitForFinished(5000);
                EndHelpersOf(home);
                return run;
            }
            proc.waitForFinished(kPollMs);
        }
        run.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    QThread::msleep(kSettleMs);
    if (proc.state() == QProcess::NotRunning) {
        run.error = QFileInfo(program).fileName() + " ended while idle";
        EndHelpersOf(home);
        return run;
    }
    run.rssMb = ResidentMb(proc.processId());
    proc.kill();
    proc.waitForFinished(5000);
    EndHelpersOf(home);
    return run;
}

// The program measured: this build's, or another build's named by CORVANE_BENCH_PROGRAM (to
// measure two builds on the same machine under the same load).
QString Program()
{
    const QString other = qEnvironmentVariable("CORVANE_BENCH_PROGRAM");
    return other.isEmpty() ? QString(CORVANE_BUILD_DIR) + "/corvane" : other;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The player's stored values for a run; see the two benchmarks below.
void StartUp(benchmark::State& state, const QByteArray& playerValues)
{
    std::vector<double> bare, bareRss, splash, main, afterSplash, rss;
    for (auto _ : state) {
        FreshHome bareHome;
        const QString marker = bareHome.dir.path() + "/shown.txt";
        const Run b = TimeProcess(bareHome, BARE_WINDOW_PATH, {marker},
                                  {[&] { return FreshHome::FileHas(marker, "shown"); },
                                   [&] { return FreshHome::FileHas(marker, "painted"); }});
        if (!b.error.isEmpty()) {
            state.SkipWithError(b.error.toUtf8().constData());
            return;
        }
        FreshHome home(playerValues);
        const QString log = home.data + "/cvstart.log";
        const QString store = home.dir.path() + "/config/Pellmoor Games/registry.ini";
        const Run p = TimeProcess(home, Program(), {},
                                  {[&] { return FreshHome::FileHas(log, "Displaying Intro Splash"); },
                                   [&] { return FreshHome::FileHas(store, "RunState=2"); }});
        if (!p.error.isEmpty()) {
            state.SkipWithError(p.error.toUtf8().constData());
            return;
        }
        state.SetIterationTime(p.ms[1] / 1000.0);
        bare.push_back(b.ms[0]);
        bareRss.push_back(b.rssMb);
        splash.push_back(p.ms[0]);
        main.push_back(p.ms[1]);
        afterSplash.push_back(p.ms[1] - p.ms[0]);
        rss.push_back(p.rssMb);
    }
    const double bareMs = Median(bare);
    state.counters["bare_ms"] = bareMs;
    state.counters["splash_ms"] = Median(splash);
    state.counters["splash/bare"] = bareMs > 0 ? Median(splash) / bareMs : 0;
    state.counters["main_ms"] = Median(main);
    state.counters["main-splash_ms"] = Median(afterSplash);
    state.counters["main-pause/bare"] = bareMs > 0 ? (Median(main) - kSplashPauseMs) / bareMs : 0;
    state.counters["bare_MB"] = Median(bareRss);
    state.counters["rss_MB"] = Median(rss);
    state.counters["rss/bare"] = Median(bareRss) > 0 ? Median(rss) / Median(bareRss) : 0;
    state.SetLabel("medians; goals: splash/bare <= 1.5, main-pause/bare <= 1.5 (main_ms less the splash's "
                   + std::to_string(kSplashPauseMs) + " ms pause), rss/bare <= 1.6");
}

} // namespace

// A player who never saved the preferences: sound effects and speech on, the speech engine the
// best one found. The start waits, as designed, for its welcome sound and spoken lines to end,
// so its time after the splash is theirs at least.
void BM_StartUpAgainstABareWindow(benchmark::State& state)
{
    StartUp(state, {});
}

// A player who saved the preferences with sound effects, speech, music and animation off: nothing
// is played, spoken or slid into place, so the time after the splash is the program's own work.
// Music off is also what an earlier start stores where no music file is found, as in a build's
// own program folder; left on, every start would ring the bell for the missing file.
void BM_StartUpQuietPlayer(benchmark::State& state)
{
    StartUp(state, "SoundEnabled=0\nSpeechEngine=0\nSpeechModeType=0\nNoAnimation=-1\nMusicEnabled=2\n");
}

BENCHMARK(BM_StartUpAgainstABareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUpQuietPlayer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
