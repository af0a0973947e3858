/*
 * Exercises the fault trap and the reporter behind it. A body run under shell::Trap throws, the
 * trap turns the exception into a number, text and location, and the reporter, if its door is
 * filled, shows boxes, fills the clipboard and writes a diagnostic file. The outcome rests on
 * shared state in shell::App: ErrorReportState moves from 0 to 1 at the first reported fault, and
 * a second one then ends the process. Tests therefore need fresh state, and those expecting an
 * exit run in a child process.
 */
#include "prefs/state.h"
#include "platform/stdbox.h"
#include "shell/error.h"
#include "shell/neighbours.h"
#include "shell/report.h"
#include "shell/start.h"
#include "shell/state.h"
#include "tests/support/fixture.h"
#include "window/state.h"

#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using testsupport::BoxCloser;
using testsupport::ProgramTest;
using testsupport::WithModalDriver;

TEST(ErrorLocation, ArgumentsAreListedInTheirNaturalForm)
{
    struct Row { QString got; const char* want; };
    // Booleans print as True and False, and an empty string still keeps its place, so two empty
    // arguments after No give "No, , , 1".
    const Row rows[] = {
        {shell::Location("General:Main"), "General:Main"},
        {shell::Location("Gamectrl:EndTrick", 3), "Gamectrl:EndTrick (3)"},
        {shell::Location("Dialog:Command1_MouseDown", 1, 1, 1, 10, 12), "Dialog:Command1_MouseDown (1, 1, 1, 10, 12)"},
        {shell::Location("Message:ShowMessage", QString("Are You Sure?"), 2, QString("Yes"), QString("No"), QString(),
                         QString(), 1, QString("Corvane Duel")),
         "Message:ShowMessage (Are You Sure?, 2, Yes, No, , , 1, Corvane Duel)"},
        {shell::Location("General:CheckLimits", 2.5, true, false), "General:CheckLimits (2.5, True, False)"},
        {shell::Location("General:ForceWait", qint16(500)), "General:ForceWait (500)"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.got, QString(r.want));
}

// Raises for a positive n and otherwise returns 7. The trailing n after the lambda goes into the
// location, so Faulty(3) is recorded as "Gamectrl:Faulty (3)"; the lambda's own capture does not
// supply it.
int Faulty(int n)
{
    return shell::Trap("Gamectrl:Faulty", [n]() -> int {
        if (n > 0)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        return 7;
    }, n);
}

// The trap with the reporter behind its door, as start-up leaves it.
class ReporterTest : public ProgramTest {
protected:
    // The base set-up goes first: it leaves the ReportError door empty, and FillNeighbours then
    // puts the reporter there.
    void SetUp() override
    {
        ProgramTest::SetUp();
        shell::FillNeighbours();
    }
};

TEST_F(ProgramTest, WithNoReporterTheTrapKeepsEachFaultAndShowsNothing)
{
    // If the door were already filled, the checks below would be testing the reporter's path
    // instead.
    ASSERT_FALSE(shell::Neighbours.ReportError);
    BoxCloser closer;
    // Starts at -1, which is neither the 7 of a normal return nor the 0 the trap gives after a
    // fault.
    int result = -1;
    // std::ref makes the driver use this very closer, so the titles it gathers can be read
    // afterwards; a copy would leave them empty here.
    WithModalDriver(std::ref(closer), [&] { result = Faulty(3); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(closer.titles.isEmpty());
    EXPECT_EQ(shell::App.ErrorReportState, 0);
    // A reference, so the checks after the second fault read the updated values.
    const auto& a = shell::App;
    EXPECT_EQ(a.LastFaultNumber, shell::kErrSubscript);
    EXPECT_EQ(a.LastFaultText, "Subscript out of range");
    EXPECT_EQ(a.LastFaultLocation, "Gamectrl:Faulty (3)");
    // The exact line shifts whenever this source is edited, so just its presence is checked.
    EXPECT_GT(a.LastFaultLine, 0);
    EXPECT_EQ(a.FaultCount, 1);

    // A fault that is no fault of ours is kept with its own number, and each one counts.
    shell::Trap("Gamectrl:Alloc", [] { throw std::bad_alloc(); });
    EXPECT_EQ(a.LastFaultNumber, shell::kErrOutOfMemory);
    // With no arguments passed to the trap, the location carries no parentheses.
    EXPECT_EQ(a.LastFaultLocation, "Gamectrl:Alloc");
    EXPECT_EQ(a.FaultCount, 2);
}

TEST_F(ReporterTest, FirstFaultDuringPlayIsReportedAndTheProgramGoesOn)
{
    BoxCloser closer;
    int result = -1;
    WithModalDriver(std::ref(closer), [&] { result = Faulty(3); });
    EXPECT_EQ(result, 0); // the trapped procedure returns as if it had completed
    EXPECT_EQ(shell::App.ErrorReportState, 1);
    // The report, then the support e-mail window for it.
    ASSERT_EQ(closer.titles,
              QStringList({"Unexpected Program Error", "Program Error Notification - Email Pellmoor Games"}));
    const QString box = closer.texts.first();
    EXPECT_TRUE(box.startsWith("IMPORTANT: PLEASE INFORM PELLMOOR GAMES OF THE FOLLOWING:\n\n"));
    EXPECT_TRUE(box.contains("\nLocation: Gamectrl:Faulty (3)\nLine: "));
    EXPECT_TRUE(box.contains("Error: \"Subscript out of range\" (9)"));
    EXPECT_TRUE(box.contains("Version: 2019 (191026)"));
    EXPECT_TRUE(box.endsWith("error will be displayed, after which Corvane.exe will attempt to continue."));

    const QString diag = shell::App.DataFolder + "/plgdiag.txt";
    EXPECT_EQ(shell::App.DiagFilePath, diag);
    const QString mail = platform::ClipboardText();
    EXPECT_TRUE(mail.startsWith("To: "));
    EXPECT_TRUE(mail.contains("\nSubject: Unexpected Program Error - Corvane\n\n"));
    EXPECT_TRUE(mail.endsWith("ATTACHMENT: " + diag));
    QFile file(diag);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.contains("Resolution: "));
    EXPECT_TRUE(content.contains("Failed during startup")); // start-up never finished in this test
}

// A fault the library raises rather than the program's own checks is reported with the kind of
// fault it is: its number and its words in the report's Error line.
TEST_F(ReporterTest, ALibrarysFaultIsReportedWithItsOwnKind)
{
    struct Row {
        const char* name;
        std::function<void()> raise;
        const char* errorLine;
    };
    // std::out_of_range becomes 9 and std::overflow_error 6. Another std::exception keeps its own
    // words under 51, while a thrown int has no words to give and gets "Internal error".
    const Row rows[] = {
        {"an index past the end", [] { (void)std::vector<int>(2).at(5); }, "Error: \"Subscript out of range\" (9)"},
        {"a value too large", [] { throw std::overflow_error("too large"); }, "Error: \"Overflow\" (6)"},
        {"any other failure", [] { throw std::runtime_error("the disk went away"); }, "Error: \"the disk went away\" (51)"},
        {"something thrown that is no failure", [] { throw 5; }, "Error: \"Internal error\" (51)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row must count as a first fault. Without the reset, ErrorReportState would still be
        // 1 from the previous row and the reporter would end the test process.
        testsupport::ResetProgramState();
        shell::FillNeighbours();
        BoxCloser closer;
        WithModalDriver(std::ref(closer), [&] { shell::Trap("Gamectrl:Library", r.raise); });
        ASSERT_FALSE(closer.texts.isEmpty());
        EXPECT_EQ(closer.titles.first(), "Unexpected Program Error");
        EXPECT_TRUE(closer.texts.first().contains(r.errorLine)) << closer.texts.first().toStdString();
        EXPECT_TRUE(closer.texts.first().contains("\nLocation: Gamectrl:Library\n")) << closer.texts.first().toStdString();
    }
}

TEST_F(ReporterTest, LowGraphicsFaultOnlyWarnsAndIsNotTheFirstFault)
{
    BoxCloser closer;
    // Calls the reporter directly, without the trap. The state stays at 0 after this warning, so
    // the Faulty(1) below still gets the full first-fault report.
    WithModalDriver(std::ref(closer), [] { shell::ReportError(480, "Can't create AutoRedraw image", "Corvane:Form_Resize", 2); });
    EXPECT_EQ(closer.titles, QStringList({"Cannot Display Images Reliably"}));
    EXPECT_EQ(shell::App.ErrorReportState, 0);
    WithModalDriver(std::ref(closer), [] { Faulty(1); });
    // The same closer served both runs, so its first title is the earlier warning and is skipped.
    EXPECT_EQ(closer.titles.mid(1),
              QStringList({"Unexpected Program Error", "Program Error Notification - Email Pellmoor Games"}));
    EXPECT_EQ(shell::App.ErrorReportState, 1);
}

TEST_F(ReporterTest, DiagnosticFileDropsTheStartupLineOnceStarted)
{
    // Must be set before the fault, since the file is written while reporting. The earlier test
    // leaves it alone and does find the startup line.
    window::Main.StartupDone = -1;
    BoxCloser closer;
    WithModalDriver(std::ref(closer), [] { Faulty(1); });
    QFile file(shell::App.DataFolder + "/plgdiag.txt");
    // Stops here if the file is missing, as otherwise empty content would pass the check below.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains("Failed during startup"));
}

// The fatal paths end the process, so they run in a child of the death-test machinery.
class FatalFaults : public ReporterTest {
protected:
    void SetUp() override
    {
        // In this style the child starts the test binary afresh and runs the test from its
        // beginning, set-up included, instead of continuing from a bare fork.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ReporterTest::SetUp();
    }
};

TEST_F(FatalFaults, FirstFaultBeforeTheLoadHandlerFinishedEndsTheProgram)
{
    // The flag is cleared inside the statement, so the change stays in the child. Reaching exit(0)
    // fails the test because code 1 is expected; the empty pattern accepts any stderr output.
    EXPECT_EXIT(
        {
            shell::App.ErrorsContinuable = 0;
            BoxCloser closer;
            WithModalDriver(std::ref(closer), [] { Faulty(1); });
            std::exit(0); // not reached when the reporter ends the process
        },
        testing::ExitedWithCode(1), "");
}

TEST_F(FatalFaults, SecondFaultShowsCannotContinueAndEnds)
{
    // The closer's lists die with the child, so the box titles travel to the parent through
    // stderr, where the pattern looks for the final box.
    EXPECT_EXIT(
        {
            // Names each box as it closes, on one line, so the parent can read the order.
            const auto tell = [](QWidget* w) {
                // Null for a window that is not a message box; its text is then printed as empty.
                const auto* box = qobject_cast<QMessageBox*>(w);
                std::fprintf(stderr, "[%s|%s]", qPrintable(w->windowTitle()),
                             box ? qPrintable(box->text().replace('\n', ' ')) : "");
                BoxCloser closer;
                return closer(w);
            };
            WithModalDriver(tell, [&] {
                // This first fault is reported and returns, leaving the state at 1; the second
                // call then meets that state and does not return.
                Faulty(1);
                prefs::Prefs.PlayerName = "Ann";
                Faulty(2);
            });
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        "\\[Cannot Continue\\|Multiple errors encountered.  Cannot continue.\\]");
}

} // namespace
