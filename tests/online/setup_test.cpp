// Setting up a session, beside the link itself: address discovery against pages of a local web
// server, the online options' round trip through the player's section and the Online panel,
// parking and restoring the offline game with the boxes' texts, the agreement window, and the
// partner finder in folder mode with its host list.
#include "tests/game/game_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/home.h"
#include "tests/support/speechlines.h"
#include "tests/support/table.h"

#include "audio/state.h"
#include "game/backup.h"
#include "game/backupfile.h"
#include "game/status.h"
#include "online/neighbours.h"
#include "game/flow.h"
#include "game/state.h"
#include "online/address.h"
#include "online/commands.h"
#include "online/commform.h"
#include "online/finder.h"
#include "online/link.h"
#include "online/options.h"
#include "online/prefneg.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/help.h"
#include "platform/picture.h"
#include "platform/sockets.h"
#include "prefs/mask.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "scores/entry.h"
#include "scores/state.h"
#include "shell/error.h"
#include "shell/help.h"
#include "shell/message.h"
#include "shell/start.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "table/areas.h"
#include "table/services.h"
#include "window/icons.h"
#include "window/mainform.h"
#include "table/state.h"
#include "table/statusbar.h"

#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QLineEdit>
#include <QFile>
#include <QNetworkInterface>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

using gametest::GameTest;
using testsupport::ProgramTest;

// ---------------------------------------------------------------- address discovery

struct ExtractRow {
    const char* page;
    const char* found;
};

TEST(AddressExtraction, TheFirstWholeAddressIsFoundAsWritten)
{
    const ExtractRow rows[] = {
        {"<p>Your address: 192.0.2.1</p>", "192.0.2.1"},
        {"v 1.2.3 then 10.0.0.300 then 1.2.3.4.5 then <b>192.0.2.1</b>", "192.0.2.1"},
        {"x 010.001.002.003 y", "010.001.002.003"},
        {"192.0.2.1 at the very start", ""},          // no character before it
        {"at the very end 192.0.2.1", ""},            // no character after it
        {"no dots at all", ""},
        {"a 1.2.3.4x b", "1.2.3.4"},
        {"a 256.1.1.1 b 9.9.9.9 c", "9.9.9.9"},
        {"a ..1.2.3.4 b", ""},
        {"a .1.2.3 then 5.6.7.8 b", "5.6.7.8"},
    };
    for (const ExtractRow& r : rows)
        EXPECT_EQ(online::ExtractIPs(r.page), QString(r.found)) << r.page;
}

TEST(AddressExtraction, DottedQuadsAreCheckedPartByPart)
{
    const std::pair<const char*, bool> rows[] = {
        {"0.0.0.0", true}, {"255.255.255.255", true}, {"010.001.002.003", true}, {"256.1.1.1", false},
        {"1.2.3", false},  {"1.2.3.4.5", false},      {"1..3.4", false},         {"1.2.3.", false},
        {"a.b.c.d", false}, {"", false},              {"0001.2.3.4", true},
    };
    for (const auto& [text, ok] : rows)
        EXPECT_EQ(online::IsIP(text), ok) << text;
    // Positions are 1-based, 0 none.
    EXPECT_EQ(online::NextNonNumBack("ab1.2", 5), 2);
    EXPECT_EQ(online::NextNonNumBack("1.2", 3), 0);
    EXPECT_EQ(online::NextNonNumFor("1.2ab", 1), 4);
    EXPECT_EQ(online::NextNonNumFor("1.2", 1), 0);
}

// A web server on this machine that serves the files of a folder and logs each request.
class PageServer {
public:
    QTemporaryDir root;
    QProcess process;
    int port = 0;
    QString host = "127.0.0.1";
    // bindTo: the address the server listens on; the pages' addresses name it.
    bool Start(const QString& bindTo = "127.0.0.1")
    {
        host = bindTo;
        process.setWorkingDirectory(root.path());
        process.start("python3", {"-u", "-c",
                                  "import http.server,sys\n"
                                  "class H(http.server.SimpleHTTPRequestHandler):\n"
                                  "    def log_message(self, f, *a): pass\n"
                                  "    def log_request(self, *a): sys.stderr.write(self.path + '\\n'); sys.stderr.flush()\n"
                                  "s = http.server.HTTPServer((sys.argv[1], 0), H)\n"
                                  "print(s.server_address[1], flush=True)\n"
                                  "s.serve_forever()\n",
                                  bindTo});
        if (!process.waitForReadyRead(testsupport::kHungMs))
            return false;
        port = process.readLine().trimmed().toInt();
        return port > 0;
    }
    void Page(const QString& name, const QByteArray& body) { testsupport::WriteAll(root.path() + "/" + name, body); }
    QString Url(const QString& name) const { return QString("http://%1:%2/%3").arg(host).arg(port).arg(name); }
    // The server logs a request before it answers it. The test asks for a mark page of its own and
    // reads the log up to that mark: every request answered before then is in the log by then.
    QStringList Requests()
    {
        const QString mark = QString("/mark-%1").arg(++marks);
        QTcpSocket ask;
        ask.connectToHost(host, quint16(port));
        if (ask.waitForConnected(testsupport::kHungMs)) {
            ask.write(("GET " + mark + " HTTP/1.0\r\n\r\n").toLatin1());
            while (ask.state() == QAbstractSocket::ConnectedState && ask.waitForReadyRead(testsupport::kHungMs))
                ask.readAll();
        }
        process.setReadChannel(QProcess::StandardError);
        QString log;
        while (!log.contains(mark + '\n')) {
            log += QString::fromLatin1(process.readAllStandardError());
            if (!log.contains(mark + '\n') && !process.waitForReadyRead(testsupport::kHungMs))
                break;
        }
        for (const QString& line : log.split('\n', Qt::SkipEmptyParts))
            if (!line.startsWith("/mark-"))
                requests += line;
        return requests;
    }
    ~PageServer()
    {
        process.kill();
        process.waitForFinished(testsupport::kHungMs);
    }

private:
    QStringList requests;
    int marks = 0;
};

// The pages' server is a process of its own: on a busy machine it answers when it can, so the
// program waits for it as long as a hung test's limit.
class Addresses : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        online::SetPageWaitForTests(testsupport::kHungMs);
    }
    void TearDown() override { online::SetPageWaitForTests(0); }
};

// A page whose server never answers is given up once the wait's limit has passed (without the
// limit the test would hang), and no address comes of it.
TEST_F(Addresses, APageThatNeverAnswersIsGivenUpAtTheLimit)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    online::SetPageWaitForTests(200);
    online::Link.Options.EchoPages = {QString("http://127.0.0.1:%1/ip.html").arg(silent.serverPort())};
    EXPECT_EQ(online::GetPublicIP(), "X");
    EXPECT_FALSE(QFile::exists(shell::App.MakerFolder + "/ip.txt"));
}

// An echo page is read over HTTPS; plain HTTP only from this machine's loopback address. A plain
// HTTP page on another address (here this machine's own outward address) is never asked.
struct PlainPageRow {
    const char* name;
    bool loopback;
    bool read;
};

class PlainHttpPage : public Addresses, public ::testing::WithParamInterface<PlainPageRow> {};

