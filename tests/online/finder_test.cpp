// The partner finder through its helper on the local link (port 54000): the dialogue against a
// stand-in helper that answers from a script, the lost-connection and port-busy paths, and the
// real helper against an FTP server on this machine.
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include "online/commform.h"
#include "online/finder.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/sockets.h"
#include "shell/state.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>

#include <arpa/inet.h>
#include <memory>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testsupport::ProgramTest;
using testsupport::PumpUntil;

class HelperLink : public ProgramTest {
protected:
    QTemporaryDir program;
    void SetUp() override
    {
        ProgramTest::SetUp();
        online::FillOnlineNeighbours();
        auto& o = online::Link.Options;
        o.OnlinePrivate = 1;
        o.PrivateServer = "ftp.example.invalid/forum:ann:abc123xyz";
        o.EchoPages = {};
        o.PublicIPAddress = "X";
        o.PublicIPCheckTime = 1;
        platform::SetClockForTests([] { return qint64(2); });
        o.OnlineName = "Ann";
        online::CommFormSetup(2);
        online::Link.Comm.CommFormActive = -1;
    }
    void TearDown() override
    {
        if (online::Link.Finder.HelperProcessId)
            platform::EndChild(online::Link.Finder.HelperProcessId);
        online::LocalIPClose();
        online::UnloadCommForm();
        platform::SetClockForTests({});
    }
    // The stand-in helper in a program folder of its own.
    void UseFakeHelper(const QStringList& replies)
    {
        QDir(program.path()).mkpath("online");
        const QString helper = program.path() + "/online/lobbylink";
        QFile::remove(helper);
        ASSERT_TRUE(QFile::copy(CORVANE_FAKE_HELPER, helper));
        QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testsupport::WriteAll(program.path() + "/online/replies.txt", (replies.join('\n') + '\n').toLatin1());
        QFile::remove(program.path() + "/online/got.txt");
        shell::App.ProgramFolder = program.path();
    }
    QStringList Got() const
    {
        return QString::fromLatin1(testsupport::ReadAll(program.path() + "/online/got.txt")).split('\n', Qt::SkipEmptyParts);
    }
    QStringList Box() const
    {
        QStringList out;
        for (const auto& l : online::LoadedCommForm()->ConverseHist->ListLines)
            out << l.Text;
        return out;
    }
};

TEST_F(HelperLink, AListingSpeaksTheDialogueAndASecondOneResumesWithConn)
{
    UseFakeHelper({"ICON", "SERV", "ACCS", "SCAN", "RETR", "10d0d0d7c54001XBea.cvh", "zzXBad.cvh", "<end filelist>", "-",
                   "SCAN", "RETR", "<end filelist>", "-", "BYE"});
    online::FTPGetHostList(false);
    const QString open = "OPENftp.example.invalid/forum:ann:abc123xyz";
    // The last "ACK" gets no answer, so the helper may still be writing it down.
    PumpUntil([&] { return Got().size() >= 9; });
    EXPECT_EQ(Got(), (QStringList{open, "ACK", "ACK", "CONN", "ACK", "LIST", "ACK", "ACK", "ACK"}));
    auto& fd = online::Link.Finder;
    ASSERT_EQ(fd.HostCount, 1);
    EXPECT_EQ(fd.HostList[1].PartnerName, "Bea");
    EXPECT_EQ(fd.SelectedHost, 1);
    EXPECT_EQ(Box(), (QStringList{"Select a partner and press \"Connect\".", " Bea"}));
    EXPECT_TRUE(online::Link.ForumSessionOpen);

    online::Link.Comm.ForumScanDone = -1;
    online::FTPGetHostList(true);
    PumpUntil([&] { return Got().size() >= 13; });
    EXPECT_EQ(Got().mid(9), (QStringList{"CONN", "ACK", "LIST", "ACK"}));
    EXPECT_EQ(fd.HostCount, 0);
    EXPECT_EQ(Box(), (QStringList{"There are no hosts waiting online."}));

    const qint64 helper = fd.HelperProcessId;
    online::FTPClose();
    EXPECT_EQ(Got().last(), "SHUT");
    EXPECT_FALSE(online::Link.HelperLinkOpen);
    EXPECT_FALSE(online::Link.ForumSessionOpen);
    EXPECT_EQ(fd.HelperProcessId, 0);
    EXPECT_TRUE(PumpUntil([&] { return platform::ChildExitCode(helper) != platform::kStillActive; }));
}

