#pragma once
// A TCP socket control with the states and events the game link uses: one connection at a
// time, listening, accepting on the same control, connecting from a chosen local port.
// States: 0 closed, 2 listening, 6 connecting, 7 connected, 8 closing, 9 error.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace platform {

inline constexpr int kSocketRefused = 10061;
inline constexpr int kSocketAddressInUse = 10048;
inline constexpr int kSocketOtherError = 10053;

class SocketControl {
public:
    SocketControl();
    ~SocketControl();
    SocketControl(const SocketControl&) = delete;
    SocketControl& operator=(const SocketControl&) = delete;

    int State() const;
    qint32 LocalPort = 0;
    QString RemoteHost;
    qint32 RemotePort = 0;
    bool LoopbackOnly = false;        // listen on 127.0.0.1 alone
    bool OwnUserOnly = false;         // accept only connections made by a process of our own user

    bool Listen();                    // false when the port cannot be used
    void Accept();                    // takes the pending connection; listening stops
                                      // (with OwnUserOnly, others are dropped unanswered and
                                      // listening goes on until one of ours is taken)
    bool Connect();                   // false when the local port cannot be bound
    void SendData(const QByteArray& data);
    QByteArray GetData();             // everything received so far
    qint64 BytesWaiting() const;
    qint64 BytesTaken() const;        // read from the present connection since it was made
    qint64 BytesSent() const;         // written to the present connection since it was made
    void Close();

    // Events; each runs from the event loop, never inside another socket call.
    std::function<void()> ConnectionRequest;
    std::function<void(qint64 bytes)> DataArrival;
    std::function<void()> Connected;
    std::function<void()> Closed;
    std::function<void(int number)> Error;
    std::function<void(int state)> StateChanged;

private:
    struct Parts;
    std::unique_ptr<Parts> p_;
};

// The game link's control.
SocketControl& Winsock();
// The control of the local link to the partner-finder helper; it listens on loopback only.
SocketControl& LocalWinsock();

// The dotted address of a host name; empty when it cannot be resolved.
QString ResolveHost(const QString& name);
// The computer's host name, "Unknown" when it cannot be read.
QString LocalHostName();
// The first IPv4 address of an up, running, non-loopback interface, else "127.0.0.1".
QString LocalAddress();
// Whether such an interface exists: the machine reaches others through a local network.
bool OnLocalNetwork();
// A host name or dotted address as a 32-bit IPv4 address in network byte order; 0xFFFFFFFF
// when it does not resolve.
quint32 HostAddressNumber(const QString& name);
// The dotted form of a 32-bit address in network byte order.
QString DottedAddress(quint32 address);

} // namespace platform
