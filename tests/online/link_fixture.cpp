// The shared parts of the link's tests against a partner: see link_fixture.h.
#include "tests/online/link_fixture.h"

#include "tests/game/game_fixture.h"

#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/packet.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/state.h"
#include "scores/endrnd.h"
#include "window/mouseact.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>
#include <algorithm>

namespace onlinetest {

// Lets the link tests run the program as host or guest against a partner: a separate process, a
// bare socket, or one that answers by itself. SetUp puts preferences, port and socket in a known
// state. A test body then runs inside Drive, where BoxAnswers presses the program's boxes while
// PumpUntil keeps events moving. Both ends meet in the global online::Link and game::Deal, which
// the helpers set and read directly. ConnectLevelFourPartner must come before AnswerAsAPartner and
// PartnerWrites, which use its socket, and SettleHandling compares the bytes those two have
// written with the bytes the program has taken.
quint16 FreePortPair()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer a;
        if (!a.listen(QHostAddress::AnyIPv4, 0))
            continue;
        const quint16 port = a.serverPort();
        // The next port must exist too: after 65535 the sum would wrap to 0 in 16 bits, which asks
        // for any free port.
        if (port >= 65534)
            continue;
        QTcpServer b;
        if (b.listen(QHostAddress::AnyIPv4, port + 1))
            return port;
    }
    return 0;
}

// The mark is a property on the widget itself, so it goes when the widget goes. Callers using
// different names each get a first look at the same box.
bool FirstLook(QWidget* box, const char* name)
{
    if (box->property(name).toBool())
        return false;
    box->setProperty(name, true);
    return true;
}

// Returns true once it has pressed something and false when the box is left as it is. The driver
// may offer the same box many times, so recording and pressing are separate steps.
bool BoxAnswers::operator()(QWidget* w)
{
    // The end of each deal: its window goes on to the next with OK.
    if (auto* end = qobject_cast<scores::EndRnd*>(w)) {
        end->Command1->click();
        return true;
    }
    auto* box = qobject_cast<shell::Dialog*>(w);
    if (!box)
        return false;
    const QString caption = box->windowTitle();
    seen.insert(box);
    if (FirstLook(box, "answersSeen")) {
        captions << caption;
        texts << testsupport::BoxText(box);
        if (onShown)
            onShown(texts.back());
    }
    // Checked after the recording, so a box left alone still appears in captions and texts and is
    // found by Count and First.
    if (leave.contains(caption))
        return false;
    // A caption missing from the table gives an empty text, which accepts the first visible
    // button. A listed caption whose button is not visible presses nothing.
    const QString want = press.value(caption);
    for (QPushButton* b : box->Command1)
        if (b && b->isVisible() && (want.isEmpty() || b->text() == want)) {
            b->click();
            return true;
        }
    return false;
}

int BoxAnswers::Count(const QString& text) const
{
    int n = 0;
    // Adds one per box that holds the text, however often the text occurs in it.
    for (const QString& t : texts)
        n += t.contains(text);
    return n;
}

int BoxAnswers::First(const QString& text) const
{
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].contains(text))
            return i;
    return -1;
}

void Peer::Start(const QStringList& args, const QString& logFile)
{
    log = logFile;
    // Keeps error output apart, so that Read sees only the partner's own report lines.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start("python3", QStringList{CORVANE_PEER} + args + QStringList{"--log", logFile});
    process.waitForStarted(testsupport::kHungMs);
}

void Peer::Read()
{
    // Takes whole lines only; a half-written line stays in the process buffer until its end
    // arrives.
    while (process.canReadLine())
        lines << QString::fromUtf8(process.readLine()).trimmed();
}

bool Peer::Has(const QString& start)
{
    Read();
    // Lines are never removed, so once a line has come the answer stays true. The match is on the
    // beginning: "PLAYED" finds "PLAYED 26".
    for (const QString& l : lines)
        if (l.startsWith(start))
            return true;
    return false;
}

QString Peer::Line(const QString& start)
{
    Read();
    for (const QString& l : lines)
        if (l.startsWith(start))
            return l;
    return {};
}

QStringList Peer::Wire() const
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

Peer::~Peer()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(testsupport::kHungMs);
    }
}

