#pragma once
// What the tests of the game link against a partner share (test_online): the program as a
// player with online options, the partner peer.py, a guest or a host written out packet by
// packet, and the partner's end of a connected link that answers as a partner does.
#include "tests/online/online_fixture.h"
#include "tests/support/fixture.h"

#include "online/link.h"
#include "online/state.h"
#include "platform/sockets.h"
#include "shell/message.h"

#include <QMap>
#include <QDialog>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "online/neighbours.h"

namespace onlinetest {

using testsupport::ProgramTest;
using testsupport::PumpFor;
using testsupport::PumpUntil;

struct AnsweringPartner;

// A free port whose next one is free too (a guest binds the port after its host's); 0 for none.
quint16 FreePortPair();

// True the first time a box is looked at under that name: a box made later at the address of
// one that has gone is another box.
bool FirstLook(QWidget* box, const char* name);

// Answers the program's boxes by caption: the button with the given text, or, for a caption
// not in the table, the first button. A box left alone (the host's wait for the guest's
// acknowledgement) closes by itself.
struct BoxAnswers {
    QMap<QString, QString> press;
    QSet<QString> leave;
    QStringList captions;
    QStringList texts;
    QSet<QWidget*> seen;
    std::function<void(const QString&)> onShown; // told each box's text as it first shows
    bool operator()(QWidget* w);
    int Count(const QString& text) const;
    // The place of the first box that held the text, in the order they opened; -1 for none.
    int First(const QString& text) const;
};

// The partner: peer.py, our own implementation of the link, in a process of its own.
class Peer {
public:
    QProcess process;
    QStringList lines;
    QString log;
    void Start(const QStringList& args, const QString& logFile);
    // A line on the partner's input: with "--then leave", the word to leave.
    void Tell(const QString& line) { process.write((line + "\n").toUtf8()); }
    void Read();
    bool Has(const QString& start);
    QString Line(const QString& start);
    // The conversation as the peer saw it: ">" sent, "<" received, in order.
    QStringList Wire() const;
    ~Peer();
};

class OnlineTest : public ProgramTest {
protected:
    void SetUp() override;
    static void SetOption(const char* name, qint32 value);
    void TearDown() override;
    void Drive(const std::function<void()>& body);
    QString LogFile(const QString& name) { return dir.filePath(name); }
    // Once the partner listens, joins its game as a guest of the given mode, as the open
    // connection window does.
    void JoinTheListeningPartner(Peer& peer, qint16 guestMode = 1);
    // A private forum in the folder with one host listed and chosen by the person, as a guest
    // sees it in the forum's window: the host's entry is named, its file is whatever the test
    // leaves in the folder.
    static void ForumWithOneHostChosen(const QTemporaryDir& forum, const QString& entry, const QString& partner);
    // The program's side of a deal: the first legal card each time, the stock card when asked,
    // until the link ends or the peer is done.
    void PlayProgramSide(Peer& peer);
    // The partner's cards as this side dealt them: the partner's hand and what it played.
    std::vector<int> PartnerCards();

    // ---- The opening most link tests share: this side a connected level-4 host, its partner's
    // end a socket of the test's (`far`) that answers nothing by itself.
    // Connects; a second call drops the first connection and makes another. Call it under
    // ASSERT_NO_FATAL_FAILURE.
    void ConnectLevelFourPartner();
    // The partner's end answers as a partner does (AnsweringPartner), from now on.
    AnsweringPartner& AnswerAsAPartner();
    // Writes on the partner's end, as a partner that answers nothing writes.
    void PartnerWrites(const QByteArray& bytes);
    // The program's clock moves `step` ms at each reading, from `now`.
    void StepClock(qint64 step);
    // The handling of what the partner wrote is over: every byte written on its end has been
    // taken in (or the link has closed), no handling runs, no pass over held text is still to
    // come, and the windows that waited for the handling's end have opened. Pumps until then;
    // false when that never came.
    bool SettleHandling();

    std::unique_ptr<QTcpServer> partnerServer;
    QTcpSocket* far = nullptr;
    std::unique_ptr<AnsweringPartner> answering;
    qint64 partnerWritten = 0; // bytes written on the partner's end by PartnerWrites
    qint64 now = 0;            // the program's clock under StepClock

    QTemporaryDir dir;
    quint16 port = 0;
    BoxAnswers answers;
    int movesPlayed = 0;
    int cardsPlayed = 0;
    QString midDealLine; // sent once, on this side's turn in the middle of the deal
    bool insideOwnMove = false; // this side's card is being played, or its stock card taken
};

// The numbers after a line's first word, in order.
std::vector<int> Numbers(const QString& line);

// Each side's packets in the order it sent them, from the peer's log of the wire: "<" what the
// program sent, ">" what the partner sent. Each side's reads are joined before they are cut at
// the link's id, so a packet the transport joined to another or cut in two reads as one.
struct WireSides {
    QStringList program, partner;
};
WireSides SplitWire(const QStringList& wire);

// A guest written out packet by packet, for orders no well-behaved partner sends.
struct RawGuest {
    QTcpSocket socket;
    QString received;
    bool Join(quint16 port);
    void Send(const QString& text);
    const QString& Received();
    // The hello up to the host's answer to the guest's PF.
    bool Greet();
    void Hello() { Send("~M5/HC=eve (127.0.0.1:1)Eve Online"); }
};

// A host on a loopback port that the program joins as a guest; Read() gathers what the guest sent.
struct LoopbackHost {
    QTcpServer server;
    QTcpSocket* host = nullptr;
    QString fromGuest;

    const QString& Read();
    // The program, a guest of a host whose rule mask it does not share, joins and says hello.
    void Join();
    // The host's hello with the guest's own level and rule mask, then its answer to the guest's
    // hello, `okLine` being the host's address and name: the link stands.
    void Accept(const QByteArray& okLine);
    // The host's hello: its level and a mask other than the guest's.
    void Greet();
};

// The partner's end of a connected link: it receipts each of the program's data packets and, at
// level 4, confirms each of its receipts, as a partner does; Heard() is all the program sent. Like
// a partner, it writes its packets whole and in order: an answer due while it has written only the
// start of a packet of its own goes out behind the rest of that packet.
struct AnsweringPartner {
    QTcpSocket* far = nullptr;
    QString heard;
    QString pending;
    QString owed;        // answers held behind a packet of its own not yet written to its end
    bool midPacket = false;
    qint64 written = 0; // bytes written to the program, answers included
    explicit AnsweringPartner(QTcpSocket* socket);
    void Take();
    void Answer(const QString& text);
    void Write(const QString& text);
    void Send(const QString& text);
    // Every byte written has been taken in by the program.
    bool AllTaken() const { return platform::Winsock().BytesTaken() == written; }
};

// The chat window as the program opens it, through the door above the link: modal, and visible
// to the packets that come while it is open.
struct StandInChatWindow {
    QDialog window;
    int opened = 0;
    online::NeighbourCalls kept = online::Neighbours;
    StandInChatWindow();
    ~StandInChatWindow() { online::Neighbours = kept; }
};

} // namespace onlinetest