TEST_P(PlainHttpPage, IsReadOnlyFromLoopback)
{
    const PlainPageRow r = GetParam();
    QString outward;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && outward.isEmpty())
            outward = a.toString();
    if (!r.loopback && outward.isEmpty())
        GTEST_SKIP() << "this machine has no address but loopback";
    PageServer server;
    ASSERT_TRUE(server.Start(r.loopback ? "127.0.0.1" : outward));
    server.Page("ip.html", "<html><body>Current IP Address: 198.51.100.23</body></html>");
    online::Link.Options.EchoPages = {server.Url("ip.html")};
    EXPECT_EQ(online::GetPublicIP(), r.read ? "198.51.100.23" : "X");
    EXPECT_EQ(server.Requests(), r.read ? QStringList{"/ip.html"} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Online, PlainHttpPage,
                         ::testing::Values(PlainPageRow{"Loopback", true, true}, PlainPageRow{"OtherAddress", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Addresses, PagesAreTriedInOrderUntilOneGivesAnAddressAndTheFileIsKept)
{
    PageServer server;
    ASSERT_TRUE(server.Start());
    server.Page("version.html", "<p>version 1.2.3 of nothing</p>");
    server.Page("ip.html", "<html><body>Current IP Address: 198.51.100.23</body></html>");
    server.Page("late.html", "<p> 203.0.113.9 </p>");
    online::Link.Options.EchoPages = {server.Url("missing.html"), server.Url("version.html"), server.Url("ip.html"),
                                      server.Url("late.html")};
    EXPECT_EQ(online::GetPublicIP(), "198.51.100.23");
    EXPECT_EQ(server.Requests(), (QStringList{"/missing.html", "/version.html", "/ip.html"}));
    EXPECT_TRUE(testsupport::ReadAll(shell::App.MakerFolder + "/ip.txt").contains("198.51.100.23"));

    // No page with an address: "X".
    online::Link.Options.EchoPages = {server.Url("version.html"), server.Url("missing.html")};
    EXPECT_EQ(online::GetPublicIP(), "X");
    EXPECT_FALSE(QFile::exists(shell::App.MakerFolder + "/ip.txt")); // the missing page left none
}

TEST_F(Addresses, APageLargerThanTheLimitIsSkipped)
{
    PageServer server;
    ASSERT_TRUE(server.Start());
    server.Page("big.html", QByteArray(70 * 1024, ' ') + " 192.0.2.77 ");
    server.Page("small.html", "<p> 192.0.2.78 </p>");
    online::Link.Options.EchoPages = {server.Url("big.html"), server.Url("small.html")};
    EXPECT_EQ(online::GetPublicIP(), "192.0.2.78");
    // A page of exactly 64 KiB is still read.
    const QByteArray address = " 192.0.2.79 ";
    server.Page("edge.html", QByteArray(64 * 1024 - address.size(), ' ') + address);
    online::Link.Options.EchoPages = {server.Url("edge.html"), server.Url("small.html")};
    EXPECT_EQ(online::GetPublicIP(), "192.0.2.79");
}

TEST_F(Addresses, ThePublicAddressIsAskedOnceEveryThreeMinutesAcrossAWrappingTickCount)
{
    PageServer server;
    ASSERT_TRUE(server.Start());
    server.Page("ip.html", "<p> 198.51.100.23 </p>");
    online::Link.Options.EchoPages = {server.Url("ip.html")};
    auto& o = online::Link.Options;
    qint64 now = 0xFFFFFFFFll - 1000; // just before the 32-bit count wraps
    platform::SetClockForTests([&] { return now; });
    online::GetIPAddresses();
    EXPECT_FALSE(o.LocalIPAddress.isEmpty());
    const int asked = server.Requests().size();
    if (online::ViaLAN()) {
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(o.PublicIPAddress, "198.51.100.23");
        EXPECT_EQ(o.SingleIPAddress, 0);
        EXPECT_EQ(o.PublishAddress, "198.51.100.23");
    } else {
        // Not on a local network: no page, and the local address is the one given.
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(o.PublicIPAddress, "X");
        EXPECT_EQ(o.SingleIPAddress, -1);
        EXPECT_EQ(o.PublishAddress, o.LocalIPAddress);
    }
    now += 179000; // past the wrap, within three minutes
    // The address last found stays the one published until it is looked up again, whether or not
    // this machine is on a local network now.
    o.PublicIPAddress = "198.51.100.23";
    online::GetIPAddresses();
    EXPECT_EQ(server.Requests().size(), asked);
    EXPECT_EQ(o.PublicIPAddress, "198.51.100.23");
    EXPECT_EQ(o.PublishAddress, "198.51.100.23");
    now += 2000;   // more than three minutes since the lookup
    online::GetIPAddresses();
    EXPECT_EQ(server.Requests().size(), online::ViaLAN() ? asked + 1 : 0);
    // Equal addresses give one address to publish.
    o.PublicIPAddress = o.LocalIPAddress;
    online::GetIPAddresses();
    EXPECT_EQ(o.SingleIPAddress, -1);
    EXPECT_EQ(o.PublishAddress, o.LocalIPAddress);
    platform::SetClockForTests({});
}

TEST_F(Addresses, HostNamesAndDottedAddressesTurnIntoDottedText)
{
    EXPECT_EQ(online::WS_AddrToIP("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(online::WS_AddrToIP("localhost"), "127.0.0.1");
    EXPECT_EQ(online::WS_AddrToIP("no-such-host.invalid"), "255.255.255.255");
    EXPECT_EQ(online::WS_GetAscIP(0xFFFFFFFFu), "255.255.255.255");
    EXPECT_NE(online::WS_GetLocalHostName(), "");
}

// ---------------------------------------------------------------- the status box

// Show Status tells the person their name, their addresses, whom they are linked with and on
// which port, and what the link waits for: the whole box as read, for each kind of moment.
TEST_F(Addresses, TheStatusBoxTellsTheNameAddressesPartnerPortAndWait)
{
    auto& o = online::Link.Options;
    auto& g = online::Link.GameLink;
    auto& f = online::Link.Frame;
    struct Row {
        const char* name;
        QString publicAddress;  // "X": none apart from the local one
        std::function<void()> set;
        QString caption;
        QStringList middle;     // the lines between the addresses and the status line
        QString status;
    };
    const Row rows[] = {
        {"offline", "X", [] {}, "Online Status", {"Online Status: Not Connected"}, "Status: Ready"},
        {"waiting as host", "198.51.100.23", [&] { g.HostWaiting = -1; g.ListenPort = 54321; },
         "Online Status", {"Online Status: Waiting As Host", "", "Listening on port: 54321"}, "Status: Ready"},
        {"host of a guest", "198.51.100.23",
         [&] {
             online::Link.OnlineConnected = -1;
             g.OnlineRole = 1;
             g.PeerOnlineName = "Bea";
             g.TargetHost = "203.0.113.9";
             g.LinkLevel = 4;
             g.AckAwaited = -1;
             f.AwaitingReceipt = -1;
         },
         "Host Online Status",
         {"Your guest is \"Bea\"", "Guest IP Address: 203.0.113.9", "", "Connected on port: 54001", "Protocol level: 4"},
         "Status: Waiting for acknowledgement"},
        {"guest of a host", "X",
         [&] {
             online::Link.OnlineConnected = -1;
             g.OnlineRole = 2;
             g.PeerOnlineName = "Cal";
             g.TargetHost = "192.0.2.4";
             g.LinkLevel = 3;
             g.ListenPort = 54002;
             f.AwaitingReceipt = -1;
             f.AwaitingConfirm = -1;
         },
         "Guest Online Status",
         {"Your host is \"Cal\"", "Host IP Address: 192.0.2.4", "", "Connected on port: 54002", "Protocol level: 3"},
         "Status: Waiting for read receipt"},
        {"confirm awaited", "X", [&] { online::Link.OnlineConnected = -1; g.OnlineRole = 1; f.AwaitingConfirm = -1; g.DealRendezvous = -1; },
         "Host Online Status", {"Your guest is \"\"", "Guest IP Address: ", "", "Connected on port: 54001", "Protocol level: 0"},
         "Status: Waiting for read receipt confirmation"},
        {"deal awaited", "X", [&] { g.DealRendezvous = -1; g.PlayRendezvous = -1; },
         "Online Status", {"Online Status: Not Connected"}, "Status: Waiting to deal"},
        {"play awaited", "X", [&] { g.PlayRendezvous = -1; g.SendInProgress = -1; },
         "Online Status", {"Online Status: Not Connected"}, "Status: Waiting to play"},
        {"sending", "X", [&] { g.SendInProgress = -1; g.OpponentMoveWait = -1; },
         "Online Status", {"Online Status: Not Connected"}, "Status: Transmitting"},
        {"receiving", "X", [&] { g.OpponentMoveWait = -1; game::Deal.PlayStatus = game::kComputerPlays; },
         "Online Status", {"Online Status: Not Connected"}, "Status: Receiving"},
        {"the partner's turn", "X", [&] { game::Deal.PlayStatus = game::kComputerPlays; },
         "Online Status", {"Online Status: Not Connected"}, "Status: Waiting for opponent"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::ResetProgramState();
        platform::SetClockForTests([] { return qint64(5000); });
        o.OnlineName = "Ann";
        // Asked a moment ago: the public address is not looked up again.
        o.PublicIPCheckTime = 4000;
        o.PublicIPAddress = r.publicAddress;
        r.set();
        const auto boxes = testsupport::PressFirstButtons([] { online::ClickOnlineStatus(); });
        const QString local = o.LocalIPAddress;
        ASSERT_FALSE(local.isEmpty());
        ASSERT_NE(local, r.publicAddress);
        QStringList lines{"Your online name is \"Ann\""};
        if (r.publicAddress == "X")
            lines << "Your IP Address is " + local;
        else
            lines << "Your Local IP Address is " + local << "Your Public IP Address is " + r.publicAddress;
        lines << "" << r.middle << "" << r.status;
        EXPECT_EQ(boxes.captions, QStringList{r.caption});
        EXPECT_EQ(boxes.texts.value(0).replace("\r\n", "\n").toStdString(), lines.join("\n").toStdString());
    }
    platform::SetClockForTests({});
}

// The status box and, when it offers it, the list of packets behind its Detail button: each
// box's caption and text.
void StatusWithDetail(QStringList& captions, QStringList& texts)
{
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            captions << box->windowTitle();
            texts << testsupport::BoxText(box);
            // Detail on the status box, OK on the list.
            const bool detail = captions.size() == 1 && box->Command1[1]->isVisible();
            (detail ? box->Command1[1] : box->Command1[0])->click();
            return true;
        },
        [] { online::ClickOnlineStatus(); });
}

// In diagnostic mode the status box offers the packets last sent and received: oldest first,
// receipts and confirmations on their packet's line, repeats counted, long payloads wrapped at
// their fields.
TEST_F(Addresses, TheStatusDetailListsTheLastPacketsOldestFirst)
{
    shell::App.DiagnosticMode = -1;
    auto& o = online::Link.Options;
    o.OnlineName = "Ann";
    o.PublicIPAddress = "X";
    o.PublicIPCheckTime = 4000;
    platform::SetClockForTests([] { return qint64(5000); });
    online::Link.OnlineConnected = -1;
    online::Link.GameLink.OnlineRole = 2;
    online::Link.GameLink.LinkLevel = 4;
    online::Link.Frame.RoundTripTime = 35;
    online::Link.Frame.BestRoundTripTime = 20;
    online::AddToCommStack("Out:", "1", "HC", "Ann");
    online::AddToCommStack("In:", "", "xR", "1");
    online::AddToCommStack("In:", "", "xZ", "1");
    online::AddToCommStack("Out:", "2", "CV", "hello");
    online::AddToCommStack("Out:", "2", "CV", "hello");
    online::AddToCommStack("In:", "3", "PF", QString(45, 'a') + "#" + QString(45, 'b') + "#cc");
    online::AddToCommStack("Out:", "", "xR", "3");
    online::AddToCommStack("Out:", "", "xZ", "0");
    QStringList captions, texts;
    StatusWithDetail(captions, texts);
    EXPECT_EQ(captions, (QStringList{"Guest Online Status", "Guest Online Status"}));
    EXPECT_TRUE(texts.value(0).contains("Protocol level: 4 at 35/20 millisecs")) << texts.value(0).toStdString();
    const QString pad(18, ' ');
    const QString expected = QStringList{
        "Out:(1):HC=Ann",
        "       Received receipt for 1.  Received confirmation",
        "Out:(2):CV=hello (x2)",
        "In:(3):PF=" + QString(45, 'a'),
        pad + "#" + QString(45, 'b'),
        pad + "#cc",
        "       Sent receipt for 3.  Sent confirmation",
    }.join("\n");
    EXPECT_EQ(texts.value(1).replace("\r\n", "\n").toStdString(), expected.toStdString());
    platform::SetClockForTests({});
}

// A log of receipts alone, more than it keeps (a partner that receipts again and again): the
// list still shows the newest of them.
TEST_F(Addresses, TheStatusDetailOfReceiptsAloneShowsTheNewest)
{
    shell::App.DiagnosticMode = -1;
    auto& o = online::Link.Options;
    o.OnlineName = "Ann";
    o.PublicIPAddress = "X";
    o.PublicIPCheckTime = 4000;
    platform::SetClockForTests([] { return qint64(5000); });
    online::Link.OnlineConnected = -1;
    online::Link.GameLink.OnlineRole = 2;
    online::Link.GameLink.LinkLevel = 4;
    for (int n = 1; n <= 16; ++n) {
        online::AddToCommStack("In:", "", "xZ", QString::number(n));
        online::AddToCommStack("In:", "", "xR", QString::number(n));
    }
    QStringList captions, texts;
    StatusWithDetail(captions, texts);
    EXPECT_EQ(captions, (QStringList{"Guest Online Status", "Guest Online Status"}));
    EXPECT_EQ(texts.value(1).toStdString(), "       Received receipt for 16");
    platform::SetClockForTests({});
}

// Enter answers the status box with OK, its default: the box closes and, in diagnostic mode, the
// packet list behind Detail stays shut.
TEST_F(Addresses, EnterClosesTheStatusBoxWithoutItsDetail)
{
    for (const bool diagnostic : {false, true}) {
        SCOPED_TRACE(diagnostic ? "diagnostic" : "plain");
        testsupport::ResetProgramState();
        shell::App.DiagnosticMode = diagnostic ? -1 : 0;
        auto& o = online::Link.Options;
        o.OnlineName = "Ann";
        o.PublicIPAddress = "X";
        o.PublicIPCheckTime = 4000;
        platform::SetClockForTests([] { return qint64(5000); });
        online::AddToCommStack("Out:", "1", "HC", "Ann");
        QStringList captions, unanswered;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                captions << box->windowTitle();
                QTest::keyClick(box, Qt::Key_Return);
                if (box->isVisible()) {
                    unanswered << box->windowTitle();
                    box->Command1[0]->click();
                }
                return true;
            },
            [] { online::ClickOnlineStatus(); });
        EXPECT_EQ(captions, QStringList{"Online Status"});
        EXPECT_EQ(unanswered, QStringList{}) << "Enter left the box open";
    }
    platform::SetClockForTests({});
}

// ---------------------------------------------------------------- online options

class OnlineOptions : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        prefs::Prefs.PlayerName = "Robin";
        prefs::RegistryDelete(QString("Corvane Duel\\Robin"));
    }
};

TEST_F(OnlineOptions, AnEmptySectionReadsTheDefaults)
{
    auto& o = online::Link.Options;
    o.OnlineDirectHost = "kept.example"; // a previous player's direct host stays
    online::OnlineOptionsRead();
    EXPECT_EQ(o.PrivateServer, "");
    EXPECT_EQ(o.OnlineName, "Name Withheld");
    EXPECT_EQ(o.OnlineDirectHost, "kept.example");
    EXPECT_EQ(o.OnlineIPPort, 54001);
    EXPECT_EQ(o.OnlineMinDialog, 0);
    EXPECT_EQ(o.OnlinePrivate, 0);
    EXPECT_EQ(o.OnlineAutoPilotEnable, 0);
    EXPECT_EQ(o.OnlinePrefs, 0);
}

TEST_F(OnlineOptions, ValuesGoThroughThePanelAndTheSectionAndComeBack)
{
    bool autopilotShown = false;
    online::Neighbours.ShowAutopilotMenu = [&](bool v) { autopilotShown = v; };
    online::Link.Masks.OnlinePrefsWorking = 1 + 16;
    online::OnlinePanel panel;
    online::OnlineOptionsLoad(panel);
    EXPECT_EQ(panel.OLName, "Name Withheld");
    EXPECT_EQ(panel.OLDefHostPort, "54001");
    panel.OLServer = "";
    panel.OLName = "Ann";
    panel.OLFavIP = "";
    panel.OLDefHostPort = "6000";
    panel.OLMinDiag = 1;
    panel.olprivate = 1;
    panel.OLAutopilot = 1;
    online::OnlineOptionsApply(panel);
    EXPECT_TRUE(autopilotShown);
    online::OnlineOptionsSave();
    const QString key = "Corvane Duel\\Robin";
    // Empty texts are written, not skipped.
    EXPECT_EQ(prefs::RegistryRead(key, "PrivateServer", "absent"), "");
    EXPECT_EQ(prefs::RegistryRead(key, "OnlineDirectHost", "absent"), "");
    online::Link = online::LinkState{};
    online::OnlineOptionsRead();
    const auto& o = online::Link.Options;
    EXPECT_EQ(o.OnlineName, "Ann");
    EXPECT_EQ(o.OnlineIPPort, 6000);
    EXPECT_EQ(o.OnlineMinDialog, 1);
    EXPECT_EQ(o.OnlinePrivate, 1);
    EXPECT_EQ(o.OnlineAutoPilotEnable, 1);
    EXPECT_EQ(o.OnlinePrefs, 17);
    EXPECT_EQ(online::Link.Masks.OnlinePrefsWorking, 17);
    // Off again: hidden at the next apply.
    panel.OLAutopilot = 0;
    online::OnlineOptionsApply(panel);
    EXPECT_FALSE(autopilotShown);
    // A rule mask of none is written, not skipped: the section holds it.
    EXPECT_EQ(prefs::RegistryRead(key, "OnlinePrefs", "absent"), "17");
    online::Link.Masks.OnlinePrefsWorking = 0;
    online::OnlineOptionsApply(panel);
    online::OnlineOptionsSave();
    EXPECT_EQ(prefs::RegistryRead(key, "OnlinePrefs", "absent"), "0");
}

TEST_F(OnlineOptions, OnlyAPlainPortFromOneTo65535ReplacesTheOneHeld)
{
    const std::pair<const char*, int> rows[] = {
        {"6000", 6000}, {"1", 1}, {"65535", 65535}, {"", 7000}, {"0", 7000}, {"65536", 7000},
        {"-5", 7000},   {" 80", 7000}, {"80 ", 7000}, {"8O", 7000}, {"+80", 7000}, {"99999999999", 7000},
    };
    online::OnlinePanel panel;
    for (const auto& [text, port] : rows) {
        online::Link.Options.OnlineIPPort = 7000;
        online::OnlineOptionsLoad(panel);
        panel.OLDefHostPort = text;
        online::OnlineOptionsApply(panel);
        EXPECT_EQ(online::Link.Options.OnlineIPPort, port) << text;
    }
}

// Each text of the online options comes back as it was saved: the private server, the online
// name and the direct host, the last replacing whatever host the table held before.
TEST_F(OnlineOptions, EachTextComesBackAsSaved)
{
    auto& o = online::Link.Options;
    o.PrivateServer = "ftp.example.org";
    o.OnlineName = "Ann Lee";
    o.OnlineDirectHost = "10.1.2.3";
    online::OnlineOptionsSave();
    online::Link = online::LinkState{};
    online::Link.Options.OnlineDirectHost = "earlier.example";
    online::OnlineOptionsRead();
    EXPECT_EQ(online::Link.Options.PrivateServer, "ftp.example.org");
    EXPECT_EQ(online::Link.Options.OnlineName, "Ann Lee");
    EXPECT_EQ(online::Link.Options.OnlineDirectHost, "10.1.2.3");
}