// Closing once the helper has come in, before the forum session is open, still tells it to shut
// and ends it.
TEST_F(HelperLink, ClosingBeforeTheForumSessionOpensStillShutsTheHelper)
{
    UseFakeHelper({"BYE"});
    ASSERT_TRUE(online::LocalIPOpen());
    ASSERT_FALSE(online::Link.ForumSessionOpen);
    const qint64 helper = online::Link.Finder.HelperProcessId;
    ASSERT_NE(helper, 0);
    online::FTPClose();
    EXPECT_EQ(Got(), QStringList{"SHUT"});
    EXPECT_FALSE(online::Link.HelperLinkOpen);
    EXPECT_TRUE(PumpUntil([&] { return platform::ChildExitCode(helper) != platform::kStillActive; }));
}

// A listing cancelled before it began takes the helper's pending answer and then tells it to shut.
TEST_F(HelperLink, ACancelledListingTellsTheHelperToShutOnceItHasAnswered)
{
    UseFakeHelper({"ICON", "BYE"});
    online::Link.Comm.CommFormClosed = -1;
    online::FTPGetHostList(false);
    // The helper writes down each text before it answers, and the listing returns only after
    // the answer to the last one.
    EXPECT_EQ(Got(), (QStringList{"OPENftp.example.invalid/forum:ann:abc123xyz", "SHUT"}));
    EXPECT_FALSE(online::Link.HelperLinkOpen);
    EXPECT_EQ(online::Link.Finder.HelperProcessId, 0);
}

// An address typed by hand that names no IPv4 host is refused with one box; the forum's list is
// cleared and fetched again only when the address came from it.
TEST_F(HelperLink, ATypedAddressThatIsNotValidBringsOneBoxAndLeavesTheListAlone)
{
    shell::App.ProgramFolder = program.path(); // a listing fetched again would find no helper
    online::Link.GameLink.GuestMode = 1;
    const QStringList before = Box();
    const auto boxes = testsupport::PressFirstButtons([] { online::ConnectAsGuest("::1", QString::number(5000)); });
    EXPECT_EQ(boxes.captions, QStringList{"Invalid IP Address"});
    EXPECT_EQ(boxes.texts, QStringList{"The IP address is not valid."});
    EXPECT_EQ(Box().join(" | ").toStdString(), before.join(" | ").toStdString());
    EXPECT_EQ(online::SocketState(), 0);
    EXPECT_EQ(online::Link.GameLink.OnlineRole, 0);
}

TEST_F(HelperLink, FailuresEndTheListingWithTheirLine)
{
    struct Row {
        QStringList replies;
        const char* line;
    };
    const Row rows[] = {
        {{"ICON", "SERV", "FTPFAIL"}, "Error returned from the Forum Server, please try later."},
        {{"ICON", "SERV", "ACCS", "SCAN", "RETR", "!close"}, "Lost connection with the Forum Server, please try later."},
        {{"ICON", "!close"}, "Lost connection with the Forum Server, please try later."},
    };
    for (const Row& r : rows) {
        UseFakeHelper(r.replies);
        online::Link.ForumSessionOpen = 0;
        online::FTPGetHostList(false);
        EXPECT_EQ(Box(), QStringList{r.line}) << r.replies.join(',').toStdString();
        EXPECT_EQ(online::Link.Finder.HostCount, -1);
        EXPECT_FALSE(online::LoadedCommForm()->Request->isEnabled());
        if (QString(r.line).startsWith("Lost")) {
            EXPECT_FALSE(online::Link.HelperLinkOpen);
            EXPECT_EQ(online::Link.Finder.AwaitingReply, 0);
        }
        if (online::Link.Finder.HelperProcessId)
            platform::EndChild(online::Link.Finder.HelperProcessId);
        online::Link.Finder.HelperProcessId = 0;
        online::LocalIPClose();
    }
}

// A helper that stays connected but answers nothing more: the listing gives up once the reply
// wait's 30 s have passed on the clock, which moves only while that silence lasts.
TEST_F(HelperLink, ASilentHelperEndsTheListingAfterTheReplyWait)
{
    UseFakeHelper({"ICON", "-"});
    const QString establishing = "Establishing Internet connection...";
    qint64 now = 2;
    qint64 silentFrom = -1;
    platform::SetClockForTests([&] {
        if (silentFrom < 0 && Box().contains(establishing))
            silentFrom = now;
        if (silentFrom >= 0)
            now += 1000;
        return now;
    });
    // Only a hung listing lasts this long: it is cancelled, so that the test ends and fails.
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] { online::Link.Comm.CommFormClosed = -1; });
    hung.start(testsupport::kHungMs);
    online::FTPGetHostList(false);
    EXPECT_TRUE(hung.isActive()) << "the listing ended by itself";
    ASSERT_GE(silentFrom, 0) << "the helper's first reply was taken";
    EXPECT_LE(now - silentFrom, 32000) << "given up just past 30 s";
    EXPECT_EQ(Box(), QStringList{"Lost connection with the Forum Server, please try later."});
    EXPECT_EQ(online::Link.Finder.HostCount, -1);
    EXPECT_FALSE(online::Link.HelperLinkOpen);
    EXPECT_EQ(online::Link.Finder.HelperProcessId, 0) << "the helper was ended";
}

