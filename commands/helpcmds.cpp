/*
 * Opens the help topics, the text files, the printable guide, the home page and the e-mail window
 * for the Help menu. Each command hands its work to shell::Trap under its own location name. The
 * two help-topic commands first ask BellIfBusy and stop while the busy snapshot is set; the others
 * run regardless of it.
 */
#include "commands/helpcmds.h"

#include "commands/menus.h"
#include "shell/emailer.h"
#include "shell/error.h"
#include "shell/help.h"
#include "shell/launch.h"
#include "shell/message.h"
#include "shell/programs.h"
#include "shell/splash.h"
#include "shell/state.h"

#include <QFileInfo>

namespace commands {
namespace {

constexpr char kGuide[] = "corvane.pdf";
constexpr char kProduct[] = "Corvane Duel";
constexpr char kReaderAddress[] = "https://www.pdfreaders.org";

// A false result from LaunchText brings up the caller's message, so each call names its file
// twice: once to open it and once in the text shown.
void OpenText(const char* file, const char* missing)
{
    if (!shell::LaunchText(shell::App.ProgramFolder + "/" + file))
        shell::ShowMessage(missing, 1, "OK", "", "", "", 1, kProduct);
}

} // namespace

QString HomePageAddress()
{
    return QString(shell::kHomePage) + "pellmoor/index.html";
}

void clickmenuHelpContents()
{
    shell::Trap("Menus:clickmenuHelpContents", [] {
        if (BellIfBusy())
            return;
        shell::ShowHelp(QString(shell::kHelpContents));
    });
}

void ClickmenuHelpTopics()
{
    shell::Trap("Menus:ClickmenuHelpTopics", [] {
        if (BellIfBusy())
            return;
        shell::ShowHelp(shell::kHelpIndex);
    });
}

void ClickMenuUserGuide()
{
    shell::Trap("Menus:ClickMenuUserGuide", [] {
        // The guide is looked for in MakerFolder, not in ProgramFolder as the text files are. Two
        // tests follow, that the file exists and that something can open it, because each failure
        // needs its own message.
        const QString maker = shell::App.MakerFolder;
        const QString guide = maker + "/" + kGuide;
        if (!QFileInfo::exists(guide)) {
            const qint16 answer = shell::ShowMessage(
                QString("The ") + kProduct + " User Guide is not installed.\r\n\r\n"
                    + "It can be downloaded from the Pellmoor Games website.",
                2, "Get It Now", "Cancel", "", "", 1, QString(kProduct) + " - User Guide Is Not Installed");
            // The download program gets one argument: "+" and the guide's name.
            if (answer == 1)
                shell::RunProgWait(maker + "/" + shell::kDownloadHelper, {QString("+") + kGuide}, false);
            return;
        }
        // An empty string from CanRunFile is taken to mean that no program opens the guide, and
        // the reader message below follows.
        if (!shell::CanRunFile(guide).isEmpty()) {
            shell::LaunchFile(guide);
            return;
        }
        shell::ShowMessage(QString("You need the Adobe Acrobat Reader to view or print the user guide.\r\n\r\n")
                               + "This is obtainable from " + kReaderAddress + ".",
                           2, "OK", "", "", "", 1, QString(kProduct) + " - Acrobat Is Not Installed");
    });
}

void ClickmenuReadMe()
{
    shell::Trap("Menus:ClickmenuReadMe", [] { OpenText("readcor.txt", "Unable to find READCOR.TXT"); });
}

void ClickmenuReadPells()
{
    shell::Trap("Menus:ClickmenuReadPells", [] { OpenText("readme.txt", "Unable to find README.TXT"); });
}

void ClickmenuHomePage()
{
    shell::Trap("Menus:ClickmenuHomePage", [] {
        const qint32 result = shell::LaunchFile(HomePageAddress());
        if (result == shell::kLaunchNotFound || result == shell::kLaunchNoAssociation)
            shell::ShowMessage("Unable to access Internet", 1, "OK", "", "", "", 1, kProduct);
    });
}

void clickmenuemailPellmoor()
{
    shell::Trap("Menus:clickmenuemailPellmoor", [] {
        auto& app = shell::App;
        // The fields are filled before the window is shown; clearing the text and attachment keeps
        // those of an earlier use out of this mail.
        app.EmailerPurpose = 3;
        app.EmailReportText.clear();
        app.EmailAttachment.clear();
        shell::ShowEmailer();
    });
}

} // namespace commands
