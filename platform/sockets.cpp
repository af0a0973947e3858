#include "platform/sockets.h"

#include <QtEndian>

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// The user that owns the far end of a connection made on this machine, from the kernel's table
// of IPv4 sockets: the row whose own end is the connection's far end. -1 when there is none
// (the far end is not on this machine, or it has gone already).
long long LocalPeerUid(const QTcpSocket& s)
{
    const quint32 peerAddress = s.peerAddress().toIPv4Address();
    const quint32 ownAddress = s.localAddress().toIPv4Address();
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream row(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        long long uid = -1;
        if (!(row >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid))
            continue;
        const auto end = [](const std::string& text, quint32& address, quint32& port) {
            const auto colon = text.find(':');
            if (colon == std::string::npos)
                return false;
            // The kernel prints the address as the bytes in network order read as one number.
            address = qFromBigEndian(quint32(std::stoul(text.substr(0, colon), nullptr, 16)));
            port = quint32(std::stoul(text.substr(colon + 1), nullptr, 16));
            return true;
        };
        quint32 la = 0, lp = 0, ra = 0, rp = 0;
        try {
            if (!end(local, la, lp) || !end(remote, ra, rp))
                continue;
        } catch (...) {
            continue;
        }
        if (la == peerAddress && lp == s.peerPort() && ra == ownAddress && rp == s.localPort())
            return uid;
    }
    return -1;
}

} // namespace

struct SocketControl::Parts {
    SocketControl* owner = nullptr;
    QTcpServer server;
    QPointer<QTcpSocket> socket;
    QByteArray received;
    qint64 taken = 0;        // bytes read from the present connection
    qint64 sent = 0;         // bytes written to it
    bool failed = false;     // the last operation ended in an error: state 9 until closed
    bool arrivalQueued = false;
    int lastState = 0;
    // The end or error of a connection that was up has happened but its event has not run yet:
    // until it runs the connection reads as connected, so that whoever reads the state never
    // learns of the end before the event that ends the session.
    bool endUntold = false;

    void Report()
    {
        const int s = owner->State();
        if (s != lastState) {
            lastState = s;
            if (owner->StateChanged)
                owner->StateChanged(s);
        }
    }

    // Events go out through the event loop so a handler that pumps events can take the next
    // one, as the game link's waits do.
    void Post(std::function<void()> call)
    {
        QTimer::singleShot(0, &server, std::move(call));
    }

    // Only a connection that was up is held: a join that fails tells its error state at once,
    // and the join's wait waits for the error's event itself.
    void HoldEnd()
    {
        if (lastState == 7)
            endUntold = true;
    }

    // The end's event: the state the program reads changes with it, then the event runs.
    void PostEnd(QTcpSocket* s, std::function<void()> call)
    {
        Post([this, s, call = std::move(call)] {
            if (s == socket) {
                endUntold = false;
                Report();
            }
            call();
        });
    }

    void Take(QTcpSocket* s)
    {
        const QByteArray data = s->readAll();
        taken += data.size();
        received += data;
    }

    void Adopt(QTcpSocket* s)
    {
        socket = s;
        taken = 0;
        sent = 0;
        QObject::connect(s, &QTcpSocket::readyRead, &server, [this, s] {
            if (s != socket)
                return;
            Take(s);
            if (arrivalQueued)
                return;
            arrivalQueued = true;
            Post([this] {
                arrivalQueued = false;
                if (!received.isEmpty() && owner->DataArrival)
                    owner->DataArrival(received.size());
            });
        });
        QObject::connect(s, &QTcpSocket::connected, &server, [this, s] {
            if (s != socket)
                return;
            Report();
            Post([this] {
                if (owner->Connected)
                    owner->Connected();
            });
        });
        QObject::connect(s, &QTcpSocket::disconnected, &server, [this, s] {
            if (s != socket)
                return;
            HoldEnd();
            PostEnd(s, [this, s] {
                if (s == socket && owner->Closed)
                    owner->Closed();
            });
        });
        QObject::connect(s, &QTcpSocket::errorOccurred, &server, [this, s](QAbstractSocket::SocketError e) {
            if (s != socket || e == QAbstractSocket::RemoteHostClosedError)
                return;
            HoldEnd();
            failed = true;
            const int number = e == QAbstractSocket::ConnectionRefusedError ? kSocketRefused
                               : e == QAbstractSocket::AddressInUseError    ? kSocketAddressInUse
                                                                           : kSocketOtherError;
            PostEnd(s, [this, s, number] {
                if (s == socket && owner->Error)
                    owner->Error(number);
            });
        });
        QObject::connect(s, &QTcpSocket::stateChanged, &server, [this, s](QAbstractSocket::SocketState state) {
            if (s != socket)
                return;
            // A connection that goes down says so before its close or error event: held for it.
            if (state == QAbstractSocket::UnconnectedState || state == QAbstractSocket::ClosingState)
                HoldEnd();
            Report();
        });
    }

    void Drop()
    {
        endUntold = false;
        if (socket) {
            QTcpSocket* s = socket;
            socket = nullptr;
            s->disconnect(&server);
            s->abort();
            s->deleteLater();
        }
    }
};

SocketControl::SocketControl() : p_(std::make_unique<Parts>())
{
    p_->owner = this;
    QObject::connect(&p_->server, &QTcpServer::newConnection, &p_->server, [this] {
        if (ConnectionRequest)
            ConnectionRequest();
        // A request that nobody accepted is refused.
        while (QTcpSocket* pending = p_->server.nextPendingConnection()) {
            pending->abort();
            pending->deleteLater();
        }
    });
}

SocketControl::~SocketControl()
{
    p_->Drop();
}