void OnlineTest::SetUp()
{
    ProgramTest::SetUp();
    platform::SetClockForTests({});
    auto& p = prefs::Prefs;
    // The flags below use -1 for on and 0 for off.
    p.PlayerName = "Ann";
    p.AutoStart = -1;
    p.NoStartReminder = -1;
    p.QuickDisplay = -1;
    game::Deal.QuickDisplayNow = -1; // no thinking pause, no pause after a trick
    p.NoAnimation = -1;
    p.QuickDeal = -1;
    p.QuietDeal = -1;
    p.NoTurnSave = -1;
    platform::Winsock().Close();
    online::ConnectSocketEvents();
    port = FreePortPair();
    ASSERT_NE(port, 0);
    // The commands read the player's online options from the player's section.
    SetOption("OnlineIPPort", qint32(port));
    prefs::IniWriteString("Ann", "OnlineName", "Ann Online", "");
    // The same values go into the live options as well, because a test can enter the link without
    // a command, as JoinTheListeningPartner does.
    auto& o = online::Link.Options;
    o.OnlineIPPort = port;
    o.OnlineName = "Ann Online";
    answers.press = {{"Wait For Corvane Duel Guest (Direct)", "OK"},
                     {"Corvane Duel - Guest Acceptance", "Accept"},
                     {"Corvane Duel - Online", "OK"}};
    answers.leave = {"Awaiting Confirmation"};
    ASSERT_TRUE(dir.isValid());
}

void OnlineTest::SetOption(const char* name, qint32 value)
{
    prefs::IniWrite("Ann", name, value, -1);
}

void OnlineTest::TearDown()
{
    online::IPClose();
    platform::Winsock().Close();
    // The clock set by StepClock reads a member of this fixture, so it must be gone before the
    // fixture is.
    platform::SetClockForTests({});
    ProgramTest::TearDown();
}

void OnlineTest::Drive(const std::function<void()>& body)
{
    // Passed by reference, so a test can change the answers while boxes open and read the records
    // afterwards.
    testsupport::WithModalDriver(std::ref(answers), body);
}

void OnlineTest::JoinTheListeningPartner(Peer& peer, qint16 guestMode)
{
    // A connection tried before the partner listens would be refused.
    ASSERT_TRUE(PumpUntil([&] { return peer.Has("LISTENING"); }));
    online::Link.GameLink.GuestMode = guestMode;
    online::Link.Comm.CommFormActive = -1; // the connection window stands open
    online::ConnectAsGuest("127.0.0.1", QString::number(port));
}

void OnlineTest::ForumWithOneHostChosen(const QTemporaryDir& forum, const QString& entry, const QString& partner)
{
    auto& o = online::Link.Options;
    o.OnlinePrivate = 1;
    o.PrivateServer = forum.path();
    o.ForumLocation = forum.path();
    auto& fd = online::Link.Finder;
    // The list is used from index 1, and the selected host is that index.
    fd.HostCount = 1;
    fd.HostList[1].EntryName = entry;
    fd.HostList[1].PartnerName = partner;
    fd.SelectedHost = 1;
}

void OnlineTest::PlayProgramSide(Peer& peer)
{
    auto& d = game::Deal;
    QDeadlineTimer hung(testsupport::kHungMs);
    while (online::Link.OnlineConnected && !hung.hasExpired() && !peer.Has("PLAYED")) {
        PumpFor(50, [] { return false; }); // a step of the loop: it waits on the moves above
        // The pass of events above may have ended the session or begun another action, so the
        // state is read again before a move.
        if (!online::Link.OnlineConnected || d.MustWait || d.DealPending)
            continue;
        if (d.PlayStatus == game::kPersonPlays) {
            const auto legal = gametest::LegalPersonSlots();
            if (legal.empty())
                continue;
            // Half of the deal's 52 cards are on the table. Clearing the line afterwards makes
            // this a single send.
            if (!midDealLine.isEmpty() && d.PlayedCount >= 26) {
                online::IPSend("CV", midDealLine);
                midDealLine.clear();
            }
            ++movesPlayed;
            d.MustWait = -1;
            // Events can run inside the move, so a box's callback can use this flag to tell that
            // the box opened during it.
            insideOwnMove = true;
            gametest::PlaySlot(legal.front());
            insideOwnMove = false;
            game::ClearMustWait();
        } else if (d.PlayStatus == game::kPersonTakes) {
            insideOwnMove = true;
            window::DeckMouseUp(1, 0, 0, 0);
            insideOwnMove = false;
        }
    }
}

