#include "online/finder.h"

#include "online/link.h"
#include "online/neighbours.h"
#include "online/options.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/sockets.h"
#include "prefs/safemode.h"
#include "prefs/state.h"
#include "shell/log.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/programs.h"
#include "shell/state.h"
#include "shell/waits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

namespace online {

namespace {

constexpr qint32 kHelperPort = 54000;
constexpr qint64 kHelperConnectMs = 15000;
constexpr qint64 kHelperReplyMs = 30000;
// While the person leaves (Disconnect, Exit, the window closed) the helper's answer is awaited this
// long at most: the leave acts within a second, whatever the helper does.
constexpr qint64 kHelperReplyOnLeaveMs = 500;
constexpr int kMaxHosts = 100;
constexpr char kLostLine[] = "Lost connection with the Forum Server, please try later.";
constexpr char kTrailer[] = " the Forum Server, please try later.";
// No forum of the maker's is built in: an account's password must not ship inside the program.
// Players use their own forum (a shared folder or an "ftp." location) through the Online panel.
constexpr char kBuiltInForum[] = "";

FinderState& Fd() { return Link.Finder; }
qint16& AwaitingReply() { return Fd().AwaitingReply; }

void Print(const QString& line) { shell::Knock(Neighbours.ConversePrint, line); }
void Clear() { shell::Knock(Neighbours.ConverseClear); }

bool HelperGone()
{
    const qint64 pid = Fd().HelperProcessId;
    return pid != 0 && platform::ChildExitCode(pid) != platform::kStillActive;
}

void EndHelper();

// The helper is of no more use once its link is gone: it is ended with it.
void LostConnection()
{
    LocalIPClose();
    EndHelper();
    if (Link.Comm.CommFormActive) {
        Clear();
        Print(kLostLine);
    }
    shell::SetMousePointer(96);
}

void EndHelper()
{
    shell::EndShelledProcess(Fd().HelperProcessId);
    Fd().HelperProcessId = 0;
}

// Only an entry's own kind of file name is touched in a folder: no separators, no "..", the
// extension of a live or reserved entry.
bool SafeEntryFile(const QString& name)
{
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains(".."))
        return false;
    return name.endsWith(".cvh") || name.endsWith(".cvp");
}

QString FolderPath(const QString& name)
{
    return Link.Options.ForumLocation + "/" + name;
}

void FailListing(const QString& prefix)
{
    if (Link.Comm.CommFormActive) {
        Clear();
        Print(prefix + kTrailer);
    }
    shell::SetMousePointer(96);
}

} // namespace

QString HelperProgram()
{
    return shell::App.ProgramFolder + "/online/lobbylink";
}

QString ChooseForumLocation()
{
    const auto& o = Link.Options;
    return o.OnlinePrivate == 1 ? o.PrivateServer : QString(kBuiltInForum);
}

bool HelperMode()
{
    return Link.Options.ForumLocation.startsWith("ftp.");
}

QString ControlsReplaced(const QString& name)
{
    QString out;
    for (const QChar c : name)
        out += c.category() == QChar::Other_Control ? QChar('_') : c;
    return out;
}

QString EntryNamePart(const QString& name)
{
    QString out = ControlsReplaced(name);
    out.replace('/', '_');
    out.replace('\\', '_');
    while (out.contains(".."))
        out.replace("..", "_.");
    return out;
}

// ---- The local link.

void LocalIPListen(qint32 port)
{
    shell::Trap("Commcode:LocalIPListen", [=] {
        auto& w = platform::LocalWinsock();
        if (w.State() != 0)
            LocalIPClose();
        w.LocalPort = port;
        Fd().HelperListenFailed = 0;
        if (!w.Listen()) {
            Fd().HelperListenFailed = -1;
            shell::ShowMessage("Could not initialize local IP port.\r\n\r\nIt is probably in use or invalid.", 2, "OK", "", "", "", 1,
                               "Initialization Failed");
        }
    }, port);
}