// A port kept in the player's section that the link could never use (the section edited by hand)
// reads as the default port; every port from 1 to 65535 reads as kept.
TEST_F(OnlineOptions, AKeptPortTheLinkCouldNeverUseReadsAsTheDefault)
{
    const std::pair<qint32, qint32> rows[] = {
        {1, 1}, {80, 80}, {65535, 65535}, {0, 54001}, {-1, 54001}, {65536, 54001}, {70000, 54001},
    };
    for (const auto& [kept, port] : rows) {
        prefs::IniWrite("Robin", "OnlineIPPort", kept, -999999);
        online::Link = online::LinkState{};
        online::OnlineOptionsRead();
        EXPECT_EQ(online::Link.Options.OnlineIPPort, port) << kept;
    }
}

// ---------------------------------------------------------------- parking

class Parking : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        prefs::Prefs.PlayerName = "Casey";
        QFile::remove(shell::App.MakerFolder + "/casey.cvo");
        for (const QString& f : QDir(shell::App.MakerFolder).entryList(QDir::Files))
            QFile::remove(shell::App.MakerFolder + "/" + f);
    }
    // The real main window, loaded afresh with quick play, its start button waiting; the clock
    // moves 5 ms a reading. Empty when the button never came.
    std::unique_ptr<window::MainForm> ShownTableAwaitingTheStartButton()
    {
        platform::SetClockForTests([this] { return now += 5; });
        auto form = testsupport::LoadFreshMainWindow();
        if (!form)
            return form;
        testsupport::UseQuickPlay();
        if (!testsupport::PumpUntil([] { return table::Services.WaitingForStart != 0; }))
            form.reset();
        return form;
    }
    qint64 now = 2;
    // This side as a host with a guest joined at the other end of the link: the guest's end of
    // the connection, or null when it could not be made.
    static QTcpSocket* HostWithAGuest(QTcpServer& partnerEnd)
    {
        if (!partnerEnd.listen(QHostAddress::LocalHost, 0))
            return nullptr;
        online::ConnectSocketEvents();
        auto& w = platform::Winsock();
        w.LocalPort = 0;
        w.RemoteHost = "127.0.0.1";
        w.RemotePort = partnerEnd.serverPort();
        if (!w.Connect()
            || !testsupport::PumpUntil([&] { return partnerEnd.hasPendingConnections() && online::SocketState() == 7; }))
            return nullptr;
        online::Link.OnlineConnected = -1;
        online::Link.GameLink.OnlineRole = 1;
        return partnerEnd.nextPendingConnection();
    }
    void Deal(double seed)
    {
        game::Deal.DealSeed = seed;
        game::InitiateRedeal(false);
        ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    }
};

TEST_F(Parking, TheOfflineGameAndRulesComeBackAfterTheSessionWithBothBoxes)
{
    prefs::Prefs.BoxDeal = -1;
    prefs::Prefs.FullHonors = -1;
    Deal(4242);
    gametest::PlaySlot(gametest::LegalPersonSlots().front());
    auto& b = scores::Board;
    b.RoundCount = 1;
    b.RoundTable[1] = {1, 2, 3, 40, 50};
    const auto keptDeal = game::FormatBackup(game::Deal);
    testsupport::SeenBoxes boxes = testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
    ASSERT_EQ(boxes.captions, QStringList{"Corvane Duel - Default Preferences"});
    EXPECT_EQ(boxes.texts.front(), "Your deal, rule and/or scoring preferences\r\nmay be adjusted.\r\n\r\n"
                                   "They will be restored when your online\r\nsession has concluded.");
    EXPECT_EQ(prefs::Prefs.BoxDeal, 0);
    EXPECT_EQ(prefs::Prefs.FullHonors, 0);
    EXPECT_EQ(game::Deal.OpponentHandFaceUp, 0);

    // The online game takes the table and the scoreboard.
    Deal(99);
    b.RoundCount = 0;
    boxes = testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
    ASSERT_EQ(boxes.captions, QStringList{"Corvane Duel - Resuming Offline Game"});
    EXPECT_EQ(boxes.texts.front(), "Your offline game has been restored.\r\n(together with your preferences.)");
    EXPECT_EQ(game::FormatBackup(game::Deal), keptDeal);
    ASSERT_EQ(b.RoundCount, 1);
    EXPECT_EQ(b.RoundTable[1][3], 40);
    EXPECT_EQ(b.RoundTable[1][4], 50);
    EXPECT_EQ(prefs::Prefs.BoxDeal, -1);
    EXPECT_EQ(prefs::Prefs.FullHonors, -1);
    EXPECT_EQ(shell::App.FaultCount, 0);
}

TEST_F(Parking, WithNoRulesSetOrMinimalDialogNoBoxIsShownButTheCopiesAreWritten)
{
    struct Row {
        bool rules;
        qint16 minimal;
        QStringList captions;
    };
    const Row rows[] = {
        {false, 0, {"Corvane Duel - Resuming Offline Game"}},
        {true, 1, {}},
        {false, 1, {}},
    };
    for (const Row& r : rows) {
        SetUp();
        // Nothing of the group that parking puts aside is set, but for the row's rule.
        prefs::OfflineOptions(1);
        prefs::ClearOptions();
        auto& p = prefs::Prefs;
        p.TournamentSequenceCode = p.RotateTrumps = p.NoTrumpRounds = p.QuickDisplay = p.NoAnimation = 0;
        p.QuickDeal = p.ShowOpponentFaceUp = p.NewGameDealCut = 0;
        ASSERT_EQ(prefs::CountSetOptions(), 0);
        prefs::Prefs.BoxDeal = r.rules ? -1 : 0;
        online::Link.Options.OnlineMinDialog = r.minimal;
        Deal(31);
        const auto keptDeal = game::FormatBackup(game::Deal);
        const auto boxes = testsupport::PressFirstButtons([] {
            online::OfflineGameState(1, 1);
            game::Deal.DealSeed = 32;
            game::InitiateRedeal(false);
            online::OfflineGameState(2, 4);
        });
        EXPECT_EQ(boxes.captions, r.captions) << r.rules << r.minimal;
        if (!boxes.texts.isEmpty())
            EXPECT_EQ(boxes.texts.front(), "Your offline game has been restored.");
        EXPECT_EQ(game::FormatBackup(game::Deal), keptDeal);
        EXPECT_EQ(prefs::Prefs.BoxDeal, r.rules ? -1 : 0);
    }
}

TEST_F(Parking, ARestoreWithoutAParkKeepsTheGameOnTheTable)
{
    // Copies left from an earlier session must not replace the game in hand.
    Deal(500);
    testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
    testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
    Deal(501);
    scores::Board.RoundCount = 1;
    scores::Board.RoundTable[1] = {1, 2, 3, 4, 5};
    const auto keptDeal = game::FormatBackup(game::Deal);
    const auto boxes = testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
    EXPECT_EQ(game::FormatBackup(game::Deal), keptDeal);
    EXPECT_EQ(scores::Board.RoundCount, 1);
    EXPECT_EQ(scores::Board.RoundTable[1][4], 5);
    EXPECT_EQ(boxes.captions, QStringList{"Corvane Duel - Resuming Offline Game"});
}

TEST_F(Parking, TheStartButtonWaitingAtTheParkIsShownAgainWithEmptyHands)
{
    table::Services.WaitingForStart = -1;
    game::Deal.PlayerLiveCount = 5;
    testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
    EXPECT_EQ(table::Services.WaitingForStart, 0);
    testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
    EXPECT_EQ(table::Services.WaitingForStart, -1);
    EXPECT_EQ(game::Deal.PlayerLiveCount, 0);
    EXPECT_EQ(game::Deal.OpponentLiveCount, 0);
}

// On the shown table, a start button that waited at the park has the pointer on it again once
// the session has ended and its box is answered, wherever the session left the pointer,
// and its prompt is spoken.
TEST_F(Parking, TheStartButtonWaitingAtTheParkTakesThePointerOnTheShownTable)
{
    auto form = ShownTableAwaitingTheStartButton();
    ASSERT_TRUE(form);
    auto& t = table::Services;
    testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
    ASSERT_EQ(t.WaitingForStart, 0);
    // Another player took the seat while the session ran, and the pointer was left in a corner.
    t.StartPointerMoved = 0;
    const QPoint corner = form->mapToGlobal(QPoint(2, 2));
    QCursor::setPos(corner);
    ASSERT_EQ(QCursor::pos(), corner);
    // Speech is on: the start button's prompt is spoken as it comes back.
    shell::App.SoundAvailable = -1;
    audio::Audio.SpeechCurrent.Engine = audio::kVoiceControl;
    audio::Audio.SpeechCurrent.Mode = 1;
    QStringList spoken;
    {
        testsupport::SpeechLines lines;
        testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
        spoken = lines.Logged();
    }
    EXPECT_EQ(spoken.filter("\"Press deal").size(), 1) << spoken.join('\n').toStdString();
    EXPECT_EQ(t.WaitingForStart, -1);
    const QPoint at = form->picStatusBar->mapFromGlobal(QCursor::pos());
    const QPoint deal(t.ButtonsLeft + t.ButtonCount * (t.ButtonSize + 2) / 2, 3 + t.ButtonSize / 2);
    EXPECT_LE(std::abs(at.x() - deal.x()), t.ButtonSize) << at.x() << "," << at.y();
    EXPECT_LE(std::abs(at.y() - deal.y()), t.ButtonSize) << at.x() << "," << at.y();
    form.reset();
    window::Main.MainLoaded = 0;
}

// The online games are counted afresh: the games won and lost offline stay with the parked
// offline game, and once the first online deal is dealt the sheet's top line shows none of
// either, drawn as a fresh scoreboard's.
TEST_F(Parking, TheFirstOnlineDealsSheetShowsNoGamesWonOrLost)
{
    auto form = ShownTableAwaitingTheStartButton();
    ASSERT_TRUE(form);
    auto& t = table::Services;
    ASSERT_TRUE(prefs::Prefs.SheetScores) << "the sheet carries the games won and lost";
    ASSERT_EQ(game::Deal.HandCount[1], 0) << "no cards dealt before the online deal";
    auto& b = scores::Board;
    b.GamesWon = b.GamesLost = 0;
    scores::RedrawScoresheet();
    const QImage fresh = table::Pic(t.Scoresheet).Image().copy();
    // The top line reaches down to the rule under it: the first row below the edge drawn whole
    // in one colour that is not the sheet's own.
    const QRgb back = fresh.pixel(1, fresh.height() - 2);
    int ruleY = 0;
    for (int y = 1; y < fresh.height() && !ruleY; ++y) {
        bool whole = fresh.pixel(1, y) != back;
        for (int x = 2; whole && x < fresh.width() - 1; ++x)
            whole = fresh.pixel(x, y) == fresh.pixel(1, y);
        if (whole)
            ruleY = y;
    }
    ASSERT_GT(ruleY, 1);
    const auto topLine = [&] { return table::Pic(t.Scoresheet).Image().copy(0, 0, fresh.width(), ruleY); };
    const QImage none = topLine();
    b.GamesWon = 3;
    b.GamesLost = 2;
    scores::RedrawScoresheet();
    ASSERT_NE(topLine(), none) << "the offline games show on the sheet";

    // A guest joined this host; it leaves once the first deal's cards are on the table.
    QTcpServer partnerEnd;
    QTcpSocket* far = HostWithAGuest(partnerEnd);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    link.Options.OnlineMinDialog = -1; // no box stands between the start and the cards
    QImage dealt;
    testsupport::AnswerFirstButton([&] {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (dealt.isNull() && game::Deal.HandCount[1] > 0) {
                dealt = topLine();
                far->write("~M5/EX=OK");
                far->flush();
            }
        });
        watch.start(1);
        online::DoFirstOnlineDeal();
        testsupport::PumpUntil([&] { return !dealt.isNull() || !link.OnlineConnected; });
        watch.stop();
        if (link.OnlineConnected) {
            far->write("~M5/EX=OK");
            far->flush();
        }
        testsupport::PumpUntil([&] { return !link.OnlineConnected; });
    });
    ASSERT_FALSE(dealt.isNull()) << "the online deal was never dealt";
    EXPECT_EQ(dealt, none);
    form.reset();
    window::Main.MainLoaded = 0;
}

// The partner leaves while a box of this side is up (the event catcher runs under it): by the time
// the box is closed the drop has been handled whole, so the next offline deal is dealt and the
// person can play, nothing taking the program for still leaving a link.
TEST_F(Parking, APartnerWhoLeavesWhileABoxIsUpLeavesTheNextOfflineDealWhole)
{
    shell::FillNeighbours();
    window::Icons* icons = window::IconsWindow();
    ASSERT_TRUE(icons);
    QTcpServer partnerEnd;
    QTcpSocket* far = HostWithAGuest(partnerEnd);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    QStringList captions;
    bool left = false;
    testsupport::WithModalDriver(
        [&](QWidget* shown) {
            auto* box = qobject_cast<shell::Dialog*>(shown);
            if (!box)
                return false;
            if (!captions.contains(box->windowTitle()))
                captions << box->windowTitle();
            if (box->windowTitle() == "Corvane Duel - Offline") {
                box->Command1[0]->click();
            } else if (!left) {
                // The status box is up, with the event catcher running under it: the partner leaves.
                if (!icons->EventCatcher.isActive())
                    return false;
                left = true;
                far->write("~M5/EX=OK");
                far->flush();
            } else if (!link.OnlineConnected && !icons->EventCatcher.isActive()) {
                box->Command1[0]->click();
            }
            return true;
        },
        [&] {
            online::ClickOnlineStatus();
            ASSERT_TRUE(left);
            ASSERT_FALSE(link.OnlineConnected);
            // Back offline, the next deal (any late box is answered too).
            Deal(31);
        });
    EXPECT_EQ(game::Deal.DealPending, 0);
    EXPECT_EQ(link.GameLink.DeferredDrop[0], 0);
}