std::vector<int> OnlineTest::PartnerCards()
{
    const auto& d = game::Deal;
    std::vector<int> cards;
    // The last digit is dropped to leave the card alone: 141 becomes 140. Slots holding 0 or 999
    // are skipped.
    for (int i = 1; i <= d.HandCount[0]; ++i)
        if (d.OpponentHand[i] != 999 && d.OpponentHand[i] != 0)
            cards.push_back(d.OpponentHand[i] / 10 * 10);
    // A last digit of 1 marks a card the partner played, so 141 counts as 140 and 142 is passed
    // over.
    for (int i = 1; i <= d.PlayedCount; ++i)
        if (d.PlayedCards[i] % 10 == 1)
            cards.push_back(d.PlayedCards[i] / 10 * 10);
    std::sort(cards.begin(), cards.end());
    return cards;
}

void OnlineTest::ConnectLevelFourPartner()
{
    // The last connection's partner end goes first, with what listened to it.
    answering.reset();
    far = nullptr;
    if (partnerServer) {
        partnerServer.reset();
        online::IPClose();
    }
    partnerServer = std::make_unique<QTcpServer>();
    // Restarts with each connection, since SettleHandling compares it with the bytes taken on the
    // current one.
    partnerWritten = 0;
    far = ConnectLevelFourHost(*partnerServer);
    ASSERT_TRUE(far) << "the level-4 partner could not be connected";
}

// A second call returns the same partner, with what it has heard and counted so far. It needs a
// connected far.
AnsweringPartner& OnlineTest::AnswerAsAPartner()
{
    if (!answering)
        answering = std::make_unique<AnsweringPartner>(far);
    return *answering;
}

void OnlineTest::PartnerWrites(const QByteArray& bytes)
{
    partnerWritten += far->write(bytes);
    far->flush();
}

void OnlineTest::StepClock(qint64 step)
{
    // The clock moves before it answers: from 0 with a step of 10, the first reading is 10.
    platform::SetClockForTests([this, step] { return now += step; });
}

bool OnlineTest::SettleHandling()
{
    return PumpUntil([this] {
        const auto& f = online::Link.Frame;
        const auto& w = platform::Winsock();
        // Both writers use the same socket, so their counts are added. The sum is taken anew at
        // each look, because an answer may have gone out since the last.
        const qint64 written = partnerWritten + (answering ? answering->written : 0);
        const bool taken = online::SocketState() != 7 || (w.BytesTaken() == written && w.BytesWaiting() == 0);
        return taken && f.ReceiveDepth == 0 && !f.ArrivalsHeld && !f.RerunQueued && !f.LinkWindowPassQueued
               && !f.LinkWindowOpen;
    });
}

// The first word is skipped and the rest sorted, so "HAND 30 10 20" gives 10, 20, 30 and compares
// directly with PartnerCards.
std::vector<int> Numbers(const QString& line)
{
    std::vector<int> v;
    for (const QString& w : line.split(' ', Qt::SkipEmptyParts).mid(1))
        v.push_back(w.toInt());
    std::sort(v.begin(), v.end());
    return v;
}

WireSides SplitWire(const QStringList& wire)
{
    QString fromProgram, fromPartner;
    for (const QString& line : wire)
        (line.startsWith('<') ? fromProgram : fromPartner) += line.mid(1);
    WireSides sides;
    // Splitting removes the link's id, so it is put back. Reads of "<~M5/xL=4%An" and "<n~M5/PF=0"
    // become "~M5/xL=4%Ann" and "~M5/PF=0".
    for (const QString& part : fromProgram.split("~M5", Qt::SkipEmptyParts))
        sides.program << "~M5" + part;
    for (const QString& part : fromPartner.split("~M5", Qt::SkipEmptyParts))
        sides.partner << "~M5" + part;
    return sides;
}

bool RawGuest::Join(quint16 port)
{
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Waits for both ends, because the guest's socket can be connected before the program has
    // taken the connection.
    return PumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState && online::SocketState() == 7; });
}

void RawGuest::Send(const QString& text)
{
    socket.write(text.toLatin1());
    socket.flush();
}

const QString& RawGuest::Received()
{
    received += QString::fromLatin1(socket.readAll());
    return received;
}

bool RawGuest::Greet()
{
    Send("~M5/xL=4%Eve~M5/PF=0");
    // The received text accumulates, so this shows an answer only on a guest that has not greeted
    // before.
    return PumpUntil([&] { return Received().contains("PF="); });
}

const QString& LoopbackHost::Read()
{
    if (host)
        fromGuest += QString::fromLatin1(host->readAll());
    return fromGuest;
}