bool LocalIPOpen()
{
    auto& w = platform::LocalWinsock();
    auto& fd = Fd();
    if (w.State() == 7)
        LocalIPClose();
    Link.GameLink.ListenPort = kHelperPort;
    fd.HelperReply.clear();
    LocalIPListen(kHelperPort);
    if (fd.HelperProcessId != 0)
        EndHelper();
    const platform::StartResult started =
        platform::StartProgram(HelperProgram(), {"CV" + QString::number(kHelperPort)}, false);
    if (!started.started) {
        // Nothing will connect: the listener goes too.
        w.Close();
        qCDebug(lcOnline) << "the helper could not be started";
        return false;
    }
    fd.HelperProcessId = started.pid;
    Link.HelperLinkOpen = -1;
    // On the tick count, which tests step by hand.
    const qint64 start = platform::TickCount();
    while (w.State() == 2) {
        if (platform::TickCount() - start > kHelperConnectMs || HelperGone()) {
            LostConnection();
            break;
        }
        shell::GoDoEvents();
    }
    return true;
}

namespace {

// Sends one text once the one before has its answer. Only the "ACK" that ends a listing goes
// unanswered: nothing may wait for an answer to it, not even in the pass of events after it.
void SendToHelper(const QString& text, bool answered)
{
    auto& w = platform::LocalWinsock();
    if (w.State() == 7) {
        if (AwaitingReply() && !WaitForHelperReply())
            return;
        if (w.State() == 7) {
            qCDebug(lcOnline) << "to the helper:" << (text.startsWith("OPEN") ? "OPEN" + prefs::MaskForumPassword(text.mid(4)) : text);
            w.SendData(text.toLatin1());
            AwaitingReply() = answered ? -1 : 0;
            shell::GoDoEvents();
            return;
        }
    }
    LostConnection();
    AwaitingReply() = 0;
}

} // namespace

void LocalIPSend(const QString& text)
{
    SendToHelper(text, true);
}

namespace {

bool PersonLeaving()
{
    const EndCause cause = Link.SessionEnd.Cause;
    return cause == EndCause::PersonLeaves || cause == EndCause::ProgramEnds || shell::App.AccessClosed;
}

} // namespace

bool WaitForHelperReply()
{
    const qint64 start = platform::TickCount();
    while (AwaitingReply()) {
        // Looked at each pass: the leave may begin while the answer is awaited.
        const qint64 limit = PersonLeaving() ? kHelperReplyOnLeaveMs : kHelperReplyMs;
        if (platform::LocalWinsock().State() != 7 || platform::TickCount() - start > limit || HelperGone()) {
            LostConnection();
            return false;
        }
        shell::GoDoEvents();
    }
    return true;
}

namespace {

// One exchange of its own with the helper: a text and its answer, empty when none came. It may
// start in a pass of events of another exchange (a guest that leaves during a listing has the
// entry put back): the answer owed to that one comes in first, since two texts sent back to
// back reach the helper as one, and an answer that one has not read yet is handed back to it.
QString HelperExchange(const QString& text)
{
    auto& fd = Fd();
    const bool inHandAnswered = !AwaitingReply() || WaitForHelperReply();
    if (!inHandAnswered)
        return QString();
    const QString inHand = fd.HelperReply;
    fd.HelperReply.clear();
    LocalIPSend(text);
    QString reply;
    if (WaitForHelperReply())
        reply = fd.HelperReply;
    fd.HelperReply = inHand;
    return reply;
}

} // namespace

void LocalIPClose()
{
    shell::Trap("Commcode:LocalIPClose", [] {
        Link.HelperLinkOpen = 0;
        Link.ForumSessionOpen = 0;
        AwaitingReply() = 0;
        platform::LocalWinsock().Close();
    });
}

void LocalWinsock_ConnectionRequest()
{
    auto& w = platform::LocalWinsock();
    if (w.State() == 0)
        return;
    w.LocalPort = Link.GameLink.ListenPort;
    w.Accept(); // the listener closes: one helper connection per start
}

void LocalWinsock_DataArrival(qint64 bytes)
{
    Q_UNUSED(bytes);
    const QString text = QString::fromLatin1(platform::LocalWinsock().GetData());
    if (!Link.HelperLinkOpen)
        return;
    AwaitingReply() = 0;
    Fd().HelperReply = text;
}

