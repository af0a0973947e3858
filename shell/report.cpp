/*
 * Tells the person about a fault and then goes on or ends the program, led by
 * App.ErrorReportState. The first ordinary fault moves it from 0 to 1, puts the report on the
 * clipboard, writes the diagnostic file, and shows the box and the emailer. A fault that finds it
 * at 1 gets only a short box before the end steps, and one that finds it at 2 ends the process at
 * once. The steps wrapped in Skip may fail without stopping those after them.
 */
#include "shell/report.h"

#include "commands/diag.h"
#include "platform/folders.h"
#include "platform/stdbox.h"
#include "prefs/state.h"
#include "shell/emailer.h"
#include "shell/end.h"
#include "shell/error.h"
#include "shell/splash.h"
#include "shell/state.h"

#include <QStringList>

namespace shell {

namespace {

// Inside the reporter a failing step is skipped and the next one runs.
template <class F>
void Skip(F&& step)
{
    try {
        step();
    } catch (...) {
    }
}

QString ReportText(qint32 number, const QString& description, const QString& location, qint32 line)
{
    QStringList lines;
    lines << "Windows Version: " + platform::SystemName()
          << "User Files: " + App.DataFolder
          << "App Data: " + App.MakerFolder
          << QString("Program: ") + kProgramName + ".exe"
          << QString("Version: ") + kVersionText + " (" + kBuildNumber + ")"
          << "Location: " + location
          << "Line: " + QString::number(line)
          << "Error: \"" + description + "\" (" + QString::number(number) + ")";
    return lines.join("\n");
}

} // namespace

void ReportError(qint32 number, const QString& description, const QString& location, qint32 line)
{
    // A fault raised by the end steps of a failing program ends it at once, never a second round.
    if (App.ErrorReportState >= 2)
        platform::EndProcessNow(1);

    Skip(CloseSplash);
    if (App.ErrorReportState == 0) {
        // Low graphics brings only advice: it returns before the state is raised, so a real fault
        // later still gets the full report.
        if (number == kErrLowGraphics) {
            Skip([] {
                platform::StandardErrorBox(
                    "Cannot Display Images Reliably",
                    "Your computer appears to be low on graphics resources.\n\n"
                    "As a result, you may encounter game display errors.\n\n"
                    "The solution is to close down some other programs or restart Windows.");
            });
            return;
        }
        // Raised before any reporting step, so a fault reported from inside one of them comes in
        // at state 1 instead of starting a second full report.
        App.ErrorReportState = 1;
        QString report;
        Skip([&] { report = ReportText(number, description, location, line); });
        const QString diagPath = App.DataFolder + "/plgdiag.txt";
        Skip([&] {
            platform::SetClipboardText(QString("To: ") + kSupportAddress + "\n"
                                       + "Subject: Unexpected Program Error - " + kProgramName + "\n\n"
                                       + report + "\n\nATTACHMENT: " + diagPath);
        });
        QString box;
        Skip([&] {
            box = "IMPORTANT: PLEASE INFORM PELLMOOR GAMES OF THE FOLLOWING:\n\n" + report + "\n\n"
                  + "When you press \"OK\", details of how to notify Pellmoor Games of this\n";
            if (App.ErrorsContinuable)
                box += QString("error will be displayed, after which ") + kProgramName
                       + ".exe will attempt to continue.";
            else
                box += QString("error will be displayed.  Unfortunately ") + kProgramName
                       + ".exe is unable to continue.";
        });
        Skip([&] { App.DiagFilePath = diagPath; });
        // The writer traps its own faults: one of them arrives here as a second fault.
        commands::ClickmenuDiag(true);
        Skip(CloseSplash);
        Skip([&] { platform::StandardErrorBox("Unexpected Program Error", box); });
        Skip([&] { ShowEmailer(kEmailErrorReport, report, diagPath); });
        // The state stays at 1 here, so a later fault that finds it unchanged goes to the "Cannot
        // Continue" box and the end.
        if (App.ErrorsContinuable)
            return;
        platform::EndProcessNow(1);
    }

    if (App.ErrorReportState == 1) {
        Skip([] { platform::StandardErrorBox("Cannot Continue", "Multiple errors encountered.\n\nCannot continue."); });
    }
    // Set before EndProgram, so that a fault inside it meets the test at the top and ends the
    // process.
    App.ErrorReportState = 2;
    prefs::Prefs.PlayerName.clear();
    Skip([] { EndProgram(); });
    platform::EndProcessNow(1);
}

} // namespace shell
