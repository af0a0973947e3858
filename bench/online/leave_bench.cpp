// How soon the person's leave acts, on the real clock: the whole program hosts an online session
// in a process of its own (offscreen, a fresh home), the project's partner (peer.py) joins it as
// guest and plays, and at a chosen moment of the deal the person leaves by Disconnect, Exit or the
// close box, as the menu and the window system hand those to the program. Measured from the leave
// to (a) the partner hearing EX and (b) the "Resuming Offline Game" box, or the program's end
// after Exit and the close box. Both processes stamp their moments on the monotonic clock.
//
// Rows: the person's default pace and the slowest animation settings x the partner's link level
// x the moment x the way out. Each row's runs give the maximum and the median; a table of them
// is printed at the end. Runs per row: LEAVE_BENCH_RUNS (3).
//
// The program side is this same executable, started with --side: it runs the program's own main
// with a driver beside it that hosts, answers the boxes as a person would, plays the first legal
// card, and leaves once the moment comes.
//
// To see what holds a slow row: LEAVE_BENCH_DEBUG=1 prints each run's stamps and boxes,
// LEAVE_BENCH_TRACE=1 the program's stack addresses every 40 ms after the leave (run under
// `setarch -R` and read them with addr2line), LEAVE_BENCH_GDB=1 samples its main thread with gdb.
#include "cards/state.h"
#include "commands/menutable.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/link.h"
#include "online/state.h"
#include "shell/message.h"
#include "shell/start.h"
#include "window/mainform.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <execinfo.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

namespace {

double MonotonicSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// ---- The program side.

struct Side {
    bool active = false;
    QString moment;  // dealing, partner_card, own_slide, trick_end, stock_card
    QString command; // disconnect, exit, close
    int step = 0;    // 0 starting, 1 host asked, 2 hosting, 3 connected
    bool left = false;
    bool ownCard = false; // the person's card is being played
    bool boxSeen = false;
};
Side g_side;

void Say(const char* what, double at = 0)
{
    if (at > 0)
        std::printf("%s %.6f\n", what, at);
    else
        std::printf("%s\n", what);
    std::fflush(stdout);
}

bool MomentNow()
{
    const auto& d = game::Deal;
    const QString& m = g_side.moment;
    if (m == "dealing")
        return d.DealAnimating != 0;
    if (m == "partner_card")
        return online::Link.GameLink.OpponentMoveWait != 0;
    if (m == "own_slide")
        return g_side.ownCard && cards::Services.FloatMoving != 0;
    if (m == "trick_end")
        return d.PlayedCount >= 2 && d.PlayedCount % 2 == 0 && !cards::Services.FloatMoving && game::ActionUnderWay()
               && d.PlayerTricks + d.OpponentTricks < d.PlayedCount / 2;
    if (m == "stock_card")
        return d.PlayedCount >= 2 && d.WhoseTurn == game::kComputer && d.OpponentAction == 2 && game::ActionUnderWay();
    return false;
}

window::MainForm* Form()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<window::MainForm*>(w))
            return f;
    return nullptr;
}

// A menu item chosen as the person chooses it: its menu opens (which sets what it offers), then
// the item is clicked.
void ChooseMenuItem(const char* name)
{
    QAction* item = commands::Item(name);
    for (QObject* o : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o))
            Q_EMIT menu->aboutToShow();
    if (!item->isEnabled())
        std::fprintf(stderr, "side: %s is not offered\n", name);
    item->trigger();
}

void Leave()
{
    g_side.left = true;
    Say("CLICK", MonotonicSeconds());
    if (g_side.command == "disconnect") {
        ChooseMenuItem("menuonlinedisconnect");
    } else if (g_side.command == "exit") {
        ChooseMenuItem("MenuQuit");
    } else if (window::MainForm* form = Form(); form && form->windowHandle()) {
        // The window system's close button: a spontaneous close on the window.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::sendEvent(form->windowHandle(), &close);
    }
}

