#include "prefs/safemode.h"

#include "platform/registry.h"
#include "platform/stdbox.h"
#include "prefs/options.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/message.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "prefs/neighbours.h"
#include "shell/door.h"

#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>

#include <fcntl.h>
#include <unistd.h>

namespace prefs {
namespace {

constexpr char kDumpFile[] = "plgdump.txt";
constexpr char kExportHeader[] = "Windows Registry Editor Version 5.00";
constexpr char kExportFailed[] = "<Unable to capture registry information>";
constexpr int kQuit = 1;
constexpr int kSafe = 2;

QString AbnormalEndText(qint16 lastExit)
{
    const QString indent(11, ' ');
    QString t = "The previous run of Corvane Duel did not exit normally.\n"
                "\n"
                "If you are reasonable sure that this was due to a problem with Corvane Duel:\n"
                + indent + "Select \"Safe\" to proceed with \"Safe Mode\" preferences\n";
    const QString dump = shell::App.DataFolder + "/" + kDumpFile;
    if (lastExit == 1 && shell::FileExists(dump)) {
        t += indent + "(If you email Pellmoor Games regarding this, \n";
        t += QString(13, ' ') + "please attach file " + dump + ")\n";
    }
    t += "\n"
         "If you believe that this was not due to Corvane Duel, or if you are unsure:\n"
         + indent + "Select \"Normal\" to proceed with stored preferences, but if\n"
         + indent + "the problem repeats itself, select \"Safe\" next time.\n"
         "\n"
         "\"Safe Mode\" deselects all image and sound effects, plus the toolbar.\n"
         "After any problem has been resolved, you may select \"Reset\" in the\r\n"
         "Preferences menu to return to the initial default preferences.";
    return t;
}

QString SafeModeNotice()
{
    return QStringList{
        "You are running in Safe Mode.",
        "",
        "If all seems well, you may restore your previous preferences",
        "from the Preferences menu.",
        "",
        "You may do this at any time before exiting this session, or",
        "during your next normal session.  (When you exit your next",
        "normal session, your previous preferences will no longer",
        "be available.)",
    }.join("\r\n");
}

// A registry export's quoting of a name or a text.
QString Quoted(const QString& text)
{
    QString q = text;
    q.replace("\\", "\\\\");
    q.replace("\"", "\\\"");
    return "\"" + q + "\"";
}

} // namespace

void CheckSafeMode()
{
    shell::Trap("Options:CheckSafeMode", [] {
        const qint16 lastExit = IniReadInteger(kProduct, kLastExitOK, -1);
        if (lastExit != -1) {
            // The question must not hide behind the splash.
            shell::Knock(Neighbours.CloseSplash);
            shell::SoundBell();
            const qint16 answer = shell::ShowMessage(AbnormalEndText(lastExit), 2, "Quit", "Safe", "Normal", "", 3,
                                                     "Corvane Duel - Abnormal Termination Detected");
            if (answer == kQuit) {
                // Nothing of the ending runs, and the mark stays, so the next start asks again.
                platform::EndProcessNow(0);
            }
            if (answer == kSafe) {
                Prefs.SafeMode = -1;
                shell::ShowMessage(SafeModeNotice(), 2, "OK", "", "", "", 1, "Corvane Duel - Safe Mode");
            }
        }
        IniWrite(kProduct, kLastExitOK, 0, 99);
    });
}

void BackupPrefs()
{
    const QString kept = Prefs.PlayerName;
    if (kept.isEmpty() || kept.toLower() == QString(kFinishingMarker).toLower())
        return;
    // After a fault the player's own name comes back, so no later save lands in the backup.
    auto restore = qScopeGuard([&] { Prefs.PlayerName = kept; });
    shell::Trap("Options:BackupPrefs", [&] {
        platform::RegTransaction transaction;
        Prefs.PlayerName = kept + kPreSafeSuffix;
        SaveOptions();
        IniWrite(Prefs.PlayerName, kPreSafeActive, 0, -999);
        if (!transaction.Commit())
            shell::Knock(Neighbours.SaveFailed);
    });
}

void CheckAutoSaveConfig()
{
    shell::Trap("Options:CheckAutoSaveConfig", [] {
        if (Prefs.HoldWindowSize != -1 && Prefs.AutoSave)
            SaveOptions();
    });
}

QString MaskForumPassword(const QString& value)
{
    // A forum location "ftp.<host>/<folder>:<user>:<password>" carries its account's password
    // last; the backup and the diagnostic file keep the rest of the location but not that.
    if (!value.startsWith("ftp.") || value.count(':') < 2)
        return value;
    return value.left(value.lastIndexOf(':') + 1) + "****";
}

QString RegistryExportText()
{
    QString out = QString(kExportHeader) + "\r\n\r\n";
    const QString maker = QString(platform::kUserRoot) + "\\Software\\Pellmoor Games";
    for (const QString& key : platform::RegKeyTree(maker)) {
        out += "[" + key + "]\r\n";
        for (const auto& v : platform::RegValues(key))
            out += (v.first.isEmpty() ? QString("@") : Quoted(v.first)) + "=" + Quoted(MaskForumPassword(v.second)) + "\r\n";
        out += "\r\n";
    }
    return out;
}

void ExportReg(int mode)
{
    shell::Trap("Registry:ExportReg", [&] {
        const QString file = shell::App.DataFolder + (mode == 1 ? "/corvdiag.tmp" : "/plgprefs.reg");
        // Written whole or not at all: an earlier backup is never left half overwritten.
        QSaveFile out(file);
        bool ok = out.open(QIODevice::WriteOnly);
        if (ok) {
            // Checked here, as commit alone does not notice a buffered write that failed (a full disk).
            const QByteArray bytes = RegistryExportText().toUtf8();
            ok = out.write(bytes) == bytes.size() && out.flush() && out.error() == QFileDevice::NoError;
            if (!ok)
                out.cancelWriting(); // commit then discards the temporary file
            ok = out.commit() && ok;
        }
        if (!ok) {
            // The failure line stands in for an export only where there is none. A backup
            // (mode 4) that exists is the player's last good one and is kept; the diagnostic's
            // temporary export is replaced, as an old one would show settings that are not the current ones.
            const int fd = mode == 1 ? ::open(QFile::encodeName(file).constData(),
                                              O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600)
                                     : ::open(QFile::encodeName(file).constData(),
                                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                const QByteArray line = QByteArray(kExportFailed) + "\r\n";
                const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
                (void)written;
                ::close(fd);
            }
            shell::GoDoEvents();
            if (mode == 4)
                shell::ShowMessage("Your Pellmoor Games preferences could not be backed up to \r\n" + file
                                       + ".\r\n\r\nThe disk may be full, or the folder may be read-only. An earlier backup there is kept.",
                                   2, "OK", "", "", "", 1, "Preference Backup");
            return;
        }
        if (mode == 4)
            shell::ShowMessage("All Pellmoor Games preferences have been backed up to \r\n" + file + ".", 2, "OK", "",
                               "", "", 1, "Preference Backup");
    }, mode);
}

} // namespace prefs
