#include "audio/speech.h"
#include "game/flow.h"
#include "game/state.h"
#include "online/finder.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/packet.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/sockets.h"
#include "prefs/mask.h"
#include "prefs/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/state.h"
#include "shell/waits.h"

#include <utility>

namespace online {

namespace {

constexpr char kAcceptanceCaption[] = "Corvane Duel - Guest Acceptance";
constexpr int kMaxMaskDigits = 3;   // the mask is eight bits
constexpr int kMaxSeedDigits = 15;

GameLinkState& G() { return Link.GameLink; }

// The receipt of a handed-over packet goes straight onto the socket, bypassing the send
// bookkeeping.
void SendReceipt()
{
    auto& f = Link.Frame;
    if (Link.GameLink.LinkLevel == 4)
        f.AwaitingConfirm = -1;
    const QString n = QString::number(f.LastReceivedSeq);
    platform::Winsock().SendData(FramePacket(Link.GameLink.LinkLevel, f.LastReceivedSeq, "xR", n, f.LinkTerminator).toLatin1());
    if (shell::App.DiagnosticMode)
        AddToCommStack("Out:", n, "xR", n);
    {
        ArrivalsGate hold(false);
        shell::GoDoEvents();
    }
    if (Link.GameLink.LinkLevel == 4 && f.ConfirmWaitCount == 0)
        IPAwaitingConfirm();
}

bool ReadMask(const QString& text, qint32& mask)
{
    double v = 0;
    if (!ReadWholeNumber(text, v, kMaxMaskDigits) || v > 255)
        return false;
    mask = qint32(v);
    return true;
}

// A seed payload: the number after its first "=" when it holds one.
bool ReadSeed(const QString& payload, double& seed)
{
    const int eq = int(payload.indexOf('='));
    return ReadWholeNumber(eq >= 0 ? payload.mid(eq + 1) : payload, seed, kMaxSeedDigits) && seed > 0;
}

QString Shown(const QString& text)
{
    return text.left(kMaxShownText);
}

void GuestAcceptance(const QString& contingency);
void FirstDealOnGuest(const QString& payload);
void AskToDeal(double seed);

} // namespace

void IPDataReceived()
{
    shell::Trap("IPLink:IPDataReceived", [] {
        auto& f = Link.Frame;
        auto& g = G();
        auto& m = Link.Masks;
        QString code = f.ReceivedCode;
        QString payload = f.ReceivedPayload;
        if (shell::App.DiagnosticMode)
            AddToCommStack("In:", QString::number(f.LastReceivedSeq), code, payload);
        // A packet without a number (a late one from before the partner's switch) has no number
        // to receipt, and nothing on the partner's side waits for a receipt of it.
        if (g.LinkLevel >= 2 && f.ReceivedNumbered && code != "xZ" && code != "xR" && code != "xC")
            SendReceipt();
        g.AckAwaited = 0;
        const int state = SocketState();
        if (state == 0 || state == 8)
            code = "EX";

        const bool host = g.OnlineRole == 1;
        const bool guest = g.OnlineRole == 2;
        const bool connected = Link.OnlineConnected != 0;
        QString contingency;
        if (code == "NG") {
            const int slash = int(payload.indexOf('/'));
            qint32 mask = 0;
            if (slash < 0 || !ReadMask(payload.left(slash), mask)) {
                code.clear(); // a counter without its mask is no counter
            } else {
                m.OnlinePrefsPeer = mask;
                payload = payload.mid(slash + 1);
                const QString differences = prefs::OnlinePrefsDiscrepencies();
                if (!differences.isEmpty())
                    contingency = "\r\n\r\nAcceptance is contingent upon your agreement\r\nto the following preference changes:"
                                  + differences;
                code = "HC";
            }
        }
        if (code == "OR" && !g.OpponentMoveText.isEmpty())
            shell::GoDoEvents();

        // Each message is taken only from the side and at the time it belongs to.
        if (code == "Rs") {
            if (connected && g.OnlineDealSeed != 0)
                IPSend("DN", QString::number(g.OnlineDealSeed, 'f', 0));
        } else if (code == "Dr") {
            if (connected)
                g.DealRendezvous = -1;
        } else if (code == "Dp") {
            if (connected)
                g.PlayRendezvous = -1;
        } else if (code == "WG") {
            if (guest && !connected) {
                IPLinkDroppedByThem("WG");
                g.OnlineDealConfirmed[0] = -1;
            }
        } else if (code == "xL") {
            const int pct = int(payload.indexOf('%'));
            double level = 0;
            if (!connected && pct >= 0 && ReadWholeNumber(payload.left(pct), level, 2)) {
                f.PeerLinkLevel = qint16(level);
                g.PeerScoreText = Shown(ControlsReplaced(payload.mid(pct + 1)));
            }
        } else if (code == "xR") {
            double n = -1;
            if (ReadWholeNumber(payload, n, 1)) {
                if (g.LinkLevel < 4) {
                    if (qint16(n) == f.LastSentSeq)
                        f.AwaitingReceipt = 0;
                } else {
                    if (f.SentCodes[f.LastSentSeq] == "OR")
                        g.OpponentAwaitsMove[1] = -1;
                    IPSend("xZ", QString::number(f.LastSentSeq));
                    f.AwaitingReceipt = 0;
                }
            }
        } else if (code == "xZ") {
            if (g.LinkLevel < 4)
                g.LinkLevel = 4;
            f.AwaitingConfirm = 0;
        } else if (code == "PF") {
            qint32 mask = 0;
            if (!connected && ReadMask(payload, mask)) {
                // The guest's hello is not over yet: the watch on its time goes on until the HC.
                if (host && g.HostWaiting) {
                    m.OnlinePrefsPeer = mask;
                    m.OnlinePrefsWorking = Link.Options.OnlinePrefs;
                    IPSend("xL", "4%" + prefs::Prefs.PlayerName);
                    IPSend("PF", QString::number(m.OnlinePrefsWorking));
                    // Answered, the guest may put the difference to its person: the time for
                    // that runs from here, once a connection (a second PF gives no more).
                    if (g.HelloWaitStart != 0 && !g.GuestDecisionTimed && SocketState() == 7) {
                        const qint64 now = platform::TickCount();
                        g.HelloWaitStart = now == 0 ? 1 : now;
                        g.GuestDecisionTimed = -1;
                    }
                } else if (guest && !g.HelloExchanged) {
                    g.HelloExchanged = -1;
                    m.OnlinePrefsPeer = mask;
                    m.OnlinePrefsWorking = Link.Options.OnlinePrefs;
                    if (m.OnlinePrefsWorking == m.OnlinePrefsPeer) {
                        IPSend("HC", g.OwnAddressText + Link.Options.OnlineName);
                        m.OnlinePrefsAgreed[0] = m.OnlinePrefsPeer;
                        if (SocketState() == 7)
                            IPSend("xL", "4%" + prefs::Prefs.PlayerName);
                    } else {
                        m.GuestPrefsChoice = 0;
                        ArrivalAfterHandling(AnswerHostsPrefs);
                    }
                }
            }
        } else if (code == "FS") {
            if (host && !connected) {
                ListenAgainAsHost();
                ShownGuestLeft();
            }
        } else if (code == "HC") {
            // A second hello while a guest is being decided on is no answer to anything.
            if (host && g.HostWaiting && !connected && !g.GuestDeciding) {
                const int close = int(payload.indexOf(')'));
                if (close >= 0) {
                    g.PeerOnlineName = Shown(ControlsReplaced(payload.mid(close + 1)));
                    const int open = int(payload.indexOf('('));
                    if (open >= 0 && open < close)
                        IPDecodeFiledAddress(payload.mid(open + 1, close - open - 1));
                    // The hello is complete; its limit counts on until the box shows it.
                    GuestAcceptance(contingency);
                }
            }
        } else if (code == "OK") {
            if (guest && !connected) {
                IPSend("AK", "OK");
                QString text = payload;
                // Only an "=" before the address's ")" marks where the text starts: one in the
                // host's name is part of the name.
                const int eq = int(text.indexOf('='));
                if (eq >= 0 && eq < text.indexOf(')'))
                    text = text.mid(eq + 1);
                const int close = int(text.indexOf(')'));
                g.PeerOnlineName = Shown(ControlsReplaced(close >= 0 ? text.mid(close + 1) : QString()));
                Link.OnlineConnected = -1;
                audio::SpeakOut(0, "Connection has been made.");
                shell::Knock(Neighbours.OnlineMenusEnable, false);
                // A forum guest whose connection came before its window's line was printed
                // is still in mode 2: it joined through the finder all the same.
                if (g.GuestMode == 3 || g.GuestMode == 2) {
                    g.AckAwaited = 0;
                    // The entry is in its reserved form since this guest claimed it.
                    FTPRemoveHostEntries(SelectedEntryName());
                    FTPClose();
                }
            }
        } else if (code == "DE") {
            if (guest && !connected) {
                IPLinkDroppedByThem("DE");
                g.OnlineDealConfirmed[0] = -1;
            }
        } else if (code == "AK") {
            if (payload == "DEAL")
                g.FirstDealAcknowledged = -1;
            // The deal's set-up, waiting in that box, tells the person once this handling is over.
            if (CloseAwaitingConfirmation())
                g.OnlineDealConfirmed[0] = -1;
        } else if (code == "MA") {
            if (connected) {
                if (payload == "FALSE") {
                    g.OpponentAwaitsMove[0] = 0;
                    g.OpponentAwaitsMove[1] = 0;
                } else {
                    g.OpponentAwaitsMove[0] = -1;
                }
            }
        } else if (code == "DF") {
            if (guest && connected && !g.FirstDealStarted)
                FirstDealOnGuest(payload);
        } else if (code == "DN") {
            double seed = 0;
            if (connected) {
                IPSend("AK", "OK");
                if (ReadSeed(payload, seed))
                    g.OnlineDealSeed = seed;
            }
        } else if (code == "OR") {
            if (connected) {
                IPSend("AK", "OK");
                if (!payload.isEmpty())
                    g.OpponentMoveText = payload.left(16);
            }
        } else if (code == "CV") {
            if (connected) {
                IPSend("AK", "OK");
                ChatUpdate(2, Shown(payload));
                if (shell::Knock(Neighbours.CommFormVisible))
                    shell::Knock(Neighbours.ChatShow);
                else if (!g.ChatPending)
                    ClickOnlineChat(); // it opens once this packet's handling is over

            }
        } else if (code == "EX") {
            if (host && !connected) {
                // Before a session runs, whoever leaves was a stranger or a guest still being
                // decided on: the host goes on waiting.
                StrangerGone();
            } else if (g.OnlineRole == 1 || g.OnlineRole == 2) {
                CloseAwaitingConfirmation();
                shell::Knock(Neighbours.UnloadCommForm);
                IPLinkDroppedByThem("EX");
                g.OnlineDealConfirmed[0] = -1;
            }
        }

        if (g.PacketInProgress)
            CompleteInputProcessing();
        ArrivalsGate hold(false);
        shell::GoDoEvents();
    });
}

qint16 AskPerson(const QString& text, const QString& button1, const QString& button2, const QString& button3,
                 const QString& button4, int defaultButton, const QString& caption)
{
    // The box's own answer is its default button whether or not anybody pressed it; only a
    // press leaves the pressed button's number behind.
    constexpr qint16 kNoPress = -998;
    shell::App.DialogResult = kNoPress;
    const qint16 answer = shell::ShowMessage(text, 2, button1, button2, button3, button4, defaultButton, caption);
    if (answer == 0)
        return kBoxNotOpened;
    return shell::App.DialogResult == answer ? answer : qint16(0);
}

void AnswerHostsPrefs()
{
    shell::Trap("IPLink:AnswerHostsPrefs", [] {
        auto& g = G();
        auto& m = Link.Masks;
        // The host that sent the preferences has gone, or this copy has moved on: nobody is left
        // to answer.
        const auto hostStillThere = [&] {
            return g.OnlineRole == 2 && g.HelloExchanged && !Link.OnlineConnected && SocketState() == 7;
        };
        if (!hostStillThere())
            return;
        AgreeGuestPrefs();
        if (!hostStillThere())
            return;
        if (m.GuestPrefsChoice == kGuestPrefsNotAsked) {
            // Another box of the person's stood: the offer is put to them once it has gone.
            AskAfterHandling(AnswerHostsPrefs);
            return;
        }
        if (m.GuestPrefsChoice == -1) {
            IPSend("FS", "OK");
            IPClose();
            return;
        }
        if (m.GuestPrefsChoice == 1) {
            IPSend("HC", g.OwnAddressText + Link.Options.OnlineName);
            m.OnlinePrefsAgreed[0] = m.OnlinePrefsPeer;
        } else {
            IPSend("NG", QString::number(m.OnlinePrefsWorking) + "/" + g.OwnAddressText + Link.Options.OnlineName);
            m.OnlinePrefsAgreed[0] = m.OnlinePrefsWorking;
        }
        if (SocketState() == 7)
            IPSend("xL", "4%" + prefs::Prefs.PlayerName);
    });
}

void PartnerMoveRefused()
{
    shell::Trap("IPLink:PartnerMoveRefused", [] {
        if (!Link.OnlineConnected)
            return;
        // The partner's copy is told the session is over, and the person is told that the partner
        // has gone: the move is never played.
        EndSession(EndCause::MoveRefused);
    });
}

void ShownGuestLeft()
{
    auto& g = G();
    if (!g.GuestDeciding)
        return;
    g.GuestDeciding = 0;
    if (shell::App.MessageBoxUp && shell::App.DialogCaption == kAcceptanceCaption)
        shell::CloseMessageBox();
}

namespace {

// The guest the box was opened for is still the host's connection, and still being decided on.
bool ShownGuestHere(qint32 shown)
{
    const auto& g = G();
    return g.GuestDeciding && g.DecidingConnection == shown && g.ConnectionNumber == shown && SocketState() == 7
           && !Link.LinkDropped;
}

void AskAboutGuest(const QString& contingency, qint32 shown);

// The guest is decided on from its hello until the person's answer or its leave; a second hello
// meanwhile is no answer to anything.
void GuestAcceptance(const QString& contingency)
{
    auto& g = G();
    g.GuestDeciding = -1;
    g.DecidingConnection = g.ConnectionNumber;
    const qint32 shown = g.ConnectionNumber;
    IPSend("AK", "OK");
    if (g.HostMode == 2)
        shell::Knock(Neighbours.UnloadCommForm);
    audio::SpeakOut(0, "You have a guest.");
    ArrivalAfterHandling([contingency, shown] { AskAboutGuest(contingency, shown); });
}

void AskAboutGuest(const QString& contingency, qint32 shown)
{
    auto& g = G();
    auto& m = Link.Masks;
    // Gone before the box could open (a leave, or the host stopped waiting).
    if (!ShownGuestHere(shown)) {
        if (g.DecidingConnection == shown)
            g.GuestDeciding = 0;
        return;
    }
    QString text = "Your online invitation has been accepted.\r\n\r\nYour opponent is \"" + g.PeerOnlineName + "\"" + contingency;
    if (!Link.Options.OnlineMinDialog)
        text += "\r\n\r\nSelect:\r\n      \"Disconnect\" if you no longer wish to be online.\r\n"
                "      \"Decline\" to decline this opponent, but remain\r\n"
                "                      as a waiting host.\r\n"
                "      \"Accept\" if you are ready to start.";
    // Shown: the person decides from here, for as long as they take.
    const qint64 helloCame = std::exchange(g.HelloWaitStart, 0);
    const qint16 answer = AskPerson(text, "Disconnect", "Decline", "Accept", "", 3, kAcceptanceCaption);
    const bool stillHere = ShownGuestHere(shown);
    if (answer == kBoxNotOpened && stillHere) {
        g.HelloWaitStart = helloCame;
        // Another box of the person's stood: the guest is asked about once it has gone.
        AskAfterHandling([contingency, shown] { AskAboutGuest(contingency, shown); });
        return;
    }
    if (!stillHere) {
        // The guest left while the box was open: whatever was pressed counts as a decline, and
        // the leave has set the host listening again (another guest may be saying hello).
        if (g.DecidingConnection == shown)
            g.GuestDeciding = 0;
        if (g.HostWaiting && !Link.OnlineConnected)
            shell::ShowMessage("Your guest has left.\r\n\r\nYou are still connected as a waiting host.", 2, "OK", "", "", "", 1,
                               "Waiting As Host");
        return;
    }
    g.GuestDeciding = 0; // decided: from here a new guest's hello is taken
    // Only the person's own Accept lets a guest in: a box closed unanswered turns the guest away.
    const bool accepted = answer == 3;
    // A session that began while this box stood open is left the way every session is left,
    // so the parked offline game and the person's rule options come back.
    if (Link.OnlineConnected && !Link.LinkDropped) {
        if (!accepted)
            IPLinkPrepareDrop(true);
        return;
    }
    if (!accepted) {
        IPSend("DE", "OK");
        if (answer == 1) {
            FTPRemoveHostEntries(Link.Options.OwnEntryName);
            IPLinkDisconnect(true);
        } else {
            FTPReInstateHost(Link.Options.OwnEntryName);
            IPClose();
            IPListen(g.ListenPort);
            g.OnlineRole = 1;
            shell::ShowMessage("You are still connected as a waiting host.", 2, "OK", "", "", "", 1, "Waiting As Host");
        }
        return;
    }
    m.OnlinePrefsAgreed[0] = contingency.isEmpty() ? m.OnlinePrefsWorking : m.OnlinePrefsPeer;
    g.HostWaiting = 0;
    shell::Knock(Neighbours.CheckOnlineButtons);
    shell::Knock(Neighbours.SetHostWaitingTimer, false);
    g.HostWaitingTimerOn = 0;
    Link.OnlineConnected = -1;
    g.GuestOnTrial = -1;
    audio::SpeakOut(0, "Connection has been made.");
    shell::Knock(Neighbours.OnlineMenusEnable, false);
    GetIPAddresses();
    g.OwnAddressText = WS_GetLocalHostName() + " (" + Link.Options.LocalIPAddress + ")";
    IPSend("OK", g.OwnAddressText + Link.Options.OnlineName);
    // The guest's claim on the entry has served its turn: no listing shows it, and nobody else
    // would ever remove it.
    FTPRemoveHostEntries(Link.Options.OwnEntryName);
    FTPClose();
    AfterWindow(DoFirstOnlineDeal);
}

void FirstDealOnGuest(const QString& payload)
{
    auto& g = G();
    double seed = 0;
    if (!ReadSeed(payload, seed))
        return; // a first deal without a seed cannot be dealt
    g.FirstDealStarted = -1;
    // The box waits on the person: it opens once this packet's handling is over.
    OpenAfterHandling([seed] { AskToDeal(seed); });
}

void AskToDeal(double seed)
{
    auto& g = G();
    if (!Link.OnlineConnected)
        return; // the partner left before the box could open, and was told so
    const QString text = "Connection confirmed.\r\n\r\nYour opponent is \"" + g.PeerOnlineName + "\"\r\n\r\n";
    qint16 answer = 2;
    if (!Link.Options.OnlineMinDialog)
        answer = shell::ShowMessage(text + "Your opponent is ready to deal.", 2, "Disconnect", "OK", "", "", 2, kOnlineCaption);
    if (answer == 0 && Link.OnlineConnected) {
        // Another box of the person's stood: the deal waits until they can be asked.
        AskAfterHandling([seed] { AskToDeal(seed); });
        return;
    }
    if (!Link.OnlineConnected) {
        // The partner's leave while the box was open is told by its own notice: once is enough.
        if (g.DisconnectNoticeShown)
            return;
        if (answer == 1)
            shell::ShowMessage("You are no longer online.", 2, "OK", "", "", "", 1, "Corvane Duel - Offline");
        else
            shell::ShowMessage("Your opponent has disconnected.\r\n\r\nYou are not online", 2, "OK", "", "", "", 1,
                               "Corvane Duel - Offline");
        return;
    }
    if (answer == 1) {
        IPLinkPrepareDrop(true);
        return;
    }
    IPSend("AK", "DEAL");
    g.OnlineDealSeed = seed;
    AfterWindow(&DoFirstOnlineDeal);
}

} // namespace

} // namespace online