// The partner left in the middle of an online deal: the offline table gets its start button
// back, not the online deal's "Play a card." or "computer to play" state.
TEST_F(Parking, TheStartButtonComesBackWithThePlayStatusItHad)
{
    const qint16 online[] = {game::kPersonPlays, game::kComputerPlays, game::kPersonTakes};
    for (const qint16 status : online) {
        SetUp();
        game::ShowStartButton(false);
        const qint16 parked = game::Deal.PlayStatus;
        ASSERT_NE(parked, status);
        testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
        Deal(77);
        game::SetPlayStatus(status);
        testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
        EXPECT_EQ(table::Services.WaitingForStart, -1) << status;
        EXPECT_EQ(game::Deal.PlayStatus, parked) << status;
        EXPECT_NE(game::Deal.StatusText.toStdString(), "Play a card.") << status;
    }
}

// Leaving the link when asked to say so: a session that was under way tells the person that
// the offline game is back, and that box stands for the notice; a host that was only waiting
// is told that it is no longer online, the same when the person leaves by the Disconnect command.
TEST_F(Parking, LeavingTheLinkTellsTheRestoreOrThatThePersonIsOffline)
{
    struct Row {
        const char* name;
        bool session;
        QStringList captions;
        QString text;
        bool byCommand = false; // the person's Disconnect command
    };
    const Row rows[] = {
        {"a session under way", true, {"Corvane Duel - Resuming Offline Game"}, "Your offline game has been restored."},
        {"a host waiting", false, {"Corvane Duel - Offline"}, "You are no longer online."},
        {"a host waiting, by Disconnect", false, {"Corvane Duel - Offline"}, "You are no longer online.", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        online::Link.Options.OnlineMinDialog = 0;
        Deal(31);
        online::Link.GameLink.OnlineRole = 1;
        if (r.session) {
            testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
            Deal(32);
            online::Link.OnlineConnected = -1;
        } else {
            online::Link.GameLink.HostWaiting = -1;
        }
        const auto boxes = testsupport::PressFirstButtons([&] {
            if (r.byCommand)
                online::ClickOnlineDisconnect();
            else
                online::IPLinkDisconnect(true);
        });
        EXPECT_EQ(boxes.captions, r.captions);
        EXPECT_TRUE(boxes.texts.value(0).startsWith(r.text)) << boxes.texts.value(0).toStdString();
        EXPECT_EQ(online::Link.OnlineConnected, 0);
        EXPECT_EQ(online::Link.GameLink.HostWaiting, 0);
    }
}

// ---------------------------------------------------------------- the chat window

class ChatWindow : public ProgramTest {
protected:
    void TearDown() override { online::UnloadCommForm(); }

    // A partner connected to this side's game socket, in the middle of a session in which this
    // side is the guest; the partner's end is returned, empty when the connection failed.
    QTcpSocket* ConnectedPartner(qint16 linkLevel)
    {
        online::FillOnlineNeighbours();
        online::ConnectSocketEvents();
        if (!partnerEnd_.listen(QHostAddress::LocalHost, 0))
            return nullptr;
        auto& w = platform::Winsock();
        w.LocalPort = 0;
        w.RemoteHost = "127.0.0.1";
        w.RemotePort = partnerEnd_.serverPort();
        if (!w.Connect()
            || !testsupport::PumpUntil([&] { return partnerEnd_.hasPendingConnections() && online::SocketState() == 7; }))
            return nullptr;
        auto& link = online::Link;
        link.OnlineConnected = -1;
        link.GameLink.OnlineRole = 1;
        link.GameLink.LinkLevel = linkLevel;
        return partnerEnd_.nextPendingConnection();
    }

    void Disconnect()
    {
        online::IPClose();
        platform::Winsock().Close();
    }

private:
    QTcpServer partnerEnd_;
};

// Opened in the middle of a wait, the chat window takes the busy flag and shows the plain
// pointer; each way of leaving it gives back the flag and the pointer of that wait.
TEST_F(ChatWindow, LeavingGivesBackTheWaitsBusyFlagAndPointer)
{
    struct Way {
        const char* name;
        std::function<void(online::CommForm*)> leave;
    };
    const Way ways[] = {
        {"Hide", [](online::CommForm* f) { f->StopDiscon_Click(); }},
        {"Escape", [](online::CommForm* f) { QTest::keyClick(f, Qt::Key_Escape); }},
        {"close box", [](online::CommForm* f) { f->close(); }},
        // A dropped link takes the window away the same way.
        {"unloaded by the link", [](online::CommForm*) { online::UnloadCommForm(); }},
    };
    for (const Way& way : ways) {
        game::Deal.MustWait = -1;
        shell::App.MousePointerRefresh = -1;
        shell::SetMousePointer(98);
        ASSERT_EQ(shell::App.CurrentPointerCode, 98);
        online::CommFormSetup(3);
        auto* f = online::LoadedCommForm();
        f->show();
        QApplication::processEvents();
        EXPECT_EQ(game::Deal.MustWait, 0) << way.name;
        EXPECT_EQ(shell::App.CurrentPointerCode, 96) << way.name;
        const QPointer<online::CommForm> kept = f;
        way.leave(f);
        QApplication::processEvents();
        EXPECT_FALSE(kept && kept->isVisible()) << way.name;
        EXPECT_EQ(game::Deal.MustWait, -1) << way.name;
        EXPECT_EQ(shell::App.CurrentPointerCode, 98) << way.name;
        online::UnloadCommForm();
    }
}

// The partner's chat line, in the middle of a session, opens the chat window with the line in
// its history.
TEST_F(ChatWindow, APartnersLineOpensTheChatWindow)
{
    QTcpSocket* far = ConnectedPartner(0);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    QStringList shown;
    testsupport::WithModalDriver(
        [&](QWidget* widget) {
            auto* f = qobject_cast<online::CommForm*>(widget);
            if (!f)
                return false;
            shown << f->windowTitle() + "/" + QString::number(link.Comm.CommFormMode);
            f->StopDiscon_Click(); // Hide
            return true;
        },
        [&] {
            far->write("~M5/CV=are you there");
            far->flush();
            // Until the window has been shown, or the line is in and the window's turn has passed.
            ASSERT_TRUE(testsupport::PumpUntil([&] {
                return !shown.isEmpty() || !link.OnlineConnected
                       || (link.Comm.ChatHistoryText[1] == "are you there" && !link.GameLink.ChatWindowQueued
                           && !link.GameLink.ChatPending);
            }));
        });
    EXPECT_EQ(shown.join(" | ").toStdString(), "Corvane Duel - Online Conversation /3");
    EXPECT_EQ(link.Comm.ChatHistoryText[1], "are you there");
    Disconnect();
}

// Enter in the chat line sends what was typed to the partner, adds it to the history as the
// person's own line and empties the line for the next; Enter on an empty line sends nothing, and
// Enter elsewhere sends nothing either.
TEST_F(ChatWindow, EnterSendsTheTypedLineToThePartnerAndKeepsItInTheHistory)
{
    QTcpSocket* far = ConnectedPartner(2);
    ASSERT_TRUE(far);
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    auto& link = online::Link;
    online::CommFormSetup(3);
    online::CommForm* f = online::LoadedCommForm();
    f->show();
    const qint16 before = link.Comm.ChatHistoryCount;

    QTest::keyClick(f->ConverseOut, Qt::Key_Return);
    QTest::keyClicks(f->ConverseOut, "good luck");
    QTest::keyClick(f->ConverseOut, Qt::Key_Enter);
    // A line sent after it arrives after it: once that one is in, whatever Enter sent is too.
    online::IPSend("CV", "end of test");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return heard.contains("CV=end of test"); })) << heard.toStdString();
    EXPECT_EQ(heard.count("CV="), 2) << heard.toStdString();
    EXPECT_LT(heard.indexOf("CV=good luck"), heard.indexOf("CV=end of test")) << heard.toStdString();
    EXPECT_GE(heard.indexOf("CV=good luck"), 0) << heard.toStdString();
    EXPECT_TRUE(f->ConverseOut->text().isEmpty());
    EXPECT_EQ(link.Comm.ChatHistoryCount, before + 1);
    EXPECT_EQ(link.Comm.ChatHistoryText[before + 1], "good luck");
    EXPECT_EQ(link.Comm.ChatHistoryWho[before + 1], 1);
    Disconnect();
}

// The chat command given while a move is being sent waits: the chat window opens at the next step
// of the game's wait once the send is over. Without it, no step of the wait opens the window.
class ChatAfterSend : public ChatWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(ChatAfterSend, OpensOnceTheSendIsOverOnlyWhenAsked)
{
    const bool asked = GetParam();
    QTcpSocket* far = ConnectedPartner(2);
    ASSERT_TRUE(far);
    auto& g = online::Link.GameLink;
    // Both sides are at the same deal and play.
    g.DealRendezvous = -1;
    g.PlayRendezvous = -1;
    int shownDuringSend = 0;
    int shown = 0;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* f = qobject_cast<online::CommForm*>(w);
            if (!f)
                return false;
            ++shown;
            f->StopDiscon_Click(); // Hide
            return true;
        },
        [&] {
            g.SendInProgress = -1;
            if (asked)
                online::ClickOnlineChat();
            testsupport::PumpPastTimer(50);
            shownDuringSend = shown;
            g.SendInProgress = 0;
            for (int step = 0; step < 3; ++step)
                online::DoIPActionsAndDropPending();
            testsupport::PumpPastTimer(50);
        });
    EXPECT_EQ(shownDuringSend, 0);
    EXPECT_EQ(shown, asked ? 1 : 0);
    Disconnect();
}

INSTANTIATE_TEST_SUITE_P(Online, ChatAfterSend, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Asked" : "NeverAsked"); });

// The direct-connection window closed without a connection leaves no host selected.
TEST_F(ChatWindow, ClosingTheDirectWindowClearsTheSelectedHost)
{
    prefs::IniWriteString(prefs::Prefs.PlayerName, "OnlineName", "Ann", "");
    online::Link.Finder.SelectedHost = 3;
    int seen = 0;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* f = qobject_cast<online::CommForm*>(w);
            if (!f)
                return false;
            EXPECT_EQ(f->windowTitle(), "Connect To Corvane Duel Host (Direct)");
            // The close box closes the window at the first press.
            EXPECT_EQ(++seen, 1) << "the window stayed open";
            if (seen == 1)
                f->close();
            else
                f->hide();
            return true;
        },
        [] { online::ClickOnlineDirectGuest(); });
    EXPECT_TRUE(online::Link.Comm.CommFormClosed);
    EXPECT_EQ(online::Link.Finder.SelectedHost, 0);
}

// ---------------------------------------------------------------- the direct window

// The window to join a host directly, driven as a person drives it, with a host listening on the
// loopback: each time the window is the modal one, the next step is taken (the boxes a step opens
// are answered with their first button meanwhile); once every step is taken it is left alone.
class DirectWindow : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        online::FillOnlineNeighbours();
        prefs::Prefs.PlayerName = "Ann";
        prefs::IniWriteString("Ann", "OnlineName", "Ann Online", "");
        // A port for the host whose next one, this side's end of the connection, is free too.
        for (int attempt = 0; attempt < 50 && !port; ++attempt) {
            QTcpServer above;
            if (host.listen(QHostAddress::AnyIPv4, 0) && host.serverPort() < 65534
                && above.listen(QHostAddress::AnyIPv4, host.serverPort() + 1))
                port = host.serverPort();
            else
                host.close();
        }
        ASSERT_NE(port, 0);
    }
    void TearDown() override
    {
        online::IPClose();
        platform::Winsock().Close();
        online::UnloadCommForm();
    }
    void Drive(const std::function<void()>& body)
    {
        testsupport::WithModalDriver(
            [this](QWidget* w) {
                if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                    if (!seen.contains(box)) {
                        seen.insert(box);
                        captions << box->windowTitle();
                        texts << testsupport::BoxText(box);
                    }
                    box->Command1[0]->click();
                    return true;
                }
                auto* f = qobject_cast<online::CommForm*>(w);
                if (!f || busy || next >= steps.size())
                    return false;
                // From the event loop, as a key comes: the driver answers the boxes the step
                // opens meanwhile, which it could not do from inside its own tick.
                busy = true;
                QTimer::singleShot(0, f, [this, f, step = steps[next++]] {
                    step(f);
                    busy = false;
                });
                return true;
            },
            body);
    }
    // Types `text` into a line of the window in place of what it held, key by key.
    static void TypeInto(QLineEdit* line, const QString& text)
    {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }

    QTcpServer host;
    quint16 port = 0;
    std::vector<std::function<void(online::CommForm*)>> steps;
    size_t next = 0;
    bool busy = false;
    QSet<QWidget*> seen;
    QStringList captions, texts;
};

