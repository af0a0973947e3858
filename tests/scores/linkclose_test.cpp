// A link closed right after a long message (a score sheet sent at the end, say): the partner
// still receives every byte written before the close.
#include "tests/support/fixture.h"

#include "platform/sockets.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QEventLoop>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

class LinkClose : public testsupport::ProgramTest {};

TEST_F(LinkClose, EverythingWrittenBeforeTheCloseReachesThePartner)
{
    QTcpServer partner;
    ASSERT_TRUE(partner.listen(QHostAddress::LocalHost, 0)) << "no loopback port";
    platform::SocketControl link;
    link.RemoteHost = "127.0.0.1";
    link.RemotePort = partner.serverPort();
    link.LocalPort = 0;
    bool connected = false;
    link.Connected = [&] { connected = true; };
    ASSERT_TRUE(link.Connect());
    QDeadlineTimer limit(60000);
    while (!connected && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(connected);
    ASSERT_TRUE(partner.hasPendingConnections() || partner.waitForNewConnection(10000));
    QTcpSocket* peer = partner.nextPendingConnection();
    ASSERT_NE(peer, nullptr);

    // More than the system's buffers hold, so part of it still waits in the link at the close.
    QByteArray message(16 * 1024 * 1024, '\0');
    for (int i = 0; i < message.size(); ++i)
        message[i] = char('a' + i % 23);
    link.SendData(message);
    link.Close();

    // Read as the partner's program would, from a running event loop (where the closing side's
    // deferred work runs too), until the link closes.
    QByteArray got;
    QEventLoop loop;
    QObject::connect(peer, &QTcpSocket::readyRead, &loop, [&] { got += peer->readAll(); });
    QObject::connect(peer, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(std::max<qint64>(0, limit.remainingTime()), &loop, &QEventLoop::quit);
    if (peer->state() == QAbstractSocket::ConnectedState)
        loop.exec();
    got += peer->readAll();
    EXPECT_EQ(got.size(), message.size());
    EXPECT_TRUE(got == message) << "the bytes arrived changed";
}

} // namespace