void LocalWinsock_Error(int number)
{
    Q_UNUSED(number);
    if (Link.HelperLinkOpen)
        LocalIPClose();
}

// ---- The forum.

void FTPOpen()
{
    shell::Trap("FTP:FTPOpen", [] {
        LocalIPOpen();
        if (Link.HelperLinkOpen) {
            shell::GoDoEvents();
            Link.ForumSessionOpen = -1;
            LocalIPSend("OPEN" + Link.Options.ForumLocation);
        } else if (Link.Comm.CommFormActive) {
            Print("Could not access Forum server, please try later.");
        }
    });
}

void FTPGetHostList(bool keepLog)
{
    shell::Trap("FTP:FTPGetHostList", [=] {
        auto& fd = Fd();
        auto& c = Link.Comm;
        const bool autoDialog = prefs::Prefs.AutoDialog != 0;
        if (autoDialog)
            shell::Knock(Neighbours.PointAtButton, QString("StopDiscon"));
        Link.Options.ForumLocation = ChooseForumLocation();
        if (fd.HostCount > 0) {
            for (int i = 0; i <= fd.HostCount && i <= kMaxHosts; ++i)
                fd.HostList[i] = HostEntry{};
            fd.HostCount = 0;
            fd.SelectedHost = 0;
        }
        shell::Knock(Neighbours.FinderButtonsEnable, false);
        shell::SetMousePointer(98);
        if (!keepLog)
            Clear();
        fd.HostCount = -1;
        if (HelperMode()) {
            if (!Link.ForumSessionOpen)
                FTPOpen();
            else
                fd.HelperReply = "ACCS";
            if (!Link.HelperLinkOpen) {
                FailListing("Could not communicate with");
                return;
            }
            // A helper that stays connected but says nothing is as lost as one that has gone:
            // each step of the dialogue has the reply wait's time.
            qint64 quietSince = platform::TickCount();
            for (;;) {
                if (c.CommFormClosed) {
                    // A cancelled listing ends the helper once its pending answer is in.
                    if (WaitForHelperReply()) {
                        LocalIPSend("SHUT");
                        WaitForHelperReply();
                    }
                    EndHelper();
                    return;
                }
                if (platform::LocalWinsock().State() != 7) {
                    LocalIPClose();
                    EndHelper();
                    FailListing("Lost connection with");
                    return;
                }
                const QString reply = fd.HelperReply;
                if (reply.isEmpty() || reply == "ACK") {
                    if ((AwaitingReply() && HelperGone()) || platform::TickCount() - quietSince > kHelperReplyMs) {
                        LostConnection();
                        FailListing("Lost connection with");
                        return;
                    }
                    shell::GoDoEvents();
                    continue;
                }
                fd.HelperReply.clear();
                quietSince = platform::TickCount();
                if (reply == "ICON") {
                    Print("Establishing Internet connection...");
                    LocalIPSend("ACK");
                } else if (reply == "SERV") {
                    Print("Connecting to server (typically 10-20 seconds)...");
                    LocalIPSend("ACK");
                } else if (reply == "ACCS") {
                    Print("Accessing server...");
                    AwaitingReply() = 0;
                    LocalIPSend("CONN");
                } else if (reply == "SCAN") {
                    Print("Connecting to online directory...");
                    LocalIPSend("ACK");
                } else if (reply == "RETR") {
                    Print(c.ForumScanDone ? "Rescanning..." : "Retrieving waiting hosts...");
                    LocalIPSend("LIST");
                } else if (reply == "<end filelist>") {
                    SendToHelper("ACK", false);
                    if (fd.HostCount == -1)
                        fd.HostCount = 0;
                    break;
                } else if (reply == "FTPFAIL") {
                    FailListing("Error returned from");
                    return;
                } else {
                    HostListAdd(reply);
                    LocalIPSend("ACK");
                }
            }
        } else {
            const QDir folder(Link.Options.ForumLocation.isEmpty() ? QString("/") : Link.Options.ForumLocation);
            if (!folder.exists() || !folder.isReadable()) {
                FailListing("Could not access");
                return;
            }
            Print(c.ForumScanDone ? "Rescanning..." : "Retrieving waiting hosts...");
            const QStringList names = folder.entryList({"*.cvh"}, QDir::Files | QDir::Hidden, QDir::Name);
            for (const QString& name : names)
                HostListAdd(name);
            if (fd.HostCount == -1)
                fd.HostCount = 0;
        }
        shell::SetMousePointer(96);
        const bool hosting = Link.GameLink.HostWaiting != 0;
        if (fd.HostCount == 0 && autoDialog)
            shell::Knock(Neighbours.PointAtButton, QString("BeHost"));
        if (fd.HostCount > 0) {
            if (!hosting) {
                fd.SelectedHost = 0;
                for (int i = 1; i <= fd.HostCount; ++i)
                    if (fd.HostList[i].HostState == 1) {
                        fd.SelectedHost = qint16(i);
                        break;
                    }
            } else if (fd.SelectedHost < 1 || fd.SelectedHost > fd.HostCount || fd.HostList[fd.SelectedHost].HostState != 1) {
                fd.SelectedHost = 0;
            }
            if (autoDialog)
                shell::Knock(Neighbours.PointAtButton, QString(fd.SelectedHost ? "Request" : "BeHost"));
        }
        shell::Knock(Neighbours.HostListDisplay);
        if (!hosting)
            shell::Knock(Neighbours.FinderButtonsEnable, true);
    }, keepLog);
}

