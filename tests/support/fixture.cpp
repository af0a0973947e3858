/*
 * Answers the program's modal windows from inside the test process and watches it from outside
 * through its stored files and the display. A repeating timer fires in the event loop that a modal
 * window runs, so windows are answered while the test body is still blocked in the call that
 * opened them. The waiting helpers test a condition until a deadline and differ in what they serve
 * meanwhile: Qt events, a child process or nothing. The readers of the log, the store and the
 * display fetch afresh on each call, so they can serve as such conditions.
 */
#include "tests/support/fixture.h"

#include "tests/support/home.h"

#include "game/state.h"
#include "platform/registry.h"
#include "scores/endrnd.h"
#include "scores/state.h"
#include "shell/message.h"
#include "table/state.h"
#include "window/state.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace testsupport {

bool BoxCloser::operator()(QWidget* w)
{
    titles << w->windowTitle();
    // The order of the casts matters: a QMessageBox is also a QDialog, so testing for QDialog
    // first would reject it without noting its text or pressing its button.
    if (auto* endOfDeal = qobject_cast<scores::EndRnd*>(w)) {
        endOfDeal->Command1->click();
        return true;
    }
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts << box->text();
        QAbstractButton* b = box->defaultButton();
        if (!b && !box->buttons().isEmpty())
            b = box->buttons().first();
        if (b)
            b->click();
        return true;
    }
    if (auto* dlg = qobject_cast<QDialog*>(w)) {
        dlg->reject();
        return true;
    }
    w->close();
    return true;
}

// The result of `onModal` is not used. A window it leaves open is offered again at the next tick,
// 5 ms later, and `body` stays blocked until something closes it.
void WithModalDriver(const std::function<bool(QWidget*)>& onModal, const std::function<void()>& body)
{
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible())
            onModal(w);
    });
    timer.start();
    body();
    timer.stop();
}

// The two labels are joined with nothing between them, so "Save" and "now?" read "Savenow?".
QString BoxText(const shell::Dialog* box)
{
    return box->Label1[0]->text() + box->Label1[1]->text();
}

void AnswerFirstButton(const std::function<void()>& body)
{
    PressFirstButtons(body);
}

namespace {

// Notes a box as SeenBoxes holds it.
void Note(SeenBoxes& seen, const QString& caption, const QString& text, const QStringList& buttons)
{
    // One entry goes to each list per box, so the same index in all three describes the same box.
    seen.captions << caption;
    seen.texts << text;
    seen.buttons << buttons.join(",");
}

// Null and unlabelled buttons are skipped, so a position in this list can differ from the button's
// index in Command1.
QStringList LabelledButtons(const shell::Dialog* box)
{
    QStringList labels;
    for (const QPushButton* b : box->Command1)
        if (b && !b->text().isEmpty())
            labels << b->text();
    return labels;
}

} // namespace

// A box still visible after its click is noted and pressed again at the next tick, so one box can
// appear twice in the result.
SeenBoxes PressFirstButtons(const std::function<void()>& body)
{
    SeenBoxes seen;
    WithModalDriver(
        [&](QWidget* w) {
            if (auto* endOfDeal = qobject_cast<scores::EndRnd*>(w)) {
                Note(seen, endOfDeal->windowTitle(), endOfDeal->Label1->text(), {endOfDeal->Command1->text()});
                endOfDeal->Command1->click();
                return true;
            }
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            Note(seen, box->windowTitle(), BoxText(box), LabelledButtons(box));
            box->Command1[0]->click();
            return true;
        },
        body);
    return seen;
}

SeenBoxes PressButton(int index, const std::function<void()>& body)
{
    return PressChosenButton([index](const shell::Dialog*) { return index; }, body);
}

// `choose` gives an index into Command1 itself, not into the labels noted, and must name an
// existing button. It is asked while the box is still open. Windows that are not a shell::Dialog
// are left alone.
SeenBoxes PressChosenButton(const std::function<int(const shell::Dialog*)>& choose, const std::function<void()>& body)
{
    SeenBoxes seen;
    WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            Note(seen, box->windowTitle(), BoxText(box), LabelledButtons(box));
            box->Command1[choose(box)]->click();
            return true;
        },
        body);
    return seen;
}

