#pragma once
// Shared test fixtures: a private home per test binary, fresh program state, and a driver
// for modal windows.
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

class QWidget;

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

// Runs `body`, answering each of the program's own message boxes with its first button.
void AnswerFirstButton(const std::function<void()>& body);

// The program's own boxes seen while a body ran: their captions and their whole texts.
struct SeenBoxes {
    QStringList captions;
    QStringList texts;
};
// Runs `body`, answering each of the program's own boxes with its first button, and says which.
SeenBoxes PressFirstButtons(const std::function<void()>& body);

// Pumps events, deferred deletions included, until `done` answers true; false after 10 s.
bool PumpUntil(const std::function<bool()>& done);
// Pumps events until `done` answers true; false after `ms` of real time.
bool PumpFor(int ms, const std::function<bool()>& done);

// The build tree's folder that holds the programs.
QString BuildFolder();

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
};

} // namespace testsupport
