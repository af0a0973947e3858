// The game link's socket as the players' programs use it: the state each step leaves, the events
// in their order, what reaches the partner, a refused join, a partner of another user taken on, and
// the address given as the machine's own.
#include "platform/sockets.h"
#include "tests/support/fixture.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QNetworkInterface>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <ostream>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {

// A port nobody listens on just now.
int FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The host listens on a free port and the partner's connection is up at both ends.
bool HostsAPartner(platform::SocketControl& host, QTcpSocket& partner)
{
    host.LocalPort = FreePort();
    if (!host.Listen())
        return false;
    partner.connectToHost(QHostAddress::LocalHost, quint16(host.LocalPort));
    return testsupport::PumpUntil(
        [&] { return host.State() == 7 && partner.state() == QAbstractSocket::ConnectedState; });
}

// Every event of one socket, in the order it came.
struct Events {
    explicit Events(platform::SocketControl& s)
    {
        s.ConnectionRequest = [this, &s] {
            list << "request";
            s.Accept();
        };
        s.DataArrival = [this](qint64) { list << "data"; };
        s.Connected = [this] { list << "connected"; };
        s.Closed = [this] { list << "closed"; };
        s.Error = [this](int n) { list << "error " + QString::number(n); };
        s.StateChanged = [this](int state) { states << state; };
    }
    QStringList list;
    QList<int> states;
};

TEST(GameSocket, AHostedLinkFromListeningToThePartnersLeaving)
{
    platform::SocketControl host;
    Events seen(host);
    EXPECT_EQ(host.State(), 0) << "a link never opened is closed";
    host.LocalPort = FreePort();
    ASSERT_TRUE(host.Listen());
    EXPECT_EQ(host.State(), 2);

    QTcpSocket partner;
    partner.connectToHost(QHostAddress::LocalHost, quint16(host.LocalPort));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return host.State() == 7 && partner.state() == QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(seen.list, QStringList({"request"}));

    partner.write("HELLO");
    partner.flush();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return seen.list.contains("data"); }));
    QByteArray got;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        got += host.GetData();
        return got.size() >= 5;
    }));
    EXPECT_EQ(got, "HELLO");
    EXPECT_EQ(host.BytesTaken(), 5);
    EXPECT_EQ(host.BytesWaiting(), 0);
    EXPECT_EQ(host.GetData(), QByteArray());

    host.SendData("WELCOME");
    QByteArray heard;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        heard += partner.readAll();
        return heard.size() >= 7;
    }));
    EXPECT_EQ(heard, "WELCOME");

    partner.disconnectFromHost();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return seen.list.contains("closed"); }));
    EXPECT_EQ(host.State(), 0);
    EXPECT_EQ(seen.list.count("closed"), 1);
    ASSERT_GE(seen.states.size(), 3);
    EXPECT_EQ(seen.states.first(), 2);
    EXPECT_EQ(seen.states.at(1), 7);
    EXPECT_EQ(seen.states.last(), 0);
}

// Whoever learns of the link's end from its state change and reads on in a later pass of events,
// as the game link's waits do, finds the end's own event already run: the state changes with the
// event. (Told a pass early, a wait took the end as its own and the event that ends the session
// then found it done.)
TEST(GameSocket, APartnersCloseIsToldInTheStateNoSoonerThanByItsOwnEvent)
{
    platform::SocketControl host;
    Events seen(host);
    QTcpSocket partner;
    ASSERT_TRUE(HostsAPartner(host, partner));
    // A reader told of the end looks again in the next pass of events.
    QStringList seenByReader;
    bool readerLooked = false;
    host.StateChanged = [&](int state) {
        if (state != 0)
            return;
        QTimer::singleShot(0, [&] {
            readerLooked = true;
            seenByReader = seen.list;
        });
    };
    partner.disconnectFromHost();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return readerLooked; }));
    EXPECT_TRUE(seenByReader.contains("closed")) << "the reader met the end before its event: "
                                                 << seenByReader.join(", ").toStdString();
    EXPECT_EQ(host.State(), 0);
}

// What was written before a close still reaches the partner, even more than the system takes in
// at once: the partner here reads nothing until the link has been closed.
TEST(GameSocket, EverythingWrittenBeforeTheCloseReachesThePartner)
{
    platform::SocketControl host;
    Events seen(host);
    QTcpSocket partner;
    ASSERT_TRUE(HostsAPartner(host, partner));

    QByteArray sent(4 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < sent.size(); ++i)
        sent[i] = char('A' + i % 23);
    host.SendData(sent);
    host.Close();
    EXPECT_EQ(host.State(), 0);
    QByteArray heard;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        heard += partner.readAll();
        return heard.size() >= sent.size() || partner.state() == QAbstractSocket::UnconnectedState;
    }));
    heard += partner.readAll();
    EXPECT_EQ(heard.size(), sent.size());
    EXPECT_TRUE(heard == sent) << "the bytes came in another order or changed";
    EXPECT_FALSE(seen.list.contains("closed")) << "a close of this side's own is no news to it";
}

