// The game link's socket as the players' programs use it: the state each step leaves, the events
// in their order, what reaches the partner, a refused join, and a partner of another user taken on.
#include "platform/sockets.h"
#include "tests/support/fixture.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A port nobody listens on just now.
int FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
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

} // namespace