QStringList WindowsSeen(const WindowAnswers& answers, const std::function<void()>& body)
{
    QStringList seen;
    WithModalDriver(
        [&](QWidget* w) {
            if (answers.onceActive) {
                // Pumps events inside the timer's handler, since activation arrives as an event. A
                // timeout records a failure but the window is still answered, so `body` does not
                // hang.
                EXPECT_TRUE(PumpUntil([&] { return w->isActiveWindow(); })) << w->windowTitle().toStdString();
            }
            if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                seen << box->windowTitle() + (answers.boxText ? "|" + BoxText(box) : QString());
                box->Command1[answers.button(box)]->click();
            } else if (auto* review = qobject_cast<scores::EndRnd*>(w)) {
                seen << review->windowTitle(); // only its OK closes it
                review->Command1->click();
            } else if (const QString own = answers.own ? answers.own(w) : QString(); !own.isNull()) {
                // A null string from `own` means it did not handle the window, which then falls to
                // the branches below; an empty but non-null one counts as handled. Nothing is
                // closed here, so `own` must do that itself or the window is noted again.
                seen << own;
            } else if (auto* dlg = qobject_cast<QDialog*>(w)) {
                seen << dlg->windowTitle();
                dlg->reject();
            } else {
                seen << w->windowTitle();
                w->close();
            }
            return true;
        },
        body);
    return seen;
}

void StoreOfAnEarlierStart()
{
    // The old file goes before the seeding, and the cache is dropped last, once the new store is
    // in place.
    QFile::remove(platform::RegistryFile());
    SeedEarlierStart(TempHome());
    platform::RegForgetCache();
}

void EarlierStartTest::SetUp()
{
    ProgramTest::SetUp();
    StoreOfAnEarlierStart();
    table::Display.Sizes = table::WindowSizeState{};
    table::Display.Screen = {1280, 1024, 1280, 1024};
}

void EarlierStartTest::TearDown()
{
    window::Main.MainLoaded = 0;
}