// A close while the partner's last words lie unread in the system: the partner still gets what
// was written, then an orderly end, not a reset (a reset throws away what has not gone out yet,
// and the partner reads it as a broken link). The partner is a plain system socket, so that the
// end it meets is the system's own.
TEST(GameSocket, ACloseWithThePartnersWordsUnreadEndsInOrder)
{
    platform::SocketControl host;
    Events seen(host);
    host.LocalPort = FreePort();
    ASSERT_TRUE(host.Listen());
    const int partner = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(partner, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(host.LocalPort));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(partner, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return host.State() == 7; }));

    // The partner's words reach this side's system (all taken and acknowledged by it) while this
    // side handles no event, so nothing reads them before the close.
    const char words[] = "~M4/MA=5";
    ASSERT_EQ(::send(partner, words, sizeof words - 1, 0), ssize_t(sizeof words - 1));
    bool taken = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!taken && std::chrono::steady_clock::now() < giveUp) {
        int unacknowledged = -1;
        taken = ::ioctl(partner, TIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
        if (!taken)
            std::this_thread::yield();
    }
    ASSERT_TRUE(taken);
    host.SendData("~M5/EX=OK");
    host.Close();

    // The partner reads until the end, as a program that waits on its link does.
    QByteArray heard;
    int lastRead = 1;
    int readError = 0;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        char buffer[256];
        const ssize_t n = ::recv(partner, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            heard.append(buffer, n);
            return false;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        lastRead = int(n);
        readError = n < 0 ? errno : 0;
        return true;
    }));
    EXPECT_EQ(heard, "~M5/EX=OK");
    EXPECT_EQ(lastRead, 0) << "the link ended in a reset: " << std::strerror(readError);
    ::close(partner);
    EXPECT_EQ(host.State(), 0);
    EXPECT_FALSE(seen.list.contains("closed")) << "a close of this side's own is no news to it";
}

TEST(GameSocket, AJoinReachesTheHostOrIsRefusedAndCloses)
{
    platform::SocketControl host;
    Events hostSeen(host);
    host.LocalPort = FreePort();
    ASSERT_TRUE(host.Listen());

    platform::SocketControl joiner;
    Events seen(joiner);
    joiner.RemoteHost = "127.0.0.1";
    joiner.RemotePort = host.LocalPort;
    ASSERT_TRUE(joiner.Connect());
    EXPECT_EQ(joiner.State(), 6) << "a join under way is connecting";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return seen.list.contains("connected") && host.State() == 7; }));
    EXPECT_EQ(joiner.State(), 7);
    joiner.SendData("JOIN");
    QByteArray got;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        got += host.GetData();
        return got.size() >= 4;
    }));
    EXPECT_EQ(got, "JOIN");
    joiner.Close();
    EXPECT_EQ(joiner.State(), 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return hostSeen.list.contains("closed"); }));

    // Nobody listens: the join is refused, the link says so until it is closed.
    platform::SocketControl lone;
    Events loneSeen(lone);
    lone.RemoteHost = "127.0.0.1";
    lone.RemotePort = FreePort();
    ASSERT_TRUE(lone.Connect());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !loneSeen.list.isEmpty(); }));
    EXPECT_EQ(loneSeen.list, QStringList({"error " + QString::number(platform::kSocketRefused)}));
    EXPECT_EQ(lone.State(), 9);
    lone.Close();
    EXPECT_EQ(lone.State(), 0);
}

// The partner's program runs under another user (on another machine it always does): the game's
// link takes it on all the same.
TEST(GameSocket, APartnerOfAnotherUserIsTakenOn)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "taking another user's identity needs root";
    platform::SocketControl host;
    Events seen(host);
    host.LocalPort = FreePort();
    ASSERT_TRUE(host.Listen());
    // The partner, as user nobody: says hello and stays until the link ends.
    const QString partner = QString(R"(
import socket, sys
c = socket.create_connection(("127.0.0.1", %1))
c.sendall(b"HI")
try:
    while c.recv(4096):
        pass
except OSError:
    pass
)").arg(host.LocalPort);
    QProcess other;
    other.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c", partner});
    ASSERT_TRUE(other.waitForStarted(testsupport::kHungMs));
    // A partner turned away ends at once; one taken on stays.
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        return host.BytesWaiting() >= 2 || other.state() == QProcess::NotRunning;
    }));
    EXPECT_EQ(host.State(), 7);
    EXPECT_EQ(host.GetData(), "HI");
    host.Close();
    ASSERT_TRUE(other.state() == QProcess::NotRunning || other.waitForFinished(testsupport::kHungMs));
}

// The address the game gives as the machine's own is that of an interface that is up and has its
// link: not one switched off, nor one switched on with no cable in it, whatever addresses those
// hold. The interfaces are made in a network namespace of a thread of its own, so the machine's
// real ones are never touched.
TEST(GameSocket, TheMachinesOwnAddressIsThatOfAnInterfaceUpWithItsLink)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "a network namespace of its own needs root";
    QString seen;
    QString skipped;
    std::thread probe([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            skipped = "no network namespace here";
            return;
        }
        // Made first, so they come first: a pair whose far end is down (its near end is up with no
        // link) and the far end itself, down, both holding addresses; then a pair up at both ends.
        const char* setup =
            "ip link set lo up"
            " && ip link add cvnear type veth peer name cvfar"
            " && ip addr add 10.9.8.7/24 dev cvnear && ip addr add 10.7.7.7/24 dev cvfar"
            " && ip link set cvnear up"
            " && ip link add cvlive type veth peer name cvpeer"
            " && ip addr add 10.5.5.5/24 dev cvlive"
            " && ip link set cvlive up && ip link set cvpeer up";
        if (std::system(setup) != 0) {
            skipped = "no virtual interfaces here";
            return;
        }
        // The live pair's link comes up a moment after both ends are switched on.
        testsupport::WaitUntil([] {
            for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
                if (i.name() == "cvlive")
                    return bool(i.flags() & QNetworkInterface::IsRunning);
            return false;
        });
        seen = platform::LocalAddress();
    });
    probe.join();
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.toStdString();
    EXPECT_EQ(seen, "10.5.5.5");
}

} // namespace