// The person's answers to the boxes of a session; the offline game's return is the mark.
void AnswerBox()
{
    auto* box = qobject_cast<shell::Dialog*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    const QString caption = box->windowTitle();
    if (caption == "Corvane Duel - Resuming Offline Game" && g_side.left) {
        if (!g_side.boxSeen)
            Say("BOX", MonotonicSeconds());
        g_side.boxSeen = true;
        std::_Exit(0);
    }
    if (caption == "Awaiting Confirmation")
        return; // closes by itself
    static const std::map<QString, QString> press = {{"Wait For Corvane Duel Guest (Direct)", "OK"},
                                                     {"Corvane Duel - Guest Acceptance", "Accept"}};
    const auto it = press.find(caption);
    if (box->property("benchSeen").isNull()) {
        box->setProperty("benchSeen", true);
        std::fprintf(stderr, "box: %s %.6f\n", qPrintable(caption), MonotonicSeconds());
    }
    for (QPushButton* b : box->Command1)
        if (b && b->isVisible() && (it == press.end() || b->text() == it->second)) {
            b->click();
            return;
        }
}

// The person's own steps, taken only from the program's main loop, as input comes.
void PlayStep()
{
    auto& d = game::Deal;
    if (qEnvironmentVariableIsSet("LEAVE_BENCH_DEBUG")) {
        static int n = 0;
        if (++n % 500 == 0)
            std::fprintf(stderr, "side: step %d loop %d modal %s action %d link %d waiting %d socket %d connected %d status %d\n",
                         g_side.step, QThread::currentThread()->loopLevel(),
                         QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "-",
                         game::ActionUnderWay(), online::InsideLinkWork(), online::Link.GameLink.HostWaiting,
                         online::SocketState(), online::Link.OnlineConnected, d.PlayStatus);
    }
    if (!window::Main.StartupDone || QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1
        || game::ActionUnderWay() || online::InsideLinkWork() || g_side.left)
        return;
    auto& s = g_side;
    if (s.step == 0) {
        s.step = 1;
        ChooseMenuItem("menuonlinedirecthost");
        return;
    }
    if (s.step == 1 && online::Link.GameLink.HostWaiting && online::SocketState() == 2) {
        s.step = 2;
        Say("HOSTING");
        return;
    }
    if (s.step == 2 && online::Link.OnlineConnected)
        s.step = 3;
    if (s.step != 3 || !online::Link.OnlineConnected || d.MustWait || d.DealPending)
        return;
    if (d.PlayStatus == game::kPersonPlays) {
        for (qint16 slot = 1; slot <= d.HandCount[1]; ++slot) {
            if (game::PlayRefusal(game::kPerson, slot) != 0)
                continue;
            d.MustWait = -1;
            s.ownCard = true;
            d.SelectedHandPosition = slot;
            game::PlayerDiscard();
            s.ownCard = false;
            game::ClearMustWait();
            return;
        }
    } else if (d.PlayStatus == game::kPersonTakes) {
        window::DeckMouseUp(1, 0, 0, 0);
    }
}

void StartSideDriver()
{
    if (!g_side.active)
        return;
    auto* app = QCoreApplication::instance();
    auto* play = new QTimer(app);
    QObject::connect(play, &QTimer::timeout, PlayStep);
    play->start(2);
    // The moment is looked for in every pass of events, the program's pauses and slides included.
    auto* moment = new QTimer(app);
    QObject::connect(moment, &QTimer::timeout, [] {
        static bool dropped = false;
        static double lastTrace = 0;
        if (qEnvironmentVariableIsSet("LEAVE_BENCH_TRACE") && g_side.left && MonotonicSeconds() - lastTrace > 0.04) {
            lastTrace = MonotonicSeconds();
            void* frames[64];
            const int n = backtrace(frames, 64);
            std::fprintf(stderr, "trace %.6f:", lastTrace);
            for (int i = 0; i < n; ++i)
                std::fprintf(stderr, " %p", frames[i]);
            std::fprintf(stderr, "\n");
        }
        if (g_side.left && !dropped && !online::Link.OnlineConnected) {
            dropped = true;
            std::fprintf(stderr, "side: the session ended %.6f, loop %d, action %d\n", MonotonicSeconds(),
                         QThread::currentThread()->loopLevel(), game::ActionUnderWay());
        }
        if (g_side.step >= 2 && !g_side.left && online::Link.OnlineConnected && MomentNow())
            Leave();
    });
    moment->start(1);
    auto* boxes = new QTimer(app);
    QObject::connect(boxes, &QTimer::timeout, AnswerBox);
    boxes->start(2);
}

Q_COREAPP_STARTUP_FUNCTION(StartSideDriver)

int RunSide(char** argv)
{
    g_side.active = true;
    g_side.moment = argv[2];
    g_side.command = argv[3];
    char* args[] = {argv[0], nullptr};
    return shell::Main(1, args);
}