int SocketControl::State() const
{
    if (p_->server.isListening())
        return 2;
    if (p_->endUntold)
        return 7;
    if (p_->failed)
        return 9;
    if (!p_->socket)
        return 0;
    switch (p_->socket->state()) {
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        return 6;
    case QAbstractSocket::ConnectedState:
        return 7;
    case QAbstractSocket::ClosingState:
        return 8;
    default:
        return 0;
    }
}

bool SocketControl::Listen()
{
    Close();
    const bool ok = p_->server.listen(LoopbackOnly ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4), quint16(LocalPort));
    p_->failed = !ok;
    p_->Report();
    return ok;
}

void SocketControl::Accept()
{
    QTcpSocket* s = p_->server.nextPendingConnection();
    // Another user's process is turned away without a word, and the real one can still come.
    while (s && OwnUserOnly && LocalPeerUid(*s) != (long long)::getuid()) {
        s->abort();
        s->deleteLater();
        s = p_->server.nextPendingConnection();
    }
    if (!s && OwnUserOnly)
        return;
    p_->server.close();
    if (!s) {
        p_->Report();
        return;
    }
    p_->Drop();
    p_->received.clear();
    p_->failed = false;
    s->setParent(nullptr);
    p_->Adopt(s);
    p_->Report();
    // Text that came with the connection is announced like any later text.
    if (s->bytesAvailable() > 0)
        emit s->readyRead();
}

bool SocketControl::Connect()
{
    Close();
    auto* s = new QTcpSocket;
    // The local port of a closed link may linger a while; address reuse lets the next join use it.
    if (!s->bind(QHostAddress::AnyIPv4, quint16(LocalPort),
                 QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        delete s;
        p_->failed = true;
        p_->Report();
        return false;
    }
    p_->Adopt(s);
    s->connectToHost(RemoteHost, quint16(RemotePort));
    p_->Report();
    return true;
}

void SocketControl::SendData(const QByteArray& data)
{
    if (p_->socket && p_->socket->state() == QAbstractSocket::ConnectedState)
        p_->sent += std::max<qint64>(p_->socket->write(data), 0);
}

QByteArray SocketControl::GetData()
{
    if (p_->socket)
        p_->Take(p_->socket);
    QByteArray data;
    data.swap(p_->received);
    return data;
}

qint64 SocketControl::BytesTaken() const
{
    return p_->taken;
}

qint64 SocketControl::BytesSent() const
{
    return p_->sent;
}

qint64 SocketControl::BytesWaiting() const
{
    return p_->received.size() + (p_->socket ? p_->socket->bytesAvailable() : 0);
}

void SocketControl::Close()
{
    p_->server.close();
    p_->endUntold = false;
    if (p_->socket) {
        // What was written before the close still goes out.
        p_->socket->flush();
        QTcpSocket* s = p_->socket;
        p_->socket = nullptr;
        s->disconnect(&p_->server);
        const auto state = s->state();
        if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState) {
            // A connection given up before it was made has nothing to deliver: it must not
            // linger and reach the host later.
            s->abort();
            s->deleteLater();
        } else if (state == QAbstractSocket::ConnectedState && s->socketDescriptor() != -1) {
            // An orderly end: this side's end goes out after all it wrote, and the socket stays
            // open, taking in the partner's last words, until the partner closes too. Closed with
            // those words unread, the system would reset the link, and a reset throws away what
            // it has not sent yet: the partner could miss this side's goodbye.
            const auto endSending = [s] {
                if (s->bytesToWrite() == 0 && s->socketDescriptor() != -1)
                    ::shutdown(int(s->socketDescriptor()), SHUT_WR);
            };
            // Kept by the control while it lingers, so that it goes with the control at the latest.
            s->setParent(&p_->server);
            QObject::connect(s, &QTcpSocket::bytesWritten, s, endSending);
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QTimer::singleShot(2000, s, [s] { s->abort(); s->deleteLater(); });
            endSending();
        } else {
            s->disconnectFromHost();
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            if (s->state() == QAbstractSocket::UnconnectedState)
                s->deleteLater();
            else
                QTimer::singleShot(2000, s, [s] { s->abort(); s->deleteLater(); });
        }
    }
    p_->received.clear();
    p_->failed = false;
    p_->Report();
}

SocketControl& Winsock()
{
    static SocketControl* control = new SocketControl; // lives as long as the program
    return *control;
}

SocketControl& LocalWinsock()
{
    static SocketControl* control = [] {
        auto* c = new SocketControl; // lives as long as the program
        c->LoopbackOnly = true;
        // What goes over it includes the forum's password.
        c->OwnUserOnly = true;
        return c;
    }();
    return *control;
}

QString ResolveHost(const QString& name)
{
    if (name.isEmpty())
        return {};
    QHostAddress direct;
    if (direct.setAddress(name))
        return direct.protocol() == QAbstractSocket::IPv4Protocol ? direct.toString() : QString();
    const QHostInfo info = QHostInfo::fromName(name);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    return {};
}

QString LocalHostName()
{
    const QString name = QHostInfo::localHostName();
    return name.isEmpty() ? QString("Unknown") : name.left(256);
}

QString LocalAddress()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                return e.ip().toString();
    }
    return "127.0.0.1";
}

bool OnLocalNetwork()
{
    return LocalAddress() != "127.0.0.1";
}

quint32 HostAddressNumber(const QString& name)
{
    QHostAddress address;
    if (!address.setAddress(name) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        const QHostInfo info = QHostInfo::fromName(name);
        address.clear();
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                address = a;
                break;
            }
        if (address.isNull())
            return 0xFFFFFFFFu;
    }
    return qToBigEndian(address.toIPv4Address());
}

QString DottedAddress(quint32 address)
{
    return QHostAddress(qFromBigEndian(address)).toString();
}

} // namespace platform
