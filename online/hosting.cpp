#include "audio/speech.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/state.h"
#include "game/status.h"
#include "online/finder.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "platform/sockets.h"
#include "prefs/mask.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "table/services.h"
#include "table/statusbar.h"

namespace online {

namespace {

constexpr int kConnectWaitMs = 10000;
constexpr int kRetryMs = 1000; // between attempts at a host that refused, once the person waits
constexpr int kForumHostPort = 54001;
constexpr int kTopLinkLevel = 4;

GameLinkState& G() { return Link.GameLink; }

} // namespace

void StartWaitingAsHost()
{
    auto& g = G();
    g.HostWaiting = -1;
    g.HostWaitingTimerTag = "1";
    g.HostWaitingTimerOn = -1;
    shell::Knock(Neighbours.SetHostWaitingTimer, true);
    table::SetButtonPositions();
    shell::Knock(Neighbours.CheckOnlineButtons);
    table::RedrawStatusBar(true);
}

void ConnectAsHost()
{
    shell::Trap("IPLink:ConnectAsHost", [] {
        auto& g = G();
        const bool forum = g.HostMode == 2;
        g.ListenPort = forum ? kForumHostPort : Link.Options.OnlineIPPort;
        IPReset();
        SessionBegins();
        g.OnlineRole = 1;
        bool published = true;
        if (forum) {
            IPListen(g.ListenPort);
            if (SocketState() != 2) {
                IPClose();
                return;
            }
            audio::SpeakOut(1, "Creating host reservation.");
            published = FTPAddHost();
        }
        if (!published) {
            IPClose(); // nobody can find a host that is not listed: the port for guests closes
            if (g.HostPending)
                shell::ShowMessage("Please try again", 2, "OK", "", "", "", 1, "Problem Initiating Connection");
            return;
        }
        if (forum) {
            StartWaitingAsHost();
            FTPGetHostList(false);
            return;
        }
        GetIPAddresses();
        const auto& o = Link.Options;
        QString text = "You will be listening to...\r\nPort: " + QString::number(g.ListenPort) + "\r\n";
        if (o.SingleIPAddress)
            text += "IP Address: " + o.LocalIPAddress + "\r\n";
        else
            text += "Local IP Address: " + o.LocalIPAddress + "\r\nPublic IP Address: " + o.PublicIPAddress + "\r\n";
        text += "\r\nPress \"OK\" and you will be notified \r\n when your guest joins you.\r\n\r\n"
                "NOTE: You must press \"OK\" before\r\nyour guest attempts to connect.";
        const qint16 answer = shell::ShowMessage(text, 2, "Withdraw", "OK", "", "", 2, "Wait For Corvane Duel Guest (Direct)");
        // Withdraw, or a box that could not open (another stands): nobody said to host.
        if (answer == 1 || answer == 0)
            return;
        IPListen(g.ListenPort);
        if (SocketState() == 2) {
            g.OnlineRole = 1;
            StartWaitingAsHost();
        } else {
            IPClose();
        }
    });
}

void ConnectAsGuest(const QString& address, const QString& port)
{
    shell::Trap("IPLink:ConnectAsGuest", [&] {
        auto& g = G();
        auto& c = Link.Comm;
        shell::SetMousePointer(98);
        IPReset();
        SessionBegins();
        g.HostWaiting = 0;
        g.ListenPort = Link.Options.OnlineIPPort;
        bool ok = false;
        const int typedPort = port.trimmed().toInt(&ok);
        if (ok && typedPort > 0 && typedPort < 65535)
            g.TargetPort = typedPort;
        IPDecodeFiledAddress(address.trimmed());
        const QString resolved = platform::ResolveHost(g.TargetHost);
        if (resolved.isEmpty() && g.TargetHost != "127.0.0.1") {
            shell::SetMousePointer(96);
            shell::ShowMessage("The IP address is not valid.", 2, "OK", "", "", "", 1, "Invalid IP Address");
            if (g.GuestMode == 2) {
                FTPRemoveHost(SelectedEntryName());
                shell::Knock(Neighbours.ConverseClear);
                FTPGetHostList(true);
            }
            return;
        }
        // No dial-up step exists on this system: the network is there or the connection fails.
        g.OnlineRole = 2;
        auto& w = platform::Winsock();
        w.LocalPort = g.TargetPort + 1;
        w.RemoteHost = resolved.isEmpty() ? g.TargetHost : resolved;
        w.RemotePort = g.TargetPort;
        g.ConnectRefused = 0;
        if (!w.Connect()) {
            shell::Knock(Neighbours.UnloadCommForm);
            shell::SetMousePointer(96);
            shell::ShowMessage("IP Port " + QString::number(g.TargetPort) + " is reported as being in use.", 2, "OK", "", "", "", 1,
                               "Cannot Open Port");
            IPClose();
            return;
        }
        shell::GoDoEvents();
        shell::ElapsedTime(1);
        if (g.GuestMode == 2 && c.CommFormActive) {
            shell::Knock(Neighbours.ConverseClear);
            shell::Knock(Neighbours.ConversePrint, "Connecting to \"" + SelectedDisplayName() + "\"...");
            g.GuestMode = 3;
        }
        bool again = false;
        bool asked = false; // the person has seen the question once
        qint64 nextTry = 0; // after "Wait": when a refused attempt is made again
        for (;;) {
            const int state = SocketState();
            if (state == 7) {
                shell::Knock(Neighbours.OnlineMenusEnable, false);
                break;
            }
            // A failed attempt (the error state) is not a closed socket: the refusal or the limit
            // below ends it with its box.
            if (state == 0 || g.GuestMode == 2)
                break;
            if (!c.CommFormActive) {
                g.GuestMode = 0;
                break;
            }
            // One reading a pass: the limit passing between two readings must not turn a forum
            // guest into a direct one.
            const qint32 passed = shell::ElapsedTime(2);
            // After "Wait" the host may yet come: a refused attempt is made again each second,
            // and only the limit asks the person again.
            if (again && (g.ConnectRefused || state == 9) && passed >= nextTry) {
                g.ConnectRefused = 0;
                w.Connect();
                nextTry = passed + kRetryMs;
                continue;
            }
            const bool overdue = passed > kConnectWaitMs || (g.ConnectRefused && !again);
            if (overdue && g.GuestMode == 3) {
                shell::Knock(Neighbours.ConverseClear);
                shell::ShowMessage("\"" + SelectedDisplayName() + "\" did not respond.", 2, "OK", "", "", "", 1,
                                   "Connection Timed Out");
                FTPRemoveHost(SelectedEntryName());
                FTPGetHostList(true);
                IPClose();
                g.GuestMode = 0;
                break;
            }
            if (overdue) {
                const qint16 answer = shell::ShowMessage(g.TargetHost + " is " + (asked ? "still " : "") + "not responding.", 2,
                                                         "Wait", "OK", "", "", 2, "Connection Timed Out");
                // A box that could not open (another stands) answers nothing: the attempt goes on
                // as after "Wait", and the question comes again at the next limit.
                again = true;
                asked = asked || answer != 0;
                if (answer != 1 && answer != 0) {
                    shell::Knock(Neighbours.UnloadCommForm);
                    IPClose();
                    break;
                }
                shell::SetMousePointer(98);
                shell::ElapsedTime(1);
                nextTry = 0;
                continue;
            }
            shell::GoDoEventsAwaitingFor(shell::kAwaitLookMs);
        }
        shell::SetMousePointer(96);
    }, address, port);
}

void Winsock_Connect()
{
    shell::Trap("IPLink:Winsock_Connect", [] {
        auto& g = G();
        NewConnection();
        if (SocketState() == 7 && g.OnlineRole == 2) {
            if (Link.Comm.CommFormMode == 1)
                shell::Knock(Neighbours.HideCommForm);
            const bool reserved = (g.GuestMode == 2 || g.GuestMode == 3) ? FTPReserveHost(SelectedEntryName()) : true;
            if (reserved) {
                GetIPAddresses();
                g.OwnAddressText = WS_GetLocalHostName() + " (" + Link.Options.LocalIPAddress + ":" + QString::number(g.ListenPort) + ")";
                Link.Masks.OnlinePrefsWorking = prefs::OnlinePrefsEncode();
                IPSend("xL", "4%" + prefs::Prefs.PlayerName);
                IPSend("PF", QString::number(Link.Masks.OnlinePrefsWorking));
                shell::Knock(Neighbours.HideCommForm);
            } else {
                shell::ShowMessage("Another guest beat you to it.", 2, "OK", "", "", "", 1, "Host No Longer Available");
                FTPGetHostList(false);
            }
        }
        shell::SetMousePointer(96);
    });
}

void AgreeGuestPrefs()
{
    shell::Trap("IPLink:AgreeGuestPrefs", [] {
        auto& m = Link.Masks;
        m.PrefNegMode = 1;
        for (int round = 0; round < 100; ++round) {
            const QString differences = prefs::OnlinePrefsDiscrepencies();
            qint16 answer;
            if (differences.isEmpty()) {
                answer = AskPerson("Preferences agree.", "Disconnect", "Adjust", "Accept", "", 3,
                                   "Corvane Duel - Preference Agreement");
                if (answer == kBoxNotOpened) {
                    m.GuestPrefsChoice = kGuestPrefsNotAsked;
                    return;
                }
                // Only the person's own Accept agrees; a box closed unanswered leaves. One that
                // could not open answers nothing: the offer is put again once the other box has gone.
                if (answer == 3) {
                    m.GuestPrefsChoice = 1;
                    return;
                }
                if (answer != 2) {
                    m.GuestPrefsChoice = -1;
                    return;
                }
            } else {
                answer = AskPerson("The Host has different online preferences.\r\n\r\nIf you accept, the game will be played as follows:"
                                       + differences,
                                   "Disconnect", "Adjust", "Counter", "Accept", 4, "Corvane Duel - Guest Preference Agreement");
                if (answer == kBoxNotOpened) {
                    m.GuestPrefsChoice = kGuestPrefsNotAsked;
                    return;
                }
                if (answer == 4) {
                    m.GuestPrefsChoice = 1;
                    return;
                }
                if (answer == 3) {
                    m.GuestPrefsChoice = 0;
                    return;
                }
                if (answer != 2) {
                    m.GuestPrefsChoice = -1;
                    return;
                }
            }
            // "Adjust": the box itself opened the agreement window, which left the edited mask.
        }
        m.GuestPrefsChoice = -1;
    });
}

void DoFirstOnlineDeal()
{
    shell::Trap("IPLink:DoFirstOnlineDeal", [] {
        game::ActionScope action;
        auto& g = G();
        auto& d = game::Deal;
        auto& f = Link.Frame;
        // A partner gone before the deal could start leaves nothing to park the offline game for.
        if (!Link.OnlineConnected || Link.LinkDropped)
            return;
        g.FirstDealStarted = -1;
        OfflineGameState(1, 1);
        // A guest gone while the park's box stood: the game it was parked for never starts.
        if (g.HostWaiting) {
            OfflineGameState(2, 0);
            return;
        }
        prefs::OnlinePrefsDecode(Link.Masks.OnlinePrefsAgreed[0]);
        if (!Link.OnlineConnected)
            return;
        game::ShowRules();
        auto& b = scores::Board;
        b.GamesWon = 0;
        b.GamesLost = 0;
        d.GameNumber = 1;
        d.RoundNumber = 1;
        d.TrickNumber = 1;
        d.BackupTurn = -99;
        d.PreviousBackupTurn = -99;
        shell::Knock(game::Neighbours.CheckGameMenu);
        b.PlayerRunningTotal = 0;
        b.OpponentRunningTotal = 0;
        scores::ResetRoundScores();
        d.PlayerGameTotal = 0;
        d.OpponentGameTotal = 0;
        scores::RedrawScoresheet();
        g.FirstOnlineDealSide = g.OnlineRole == 1 ? 1 : 2;
        if (g.OnlineRole == 1) {
            game::Shuffle();
            g.FirstDealAcknowledged = 0;
            IPSend("DF", QString::number(d.DealSeed, 'f', 0));
            if (Link.Options.OnlineMinDialog) {
                g.OnlineDealConfirmed[0] = -1;
            } else if (EndAsked()) {
                // The person left (or the partner did) as the deal went out: nobody is asked
                // to wait any more, and the end already asked for is carried out.
                return;
            } else if (!g.FirstDealAcknowledged) {
                g.OnlineDealConfirmed[0] = 0;
                shell::ShowMessage("The game will commence when your opponent\r\nacknowledges that they are ready.\r\n\r\n"
                                   "This message will be removed when\r\nacknowledgement has been received.\r\n\r\n"
                                   "If you get weary of waiting, you may disconnect.",
                                   2, "Disconnect", "", "", "", 0, "Awaiting Confirmation");
                // The partner's acknowledgement closed it: said here, after that packet's handling and
                // before the deal goes on, so it never comes once play has begun.
                if (g.OnlineDealConfirmed[0] && Link.OnlineConnected && !Link.LinkDropped)
                    shell::ShowMessage("The opponent is ready for you to deal.", 2, "OK", "", "", "", 1, kOnlineCaption);
                // The guest went before its deal began: the host waits for the next one.
                if (g.HostWaiting)
                    return;
            } else {
                g.OnlineDealConfirmed[0] = -1;
                shell::ShowMessage("Your opponent is ready to start.", 2, "OK", "", "", "", 0, "Confirmation Received");
            }
            if (!g.OnlineDealConfirmed[0]) {
                IPLinkPrepareDrop(true);
                return;
            }
            g.OnlineDealConfirmed[0] = 0;
        } else {
            game::Shuffle();
        }
        g.GuestOnTrial = 0;
        if (!Link.OnlineConnected || Link.LinkDropped)
            return;
        table::SetButtonPositions();
        table::RedrawStatusBar(true);
        d.GameStarter = game::WhoStartsGame(1);
        f.PeerLinkLevel = std::max<qint16>(f.PeerLinkLevel, 1);
        // Both sides take the smaller of the two offers, so they always end on one level.
        g.LinkLevel = std::min<qint16>(f.PeerLinkLevel, kTopLinkLevel);
        if (g.LinkLevel > 2) {
            f.LinkTerminator = "\r\n";
            f.AcceptUnterminated = -1;
        } else {
            // The partner's first numbered frame may have come before this decision and set a
            // level-3 terminator: below level 3 no frame ends in one, so nothing held is unfinished.
            f.LinkTerminator.clear();
            f.IncompletePacketHeld = 0;
            QueueRerun();
        }
        game::InitiateRedeal(true);
        f.AcceptUnterminated = 0;
    });
}

bool DoIPActionsAndDropPending()
{
    return shell::Trap("IPLink:DoIPActionsAndDropPending", []() -> bool {
        auto& g = G();
        if (g.ChatPending && !g.OpponentMoveWait && !g.SendInProgress && g.DealRendezvous && g.PlayRendezvous
            && !Link.Frame.AwaitingReceipt && !shell::App.MessageBoxUp)
            ClickOnlineChat();
        if (g.DeferredDrop[0] || !Link.OnlineConnected || Link.LinkDropped) {
            game::SetPlayStatus(game::Deal.PlayStatus);
            shell::SetMousePointer(96);
            if (game::Deal.MustWait)
                game::ClearMustWait();
            return true;
        }
        ArrivalsGate take(true);
        shell::GoDoEvents();
        return false;
    });
}

void CompleteInputProcessing()
{
    G().PacketInProgress = 0;
    QueueRerun();
}

} // namespace online
