/*
 * Compares a build number fetched from the update server with this program's own, and counts,
 * sizes or deletes the installers in the Downloads folder. OnlineBuildNumber turns a refused reply
 * into "0", so its caller has one value to test. DownloadAdmin scans the folder anew on each call
 * and leaves the caption in Menus.Entries. clickmenuOldInstalls takes the size back out of the
 * menu caption's brackets, so the wording made by OldInstallCaption and the parsing there must
 * change together.
 */
#include "commands/update.h"

#include "commands/menus.h"
#include "commands/menutable.h"
#include "commands/state.h"
#include "platform/http.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/launch.h"
#include "shell/message.h"
#include "shell/state.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <cmath>

#ifndef CORVANE_UPDATE_SERVER
#define CORVANE_UPDATE_SERVER ""
#endif

namespace commands {
namespace {

constexpr char kTitle[] = "Check For Updates...";
constexpr char kNoInternet[] = "Unable to access Internet";
constexpr char kBuildFile[] = "/pellmoor/cvbld.txt";
constexpr char kDownloadPage[] = "/pellmoor/plglib.htm";
// A longer reply is refused, so at most 999999 gets through, far inside the range of toLongLong.
constexpr int kMaxBuildDigits = 6;

// The folder's spelling is the one the start-up made it with.
QString DownloadFolder()
{
    return shell::App.MakerFolder + "/Downloads";
}

// The installer files directly in the download area, any case of extension.
QFileInfoList InstallerFiles()
{
    QDir folder(DownloadFolder());
    folder.setNameFilters({"*.exe", "*.msi"});
    // Without QDir::Hidden, hidden installers would be left out of both the count and the
    // deletion. A folder that does not exist gives an empty list.
    folder.setFilter(QDir::Files | QDir::Hidden);
    return folder.entryInfoList();
}

} // namespace

QString& UpdateServer()
{
    // Built on the first call and handed out by reference: an address assigned by a caller serves
    // the later requests and the download page alike.
    static QString server = QStringLiteral(CORVANE_UPDATE_SERVER);
    return server;
}

QString OnlineBuildNumber()
{
    return shell::Trap("Menus:OnlineBuildNumber", []() -> QString {
        const QString server = UpdateServer();
        if (server.isEmpty())
            return "0";
        const auto body = platform::FetchSmallText(server + kBuildFile);
        // The reply must be digits from first to last: "1234" passes, but with a line break after
        // it, it counts as no number.
        if (!body || body->isEmpty() || body->size() > kMaxBuildDigits)
            return "0";
        for (char c : *body)
            if (c < '0' || c > '9')
                return "0";
        return QString::fromLatin1(*body);
    });
}

void ClickMenuUpdate()
{
    shell::Trap("Menus:ClickMenuUpdate", [] {
        const qint64 published = OnlineBuildNumber().toLongLong();
        if (published < 1) {
            QMessageBox::critical(nullptr, kTitle, kNoInternet);
            return;
        }
        // A local build above the published one counts as current too: 120 here against 119 there
        // offers nothing.
        if (QString(shell::kBuildNumber).toLongLong() >= published) {
            QMessageBox::information(nullptr, kTitle, "You are using the latest release.");
            return;
        }
        const auto answer = QMessageBox::question(
            nullptr, kTitle,
            "A more recent update is available.  (Build " + QString::number(published) + ")\r\n\r\nVisit website now?",
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        const qint32 result = shell::LaunchFile(UpdateServer() + kDownloadPage);
        if (result == shell::kLaunchNotFound || result == shell::kLaunchNoAssociation)
            QMessageBox::critical(nullptr, kTitle, kNoInternet);
    });
}

QString OldInstallCaption(quint64 totalBytes)
{
    // Rounded halves to even, as the sizes were always shown.
    const double kilobytes = std::nearbyint(double(totalBytes) / 1024);
    // Tested after rounding, so that "1000KB" never appears: 1023488 bytes are 999.5 KB, which
    // rounds to the even 1000 and shows as 1MB. Megabytes are worked out from the bytes, not from
    // the rounded kilobytes, to round only once.
    const bool megabytes = kilobytes > 999;
    const double value = megabytes ? std::nearbyint(double(totalBytes) / 1024 / 1024) : kilobytes;
    return "Manage Old Install Files (" + QString::number(qint64(value)) + (megabytes ? "MB" : "KB") + ")";
}

qint32 DownloadAdmin(int mode)
{
    return shell::Trap("Menus:DownloadAdmin", [mode]() -> qint32 {
        qint32 count = 0; // the files that are (still) there
        qint32 deleted = 0;
        quint64 total = 0;
        for (const QFileInfo& file : InstallerFiles()) {
            // A file that cannot be deleted (in use, protected) is passed over, not waited for,
            // and stays counted, and offered, with the files still there.
            if (mode == 3 && QFile::remove(file.absoluteFilePath())) {
                ++deleted;
                continue;
            }
            ++count;
            total += quint64(file.size());
        }
        auto& entries = Menus.Entries;
        // Describes what the loop left behind: of five files with two locked, mode 3 returns 3 and
        // the caption sizes the other two.
        entries.OldInstallCaption = count > 0 ? OldInstallCaption(total) : QString();
        ApplyStartEntries();
        return mode == 3 ? deleted : count;
    }, mode);
}

void clickmenuOldInstalls()
{
    shell::Trap("Menus:clickmenuOldInstalls", [] {
        const QString caption = Caption("menuoldinstall");
        // In "Manage Old Install Files (12KB)" the brackets stand at 25 and 30, so four characters
        // from 26 give "12KB". A caption without a pair of brackets leaves the size empty.
        const int open = int(caption.indexOf('('));
        const int close = open >= 0 ? int(caption.indexOf(')', open)) : -1;
        const QString size = (open >= 0 && close > open) ? caption.mid(open + 1, close - open - 1) : QString();
        const qint32 n = DownloadAdmin(1);
        const QString crlf = "\r\n";
        const QString text = "There are " + QString::number(n) + " old installation files in your Pellmoor Games" + crlf
                             + "download filefolder.  They occupy approximately " + size + "." + crlf + crlf
                             + "You may show them in Explorer or just delete them all." + crlf
                             + "(There is no need to keep them unless you want a backup.)" + crlf + crlf
                             + "If choose to show them in Explorer, you might want to press" + crlf
                             + "the \"Help\" button first for an explanation of what the files are.";
        const qint16 answer =
            shell::ShowMessage(text, 5, "Help", "Show", "Delete All", "Cancel", 2, "Online Update Install Files");
        if (answer == 2) {
            shell::ShowFolder(DownloadFolder());
        } else if (answer == 3) {
            const qint32 deleted = DownloadAdmin(3);
            QString said = QString::number(deleted) + " files deleted.";
            if (deleted < n)
                said += crlf + crlf + QString::number(n - deleted) + " files could not be deleted; they remain in"
                        + crlf + DownloadFolder();
            shell::ShowMessage(said, deleted < n ? 1 : 5, "OK", "", "", "", 1, "Install Files Deleted");
        }
    });
}

} // namespace commands