TEST_F(HelperLink, AHelperThatCannotStartOrAPortInUseIsReported)
{
    // No helper in the program folder.
    shell::App.ProgramFolder = program.path();
    online::FTPGetHostList(false);
    EXPECT_EQ(Box(), (QStringList{"Could not communicate with the Forum Server, please try later."}));
    EXPECT_EQ(platform::LocalWinsock().State(), 0); // nothing listens for a helper that never comes

    // Port 54000 held by someone else.
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 54000));
    UseFakeHelper({"ICON"});
    const auto boxes = testsupport::PressFirstButtons([] { online::FTPGetHostList(false); });
    EXPECT_EQ(boxes.captions, QStringList{"Initialization Failed"});
    EXPECT_EQ(boxes.texts.value(0), "Could not initialize local IP port.\r\n\r\nIt is probably in use or invalid.");
    EXPECT_EQ(Box().last(), "Could not communicate with the Forum Server, please try later.");
    EXPECT_FALSE(online::Link.HelperLinkOpen);
}

TEST_F(HelperLink, TheListenerTakesOneLoopbackConnectionAndTextsWithoutALinkAreDropped)
{
    UseFakeHelper({"ICON", "SERV", "ACCS", "SCAN", "RETR", "<end filelist>"});
    online::FTPGetHostList(false);
    ASSERT_EQ(platform::LocalWinsock().State(), 7);
    // Listening stopped once the helper was in: nobody else gets through. The attempt ends
    // either way; refused is how it ends.
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, 54000);
    EXPECT_FALSE(other.waitForConnected(testsupport::kHungMs));
    EXPECT_EQ(other.error(), QAbstractSocket::ConnectionRefusedError);
    // A text that arrives after the link was marked closed leaves the reply as it was.
    online::Link.HelperLinkOpen = 0;
    online::Link.Finder.HelperReply = "kept";
    online::LocalWinsock_DataArrival(4);
    EXPECT_EQ(online::Link.Finder.HelperReply, "kept");
}

// Another local user who connects to the helper's port first gets nothing (above all not the
// forum's password) and the helper that was started still gets the link.
TEST_F(HelperLink, AnotherUsersConnectionIsTurnedAwayUnanswered)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "taking another user's identity needs root";
    QTemporaryDir shared("/tmp/cvstranger-XXXXXX"); // a place user nobody can reach
    ASSERT_TRUE(shared.isValid());
    QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777));
    const QString in = shared.path() + "/in";
    const QString heard = shared.path() + "/heard";
    UseFakeHelper({"ICON", "SERV", "ACCS", "SCAN", "RETR", "<end filelist>"});
    testsupport::WriteAll(program.path() + "/online/hold.txt", in.toUtf8());

    // The stranger, as user nobody: connects as soon as the port listens, says so, and writes
    // down all it hears until the link ends.
    const char* stranger = R"(
import socket, sys, time
while True:
    try:
        c = socket.create_connection(("127.0.0.1", 54000))
        break
    except OSError:
        time.sleep(0.01)
open(sys.argv[1], "w").close()
got = b""
try:
    while True:
        d = c.recv(4096)
        if not d:
            break
        got += d
except OSError:
    pass
open(sys.argv[2], "wb").write(got)
)";
    QProcess other;
    other.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c", stranger, in, heard});
    ASSERT_TRUE(other.waitForStarted(testsupport::kHungMs));

    online::FTPGetHostList(false);
    // The listing pumps events, so the stranger may already be seen to have ended.
    ASSERT_TRUE(other.state() == QProcess::NotRunning || other.waitForFinished(testsupport::kHungMs));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(heard));
    EXPECT_EQ(testsupport::ReadAll(heard), QByteArray());
    EXPECT_EQ(Box(), (QStringList{"There are no hosts waiting online."}));
    EXPECT_EQ(Got().value(0), "OPENftp.example.invalid/forum:ann:abc123xyz");
}