// With no host kept, Enter in the empty address line connects nowhere (Connect is greyed); an
// address that is no address is refused with its box and leaves Connect there for another try;
// the host's address then typed and Enter join the host at the port in the window, which hears
// this side's hello.
TEST_F(DirectWindow, EnterJoinsTheHostTypedInTheAddressLine)
{
    bool greyedAtOpening = false;
    QStringList boxesAfterEmptyEnter;
    QStringList boxesAfterRefusal;
    bool connectBackAfterRefusal = false;
    bool stayedAfterConnect = false;
    steps = {
        [&](online::CommForm* f) {
            greyedAtOpening = !f->Request->isEnabled();
            QTest::keyClick(f->HostingIP, Qt::Key_Return);
            boxesAfterEmptyEnter = texts;
        },
        [&](online::CommForm* f) {
            TypeInto(f->HostingIP, "my host");
            QTest::keyClick(f->HostingIP, Qt::Key_Return);
            boxesAfterRefusal = texts;
            connectBackAfterRefusal = f->isVisible() && f->Request->isVisible() && f->Request->isEnabled();
        },
        [&](online::CommForm* f) {
            TypeInto(f->HostingIP, "127.0.0.1");
            TypeInto(f->HostingPort, QString::number(port));
            QTest::keyClick(f->HostingIP, Qt::Key_Enter);
        },
        // A connection made hides the window: one still there connected nowhere.
        [&](online::CommForm* f) {
            stayedAfterConnect = true;
            f->close();
        },
    };
    QTcpSocket* guest = nullptr;
    QByteArray heard;
    Drive([&] {
        online::ClickOnlineDirectGuest();
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            if (!guest && host.hasPendingConnections())
                guest = host.nextPendingConnection();
            if (guest)
                heard += guest->readAll();
            // A box after the refused address's, or a connection gone, ends the wait too.
            return heard.contains("PF=") || stayedAfterConnect || texts.size() > 1 || online::SocketState() != 7;
        })) << heard.toStdString();
    });
    EXPECT_TRUE(greyedAtOpening);
    EXPECT_EQ(boxesAfterEmptyEnter, QStringList{}) << "Enter on an empty address tried to connect";
    EXPECT_EQ(boxesAfterRefusal, QStringList{"The IP address is not valid."});
    EXPECT_TRUE(connectBackAfterRefusal) << "the window stays, with Connect, for another address";
    EXPECT_FALSE(stayedAfterConnect) << "the window stayed open after Enter on the host's address";
    EXPECT_TRUE(heard.startsWith("~M5/xL=4%Ann~M5/PF=")) << heard.toStdString();
    EXPECT_EQ(texts, QStringList{"The IP address is not valid."}) << "a box after the host's address was typed";
}

// A port this side cannot take for its end of the connection (the one above the host's) is told
// with the host's port, and the window goes.
TEST_F(DirectWindow, APortInUseIsToldAndTheWindowCloses)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4, port + 1));
    steps = {[&](online::CommForm* f) {
        TypeInto(f->HostingIP, "127.0.0.1");
        TypeInto(f->HostingPort, QString::number(port));
        QTest::keyClick(f->HostingIP, Qt::Key_Return);
    }};
    Drive([&] { online::ClickOnlineDirectGuest(); });
    EXPECT_EQ(captions, QStringList{"Cannot Open Port"});
    EXPECT_EQ(texts, QStringList{QString("IP Port %1 is reported as being in use.").arg(port)});
    EXPECT_FALSE(online::LoadedCommForm() && online::LoadedCommForm()->isVisible());
    EXPECT_FALSE(host.hasPendingConnections()) << "no connection was made";
}

// ---------------------------------------------------------------- the agreement window

class Agreement : public ProgramTest {};

// Each frame, under its small bold caption, holds its own boxes, top to bottom, each dependent box set in under the box that
// governs it, and each wholly inside its frame.
TEST_F(Agreement, EachFrameHoldsItsBoxesInOrderWithDependentsSetIn)
{
    online::Link.Masks.PrefNegMode = 2;
    online::PrefNeg w;
    w.show();
    struct Row {
        QGroupBox* frame;
        QString title;
        QStringList captions;  // top to bottom
        QList<int> indented;   // set in under the one above
    };
    const Row rows[] = {
        {w.Frame1, "Dealing & Rules", {"Rotate Trumps", "+ No-trump Rounds", "Box Deal", "+ Simple Box Play"}, {1, 3}},
        {w.Frame3, "Scoring", {"Score By Round", "Score All Tricks", "Full Honors", "+ Partial Honors"}, {3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title.toStdString());
        EXPECT_EQ(r.frame->title(), r.title);
        // The frame's caption is small and bold; the boxes in it are not bold.
        EXPECT_EQ(r.frame->font().pointSizeF(), 8.25);
        EXPECT_TRUE(r.frame->font().bold());
        QList<QCheckBox*> boxes = r.frame->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
        std::sort(boxes.begin(), boxes.end(), [](QCheckBox* a, QCheckBox* b) { return a->y() < b->y(); });
        QStringList captions;
        for (QCheckBox* b : boxes)
            captions << b->text();
        EXPECT_EQ(captions, r.captions);
        for (int i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(r.frame->rect().contains(boxes[i]->geometry())) << captions[i].toStdString();
            EXPECT_FALSE(boxes[i]->font().bold()) << captions[i].toStdString();
            if (i > 0) {
                EXPECT_EQ(boxes[i]->x() > boxes[i - 1]->x(), r.indented.contains(i)) << captions[i].toStdString();
            }
        }
    }
}

// The window opens centred across the main window and a little below its middle.
// The agreement window's Help button opens help at the page for what the window is doing:
// aligning this side's rules with the host's, or settling the rules offered online.
TEST_F(Agreement, HelpOpensThePageOfTheWindowsTask)
{
    shell::CheckCanDoHTMLHelp();
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0);
    const struct {
        const char* what;
        qint16 mode;
        const char* page;
    } rows[] = {
        {"aligning with the host", 1, "Online_Play.htm#aligning"},
        {"the rules offered online", 2, "Online_Play.htm#agreement"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        platform::CloseHelpWindow();
        online::Link.Masks.PrefNegMode = r.mode;
        online::PrefNeg w;
        w.show();
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        ASSERT_NE(platform::HelpWindowLoaded(), nullptr);
        EXPECT_TRUE(platform::HelpWindowLoaded()->isVisible());
        EXPECT_EQ(platform::HelpWindowLoaded()->PageShown, QString(r.page));
        w.hide();
    }
    platform::CloseHelpWindow();
}

TEST_F(Agreement, OpensCentredOverTheMainWindowALittleBelowItsMiddle)
{
    window::MainForm main;
    main.setGeometry(100, 50, 800, 600);
    main.show();
    online::Link.Masks.PrefNegMode = 2;
    online::PrefNeg w;
    const QRect m = main.frameGeometry();
    ASSERT_LT(w.width(), m.width());
    // The room left and right of it differs by the odd pixel at most; the room above is 20 pixels
    // more than below (19 when the room is odd).
    const int left = w.x() - 100, right = 100 + 800 - (w.x() + w.width());
    const int above = w.y() - 50, below = 50 + 600 - (w.y() + w.height());
    EXPECT_TRUE(right - left == 0 || right - left == 1) << left << " " << right;
    EXPECT_TRUE(above - below == 20 || above - below == 19) << above << " " << below;
}

TEST_F(Agreement, DependentBoxesFollowTheirGovernorAndOkEncodesTheTicks)
{
    online::Link.Masks.PrefNegMode = 2;
    online::Link.Masks.OnlinePrefsWorking = 1 + 2 + 64;
    online::PrefNeg w;
    w.show();
    w.Form_Activate();
    EXPECT_EQ(w.windowTitle(), "Corvane Duel - Online Alignment Preferences");
    EXPECT_EQ(w.Frame1->title(), "Preferred Deal/Rule Options");
    EXPECT_TRUE(w.Check2[1]->isChecked());
    EXPECT_TRUE(w.Check2[2]->isChecked());
    EXPECT_FALSE(w.Check2[4]->isEnabled()); // box deal off: simple box play can't be chosen
    QTest::mouseClick(w.Check2[1], Qt::LeftButton);
    EXPECT_FALSE(w.Check2[2]->isChecked());
    EXPECT_FALSE(w.Check2[2]->isEnabled());
    QTest::mouseClick(w.Check2[1], Qt::LeftButton);
    EXPECT_TRUE(w.Check2[2]->isEnabled());
    EXPECT_FALSE(w.Check2[2]->isChecked());
    // "= Offline" with a dependent bit but not its governor leaves it off.
    online::Link.Masks.OnlinePrefsAgreed[1] = 8 + 32;
    w.LocResButt->click();
    EXPECT_FALSE(w.Check2[4]->isChecked());
    EXPECT_TRUE(w.Check2[6]->isChecked());
    w.OKButt->click();
    EXPECT_EQ(online::Link.Masks.OnlinePrefsWorking, 32);
}

TEST_F(Agreement, InAlignmentModeBoxesThatDifferFromTheHostAreColouredAndClearGivesZero)
{
    online::Link.Masks.PrefNegMode = 1;
    online::Link.Masks.OnlinePrefsPeer = 4 + 16;
    online::Link.Masks.OnlinePrefsWorking = 4 + 16;
    online::PrefNeg w;
    w.show();
    w.Form_Activate();
    EXPECT_EQ(w.windowTitle(), "Corvane Duel Online Alignment Agreement");
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(w.Check2[i]->palette().color(QPalette::WindowText), QColor(Qt::black)) << i;
    QTest::mouseClick(w.Check2[6], Qt::LeftButton); // this side wants one the host does not
    EXPECT_EQ(w.Check2[6]->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_TRUE(w.Check2[6]->font().bold());
    QTest::mouseClick(w.Check2[5], Qt::LeftButton); // the host wants one this side does not
    EXPECT_EQ(w.Check2[5]->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    w.ClrButt->click();
    w.OKButt->click();
    EXPECT_EQ(online::Link.Masks.OnlinePrefsWorking, 0);
}

// The Preference Alignment item settles the rules this side offers online, even after an
// alignment with a host earlier in the run left the window in its agreement mode; what the
// person ticks there is kept in their settings.
TEST_F(Agreement, ThePreferenceItemOpensTheOfferedRulesEvenAfterAnAlignment)
{
    online::FillOnlineNeighbours();
    online::Link.Masks.PrefNegMode = 1; // as an alignment with a host leaves it
    prefs::IniWrite(prefs::Prefs.PlayerName, "OnlinePrefs", 1 + 2 + 16, -1);
    QString title, frame;
    bool wasTicked = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* window = dynamic_cast<online::PrefNeg*>(w);
            if (!window)
                return false;
            QApplication::setActiveWindow(window); // as the window system does when it opens
            title = window->windowTitle();
            frame = window->Frame1->title();
            wasTicked = window->Check2[1]->isChecked();
            window->ClrButt->click();
            window->OKButt->click();
            return true;
        },
        [] { online::ClickOnlinePrefs(); });
    EXPECT_EQ(title, "Corvane Duel - Online Alignment Preferences");
    EXPECT_EQ(frame, "Preferred Deal/Rule Options");
    EXPECT_TRUE(wasTicked) << "the window opens with the stored choices";
    EXPECT_EQ(prefs::IniReadLong(prefs::Prefs.PlayerName, "OnlinePrefs", -1), 0) << "the cleared boxes are stored";
}

TEST_F(Agreement, ClosingWithoutOkLeavesTheMaskAsItWas)
{
    online::Link.Masks.PrefNegMode = 2;
    online::Link.Masks.OnlinePrefsWorking = 4;
    online::PrefNeg w;
    w.show();
    w.Form_Activate();
    w.ClrButt->click();
    w.close(); // the system's close keystroke
    EXPECT_EQ(online::Link.Masks.OnlinePrefsWorking, 4);
}

TEST_F(Agreement, OnlyAReturnFromTheProgramsOwnWindowLoadsTheBoxesAgain)
{
    online::Link.Masks.PrefNegMode = 2;
    online::Link.Masks.OnlinePrefsWorking = 16;
    online::PrefNeg w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Check2[5]->isChecked(); }, testsupport::kHungMs)); // the first activation
    const auto outOfTheProgramAndBack = [&] {
        QApplication::setActiveWindow(nullptr);
        testsupport::PumpPastTimer(0); // what the change of window posted has run
        QApplication::setActiveWindow(&w);
        testsupport::PumpPastTimer(0);
    };
    w.Check2[6]->setChecked(true);
    // Focus leaves the program and comes back: the person's tick stays.
    outOfTheProgramAndBack();
    EXPECT_TRUE(w.Check2[6]->isChecked());
    // One of the program's own windows over it and closed again: the boxes load afresh.
    {
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        testsupport::PumpPastTimer(0); // what the change of window posted has run
    }
    QApplication::setActiveWindow(&w);
    testsupport::PumpPastTimer(0); // what the change of window posted has run
    EXPECT_FALSE(w.Check2[6]->isChecked());
    EXPECT_TRUE(w.Check2[5]->isChecked());
    // That return is spent: a later trip out of the program keeps a new tick again.
    w.Check2[6]->setChecked(true);
    outOfTheProgramAndBack();
    EXPECT_TRUE(w.Check2[6]->isChecked());
}

// ---------------------------------------------------------------- folder mode and the host list

class FolderForum : public ProgramTest {
protected:
    QTemporaryDir forum;
    void SetUp() override
    {
        ProgramTest::SetUp();
        online::FillOnlineNeighbours();
        auto& o = online::Link.Options;
        o.OnlinePrivate = 1;
        o.PrivateServer = forum.path();
        o.ForumLocation = forum.path();
        o.EchoPages = {};
        o.PublicIPAddress = "X";
        o.PublicIPCheckTime = 1;
        platform::SetClockForTests([] { return qint64(2); });
        o.OnlineName = "Ann";
        online::Link.GameLink.ListenPort = 54001;
        online::CommFormSetup(2);
        online::Link.Comm.CommFormActive = -1;
    }
    void TearDown() override
    {
        online::UnloadCommForm();
        platform::SetClockForTests({});
    }
    QStringList Files() const { return QDir(forum.path()).entryList(QDir::Files, QDir::Name); }
    QStringList Box() const
    {
        QStringList out;
        for (const auto& l : online::LoadedCommForm()->ConverseHist->ListLines)
            out << l.Text;
        return out;
    }
    void Touch(const QString& name) { testsupport::WriteAll(forum.path() + "/" + name, "x"); }
};

