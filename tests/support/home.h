#pragma once
// Every test binary runs in a fresh temporary home, so no test touches a real user's files.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// Makes the temporary home with its data, config, runtime and documents folders and points HOME
// and the XDG folders at it; returns it, or an empty text when it could not be made.
QString MakeTestHome();
// Empties `home` as MakeTestHome left it, so no test finds the files an earlier test of the same
// process left. What a speech service still running there uses stays: its configuration, its
// sound device and what it has played, and the runtime folder with its socket.
void CleanTestHome(const QString& home);
// Has every test of the process start in a clean `home` (CleanTestHome before each), so the tests
// pass in any order and all in one process.
void CleanHomeBeforeEachTest(const QString& home);
// Points the speech service a test may start from `home` at a sound device of ALSA's that writes
// what it plays to SpeechHeardFile(home), so it needs no sound server, speech can be measured,
// and the service ends soon after the test stops using it. `configHome` is the home's
// XDG_CONFIG_HOME.
void HearSpeechService(const QString& home, const QString& configHome);
QString SpeechHeardFile(const QString& home);
// Makes `home` one the program has started in before: a player is stored (with tips turned off
// unless asked otherwise) and the update advisory was given today, so a start there asks nothing
// and runs to its end. A first start waits on the person in the welcome box.
void SeedEarlierStart(const QString& home, bool tipsOff = true);

// A copy of the program in its own folder with a program folder beside it whose entries link to
// the build's own, leaving out the named ones; with devMarker it carries the developer marker.
// Returns the copy's path.
QString InstallCopy(const QString& where, bool devMarker, const QStringList& leaveOut = {});
// A file's whole content, empty when it cannot be read.
QByteArray ReadAll(const QString& path);
// Replaces a file's content; a failed write fails the test.
void WriteAll(const QString& path, const QByteArray& bytes);
// Writes a file whole, making its folder first when it is missing; a failed write fails the test.
// Returns the path.
QString WriteFile(const QString& path, const QByteArray& bytes = "x");

// The speech service's processes (the service and its modules) started for `home` or a home
// inside it, found by the home their environment names, that have not ended.
QList<qint64> SpeechServiceProcesses(const QString& home);
// Ends every speech service started for `home` or a home inside it (the service and its
// module processes, found by the home their environment names), by their process numbers:
// asked to end first, then killed when they do not. Services of other homes are left alone.
// A test that makes a home of its own and lets a service start there calls it before the home
// goes. Returns the process numbers it ended.
QList<qint64> EndSpeechServices(const QString& home);
// Ends the home's speech services, then removes the home unless CORVANE_KEEP_TEST_HOME is set.
void RemoveTestHome(const QString& home);

} // namespace testsupport