// ---- The measuring side.

struct Pace {
    const char* name;
    QByteArray values; // the player's stored values
};
const Pace kPaces[] = {
    {"default", ""},
    // The slowest animation the preferences offer, the pauses and the animated deal on.
    {"slowest", "AnimationRate=8\nQuickDisplay=0\nNoAnimation=0\nQuickDeal=0\nNoFlip=0\n"},
};

struct FreshHome {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    explicit FreshHome(const QByteArray& playerValues)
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
                        "OnlineName=Ann Online\n" + playerValues);
        env.insert("HOME", h);
        env.insert("XDG_DATA_HOME", h + "/data");
        env.insert("XDG_CONFIG_HOME", h + "/config");
        env.insert("XDG_RUNTIME_DIR", h + "/runtime");
        env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
        env.insert("SDL_AUDIODRIVER", qEnvironmentVariable("SDL_AUDIODRIVER", "dummy"));
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    }
};

// The program starts helpers of its own for the home it runs in; they end with the run. Only
// processes naming this run's home, and their children, are touched.
void EndHelpersOf(const FreshHome& home)
{
    const QByteArray path = home.dir.path().toLocal8Bit();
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

quint16 FreePort()
{
    QTcpServer s;
    return s.listen(QHostAddress::AnyIPv4, 0) ? s.serverPort() : 0;
}

struct Outcome {
    double exMs = -1;  // to the partner's EX
    double endMs = -1; // to the box, or the program's end
    QString error;
};

constexpr int kGiveUpMs = 90000;

// The first line of `text` that starts with `word`, its number after the word; -1 when none.
double Stamp(const QByteArray& text, const char* word)
{
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(word))
            return line.mid(int(std::strlen(word))).trimmed().toDouble();
    return -1;
}

Outcome RunOnce(const Pace& pace, int level, const QString& moment, const QString& command)
{
    Outcome out;
    const quint16 port = FreePort();
    FreshHome home(pace.values + "OnlineIPPort=" + QByteArray::number(port) + "\n");
    QProcess side;
    side.setProcessEnvironment(home.env);
    side.setProcessChannelMode(QProcess::SeparateChannels);
    side.start(QCoreApplication::applicationFilePath(), {"--side", moment, command});
    QProcess peer;
    QByteArray sideOut, sideErr, peerOut;
    double ended = -1;
    bool peerStarted = false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        side.waitForFinished(1);
        sideOut += side.readAllStandardOutput();
        sideErr += side.readAllStandardError();
        if (side.state() == QProcess::NotRunning && ended < 0)
            ended = MonotonicSeconds();
        if (!peerStarted && sideOut.contains("HOSTING")) {
            peerStarted = true;
            peer.start("python3", {CORVANE_PEER, "--role", "guest", "--port", QString::number(port), "--level",
                                   QString::number(level), "--tricks", "26", "--then", "stay", "--stamp", "--log",
                                   home.dir.filePath("wire.txt")});
            peer.waitForStarted();
        }
        if (peerStarted) {
            peer.waitForReadyRead(1);
            peerOut += peer.readAllStandardOutput();
        }
        const double click = Stamp(sideOut, "CLICK");
        // Diagnosis: the program's main thread, sampled a few times a second once it leaves.
        static double sampled = 0;
        if (qEnvironmentVariableIsSet("LEAVE_BENCH_GDB") && click > 0 && side.state() == QProcess::Running
            && MonotonicSeconds() - sampled > 0.25) {
            sampled = MonotonicSeconds();
            QProcess gdb;
            gdb.start("gdb", {"-p", QString::number(side.processId()), "-batch", "-ex", "thread apply 1 bt 25"});
            gdb.waitForFinished(10000);
            std::fprintf(stderr, "sample %.3f s after the leave:\n%s\n", sampled - click,
                         gdb.readAllStandardOutput().constData());
        }
        const double ex = Stamp(peerOut, "HEARD EX");
        const double box = Stamp(sideOut, "BOX");
        const double end = command == "disconnect" ? box : (ended > 0 && click > 0 ? ended : -1);
        if (click > 0 && ex > 0 && end > 0) {
            out.exMs = (ex - click) * 1000;
            out.endMs = (end - click) * 1000;
            break;
        }
        if (ended > 0 && command == "disconnect" && box < 0) {
            out.error = "the program ended before its offline game came back";
            break;
        }
        if (clock.elapsed() > kGiveUpMs) {
            out.error = QString("no %1 in time").arg(click < 0 ? "moment" : ex < 0 ? "EX at the partner" : "end");
            break;
        }
    }
    if (qEnvironmentVariableIsSet("LEAVE_BENCH_DEBUG"))
        std::fprintf(stderr, "---- %s %d %s %s\n%s%s%s\n", pace.name, level, qPrintable(moment), qPrintable(command),
                     sideOut.constData(), sideErr.constData(), peerOut.constData());
    if (!out.error.isEmpty())
        out.error += " | side: " + QString::fromLocal8Bit(sideErr.right(400)) + " | peer: " + QString::fromLocal8Bit(peerOut.right(300));
    side.kill();
    side.waitForFinished(5000);
    peer.kill();
    peer.waitForFinished(5000);
    EndHelpersOf(home);
    return out;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct RowResult {
    std::string name;
    std::vector<double> ex, end;
    int errors = 0;
};
std::vector<RowResult> g_results;