// Another player who shares the folder puts a link at the entry's name while the entry is being
// published: the file it points at, outside the folder, stays as it was.
TEST_F(FolderForum, ALinkPutAtTheEntryNameIsReplacedNotFollowed)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + "/mine.txt";
    testsupport::WriteAll(outside, "keep me");
    QTimer::singleShot(0, [&] {
        const QString name = forum.path() + "/" + online::Link.Options.OwnEntryName;
        QFile::remove(name);
        QFile::link(outside, name);
    });
    ASSERT_TRUE(online::FTPAddHost());
    const QString own = online::Link.Options.OwnEntryName;
    EXPECT_EQ(testsupport::ReadAll(outside), "keep me");
    EXPECT_FALSE(QFileInfo(forum.path() + "/" + own).isSymLink());
    EXPECT_EQ(testsupport::ReadAll(forum.path() + "/" + own), "\"FN=" + own.toUtf8() + "\"\r\n");
    EXPECT_EQ(Files(), QStringList{own});
}

TEST_F(FolderForum, PublishListReserveReinstateAndRemoveWorkOnTheEntryFiles)
{
    ASSERT_TRUE(online::FTPAddHost());
    const QString own = online::Link.Options.OwnEntryName;
    const QString address = online::Link.Options.PublishAddress;
    EXPECT_EQ(own, QString(address).replace('.', 'd') + "c54001XAnn.cvh");
    EXPECT_EQ(testsupport::ReadAll(forum.path() + "/" + own), "\"FN=" + own.toUtf8() + "\"\r\n");

    Touch("10d0d0d7c54001XBea.cvh");
    Touch("10d0d0d8c54001XCal.cvp");  // reserved: not listed
    Touch("1x2d3c54001XBad.cvh");     // an address part that does not decode
    Touch("notes.txt");
    online::Link.GameLink.HostWaiting = 0;
    online::FTPGetHostList(false);
    const auto& fd = online::Link.Finder;
    ASSERT_EQ(fd.HostCount, 2);
    EXPECT_EQ(fd.HostList[1].PartnerName, "Bea");
    EXPECT_EQ(fd.HostList[1].Address, "10.0.0.7");
    EXPECT_EQ(fd.HostList[2].HostState, -2);
    EXPECT_EQ(fd.SelectedHost, 1);
    EXPECT_EQ(Box(), (QStringList{"Select a partner and press \"Connect\".", " Bea", " (Ann - Self )"}));
    const auto& lines = online::LoadedCommForm()->ConverseHist->ListLines;
    EXPECT_TRUE(lines[1].Bar && lines[1].Bold);
    EXPECT_EQ(lines[2].Color, QColor(128, 128, 128));

    // Two guests reserve the same host: the second is too late.
    EXPECT_TRUE(online::FTPReserveHost("10d0d0d7c54001XBea.cvh"));
    EXPECT_FALSE(online::FTPReserveHost("10d0d0d7c54001XBea.cvh"));
    EXPECT_TRUE(Files().contains("10d0d0d7c54001XBea.cvp"));
    EXPECT_TRUE(online::FTPReInstateHost("10d0d0d7c54001XBea.cvh"));
    EXPECT_TRUE(Files().contains("10d0d0d7c54001XBea.cvh"));
    // Removing a live name leaves its reserved copy.
    online::FTPRemoveHost("10d0d0d8c54001XCal.cvh");
    EXPECT_TRUE(Files().contains("10d0d0d8c54001XCal.cvp"));
    // The waiting host's own entry goes when the session closes.
    online::Link.GameLink.HostWaiting = -1;
    online::FTPClose();
    EXPECT_FALSE(Files().contains(own));
}

