#pragma once
// What the game link's tests share: this side connected to a socket of the test's.
#include "tests/support/fixture.h"

#include "online/link.h"
#include "online/packet.h"
#include "online/state.h"
#include "platform/sockets.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

// This side as a connected level-4 host, its partner a socket of the test's that answers nothing
// by itself; null when the connection could not be made.
inline QTcpSocket* ConnectLevelFourHost(QTcpServer& silent)
{
    if (!silent.listen(QHostAddress::LocalHost, 0))
        return nullptr;
    auto& w = platform::Winsock();
    w.LocalPort = 0;
    w.RemoteHost = "127.0.0.1";
    w.RemotePort = silent.serverPort();
    if (!w.Connect()
        || !testsupport::PumpUntil([&] { return silent.hasPendingConnections() && online::SocketState() == 7; }))
        return nullptr;
    auto& link = online::Link;
    link.OnlineConnected = -1;
    link.GameLink.OnlineRole = 1;
    link.GameLink.LinkLevel = 4;
    link.Frame.LinkTerminator = online::kCrLf;
    return silent.nextPendingConnection();
}