// ---- The helper's time limits, under a clock the test steps: 15 s for the helper to connect
// and 30 s for each of its replies. The test plays the helper's side of the link itself, from a
// helper program that is started and stays alive but never connects.

struct LimitRow {
    const char* name;
    qint64 early; // how many ms before the limit the connection or reply comes; -1 never
    bool kept;
    qint64 ComesAt(qint64 limit) const { return early < 0 ? -1 : limit - early; }
};

class HelperLimit : public HelperLink, public ::testing::WithParamInterface<LimitRow> {
protected:
    void SetUp() override
    {
        HelperLink::SetUp();
        QDir(program.path()).mkpath("online");
        const QString helper = program.path() + "/online/lobbylink";
        testsupport::WriteAll(helper, "#!/bin/sh\nexec sleep 3600\n");
        QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        shell::App.ProgramFolder = program.path();
    }
    // A clock that moves 1 ms a reading from the reading that `started` first answers true for,
    // and stands still from `comesAt` on, once `arrive` has been called there: whatever `arrive`
    // starts then has all the real time it needs, at that reading of the clock.
    void StepClock(const std::function<bool()>& started, qint64 comesAt, const std::function<void()>& arrive)
    {
        platform::SetClockForTests([=, this] {
            if (start < 0) {
                if (!started())
                    return now;
                start = now;
                return now;
            }
            if (comesAt >= 0 && now - start >= comesAt) {
                if (!arrived) {
                    arrived = true;
                    arrive();
                }
                return now;
            }
            return ++now;
        });
    }
    qint64 Elapsed() const { return now - start; }
    QTcpSocket helperSide;
    qint64 now = 5000;
    qint64 start = -1;
    bool arrived = false;
};

TEST_P(HelperLimit, TheHelperHasFifteenSecondsToConnect)
{
    const LimitRow r = GetParam();
    const qint64 comesAt = r.ComesAt(15000);
    StepClock([] { return online::Link.Finder.HelperProcessId != 0; }, comesAt,
              [this] { helperSide.connectToHost(QHostAddress::LocalHost, 54000); });
    EXPECT_TRUE(online::LocalIPOpen());
    EXPECT_EQ(platform::LocalWinsock().State() == 7, r.kept);
    EXPECT_EQ(bool(online::Link.HelperLinkOpen), r.kept);
    if (r.kept) {
        EXPECT_EQ(Elapsed(), comesAt) << "the link came at that reading";
    } else {
        EXPECT_EQ(Elapsed(), 15001) << "given up at the first reading past 15 s";
        EXPECT_EQ(online::Link.Finder.HelperProcessId, 0) << "the helper was ended";
        EXPECT_EQ(Box(), QStringList{"Lost connection with the Forum Server, please try later."});
    }
}

TEST_P(HelperLimit, EachReplyHasThirtySeconds)
{
    const LimitRow r = GetParam();
    // The link first, with the clock standing still.
    StepClock([] { return online::Link.Finder.HelperProcessId != 0; }, 0,
              [this] { helperSide.connectToHost(QHostAddress::LocalHost, 54000); });
    ASSERT_TRUE(online::LocalIPOpen());
    ASSERT_EQ(platform::LocalWinsock().State(), 7);
    ASSERT_TRUE(PumpUntil([&] { return helperSide.state() == QAbstractSocket::ConnectedState; }));
    online::LocalIPSend("LIST");
    ASSERT_TRUE(helperSide.waitForReadyRead(testsupport::kHungMs));
    EXPECT_EQ(helperSide.readAll(), "LIST");

    // Then the wait for the reply, from its first reading.
    start = -1;
    arrived = false;
    bool waiting = false;
    const qint64 comesAt = r.ComesAt(30000);
    StepClock([&] { return waiting; }, comesAt, [this] {
        helperSide.write("SCAN");
        helperSide.flush();
    });
    waiting = true;
    const bool replied = online::WaitForHelperReply();
    EXPECT_EQ(replied, r.kept);
    if (r.kept) {
        EXPECT_EQ(online::Link.Finder.HelperReply, "SCAN");
        EXPECT_EQ(Elapsed(), comesAt);
        EXPECT_EQ(platform::LocalWinsock().State(), 7);
    } else {
        EXPECT_EQ(Elapsed(), 30001) << "given up at the first reading past 30 s";
        EXPECT_FALSE(online::Link.HelperLinkOpen);
        EXPECT_EQ(Box(), QStringList{"Lost connection with the Forum Server, please try later."});
    }
}