// A guest has claimed the host's entry (its reserved form is in the folder); however the host
// stops waiting, neither form of its entry is left for later listings, and other hosts' are.
TEST_F(FolderForum, AHostThatStopsWaitingLeavesNoReservedEntry)
{
    struct Row {
        const char* name;
        std::function<void()> stop;
    };
    const Row rows[] = {
        {"Withdraw", [] {
             online::HostListDisplay();
             auto* f = online::LoadedCommForm();
             ASSERT_EQ(f->StopDiscon->text(), "Withdraw");
             f->StopDiscon_Click();
         }},
        {"the link ends", [] { online::IPLinkDisconnect(false); }},
        {"the session closes", [] { online::FTPClose(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Touch("10d0d0d7c54001XBea.cvh");
        Touch("10d0d0d8c54001XCal.cvp");
        online::Link.GameLink.HostWaiting = -1;
        ASSERT_TRUE(online::FTPAddHost());
        const QString own = online::Link.Options.OwnEntryName;
        online::FTPGetHostList(false);
        ASSERT_TRUE(online::FTPReserveHost(own));
        ASSERT_TRUE(Files().contains(online::FTPBackupName(own)));
        row.stop();
        EXPECT_EQ(Files().join(" ").toStdString(), "10d0d0d7c54001XBea.cvh 10d0d0d8c54001XCal.cvp");
        online::CommFormSetup(2);
        online::Link.Comm.CommFormActive = -1;
    }
}

TEST_F(FolderForum, NamesFromOutsideNeverReachOtherFiles)
{
    QTemporaryDir outside;
    testsupport::WriteAll(outside.path() + "/victim.cvh", "keep");
    const QString escape = "../" + QDir(outside.path()).dirName() + "/victim.cvh";
    online::FTPRemoveHost(escape);
    EXPECT_FALSE(online::FTPReserveHost(escape));
    EXPECT_TRUE(QFile::exists(outside.path() + "/victim.cvh"));
    // Nor a file in a folder under the forum's.
    ASSERT_TRUE(QDir(forum.path()).mkdir("sub"));
    testsupport::WriteAll(forum.path() + "/sub/victim.cvh", "keep");
    online::FTPRemoveHost("sub/victim.cvh");
    EXPECT_FALSE(online::FTPReserveHost("sub/victim.cvh"));
    EXPECT_TRUE(QFile::exists(forum.path() + "/sub/victim.cvh"));
    Touch("notes.txt");
    online::FTPRemoveHost("notes.txt");
    EXPECT_TRUE(Files().contains("notes.txt"));
    // An online name with separators, ".." and control characters makes one plain file name.
    online::Link.Options.OnlineName = "../..\\evil\x01name";
    ASSERT_TRUE(online::FTPAddHost());
    const QString own = online::Link.Options.OwnEntryName;
    EXPECT_FALSE(own.contains('/'));
    EXPECT_FALSE(own.contains('\\'));
    EXPECT_FALSE(own.contains(".."));
    EXPECT_TRUE(Files().contains(own));
}

// A name in the forum shows as a guest's name does in the acceptance box: control characters
// replaced.
TEST_F(FolderForum, ControlCharactersInListedNamesShowReplaced)
{
    Touch(QString("10d0d0d7c54001XB") + QChar(1) + "e\ta" + QChar(0x1b) + ".cvh");
    online::FTPGetHostList(false);
    ASSERT_EQ(online::Link.Finder.HostCount, 1);
    EXPECT_EQ(Box(), (QStringList{"Select a partner and press \"Connect\".", " B_e_a_"}));
}

// An entry that could not be written (its new file cannot be made in the folder, or the rename
// onto its name fails) publishes nobody: the host is told so, as when the helper fails, and
// stops listening.
TEST_F(FolderForum, AnEntryThatWasNotWrittenIsReportedAndNobodyIsListening)
{
    ASSERT_TRUE(online::FTPAddHost());
    const QString own = online::Link.Options.OwnEntryName;
    ASSERT_TRUE(QFile::remove(forum.path() + "/" + own));
    struct Row {
        const char* name;
        std::function<void()> spoil;
    };
    const Row rows[] = {
        {"the folder is gone", [&] { online::Link.Options.ForumLocation = forum.path() + "/gone"; }},
        {"a folder holds the entry's name", [&] {
             online::Link.Options.ForumLocation = forum.path();
             ASSERT_TRUE(QDir(forum.path()).mkpath(own + "/inside"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.spoil();
        auto& g = online::Link.GameLink;
        g.HostMode = 2;
        g.HostPending = -1;
        const auto boxes = testsupport::PressFirstButtons([] { online::ConnectAsHost(); });
        EXPECT_EQ(boxes.captions, (QStringList{"Connection Failure", "Problem Initiating Connection"}));
        EXPECT_EQ(boxes.texts.value(0), "Unable to add host.  Reason Unknown.");
        EXPECT_EQ(online::SocketState(), 0) << "the game port still listens";
        EXPECT_FALSE(g.HostWaiting);
        EXPECT_FALSE(QFileInfo(forum.path() + "/" + own).isFile());
        // Nor is the entry's new file, which could not take the name, left behind in the folder.
        EXPECT_EQ(QDir(forum.path()).entryList({".cventry-*"}, QDir::Files | QDir::Hidden), QStringList());
        g.HostPending = 0;
        online::IPClose();
    }
}

TEST_F(FolderForum, AnEmptyOrMissingFolderGivesItsLines)
{
    online::FTPGetHostList(false);
    EXPECT_EQ(Box(), (QStringList{"There are no hosts waiting online."}));
    EXPECT_EQ(online::Link.Finder.HostCount, 0);
    EXPECT_TRUE(online::LoadedCommForm()->Request->isHidden());
    EXPECT_FALSE(online::LoadedCommForm()->BeHost->isHidden());
    online::Link.Options.PrivateServer = forum.path() + "/gone";
    online::FTPGetHostList(false);
    EXPECT_EQ(Box(), (QStringList{"Could not access the Forum Server, please try later."}));
    EXPECT_EQ(online::Link.Finder.HostCount, -1);
    EXPECT_FALSE(online::LoadedCommForm()->Request->isEnabled());
}

TEST_F(FolderForum, ClicksSelectAvailableHostsOnly)
{
    Touch("10d0d0d1c54001XA1.cvh");
    Touch("10d0d0d2c54001XA2.cvh");
    online::Link.Options.OwnEntryName = "10d0d0d3c54001XA3.cvh";
    Touch("10d0d0d3c54001XA3.cvh");
    online::FTPGetHostList(false);
    auto& fd = online::Link.Finder;
    ASSERT_EQ(fd.HostCount, 3);
    ASSERT_EQ(fd.SelectedHost, 1);
    auto* f = online::LoadedCommForm();
    const int h = f->ConverseHist->LineHeight();
    struct Click {
        int line;
        int selected;
    };
    const Click clicks[] = {
        {0, 1},  // the header
        {2, 2},  // another host
        {2, 0},  // the selected one again
        {3, 0},  // the own entry
        {1, 1},
        {9, 0},  // below the last entry
    };
    for (const Click& c : clicks) {
        online::HostListSelect(c.line * h + h / 2);
        EXPECT_EQ(fd.SelectedHost, c.selected) << c.line;
        EXPECT_EQ(f->Request->isEnabled(), c.selected != 0 || c.line == 0) << c.line;
    }
    // While waiting as host, Connect is hidden and clicks change nothing.
    online::Link.GameLink.HostWaiting = -1;
    online::HostListDisplay();
    EXPECT_EQ(f->BeHost->text(), "Hide");
    EXPECT_EQ(f->StopDiscon->text(), "Withdraw");
    const qint16 before = fd.SelectedHost;
    online::HostListSelect(2 * h + h / 2);
    EXPECT_EQ(fd.SelectedHost, before);
}

// Every row the box draws fits inside it, and the rows of a printed line give back its words.
TEST_F(FolderForum, PrintedLinesWrapInsideTheBox)
{
    auto* f = online::LoadedCommForm();
    online::Link.GameLink.HostWaiting = -1;
    Touch("10d0d0d1c54001XBea.cvh");
    ASSERT_TRUE(online::FTPAddHost());
    online::FTPGetHostList(false);
    ASSERT_EQ(f->BeHost->text(), "Hide");
    const QString waiting[] = {
        "Host status prepared.",
        "Press \"Hide\" to continue playing offline while you wait for a guest.",
    };
    const QString printed[] = {
        "Connecting to server (typically 10-20 seconds)...",
        "Lost connection with the Forum Server, please try later.",
        "Cancelling forum interaction.  This make take a brief moment.",
        "Scanning Online Forum for waiting host partners:",
    };
    auto fits = [&](const QString& label) {
        const auto* box = f->ConverseHist;
        QStringList words;
        for (const online::BoxLine& row : box->Rows()) {
            QFont font = box->font();
            font.setBold(row.Bold);
            EXPECT_LE(row.Indent + QFontMetrics(font).horizontalAdvance(row.Text), box->width()) << label.toStdString() << ": " << row.Text.toStdString();
            words << row.Text.split(' ', Qt::SkipEmptyParts);
        }
        return words;
    };
    QStringList expected;
    for (const QString& line : waiting)
        expected << line.split(' ', Qt::SkipEmptyParts);
    const QStringList shown = fits("waiting host");
    EXPECT_EQ(shown.mid(0, expected.size()), expected);
    EXPECT_GT(f->ConverseHist->Rows().size(), f->ConverseHist->ListLines.size()) << "the long line takes two rows";
    f->grab().save(testsupport::BuildFolder() + "/screens/23-host-waiting-box.png");
    for (const QString& line : printed) {
        f->ConverseHist->ListLines.clear();
        online::Neighbours.ConversePrint(line);
        EXPECT_EQ(fits(line), line.split(' ', Qt::SkipEmptyParts));
    }
}

// A printed line breaks after the last word that still fits, even one that reaches the edge
// exactly; a word wider than the box (a long partner's name) is broken where the edge falls,
// and nothing of it is lost.
TEST_F(FolderForum, PrintedLinesBreakAtTheLastWordThatFitsAndLongWordsAtTheEdge)
{
    auto* box = online::LoadedCommForm()->ConverseHist;
    const QFontMetrics fm(box->font());
    const QString name(60, 'W');
    struct Row {
        const char* name;
        QString line;
        QString room;      // the box is made as wide as this text (after the line's indent)
        QString firstRow;  // empty: only the fit and the letters are checked
    };
    const Row rows[] = {
        {"words reach the edge exactly", "Connecting to server (typically 10-20 seconds)...", "Connecting to server",
         "Connecting to server"},
        {"a name wider than the box", "Connecting to \"" + name + "\"...", QString(20, 'W'), "Connecting to"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        box->resize(2 + fm.horizontalAdvance(r.room), box->height());
        box->ListLines.clear();
        online::Neighbours.ConversePrint(r.line);
        const QList<online::BoxLine> shown = box->Rows();
        ASSERT_GT(shown.size(), 1);
        EXPECT_EQ(shown[0].Text.toStdString(), r.firstRow.toStdString());
        QString letters;
        for (const online::BoxLine& row : shown) {
            EXPECT_LE(row.Indent + fm.horizontalAdvance(row.Text), box->width()) << row.Text.toStdString();
            letters += QString(row.Text).remove(' ');
        }
        EXPECT_EQ(letters.toStdString(), QString(r.line).remove(' ').toStdString());
    }
}

// A host's line stays one row whatever the length of its name, so the row a click falls on is
// the host drawn there.
TEST_F(FolderForum, AHostsLongNameStaysOnItsOwnRow)
{
    const QString name = "Bea" + QString(80, 'W');
    Touch("10d0d0d1c54001X" + name + ".cvh");
    Touch("10d0d0d2c54001XCal.cvh");
    online::FTPGetHostList(false);
    ASSERT_EQ(online::Link.Finder.HostCount, 2);
    auto* f = online::LoadedCommForm();
    QStringList drawn;
    for (const online::BoxLine& row : f->ConverseHist->Rows())
        drawn << row.Text;
    EXPECT_EQ(drawn, (QStringList{"Select a partner and press \"Connect\".", " " + name, " Cal"}));
    const int h = f->ConverseHist->LineHeight();
    online::HostListSelect(2 * h + h / 2);
    EXPECT_EQ(online::Link.Finder.SelectedHost, 2);
    EXPECT_TRUE(f->ConverseHist->Rows()[2].Bar);
}

// In every mode, and after the chat window was shown, the controls in the frame lie inside it,
// no border of the frame runs through a button of the window, and everything fits the window.
TEST_F(FolderForum, EachModeKeepsItsControlsClearOfTheFramesBorder)
{
    auto* f = online::LoadedCommForm();
    for (const int mode : {3, 2, 1, 3}) {
        online::CommFormSetup(mode);
        f->grab().save(testsupport::BuildFolder() + QString("/screens/commform-mode%1.png").arg(mode));
        const QRect frame = f->ChatStream->geometry();
        for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isHidden())
                continue;
            const std::string name = w->objectName().toStdString() + " in mode " + std::to_string(mode);
            EXPECT_TRUE(f->rect().contains(w->geometry())) << name;
            if (w != f->ChatStream && !f->ChatStream->isHidden())
                EXPECT_TRUE(frame.contains(w->geometry()) || !frame.intersects(w->geometry())) << name;
        }
        for (QPushButton* b : f->findChildren<QPushButton*>())
            EXPECT_FALSE(b->font().bold()) << b->objectName().toStdString() << " in mode " << mode;
        if (f->ChatStream->isHidden())
            continue;
        for (QWidget* w : f->ChatStream->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden())
                EXPECT_TRUE(f->ChatStream->rect().contains(w->geometry()))
                    << w->objectName().toStdString() << " in mode " << mode;
    }
}

// Cancel is pressed once: the button is greyed while the forum work stops, and a later opening
// of the window has it working again.
TEST_F(FolderForum, CancelGreysItselfAndTheNextOpeningHasItBack)
{
    auto* f = online::LoadedCommForm();
    ASSERT_EQ(f->StopDiscon->text(), "Cancel");
    f->StopDiscon_Click();
    EXPECT_FALSE(f->StopDiscon->isEnabled());
    EXPECT_TRUE(online::Link.Comm.CommFormClosed);
    for (const int mode : {1, 2, 3}) {
        online::CommFormSetup(mode);
        EXPECT_TRUE(f->StopDiscon->isEnabled()) << mode;
        f->StopDiscon->setEnabled(false);
    }
}

// After Refresh the pointer goes to Connect whenever a host is listed, even one that cannot be
// chosen, and to Be A Host when the list is empty.
TEST_F(FolderForum, RefreshPutsThePointerOnConnectOrBeAHost)
{
    if (QCursor::setPos(5, 5), QCursor::pos() != QPoint(5, 5))
        GTEST_SKIP() << "this platform does not move the pointer";
    prefs::Prefs.AutoDialog = -1;
    auto* f = online::LoadedCommForm();
    f->show();
    QApplication::processEvents();
    online::Link.Comm.ForumScanDone = -1;
    auto centre = [](QWidget* w) { return w->mapToGlobal(w->rect().center()); };
    online::Link.Options.OwnEntryName = "10d0d0d3c54001XAnn.cvh";
    Touch("10d0d0d3c54001XAnn.cvh"); // listed, but this copy's own
    f->ButtButton_Click();
    ASSERT_EQ(online::Link.Finder.HostCount, 1);
    EXPECT_EQ(online::Link.Finder.SelectedHost, 0);
    EXPECT_EQ(QCursor::pos(), centre(f->Request));
    QFile::remove(forum.path() + "/10d0d0d3c54001XAnn.cvh");
    f->ButtButton_Click();
    ASSERT_EQ(online::Link.Finder.HostCount, 0);
    EXPECT_EQ(QCursor::pos(), centre(f->BeHost));
    f->hide();
}

TEST_F(FolderForum, TheListNeverHoldsMoreThanAHundredHosts)
{
    for (int i = 1; i <= 105; ++i)
        Touch(QString("10d0d%1d1c54001XP%1.cvh").arg(i, 3, 10, QChar('0')));
    online::FTPGetHostList(false);
    EXPECT_EQ(online::Link.Finder.HostCount, 100);
    EXPECT_EQ(online::Link.Finder.HostList[100].PartnerName, "P100");
}

// A waiting host that withdraws sees the status bar of a host that waits for nobody: its five
// buttons on a bar drawn afresh, with nothing left of the waiting host's six.
TEST_F(FolderForum, WithdrawRedrawsTheStatusBarWithFiveButtons)
{
    // The window's start waits on a clock that moves; the forum's own clock stands still again after.
    qint64 now = 2;
    platform::SetClockForTests([&] { return now += 5; });
    auto form = testsupport::LoadFreshMainWindow();
    ASSERT_TRUE(form);
    auto& g = online::Link.GameLink;
    auto& t = table::Services;
    // A deal under way: the bar shows its buttons and panels, not the start button alone.
    testsupport::UseQuickPlay();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return t.WaitingForStart != 0; }));
    const QPoint deal(t.ButtonsLeft + t.ButtonCount * (t.ButtonSize + 2) / 2, 3 + t.ButtonSize / 2);
    testsupport::AnswerFirstButton([&] {
        QTest::mousePress(form->picStatusBar, Qt::LeftButton, {}, deal);
        QTest::mouseRelease(form->picStatusBar, Qt::LeftButton, {}, deal);
    });
    ASSERT_FALSE(t.WaitingForStart);
    platform::SetClockForTests([] { return qint64(2); });
    g.HostWaiting = -1;
    table::SetButtonPositions();
    table::RedrawStatusBar(true);
    ASSERT_EQ(t.ButtonCount, 6);
    const QImage waiting = form->picStatusBar->grab().toImage();
    online::CommForm* f = online::LoadedCommForm();
    ASSERT_TRUE(f);
    f->StopDiscon->setText("Withdraw");
    testsupport::AnswerFirstButton([&] { f->StopDiscon_Click(); });
    const QImage shown = form->picStatusBar->grab().toImage();
    EXPECT_FALSE(shown == waiting);
    EXPECT_EQ(t.ButtonCount, 5);
    EXPECT_FALSE(g.HostWaiting);
    EXPECT_EQ(Box().join(" | ").toStdString(), "There are no hosts waiting online.");
    EXPECT_FALSE(f->BeHost->isVisible());
    table::RedrawStatusBar(true);
    EXPECT_TRUE(shown == form->picStatusBar->grab().toImage()) << "pieces of the six-button bar stay in view";
    form.reset();
    window::Main.MainLoaded = 0;
}

// ---- The Find A Partner window driven by its buttons, as a person uses it.

class ForumWindow : public FolderForum {
protected:
    void SetUp() override
    {
        FolderForum::SetUp();
        // The command reads the player's online options afresh.
        const QString section = prefs::Prefs.PlayerName;
        prefs::IniWriteString(section, "OnlineName", "Ann", "");
        prefs::IniWriteString(section, "PrivateServer", forum.path(), "");
        prefs::IniWrite(section, "OnlinePrivate", 1, 0);
        online::UnloadCommForm();
    }
    void TearDown() override
    {
        online::IPClose();
        FolderForum::TearDown();
    }
    // Presses a button of the window from the event loop, as a click would come, so that the
    // boxes its work opens are answered meanwhile; `after` runs once the press has been handled.
    static void Press(QPushButton* button, std::function<void()> after = {})
    {
        QTimer::singleShot(0, button, [button, after] {
            QTest::mouseClick(button, Qt::LeftButton);
            if (after)
                after();
        });
    }
    QStringList boxes; // caption and text of each of the program's boxes, answered with OK
    // Answers a box with its first button; true when `w` was one.
    bool AnswerBox(QWidget* w)
    {
        auto* box = qobject_cast<shell::Dialog*>(w);
        if (!box)
            return false;
        if (!seen.contains(box)) {
            seen.insert(box);
            boxes << box->windowTitle() + ": " + testsupport::BoxText(box);
        }
        box->Command1[0]->click();
        return true;
    }
    // Runs the Find command, answering the program's boxes with their first button, and shows its
    // window to `look` at each pass; when `look` takes no step once a hung test's limit has passed,
    // the window is closed, and the test fails on what it finds.
    void DriveFind(const std::function<bool(online::CommForm*)>& look)
    {
        const QDeadlineTimer hung(testsupport::kHungMs);
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (AnswerBox(w))
                    return true;
                auto* f = qobject_cast<online::CommForm*>(w);
                if (!f)
                    return false;
                if (!look(f) && hung.hasExpired())
                    f->close();
                return true;
            },
            [] { online::ClickOnlineFind(); });
    }
    // Presses "Be A Host" once offered and, once the host waits (Withdraw shown, Hide offered),
    // hands the window to `waiting` for its next step; from then on the window is closed as soon
    // as `done` says so. True when the host was seen waiting.
    bool HostThen(const std::function<void(online::CommForm*)>& waiting, const std::function<bool()>& done)
    {
        enum { Start, Hosting, Waiting } step = Start;
        DriveFind([&](online::CommForm* f) {
            if (step == Start && f->BeHost->isVisible() && f->BeHost->isEnabled() && f->BeHost->text() == "Be A Host") {
                step = Hosting;
                Press(f->BeHost);
            } else if (step == Hosting && f->StopDiscon->text() == "Withdraw" && f->StopDiscon->isVisible()
                       && !online::Link.GameLink.HostPending && f->BeHost->text() == "Hide") {
                step = Waiting;
                waiting(f);
            } else if (step == Waiting && done()) {
                f->close();
            } else {
                return false;
            }
            return true;
        });
        return step == Waiting;
    }
    QSet<QWidget*> seen;
    // A loopback port whose next one is free too, for this side's end of a connection to it;
    // `server`, when given, is left listening on the port. 0 when none was found.
    static quint16 PortPair(QTcpServer* server = nullptr)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            QTcpServer own, above;
            QTcpServer& s = server ? *server : own;
            if (s.listen(QHostAddress::AnyIPv4, 0) && s.serverPort() < 65534 && above.listen(QHostAddress::AnyIPv4, s.serverPort() + 1))
                return s.serverPort();
            s.close();
        }
        return 0;
    }
    // Lists "Bea", a host whose queue is full: a connection to it neither stands nor is
    // refused. The one place in the queue is taken by `filler`, which nobody accepts.
    bool ListHostThatNeverAnswers(QTcpServer& full, QTcpSocket& filler)
    {
        full.setListenBacklogSize(0);
        const quint16 port = PortPair(&full);
        if (!port)
            return false;
        full.pauseAccepting();
        filler.connectToHost(QHostAddress::LocalHost, port);
        if (!testsupport::PumpUntil([&] { return filler.state() == QAbstractSocket::ConnectedState; }))
            return false;
        Touch(QString("127d0d0d1c%1XBea.cvh").arg(port));
        return true;
    }
    // Presses Connect once a host is selected, and closes the window once the attempt is over;
    // `during` runs at each look while the attempt is under way, `after` once the press has been
    // handled. True when it got that far; a window still open once a hung test's limit has
    // passed is closed.
    bool ConnectOnce(const std::function<void()>& during = {}, const std::function<void()>& after = {})
    {
        enum { Start, Connecting, Over, Closing } step = Start;
        DriveFind([&](online::CommForm* f) {
            if (step == Start && f->Request->isVisible() && f->Request->isEnabled() && online::Link.Finder.SelectedHost == 1) {
                step = Connecting;
                Press(f->Request, [&] {
                    step = Over;
                    if (after)
                        after();
                });
            } else if (step == Connecting && during) {
                during();
            } else if (step == Over) {
                step = Closing;
                f->close();
            } else {
                return false;
            }
            return true;
        });
        return step == Closing;
    }
};