// A failed assertion leaves only this function; the caller must check HasFatalFailure before using
// host.
void LoopbackHost::Join()
{
    // The guest binds the port after the host's own: both must be free.
    const quint16 pair = FreePortPair();
    ASSERT_NE(pair, 0);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, pair));
    online::Link.Options.OnlinePrefs = 64;
    online::Link.GameLink.GuestMode = 1;
    online::Link.Comm.CommFormActive = -1;
    online::ConnectAsGuest("127.0.0.1", QString::number(server.serverPort()));
    ASSERT_TRUE(PumpUntil([&] { return server.hasPendingConnections() || host; }));
    if (!host)
        host = server.nextPendingConnection();
    ASSERT_TRUE(PumpUntil([&] { return Read().contains("PF="); })) << Read().toStdString();
}

void LoopbackHost::Accept(const QByteArray& okLine)
{
    // The mask equals the 64 that Join set, so there is nothing to agree on and the guest goes on
    // to its HC.
    host->write("~M5/xL=2%Hal~M5/PF=64");
    host->flush();
    ASSERT_TRUE(PumpUntil([&] { return Read().contains("HC="); })) << Read().toStdString();
    host->write("~M5/AK=OK~M5/OK=" + okLine);
    host->flush();
    ASSERT_TRUE(PumpUntil([] { return online::Link.OnlineConnected != 0; }));
}

void LoopbackHost::Greet()
{
    // A mask of 32 against the 64 set by Join makes the guest's person choose.
    host->write("~M5/xL=4%Hal~M5/PF=32");
    host->flush();
}

AnsweringPartner::AnsweringPartner(QTcpSocket* socket) : far(socket)
{
    QObject::connect(far, &QTcpSocket::readyRead, [this] { Take(); });
}

void AnsweringPartner::Take()
{
    const QString text = QString::fromLatin1(far->readAll());
    heard += text;
    pending += text;
    const int level = online::Link.GameLink.LinkLevel;
    const QString t = level >= 3 ? QString(online::kCrLf) : QString();
    for (;;) {
        // Without a terminator a packet ends where the next id begins; searching from 1 skips its
        // own. At level 2, "~M5/1%CV=a~M5/2%MA=TRUE" is cut at 10, and the last packet runs to the
        // end of the text. From level 3 an unfinished packet stays in pending until its terminator
        // comes.
        const qsizetype end = t.isEmpty() ? pending.indexOf("~M5/", 1) : pending.indexOf(t);
        const QString packet = end < 0 ? (t.isEmpty() ? pending : QString()) : pending.left(end);
        if (packet.isEmpty())
            break;
        pending = end < 0 ? QString() : pending.mid(end + t.size());
        // A numbered packet has its number at 4, "%" at 5 and its code at 6 and 7. Plain ones such
        // as "~M5/AK=OK" get no receipt.
        if (packet.size() < 8 || packet.at(5) != '%')
            continue;
        const QString n = packet.mid(4, 1), code = packet.mid(6, 2);
        if (code == "xR" && level == 4)
            Answer("~M5/" + n + "%xZ=" + n + t);
        else if (code != "xR" && code != "xZ" && code != "EX")
            Answer("~M5/" + n + "%xR=" + n + t);
    }
}

void AnsweringPartner::Answer(const QString& text)
{
    // An answer sent now would land inside the partner's unfinished packet and spoil both.
    if (midPacket)
        owed += text;
    else
        Send(text);
}

void AnsweringPartner::Write(const QString& text)
{
    Send(text);
    // Below level 3 packets have no terminator, so each write counts as whole. At level 3,
    // "~M5/1%MA=TR" holds answers back until "UE" and the line ending have gone out.
    midPacket = online::Link.GameLink.LinkLevel >= 3 && !text.endsWith(online::kCrLf);
    if (!midPacket && !owed.isEmpty()) {
        Send(owed);
        owed.clear();
    }
}

void AnsweringPartner::Send(const QString& text)
{
    // Both packets and answers pass through here, which keeps the count complete for AllTaken and
    // SettleHandling.
    written += far->write(text.toLatin1());
    far->flush();
}

StandInChatWindow::StandInChatWindow()
{
    // Replaces the program-wide calls with ones that use this object; the destructor puts back the
    // set kept before this body ran. The modal run lasts until a test hides the window.
    online::Neighbours.ShowChatWindow = [this] {
        ++opened;
        platform::RunModal(window);
    };
    online::Neighbours.CommFormVisible = [this] { return window.isVisible(); };
}

} // namespace onlinetest