// A forum host's Disconnect while its helper stays alive and answers nothing: the leave waits on
// the helper half a second at most, not the 30 s a listing gives it.
TEST_F(HelperLimit, AHostsLeaveWaitsOnASilentHelperLessThanASecond)
{
    StepClock([] { return online::Link.Finder.HelperProcessId != 0; }, 0,
              [this] { helperSide.connectToHost(QHostAddress::LocalHost, 54000); });
    ASSERT_TRUE(online::LocalIPOpen());
    ASSERT_EQ(platform::LocalWinsock().State(), 7);
    ASSERT_TRUE(PumpUntil([&] { return helperSide.state() == QAbstractSocket::ConnectedState; }));
    // A host waiting in the forum, its entry listed.
    auto& o = online::Link.Options;
    o.ForumLocation = "ftp.example.invalid/forum";
    o.OwnEntryName = "10d0d0d7c54001XAnn.cvh";
    online::Link.ForumSessionOpen = -1;
    online::SessionBegins();
    auto& g = online::Link.GameLink;
    g.HostWaiting = -1;
    g.HostMode = 2;
    g.OnlineRole = 1;

    start = -1;
    arrived = false;
    bool leaving = false;
    StepClock([&] { return leaving; }, -1, [] {});
    leaving = true;
    testsupport::AnswerFirstButton([] { online::ClickOnlineDisconnect(); });
    EXPECT_LT(Elapsed(), 1000) << "the leave waited on the helper";
    ASSERT_TRUE(PumpUntil([&] { return helperSide.bytesAvailable() > 0 || helperSide.state() != QAbstractSocket::ConnectedState; }));
    EXPECT_TRUE(helperSide.readAll().startsWith("REMH10d0d0d7c54001XAnn.cvh")) << "the helper was not asked to take the entry away";
    EXPECT_FALSE(g.HostWaiting) << "still hosting";
}