bool FTPAddHost()
{
    // Any fault here means "not published", without a report.
    try {
        auto& o = Link.Options;
        auto& g = Link.GameLink;
        o.OwnEntryName.clear();
        GetIPAddresses();
        QString address;
        for (const QChar ch : o.PublishAddress) {
            if (ch.isDigit() && ch.unicode() < 128) {
                address += ch;
            } else if (ch == '.') {
                address += 'd';
            } else {
                shell::ShowMessage("Bad IP address format!", 0, "OK", "", "", "", 1, "Corvane Duel");
                return false;
            }
        }
        o.OwnEntryName = address + "c" + QString::number(g.ListenPort) + "X" + EntryNamePart(o.OnlineName) + ".cvh";
        if (HelperMode()) {
            if (!Link.HelperLinkOpen) {
                shell::ShowMessage("Your connection has dropped.", 2, "OK", "", "", "", 1, "Connection Lost");
                return false;
            }
            if (!g.HostPending) {
                o.OwnEntryName.clear();
                return false;
            }
            const QString reply = HelperExchange("ADDH" + o.OwnEntryName);
            if (reply.isEmpty())
                return false;
            if (reply == "FAIL" && g.HostPending) {
                shell::ShowMessage("Unable to add host.  Reason Unknown.", 2, "OK", "", "", "", 1, "Connection Failure");
                return false;
            }
            return g.HostPending != 0;
        }
        // Others can write to the folder and may put a link at the entry's name: the entry is
        // written to a new file of its own and renamed over the name, never opened by it.
        const QString path = FolderPath(o.OwnEntryName);
        QTemporaryFile file(FolderPath(".cventry-XXXXXX"));
        file.setAutoRemove(true);
        bool written = false;
        if (file.open()) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
            const QByteArray text = ("\"FN=" + o.OwnEntryName + "\"\r\n").toUtf8();
            written = file.write(text) == text.size() && file.flush();
            shell::GoDoEvents();
            if (written && ::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
                file.setAutoRemove(false);
            else
                written = false;
        }
        shell::GoDoEvents();
        // An entry that is not in the folder lists nobody: the host is told, as when the helper
        // could not add it.
        if (!written) {
            shell::ShowMessage("Unable to add host.  Reason Unknown.", 2, "OK", "", "", "", 1, "Connection Failure");
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

void FTPRemoveHost(const QString& entry)
{
    shell::Trap("FTP:FTPRemoveHost", [&] {
        if (HelperMode()) {
            if (Link.ForumSessionOpen)
                HelperExchange("REMH" + entry);
            return;
        }
        if (SafeEntryFile(entry))
            QFile::remove(FolderPath(entry));
    }, entry);
}

void FTPRemoveHostEntries(const QString& entry)
{
    shell::Trap("FTP:FTPRemoveHostEntries", [&] {
        if (entry.isEmpty())
            return;
        FTPRemoveHost(entry);
        FTPRemoveHost(FTPBackupName(entry));
    }, entry);
}

namespace {

bool HelperClaim(const QString& command, const QString& entry)
{
    return Link.ForumSessionOpen && HelperExchange(command + entry) == "DONE";
}

} // namespace

bool FTPReserveHost(const QString& entry)
{
    return shell::Trap("FTP:FTPReserveHost", [&]() -> bool {
        if (HelperMode())
            return HelperClaim("RESV", entry);
        if (!SafeEntryFile(entry))
            return false;
        // The rename fails for every guest after the first: the live entry is gone then.
        return QFile::rename(FolderPath(entry), FolderPath(FTPBackupName(entry)));
    }, entry);
}

bool FTPReInstateHost(const QString& entry)
{
    return shell::Trap("FTP:FTPReInstateHost", [&]() -> bool {
        if (HelperMode())
            return HelperClaim("REIN", entry);
        if (!SafeEntryFile(entry))
            return false;
        return QFile::rename(FolderPath(FTPBackupName(entry)), FolderPath(entry));
    }, entry);
}

QString FTPBackupName(const QString& entry)
{
    return entry.left(entry.size() - 4) + ".cvp";
}

void FTPClose()
{
    shell::Trap("FTP:FTPClose", [] {
        auto& o = Link.Options;
        if (Link.ForumSessionOpen || Link.HelperLinkOpen) {
            if (Link.HelperLinkOpen) {
                if (Link.GameLink.HostWaiting) {
                    FTPRemoveHostEntries(o.OwnEntryName);
                    shell::GoDoEvents();
                }
                HelperExchange("SHUT");
                EndHelper();
                LocalIPClose();
                Link.HelperLinkOpen = 0;
            }
            Link.ForumSessionOpen = 0;
        } else if (!HelperMode() && !o.ForumLocation.isEmpty() && Link.GameLink.HostWaiting) {
            FTPRemoveHostEntries(o.OwnEntryName);
        }
    });
}

void StopHelper()
{
    shell::Trap("FTP:StopHelper", [] {
        HelperExchange("SHUT");
        EndHelper();
        LocalIPClose();
        Link.HelperLinkOpen = 0;
        Link.ForumSessionOpen = 0;
        FTPClose();
        shell::GoDoEvents();
    });
}

// ---- The host list.

void HostListAdd(const QString& entry)
{
    shell::Trap("FTP:HostListAdd", [&] {
        auto& fd = Fd();
        if (fd.HostCount == -1)
            fd.HostCount = 0;
        // Further entries than the list holds are left out.
        if (fd.HostCount >= kMaxHosts)
            return;
        const QString base = entry.left(entry.size() - 4);
        const qsizetype x = base.indexOf('X');
        if (entry.size() <= 4 || x < 0)
            return;
        const QString address = IPDecodeFiledAddress(base.left(x));
        if (address.isEmpty())
            return;
        HostEntry& e = fd.HostList[++fd.HostCount];
        e.EntryName = entry;
        e.HostState = entry == Link.Options.OwnEntryName ? -2 : 1;
        e.Address = address;
        // A name from the forum is shown as the acceptance box shows a guest's.
        e.PartnerName = ControlsReplaced(base.mid(x + 1));
    }, entry);
}

QString SelectedEntryName()
{
    const auto& fd = Link.Finder;
    return fd.SelectedHost > 0 && fd.SelectedHost <= fd.HostCount ? fd.HostList[fd.SelectedHost].EntryName : QString();
}

// The partner's name as the host list shows it.
QString SelectedDisplayName()
{
    const auto& fd = Link.Finder;
    return fd.SelectedHost > 0 && fd.SelectedHost <= fd.HostCount ? fd.HostList[fd.SelectedHost].PartnerName : QString();
}

void HostListSelectLine(int line)
{
    auto& fd = Fd();
    if (line <= 0)
        return;
    if (line > fd.HostCount || fd.HostList[line].HostState < 0 || line == fd.SelectedHost)
        fd.SelectedHost = 0;
    else
        fd.SelectedHost = qint16(line);
}

} // namespace online