// Be A Host, then Withdraw: the list says no host waits, and nothing listens on the forum host's
// port any more, so a stranger's connection is refused and brings no box.
TEST_F(ForumWindow, WithdrawStopsListeningOnTheGamePort)
{
    bool listened = false;
    QStringList shownAfter;
    ASSERT_TRUE(HostThen(
        [&](online::CommForm* f) {
            listened = online::SocketState() == 2;
            Press(f->StopDiscon, [&] { shownAfter = Box(); });
        },
        [&] { return !shownAfter.isEmpty(); }));
    EXPECT_TRUE(listened) << "the host listened while it waited";
    EXPECT_EQ(shownAfter.join(" | ").toStdString(), "There are no hosts waiting online.");
    EXPECT_EQ(Files().join(" ").toStdString(), "");
    EXPECT_FALSE(online::Link.GameLink.HostWaiting);
    EXPECT_EQ(online::SocketState(), 0);

    QTcpSocket stranger;
    testsupport::WithModalDriver([&](QWidget* w) { return AnswerBox(w); }, [&] {
        // The waiting host's watchdog, which would listen again, stopped with the withdrawal.
        testsupport::PumpPastTimer(3 * window::kHostWaitingMs);
        EXPECT_EQ(online::SocketState(), 0);
        stranger.connectToHost(QHostAddress::LocalHost, 54001);
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            return stranger.state() == QAbstractSocket::ConnectedState || stranger.error() != QAbstractSocket::UnknownSocketError;
        }));
        if (stranger.state() == QAbstractSocket::ConnectedState) {
            // Taken: the stranger leaves again, as a port scanner does.
            stranger.disconnectFromHost();
            testsupport::PumpUntil([&] { return !boxes.isEmpty() || online::SocketState() == 0; });
        }
    });
    EXPECT_EQ(stranger.error(), QAbstractSocket::ConnectionRefusedError) << stranger.errorString().toStdString();
    EXPECT_EQ(boxes.join(" | ").toStdString(), "");
}

// A waiting host who presses Hide goes back to the table still listed in the forum and still
// listening for a guest.
TEST_F(ForumWindow, HideLeavesTheHostListedAndListening)
{
    bool hideUsable = false;
    ASSERT_TRUE(HostThen(
        [&](online::CommForm* f) {
            hideUsable = f->BeHost->isVisible() && f->BeHost->isEnabled();
            if (hideUsable)
                Press(f->BeHost);
        },
        [&] { return !hideUsable; }));
    EXPECT_TRUE(hideUsable) << "the waiting host can press Hide";
    EXPECT_EQ(Files().join(" ").toStdString(), online::Link.Options.OwnEntryName.toStdString());
    EXPECT_EQ(online::SocketState(), 2) << "still listening for a guest";
    EXPECT_EQ(boxes.join(" | ").toStdString(), "");
    online::FTPClose(); // withdraws the entry
}

// A person whose online name was never set gets this machine's name at the first online
// command, and the player's section keeps it for the next time; a name of their own stays.
TEST_F(ForumWindow, AnUndefinedOnlineNameBecomesTheMachinesNameAndIsKept)
{
    const QString machine = QHostInfo::localHostName();
    ASSERT_FALSE(machine.isEmpty());
    const std::pair<QString, QString> rows[] = {{"UNDEFINED", machine}, {"Ann", "Ann"}};
    for (const auto& [stored, kept] : rows) {
        SCOPED_TRACE(stored.toStdString());
        prefs::IniWriteString(prefs::Prefs.PlayerName, "OnlineName", stored, stored + "X");
        DriveFind([](online::CommForm* f) {
            f->close();
            return true;
        });
        EXPECT_EQ(online::Link.Options.OnlineName, kept);
        online::Link.Options.OnlineName.clear();
        online::OnlineOptionsRead();
        EXPECT_EQ(online::Link.Options.OnlineName, kept) << "the player's section holds the name";
    }
}

// A listed host whose copy is gone (its port refuses the connection): Connect ends with the Did
// Not Respond box, and the stale entry is removed from the forum and from the list.
TEST_F(ForumWindow, AHostThatRefusesIsReportedAndItsEntryRemoved)
{
    const quint16 port = PortPair(); // nothing listens on it
    ASSERT_NE(port, 0);
    Touch(QString("127d0d0d1c%1XBea.cvh").arg(port));
    QStringList shownAfter;
    ASSERT_TRUE(ConnectOnce({}, [&] { shownAfter = Box(); }));
    EXPECT_EQ(boxes.join(" | ").toStdString(), "Connection Timed Out: \"Bea\" did not respond.");
    EXPECT_EQ(Files().join(" ").toStdString(), "") << "neither the entry nor a reserved copy of it stays";
    EXPECT_EQ(shownAfter.join(" | ").toStdString(), "There are no hosts waiting online.");
    EXPECT_EQ(online::Link.GameLink.GuestMode, 0);
    EXPECT_EQ(online::SocketState(), 0);
}

// A listed host that neither takes nor refuses the connection (its queue is full): the attempt
// goes on up to the limit of ten seconds on the clock, and only past it is the host given up,
// with the Did Not Respond box and its entry removed.
TEST_F(ForumWindow, AHostThatNeverAnswersIsGivenUpOnlyPastTheLimit)
{
    QTcpServer full;
    QTcpSocket filler;
    ASSERT_TRUE(ListHostThatNeverAnswers(full, filler));

    // The clock stands while the attempt waits, so the test says when the limit comes; past
    // it, the clock runs on a millisecond a reading for the waits that follow.
    qint64 now = 1000; // the stopwatch starts here
    int reads = 0;
    bool running = false;
    platform::SetClockForTests([&] {
        ++reads;
        return running ? ++now : now;
    });
    enum { Connecting, AtLimit, PastLimit } step = Connecting;
    int readsAtLimit = 0, boxesAtLimit = -1;
    const bool over = ConnectOnce([&] {
        if (step == Connecting && online::Link.GameLink.GuestMode == 3 && online::SocketState() == 6) {
            now = 1000 + 10000;
            readsAtLimit = reads;
            step = AtLimit;
        } else if (step == AtLimit && reads > readsAtLimit + 1) {
            // The wait has looked at the clock at the limit itself.
            boxesAtLimit = int(boxes.size());
            now = 1000 + 10001;
            running = true;
            step = PastLimit;
        }
    });
    platform::SetClockForTests([] { return qint64(2); });
    ASSERT_TRUE(over);
    EXPECT_EQ(boxesAtLimit, 0) << "no box at ten seconds";
    EXPECT_EQ(boxes.join(" | ").toStdString(), "Connection Timed Out: \"Bea\" did not respond.");
    EXPECT_EQ(Files().join(" ").toStdString(), "");
    EXPECT_EQ(online::SocketState(), 0);
}

// The limit passes between two looks at the clock within one pass of the wait: the forum guest
// still gets its own box and its stale entry goes, never the direct guest's box. Where in a pass
// the limit falls depends on how many looks a pass takes, so it is made to fall at each of
// several successive looks.
TEST_F(ForumWindow, TheLimitPassingWithinAPassOfTheWaitStillGivesTheForumsBox)
{
    for (int limitAt = 2; limitAt <= 7; ++limitAt) {
        SCOPED_TRACE(limitAt);
        QTcpServer full;
        QTcpSocket filler;
        ASSERT_TRUE(ListHostThatNeverAnswers(full, filler));
        boxes.clear();
        seen.clear(); // a box of the attempt before may have had the same address
        // Looks at the clock while the attempt is under way are counted: those before `limitAt`
        // stand at the start, look `limitAt` is the limit itself, every look after it is past.
        int looks = 0;
        bool limitShown = false;
        qint64 after = 11000;
        platform::SetClockForTests([&]() -> qint64 {
            if (online::Link.GameLink.GuestMode == 3 && online::SocketState() == 6)
                ++looks;
            if (looks < limitAt)
                return 1000;
            if (!limitShown) {
                limitShown = true;
                return 11000;
            }
            return ++after;
        });
        const bool over = ConnectOnce();
        platform::SetClockForTests([] { return qint64(2); });
        ASSERT_TRUE(over);
        EXPECT_EQ(boxes.join(" | ").toStdString(), "Connection Timed Out: \"Bea\" did not respond.");
        EXPECT_EQ(Files().join(" ").toStdString(), "");
    }
}

// ---------------------------------------------------------------- the waiting host's watchdog

// A host waiting for a direct guest on the shown table. Its watchdog beats once a second; the
// test looks at the table after each beat (its own look is connected after the program's, so
// it runs once the beat's work is done).
class Watchdog : public testsupport::QuickTableTest {
protected:
    void SetUp() override
    {
        QuickTableTest::SetUp();
        if (HasFatalFailure())
            return;
        {
            QTcpServer probe; // a port nothing else holds
            ASSERT_TRUE(probe.listen(QHostAddress::AnyIPv4, 0));
            port = probe.serverPort();
        }
        const QString section = prefs::Prefs.PlayerName;
        prefs::IniWrite(section, "OnlineIPPort", port, -1);
        prefs::IniWriteString(section, "OnlineName", "Ann", "");
        online::Link.Options.EchoPages = {};
        const auto boxes = testsupport::PressButton(1, [] { online::ClickOnlineDirectConnect(); });
        ASSERT_EQ(boxes.captions, QStringList{"Wait For Corvane Duel Guest (Direct)"});
        ASSERT_EQ(online::SocketState(), 2) << "listening";
        ASSERT_EQ(table::Services.ButtonCount, 6) << "the online button is on the bar";
        ASSERT_TRUE(window::IconsWindow());
        beat = QObject::connect(&window::IconsWindow()->HostWaitingTimer, &QTimer::timeout, [this] {
            ++beats;
            if (afterBeat)
                afterBeat();
        });
    }
    void TearDown() override
    {
        QObject::disconnect(beat);
        if (online::Link.GameLink.HostWaiting)
            testsupport::AnswerFirstButton([] { online::IPLinkDisconnect(false); });
        online::IPClose();
        QuickTableTest::TearDown();
    }
    QImage Bar() const { return form->picStatusBar->grab().toImage(); }
    // The status box's line that says whether this side waits as a host.
    static QString StatusLine()
    {
        const auto boxes = testsupport::PressFirstButtons([] { online::ClickOnlineStatus(); });
        for (const QString& line : boxes.texts.value(0).split("\r\n"))
            if (line.startsWith("Online Status:"))
                return line;
        return {};
    }
    quint16 port = 0;
    int beats = 0;
    std::function<void()> afterBeat;
    QMetaObject::Connection beat;
};

// The waiting host's online button is drawn in its other look at every beat, so it blinks.
TEST_F(Watchdog, TheOnlineButtonTakesItsOtherLookAtEveryBeat)
{
    std::vector<QImage> looks;
    afterBeat = [&] { looks.push_back(Bar()); };
    ASSERT_TRUE(testsupport::PumpUntil([&] { return looks.size() >= 5; }));
    afterBeat = {};
    EXPECT_FALSE(looks[0] == looks[1]) << "the second beat changed nothing on the bar";
    for (size_t i = 2; i < looks.size(); ++i)
        EXPECT_TRUE(looks[i] == looks[i % 2]) << "the look after beat " << i + 1 << " is neither of the two";
    EXPECT_EQ(StatusLine(), "Online Status: Waiting As Host");
}

// A waiting host whose port stopped listening listens again at the next beat: a guest can still
// come, and the host still waits.
TEST_F(Watchdog, APortThatStoppedListeningListensAgainAtTheNextBeat)
{
    platform::Winsock().Close();
    ASSERT_EQ(online::SocketState(), 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return beats >= 1; }));
    QTcpSocket guest;
    guest.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        return guest.state() == QAbstractSocket::ConnectedState || guest.error() != QAbstractSocket::UnknownSocketError;
    }));
    EXPECT_EQ(guest.state(), QAbstractSocket::ConnectedState) << guest.errorString().toStdString();
    guest.abort();
    EXPECT_EQ(table::Services.ButtonCount, 6);
    EXPECT_EQ(StatusLine(), "Online Status: Waiting As Host");
}

// A port that stopped listening and that something else has taken meanwhile cannot be listened
// on again: the person is told so, twice over, and is a waiting host no more; the bar loses its
// online button and stops blinking.
TEST_F(Watchdog, APortTakenMeanwhileEndsTheWaitWithItsBoxes)
{
    platform::Winsock().Close();
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::AnyIPv4, port));
    // The first beat finds the port gone; two beats are the safety net.
    const int beatsBefore = beats;
    const auto boxes = testsupport::PressFirstButtons([&] {
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !online::Link.GameLink.HostWaiting || beats >= beatsBefore + 2; }));
    });
    EXPECT_EQ(boxes.captions, (QStringList{"Initialization Failed", "Can No Longer Listen."}));
    EXPECT_EQ(boxes.texts.value(0).toStdString(),
              QString("Could not initialize IP port: %1.\r\n\r\nIt is probably in use or invalid.").arg(port).toStdString());
    EXPECT_EQ(boxes.texts.value(1).toStdString(), "A port error has occured.\r\n\r\nYou are no longer connected.");
    EXPECT_EQ(table::Services.ButtonCount, 5);
    EXPECT_EQ(StatusLine(), "Online Status: Not Connected");
    // No beat comes any more: the bar stays as it is and no box opens.
    const QImage after = Bar();
    const int beatsThen = beats;
    const auto later = testsupport::PressFirstButtons([] { testsupport::PumpPastTimer(3 * window::kHostWaitingMs); });
    EXPECT_EQ(later.captions, QStringList{});
    EXPECT_EQ(beats, beatsThen);
    EXPECT_TRUE(Bar() == after);
}

} // namespace