INSTANTIATE_TEST_SUITE_P(Finder, HelperLimit,
                         ::testing::Values(LimitRow{"ComesWellInside", 10000, true},
                                           LimitRow{"ComesAtTheLimit", 0, true},
                                           LimitRow{"NeverComes", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The real helper against an FTP server on this machine.
class RealHelper : public HelperLink {
protected:
    QTemporaryDir root;
    QProcess server;
    QString forum;
    void SetUp() override
    {
        HelperLink::SetUp();
        forum = root.path() + "/forum";
        QDir().mkpath(forum);
        // The system's Python: the FTP server library is a Debian package of it.
        server.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", {"-u", CORVANE_FTP_SERVER, root.path(), "ann", "pw12345ab"});
        ASSERT_TRUE(server.waitForReadyRead(testsupport::kHungMs)) << server.readAllStandardError().toStdString();
        const int port = server.readLine().trimmed().toInt();
        ASSERT_GT(port, 0);
        online::Link.Options.PrivateServer = QString("ftp.127.0.0.1:%1/forum:ann:pw12345ab").arg(port);
        shell::App.ProgramFolder = testsupport::BuildFolder() + "/programfolder";
    }
    void TearDown() override
    {
        HelperLink::TearDown();
        server.kill();
        server.waitForFinished(testsupport::kHungMs);
    }
    QStringList Files() const { return QDir(forum).entryList(QDir::Files, QDir::Name); }
};

TEST_F(RealHelper, AHostIsPublishedListedReservedOnceReinstatedAndRemoved)
{
    online::FTPGetHostList(false);
    ASSERT_EQ(Box(), (QStringList{"There are no hosts waiting online."}));
    ASSERT_TRUE(online::Link.ForumSessionOpen);

    auto& g = online::Link.GameLink;
    g.HostPending = -1;
    g.ListenPort = 54001;
    ASSERT_TRUE(online::FTPAddHost());
    const QString own = online::Link.Options.OwnEntryName;
    ASSERT_EQ(Files(), QStringList{own});
    EXPECT_EQ(testsupport::ReadAll(forum + "/" + own), "\"FN=" + own.toLatin1() + "\"\r\n");

    testsupport::WriteAll(forum + "/10d0d0d7c54001XBea.cvh", "\"FN=10d0d0d7c54001XBea.cvh\"\r\n");
    online::FTPGetHostList(false);
    const auto& fd = online::Link.Finder;
    ASSERT_EQ(fd.HostCount, 2);
    EXPECT_EQ(fd.HostList[1].PartnerName, "Bea");
    EXPECT_EQ(fd.HostList[2].HostState, -2);

    EXPECT_TRUE(online::FTPReserveHost("10d0d0d7c54001XBea.cvh"));
    EXPECT_FALSE(online::FTPReserveHost("10d0d0d7c54001XBea.cvh"));
    EXPECT_TRUE(Files().contains("10d0d0d7c54001XBea.cvp"));
    EXPECT_TRUE(online::FTPReInstateHost("10d0d0d7c54001XBea.cvh"));
    EXPECT_TRUE(Files().contains("10d0d0d7c54001XBea.cvh"));
    EXPECT_FALSE(online::FTPReserveHost("../forum/10d0d0d7c54001XBea.cvh"));

    // Closing as a waiting host withdraws the entry and ends the helper.
    g.HostWaiting = -1;
    const qint64 helper = fd.HelperProcessId;
    online::FTPClose();
    EXPECT_EQ(Files(), QStringList{"10d0d0d7c54001XBea.cvh"});
    EXPECT_TRUE(PumpUntil([&] { return platform::ChildExitCode(helper) != platform::kStillActive; }));
    EXPECT_FALSE(online::Link.HelperLinkOpen);
}

// A waiting forum host: its entry published through the helper, the game port listening.
void WaitAsForumHost()
{
    auto& g = online::Link.GameLink;
    g.HostPending = -1;
    g.ListenPort = 54001;
    ASSERT_TRUE(online::FTPAddHost());
    g.HostPending = 0;
    g.HostMode = 2;
    g.HostWaiting = -1;
    online::IPListen(54001);
    g.OnlineRole = 1;
    ASSERT_EQ(online::SocketState(), 2);
}

// Whether a connection to the port on this machine is refused, as a guest's would be.
bool Refused(quint16 port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool refused = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno == ECONNREFUSED;
    ::close(s);
    return refused;
}

// A guest claims the entry (renames it) and goes before its hello: the host listens again and
// the forum lists it again.
TEST_F(RealHelper, AClaimThatCameToNothingIsGivenBack)
{
    online::FTPGetHostList(false);
    ASSERT_TRUE(online::Link.ForumSessionOpen);
    WaitAsForumHost();
    if (HasFatalFailure())
        return;
    const QString own = online::Link.Options.OwnEntryName;
    QTcpSocket guest;
    guest.connectToHost(QHostAddress::LocalHost, 54001);
    ASSERT_TRUE(PumpUntil([&] { return guest.state() == QAbstractSocket::ConnectedState && online::SocketState() == 7; }));
    ASSERT_TRUE(online::FTPReserveHost(own)); // the guest's claim
    ASSERT_EQ(Files(), QStringList{online::FTPBackupName(own)});
    guest.disconnectFromHost();
    EXPECT_TRUE(PumpUntil([&] { return online::SocketState() == 2 && Files() == QStringList{own}; }))
        << Files().join(" ").toStdString();
    online::Link.GameLink.HostWaiting = 0;
    online::IPClose();
}

// Withdraw closes the game port before it takes the entries away, which passes events with the
// helper: a guest that comes meanwhile is refused, never taken in and cut off.
TEST_F(RealHelper, WithdrawRefusesGuestsBeforeTheEntriesGo)
{
    online::FTPGetHostList(false);
    ASSERT_TRUE(online::Link.ForumSessionOpen);
    WaitAsForumHost();
    if (HasFatalFailure())
        return;
    auto& local = platform::LocalWinsock();
    const auto handler = local.DataArrival;
    bool withdrawing = false;
    int probes = 0, refused = 0;
    local.DataArrival = [&](qint64 bytes) {
        // The helper answers while the entries are taken away.
        if (withdrawing && probes == 0) {
            ++probes;
            refused += Refused(54001);
        }
        handler(bytes);
    };
    auto* f = online::LoadedCommForm();
    f->StopDiscon->setText("Withdraw");
    withdrawing = true;
    f->StopDiscon_Click();
    local.DataArrival = handler;
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(refused, 1) << "a guest was taken in while the entries went";
    EXPECT_EQ(Files(), QStringList{});
    EXPECT_EQ(online::SocketState(), 0);
    EXPECT_FALSE(online::Link.GameLink.HostWaiting);
}

// Cancel pressed while a new host's first listing still runs: the entry just published is taken
// back, the helper ends, and the program no longer waits as a host nor listens for a guest. The
// game port closes before Cancel talks to the helper, whose every answer passes events: a guest
// that comes meanwhile is refused, never taken in and later cut off with the offline game parked.
TEST_F(RealHelper, CancelDuringTheNewHostsListingTakesTheEntryBack)
{
    online::FTPGetHostList(false);
    ASSERT_TRUE(online::Link.ForumSessionOpen);
    auto& g = online::Link.GameLink;
    auto* f = online::LoadedCommForm();
    auto& local = platform::LocalWinsock();
    const auto handler = local.DataArrival;
    QStringList listed;
    QString caption;
    bool cancelling = false;
    int probes = 0, refused = 0;
    local.DataArrival = [&](qint64 bytes) {
        handler(bytes);
        if (cancelling && probes == 0) {
            ++probes;
            refused += Refused(54001);
        }
        // The entry is out and the listing under way: the person presses Cancel, which comes
        // from the event loop like a click.
        if (listed.isEmpty() && g.HostWaiting && g.HostPending) {
            listed = Files();
            caption = f->StopDiscon->text();
            QTimer::singleShot(0, f, [&, f] {
                cancelling = true;
                f->StopDiscon_Click();
            });
        }
    };
    f->BeHost_Click();
    local.DataArrival = handler;
    EXPECT_EQ(listed, QStringList{online::Link.Options.OwnEntryName});
    EXPECT_EQ(caption, "Cancel");
    EXPECT_EQ(probes, 1) << "the helper answered while Cancel ran";
    EXPECT_EQ(refused, 1) << "a guest was taken in while Cancel talked to the helper";
    EXPECT_EQ(Files(), QStringList{});
    EXPECT_FALSE(g.HostWaiting);
    EXPECT_FALSE(online::Link.HelperLinkOpen);
    EXPECT_EQ(online::Link.Finder.HelperProcessId, 0);
    EXPECT_TRUE(Refused(54001)) << "the game port still takes guests";
}

// A guest reaches the new host and claims its entry, then leaves before its hello while the
// host's first listing runs and the helper still owes the listing an answer. Putting the entry
// back waits for that answer and leaves it to the listing: the listing ends whole, the helper
// stays, and the next listing shows the entry again. The guest closes, or the program turns away
// its text as a stranger's.
struct LeaveRow {
    const char* name;
    bool stranger;
};

class ClaimLeftDuringTheListing : public RealHelper, public ::testing::WithParamInterface<LeaveRow> {};

TEST_P(ClaimLeftDuringTheListing, EndsTheListingWholeAndTheEntryIsListedAgain)
{
    online::FTPGetHostList(false);
    ASSERT_TRUE(online::Link.ForumSessionOpen);
    auto& g = online::Link.GameLink;
    auto& fd = online::Link.Finder;
    auto* f = online::LoadedCommForm();
    auto& local = platform::LocalWinsock();
    const auto arrival = local.DataArrival;
    QTcpSocket guest;
    enum { Publishing, Claimed, Left } step = Publishing;
    local.DataArrival = [&](qint64 bytes) {
        arrival(bytes);
        const QString own = online::Link.Options.OwnEntryName;
        if (step == Publishing && g.HostPending && !g.HostWaiting) {
            step = Claimed;
            guest.connectToHost(QHostAddress::LocalHost, 54001);
            PumpUntil([&] { return guest.state() == QAbstractSocket::ConnectedState && online::SocketState() == 7; });
            QFile::rename(forum + "/" + own, forum + "/" + online::FTPBackupName(own));
        } else if (step == Claimed && g.HostWaiting && fd.HostCount == -1) {
            step = Left;
            if (GetParam().stranger) {
                guest.write("GET / HTTP/1.0\r\n\r\n");
                guest.flush();
            } else {
                guest.abort();
            }
        }
    };
    // Only a hung listing lasts this long: it is cancelled and every wait gives up, so that the
    // test ends and fails.
    const auto now = std::make_shared<qint64>(2);
    platform::SetClockForTests([now] { return *now; });
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [now] {
        *now += 3600000;
        online::Link.Comm.CommFormClosed = -1;
    });
    hung.start(testsupport::kHungMs);
    f->BeHost_Click();
    local.DataArrival = arrival;
    ASSERT_EQ(step, Left);
    const QString own = online::Link.Options.OwnEntryName;
    EXPECT_GE(fd.HostCount, 0) << Box().join(" | ").toStdString();
    EXPECT_EQ(Files(), QStringList{own}) << "the claim was given back during the listing";
    EXPECT_EQ(online::SocketState(), 2) << "listening for the next guest";
    EXPECT_TRUE(online::Link.HelperLinkOpen);
    EXPECT_TRUE(online::Link.ForumSessionOpen);
    EXPECT_EQ(platform::ChildExitCode(fd.HelperProcessId), platform::kStillActive);
    // The next listing, in step with the helper, lists the host's own entry.
    online::FTPGetHostList(false);
    EXPECT_TRUE(hung.isActive()) << "a listing hung";
    ASSERT_EQ(fd.HostCount, 1) << Box().join(" | ").toStdString();
    EXPECT_EQ(fd.HostList[1].EntryName, own);
    EXPECT_EQ(fd.HostList[1].HostState, -2);
    // The waiting host's watchdog would listen again in the next test.
    online::Neighbours.SetHostWaitingTimer(false);
    g.HostWaiting = 0;
    online::IPClose();
}

INSTANTIATE_TEST_SUITE_P(Finder, ClaimLeftDuringTheListing,
                         ::testing::Values(LeaveRow{"TheGuestCloses", false}, LeaveRow{"ItsTextIsAStrangers", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A guest says its whole hello while the new host's first listing runs: the acceptance box takes
// the window away while the Be A Host button's handling still runs under the listing, and the
// window is deleted only once that handling has returned. The person disconnects, and the entry
// goes.
TEST_F(RealHelper, AGuestsHelloDuringTheNewHostsListingDeletesTheWindowOnlyAfterItsButton)
{
    online::FTPGetHostList(false);
    ASSERT_TRUE(online::Link.ForumSessionOpen);
    auto& g = online::Link.GameLink;
    QPointer<online::CommForm> f = online::LoadedCommForm();
    bool returned = false;
    bool deletedInside = false;
    QObject watch;
    QObject::connect(f.data(), &QObject::destroyed, &watch, [&] { deletedInside = !returned; });
    auto& local = platform::LocalWinsock();
    const auto arrival = local.DataArrival;
    QTcpSocket guest;
    bool greeted = false;
    local.DataArrival = [&](qint64 bytes) {
        arrival(bytes);
        if (!greeted && g.HostWaiting && online::Link.Finder.HostCount == -1) {
            greeted = true;
            guest.connectToHost(QHostAddress::LocalHost, 54001);
            PumpUntil([&] { return guest.state() == QAbstractSocket::ConnectedState && online::SocketState() == 7; });
            guest.write("~M5/xL=0%Eve~M5/PF=0~M5/HC=eve (127.0.0.1:1)Eve");
            guest.flush();
            // Until the person has answered the box and the host no longer waits.
            PumpUntil([&] { return !g.HostWaiting; });
        }
    };
    const auto boxes = testsupport::PressFirstButtons([&] {
        f->BeHost_Click();
        returned = true;
    });
    local.DataArrival = arrival;
    EXPECT_EQ(boxes.captions, (QStringList{"Corvane Duel - Guest Acceptance", "Corvane Duel - Offline"}));
    EXPECT_FALSE(deletedInside) << "the window was deleted while its button's handling ran";
    EXPECT_TRUE(PumpUntil([&] { return f.isNull(); })) << "the unloaded window is deleted";
    EXPECT_EQ(Files(), QStringList{});
    EXPECT_FALSE(g.HostWaiting);
    EXPECT_EQ(online::SocketState(), 0);
}

// The "ACK" that ends a listing has no answer, so the game's next text can reach the helper
// joined to it: the helper still answers that text.
TEST_F(RealHelper, ATextJoinedToTheLastAckOfAListingIsAnswered)
{
    online::FTPGetHostList(false);
    ASSERT_TRUE(online::Link.ForumSessionOpen);
    const QString bea = "10d0d0d7c54001XBea.cvh";
    testsupport::WriteAll(forum + "/" + bea, "x");
    auto& fd = online::Link.Finder;
    online::LocalIPSend("LIST");
    ASSERT_TRUE(online::WaitForHelperReply());
    ASSERT_EQ(fd.HelperReply, bea);
    online::LocalIPSend("ACK");
    ASSERT_TRUE(online::WaitForHelperReply());
    ASSERT_EQ(fd.HelperReply, "<end filelist>");
    platform::LocalWinsock().SendData(("ACKREMH" + bea).toLatin1());
    fd.AwaitingReply = -1;
    ASSERT_TRUE(online::WaitForHelperReply());
    EXPECT_EQ(fd.HelperReply, "DONE");
    EXPECT_EQ(Files(), QStringList{});
}

TEST_F(RealHelper, AWrongPasswordFailsTheListing)
{
    online::Link.Options.PrivateServer.replace("pw12345ab", "wrongpass");
    online::FTPGetHostList(false);
    EXPECT_EQ(Box(), (QStringList{"Error returned from the Forum Server, please try later."}));
}

} // namespace