// The condition is tested before the deadline, so one that already holds succeeds even with `ms`
// at 0.
bool PumpUntil(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents does not carry out deleteLater outside a running event loop; without this
        // a condition waiting for an object's deletion would time out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

bool PumpFor(int ms, const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// No Qt events are served here, so the condition must come true through another process or thread.
bool WaitUntil(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

bool WaitWhileRunning(QProcess& program, const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // A process's end is seen through the event loop; its own events are all this reads.
        program.waitForFinished(5);
        // A last look after the end: the program may have met the condition and exited since the
        // test at the top of the loop.
        if (program.state() == QProcess::NotRunning)
            return done();
    }
    return true;
}

void RerunUnderVirtualDisplay(const char* mark, const QString& screen, const QString& test, const QString& platform)
{
    for (const char* tool : {"xvfb-run", "xdotool"})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is not installed";
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The mark lets the child tell that it is the rerun. It is added to a copy of the whole
    // environment, because the set given to the child replaces the inherited one.
    env.insert(mark, "1");
    if (!platform.isEmpty())
        env.insert("QT_QPA_PLATFORM", platform);
    child.setProcessEnvironment(env);
    child.start("xvfb-run", {"-a", "-s", "-screen 0 " + screen + "x24", QCoreApplication::applicationFilePath(),
                             "--gtest_filter=" + test});
    ASSERT_TRUE(child.waitForFinished(2 * kHungMs));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
}

void FirstDealOnTheSheetOnly()
{
    auto& b = scores::Board;
    b.RoundCount = 1;
    // The round sits in slot 1, matching a RoundCount of 1, and its last two values equal the game
    // totals set below, 7 and 3.
    b.RoundTable[1] = {0, 5, 40001, 7, 3};
    game::Deal.PlayerGameTotal = 7;
    game::Deal.OpponentGameTotal = 3;
    b.ScoreboardOutdated = -1;
}

QString Xdotool(const QStringList& args)
{
    QProcess tool;
    tool.start("xdotool", args);
    // After a timeout or a failed start the result is whatever output had arrived, possibly empty.
    if (!tool.waitForFinished(kHungMs))
        tool.kill();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QString WindowsOnTheDisplay()
{
    QStringList shown;
    // The pattern "." needs at least one character, so windows without a name are not listed.
    for (const QString& id : Xdotool({"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts))
        shown << "\"" + Xdotool({"getwindowname", id}).trimmed() + "\" " + QString::fromStdString(GeometryOnTheDisplay({"getwindowgeometry", "--shell", id}));
    return shown.join(", ");
}

// Turns NAME=number lines into one string: WIDTH=640, HEIGHT=480, X=10, Y=20 give "640x480+10+20".
// A missing line counts as -1, so no output at all gives "-1x-1+-1+-1".
std::string GeometryOnTheDisplay(const QStringList& args)
{
    const QStringList lines = Xdotool(args).split('\n');
    const auto value = [&](const QString& name) {
        for (const QString& line : lines)
            if (line.startsWith(name + "="))
                return line.mid(name.size() + 1).toInt();
        return -1;
    };
    return QString("%1x%2+%3+%4").arg(value("WIDTH")).arg(value("HEIGHT")).arg(value("X")).arg(value("Y")).toStdString();
}

void PumpPastTimer(int ms)
{
    QEventLoop loop;
    QTimer past;
    // A coarse timer, the default, may fire up to 5% early, which could end the wait before `ms`
    // has passed.
    past.setTimerType(Qt::PreciseTimer);
    past.setSingleShot(true);
    QObject::connect(&past, &QTimer::timeout, &loop, &QEventLoop::quit);
    past.start(ms);
    loop.exec();
}

void MakeTimerDueNow(QTimer& timer)
{
    const int interval = timer.interval();
    // Restarted with no interval, a running timer is due at once; a stopped one stays stopped.
    timer.setInterval(0);
    // A timer due at the same moment fires after it: the loop serves timers due together in the
    // order they were started.
    QEventLoop loop;
    QTimer after;
    after.setSingleShot(true);
    QObject::connect(&after, &QTimer::timeout, &loop, &QEventLoop::quit);
    after.start(0);
    loop.exec();
    // Set back only after the loop has ended; a timer that is still running starts a full interval
    // again from here.
    timer.setInterval(interval);
}

QStringList StartLog(const QString& dataFolder)
{
    QFile f(dataFolder + "/cvstart.log");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The line end after the last line leaves an empty last item: "a\r\nb\r\n" splits into "a",
    // "b" and "", and the last is dropped. An empty file so gives an empty list, like a missing
    // one.
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// An empty `key` means the top section. The "=" in the match keeps "Run" from finding "RunState".
// A value stored empty gives "", distinct from "<absent>" and "<no store>".
QString StoredValue(const QString& configHome, const QString& name, const QString& key)
{
    QFile f(configHome + "/Pellmoor Games/registry.ini");
    if (!f.open(QIODevice::ReadOnly))
        return "<no store>";
    const QString section = "[HKEY_CURRENT_USER\\Software\\Pellmoor Games" + (key.isEmpty() ? "" : "\\" + key) + "]";
    bool in = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.startsWith('['))
            in = line.trimmed() == section;
        else if (in && line.startsWith(name + "="))
            return line.mid(name.size() + 1).trimmed();
    }
    return "<absent>";
}

// A store or value that is not there yet simply fails the comparison, so this may be called as
// soon as the program has been started.
bool WaitForFinishedStart(QProcess& program, const QString& configHome)
{
    return WaitWhileRunning(program, [&] { return StoredValue(configHome, "RunState") == "2"; });
}

// The line must be the last one when the log is read, so wait for a line at which the program
// pauses or ends; one quickly followed by another can be missed.
bool WaitForStartLogLine(QProcess& program, const QString& dataFolder, const QString& line)
{
    return WaitWhileRunning(program, [&] {
        const QStringList log = StartLog(dataFolder);
        return !log.isEmpty() && log.last() == line;
    });
}

} // namespace testsupport
