#pragma once
// Shared test fixtures: a private home per test binary, fresh program state, and a driver
// for modal windows.
#include <QString>
#include <QStringList>
#include <string>
#include <functional>
#include <gtest/gtest.h>

class QProcess;
class QTimer;
class QWidget;

namespace shell {
class Dialog;
}

namespace testsupport {

// The temporary home that every test binary runs in (HOME and the XDG folders point into it).
QString TempHome();

// Puts the program-wide values of every subsystem back to their start values and fixes the
// folders under the temporary home.
void ResetProgramState();

// Runs an action on each modal window that opens while `body` runs (pressing its buttons, say).
// The action gets the window; returning true means it handled (closed) it.
void WithModalDriver(const std::function<bool(QWidget*)>& onModal, const std::function<void()>& body);

// Closes any modal window the way a person pressing Enter would; remembers the texts it saw.
struct BoxCloser {
    QStringList titles;
    QStringList texts;
    bool operator()(QWidget* w);
};

// A message box's whole text as the person reads it: its first line and the rest.
QString BoxText(const shell::Dialog* box);

// Runs `body`, answering each of the program's own message boxes with its first button.
void AnswerFirstButton(const std::function<void()>& body);

// The program's own boxes seen while a body ran: their captions, their whole texts and their
// labelled buttons (each box's joined with ",").
struct SeenBoxes {
    QStringList captions;
    QStringList texts;
    QStringList buttons;
};
// Runs `body`, answering each of the program's own boxes with its first button, and says which.
SeenBoxes PressFirstButtons(const std::function<void()>& body);
// Runs `body`, answering each of the program's own message boxes with the button at `index`
// (0 is the first), and says which.
SeenBoxes PressButton(int index, const std::function<void()>& body);
// As PressButton, with the button chosen for each box as it comes (its index, 0 the first).
SeenBoxes PressChosenButton(const std::function<int(const shell::Dialog*)>& choose, const std::function<void()>& body);

// How WindowsSeen answers and notes the windows that open.
struct WindowAnswers {
    // The button pressed in each of the program's boxes (its index, 0 the first).
    std::function<int(const shell::Dialog*)> button = [](const shell::Dialog*) { return 0; };
    // A box is noted by its caption, "|" and its whole text; without, by its caption alone.
    bool boxText = true;
    // A window is noted only once it is the active one, as a person first sees it (a window that
    // names itself later fails the test).
    bool onceActive = false;
    // Windows of the caller's own kinds: closes one and says how it is noted; a null text leaves
    // the window to the rules of WindowsSeen.
    std::function<QString(QWidget*)> own;
};
// Runs `body`, closing every window that opens meanwhile and noting each, in order: the program's
// boxes answered as `answers` says, the end-of-deal window with its OK, a window `answers.own`
// knows as it says, any other dialog with Escape and any other window with its close box.
QStringList WindowsSeen(const WindowAnswers& answers, const std::function<void()>& body);

// The limit of a wait for a condition: so long that only a hung test reaches it, however slow or
// busy the machine. A wait's verdict comes from its condition, never from this limit.
inline constexpr int kHungMs = 5 * 60 * 1000;

// Pumps events, deferred deletions included, until `done` answers true; false when it did not
// within `ms` (a hung test's limit unless told).
bool PumpUntil(const std::function<bool()>& done, int ms = kHungMs);
// Pumps events until `done` answers true; false after `ms` of real time. Only for stretches of
// pumping whose length decides nothing (a step of a loop that waits on something else).
bool PumpFor(int ms, const std::function<bool()>& done);
// Looks at `done` every few milliseconds without pumping events, for what other processes make
// true; false when it did not hold within `ms`.
bool WaitUntil(const std::function<bool()>& done, int ms = kHungMs);
// As WaitUntil, and also gives up (with done's last answer) once `program` has ended.
bool WaitWhileRunning(QProcess& program, const std::function<bool()>& done, int ms = kHungMs);
// Runs this test program again, only the test `test`, under a virtual X display of `screen`
// ("640x480"), with `mark` set in its environment (and QT_QPA_PLATFORM=`platform` when one is
// given), and checks that it passed: for what only a real X server shows. The tools it needs
// (xvfb-run, xdotool) must be installed. Call it under ASSERT_NO_FATAL_FAILURE.
void RerunUnderVirtualDisplay(const char* mark, const QString& screen, const QString& test,
                              const QString& platform = QString());
// The game's first deal ended 7 to 3 and stands on the score sheet only, not yet saved.
void FirstDealOnTheSheetOnly();
// What xdotool prints for `args` on the test's X display; empty when it found nothing.
QString Xdotool(const QStringList& args);
// A window's size and place as the X server has them, "WIDTHxHEIGHT+X+Y": `args` name the window
// to xdotool (its number, or a search) and ask "getwindowgeometry --shell" of it.
std::string GeometryOnTheDisplay(const QStringList& args);
// Every window shown on the display, as "\"title\" WIDTHxHEIGHT+X+Y", for a failure's message.
QString WindowsOnTheDisplay();
// Pumps events until a timer of `ms` started now has fired. Timers fire in the order of their
// due times, so every timer started before this call with an interval well short of `ms` (a
// coarse timer may come a twentieth late) has fired too, however late the loop came to them: the
// positive end of a check that something such a timer would do did not happen.
void PumpPastTimer(int ms);
// Brings a timer's next firing forward to now, as if its whole interval had passed, and lets the
// event loop reach it: a running timer fires here (once or more), a stopped one does nothing.
// Its interval is put back after. Decided by the order the loop serves due timers in, never by
// the machine's speed.
void MakeTimerDueNow(QTimer& timer);

// ---- The real program, started as a process of its own.
// The start log's lines (the file is removed once the start has finished) in the data folder.
QStringList StartLog(const QString& dataFolder);
// The start log's last stage: the start has put its window up.
inline constexpr char kLastStartStage[] = "Displaying Main Window";
// A value under the maker's key of the store in `configHome` (XDG_CONFIG_HOME), as written:
// "<no store>" without a store, "<absent>" without the value.
QString StoredValue(const QString& configHome, const QString& name, const QString& key = "Corvane Duel");
// Waits until the program's start has finished (it stores RunState 2 once the start is through and
// its start log removed) or the program has ended; true for a finished start. A store that holds
// RunState 2 from an earlier run is the caller's to clear first.
bool WaitForFinishedStart(QProcess& program, const QString& configHome);
// Waits until the start log's last line is `line` (a start that stops at a box keeps its log), or
// the program has ended.
bool WaitForStartLogLine(QProcess& program, const QString& dataFolder, const QString& line = kLastStartStage);

// The build tree's folder that holds the programs.
QString BuildFolder();

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
};

// Replaces the store with a fresh one of a program that has started before, so that a start asks
// nothing: a start left unfinished by an earlier test must not ask about an abnormal end.
void StoreOfAnEarlierStart();

// For the tests that load the main window as the start does: a fresh store of an earlier start,
// no window sizes kept, and a screen of 1280 x 1024.
class EarlierStartTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace testsupport