void LeaveRow(benchmark::State& state, std::string name, const Pace* pace, int level, QString moment, QString command)
{
    RowResult row{name, {}, {}, 0};
    for (auto _ : state) {
        const Outcome o = RunOnce(*pace, level, moment, command);
        if (!o.error.isEmpty()) {
            ++row.errors;
            std::fprintf(stderr, "%s: %s\n", name.c_str(), qPrintable(o.error));
            state.SetIterationTime(0.001);
            continue;
        }
        row.ex.push_back(o.exMs);
        row.end.push_back(o.endMs);
        state.SetIterationTime(std::max(o.exMs, o.endMs) / 1000.0);
    }
    if (!row.ex.empty()) {
        state.counters["ex_max_ms"] = *std::max_element(row.ex.begin(), row.ex.end());
        state.counters["ex_med_ms"] = Median(row.ex);
        state.counters["end_max_ms"] = *std::max_element(row.end.begin(), row.end.end());
        state.counters["end_med_ms"] = Median(row.end);
    }
    state.counters["errors"] = row.errors;
    g_results.push_back(row);
}

void PrintTable()
{
    std::printf("\n%-52s %5s %9s %9s %9s %9s %6s\n", "row (way/pace/level/moment)", "runs", "EX max", "EX med",
                "end max", "end med", "errors");
    for (const RowResult& r : g_results) {
        if (r.ex.empty()) {
            std::printf("%-52s %5d %9s %9s %9s %9s %6d\n", r.name.c_str(), 0, "-", "-", "-", "-", r.errors);
            continue;
        }
        std::printf("%-52s %5zu %9.0f %9.0f %9.0f %9.0f %6d%s\n", r.name.c_str(), r.ex.size(),
                    *std::max_element(r.ex.begin(), r.ex.end()), Median(r.ex),
                    *std::max_element(r.end.begin(), r.end.end()), Median(r.end), r.errors,
                    std::max(*std::max_element(r.ex.begin(), r.ex.end()), *std::max_element(r.end.begin(), r.end.end()))
                            > 1000
                        ? "  OVER A SECOND"
                        : "");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--side") == 0)
        return RunSide(argv);
    QCoreApplication app(argc, argv);
    const int runs = qEnvironmentVariableIsSet("LEAVE_BENCH_RUNS") ? qEnvironmentVariableIntValue("LEAVE_BENCH_RUNS") : 3;
    const char* moments[] = {"partner_card", "own_slide", "trick_end", "stock_card", "dealing"};
    // Disconnect at every row; Exit and the close box at the partner's card and the trick's end.
    for (const char* command : {"disconnect", "exit", "close"})
        for (const Pace& pace : kPaces)
            for (int level = 1; level <= 4; ++level)
                for (const char* moment : moments) {
                    if (std::strcmp(command, "disconnect") != 0
                        && (level % 3 != 1 || (std::strcmp(moment, "partner_card") != 0 && std::strcmp(moment, "trick_end") != 0)))
                        continue;
                    const std::string name = std::string(command) + "/" + pace.name + "/level:" + std::to_string(level) + "/" + moment;
                    benchmark::RegisterBenchmark(name.c_str(), LeaveRow, name, &pace, level, QString(moment), QString(command))
                        ->Iterations(runs)
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond);
                }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
