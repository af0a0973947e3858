// Address discovery: addresses found in text, and the public address read from echo pages of a
// local web server.
#include "tests/online/setup_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include "online/address.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "shell/state.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <utility>

namespace {

using testsupport::ProgramTest;
using namespace setuptest;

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

} // namespace
