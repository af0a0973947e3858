#pragma once
// Program-wide values of online play.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace online {

// GuestPrefsChoice when the host's offer could not be put to the person: another box of theirs stood.
inline constexpr qint16 kGuestPrefsNotAsked = 999;
// The owner of an online session's turn files while the person's game is parked: a name no player
// may take (it has a space), so the session's deals never clean the person's turns.
inline constexpr char kSessionTurnsName[] = "online session";

// The masks of online play.
struct MaskState {
    qint32 OnlinePrefsWorking = 0; // the mask this side offers
    qint32 OnlinePrefsPeer = 0;    // the mask the partner offered
    // Element 0 the agreed mask; element 1 the mask of the offline preferences
    // ("OfflinePrefsCode" elsewhere).
    qint32 OnlinePrefsAgreed[2] = {};
    qint16 GuestPrefsChoice = 0;   // 1 accept, 0 counter, -1 disconnect, kGuestPrefsNotAsked
    qint16 PrefNegMode = 0;
};

// The frame and delivery of packets on the game link.
struct FrameState {
    qint16 PeerLinkLevel = 0;
    QString LinkTerminator;
    qint16 LastSentSeq = 0;
    qint16 LastReceivedSeq = 0;
    QString SentCodes[11];
    QString SentPayloads[11];
    qint16 AwaitingReceipt = 0;
    qint16 AwaitingConfirm = 0;
    QString ReceiveRemainder;
    qint16 IncompletePacketHeld = 0;
    qint16 AcceptUnterminated = 0;
    QString ReceivedCode;
    QString ReceivedPayload;
    qint16 ReceivedNumbered = 0;   // the packet in ReceivedCode carried a sequence number
    QString LastSentCode;
    QString LastSentPayload;
    qint32 RoundTripStart = 0;
    qint32 RoundTripTime = 0;
    qint32 BestRoundTripTime = -1;
    qint16 ConfirmWaitCount = 0;
    qint16 ReceiptWaitCount = 0;
    qint64 StopwatchStart = 0;
    qint16 TestDropCount = 0;
    qint16 RerunQueued = 0;        // a zero-delay pass over the buffered text is on its way
    // How many packet handlings run at this moment, one inside another.
    qint16 ReceiveDepth = 0;
    // How many sends run at this moment, one inside another.
    qint16 SendDepth = 0;
    // How many waits on the partner (a receipt, a confirmation, an answer, a move) run now: while
    // one does, the person's input flows.
    qint16 PartnerWaits = 0;
    // The person asked to end the program during a handling or a send: the waits on the partner
    // end, and the ending follows once they are over.
    qint16 PersonLeaving = 0;
    // Whether a pump now hands arriving text over to its handling: false in the pass of events
    // after a send, true in a wait for the partner.
    qint16 ArrivalsTaken = -1;
    qint16 ArrivalsHeld = 0;       // text came while it could not be taken and waits in ReceiveRemainder
    qint16 HeldPassQueued = 0;     // a zero-delay pass over that text is on its way
    qint64 PacketsHandedOver = 0;  // packets handed to the message handling since the program started
    // A window that waits on the person and that online play opens after the handling in hand:
    // one stands open now, and a zero-delay pass to open the next is on its way.
    qint16 LinkWindowOpen = 0;
    qint16 LinkWindowPassQueued = 0;
    // Moves on with each close of the link by this side other than the one that ends a session:
    // news of an ended session still waiting to open before such a close is old news.
    qint32 NewsEpoch = 0;
};

struct GameLinkState {
    qint16 OnlineRole = 0;          // 1 host, 2 guest, 0 none, -998 the link ended
    qint16 HelloExchanged = 0;      // second word of OnlineRole
    qint16 LinkLevel = 0;
    double OnlineDealSeed = 0;      // 0 until the deal's seed is known
    qint16 FirstOnlineDealSide = 0; // second word of HostWaiting: 1 host, 2 guest at the first deal
    qint16 AwaitingAck = 0;         // never set: the dealer does not wait for DN's acknowledgement
    qint16 OpponentAwaitsMove[2] = {};
    qint16 SendInProgress = 0;      // second word of OpponentMoveWait
    qint16 AckAwaited = 0;          // second word of LinkDropped
    // An end of the session asked for while a game action or a packet's handling runs, carried out at
    // their end: 1 this side's own, 2 the partner's or the link's; the second word keeps the show flag.
    // Only the session's end sets or clears it.
    qint16 DeferredDrop[2] = {};
    qint16 PacketInProgress = 0;    // second word of PlayRendezvous
    qint16 ChatPending = 0;
    qint16 ChatWindowQueued = 0;    // the chat window waits to open once no packet is handled
    QString OpponentMoveText;
    qint16 AwaitingPeerMove = 0;
    qint16 OpponentMoveWait = 0;
    QString LastMoveMessage;
    qint16 HostWaiting = 0;
    // The hidden window's one-second timer that alternates the stop-hosting button's pictures:
    // whether it runs, and its tag ("1" or "-1").
    qint16 HostWaitingTimerOn = 0;
    QString HostWaitingTimerTag;
    qint16 DealRendezvous = 0;      // second word of GuestMode: the partner's Dr came
    qint16 PlayRendezvous = 0;
    qint16 SocketState = 0;         // 7 connected
    qint16 GuestMode = 0;           // 0 none, 1 direct guest, 2 forum guest, 3 forum guest joining
    qint16 HostMode = 0;            // 1 direct host, 2 forum host
    qint16 HostPending = 0;
    qint32 ListenPort = 54001;
    QString TargetHost;
    qint32 TargetPort = 54001;
    qint16 ConnectRefused = 0;
    qint16 DisconnectNoticeShown = 0;
    QString PeerScoreText;
    QString PeerOnlineName;
    QString OwnAddressText;
    qint16 FirstDealAcknowledged = 0;
    qint16 OnlineDealConfirmed[2] = {};
    qint16 FirstDealStarted = 0;    // DF is taken once a session
    qint16 GuestOnTrial = 0;        // accepted by a host, its first deal not yet under way
    qint16 AutoPilotRunning = 0;
    qint16 GuestDeciding = 0;       // the Guest Acceptance box is open or about to open
    // Counts the connections a host has taken; the acceptance's answer goes only to the one it
    // was asked about.
    qint32 ConnectionNumber = 0;
    qint32 DecidingConnection = 0;
    // How long a new connection to a waiting host may take for its hello, up to the HC that the
    // acceptance box shows, before it is closed. It covers the slowest guest of this program: a
    // forum claim answered at the end of the helper's 30-second reply wait, five echo pages each
    // given up at their 5-second limit, and five seconds for the hello's own packets.
    qint32 HelloLimitMs = 60000;
    qint64 HelloWaitStart = 0;     // when the connection that owes its hello came; 0 when none does
    // Once the host has answered a guest's PF with its own, the guest's person may be reading the
    // agreement box (and adjusting): that decision has a bound of its own, counted from the
    // answer, still short enough that a stranger cannot hold the slot for long.
    qint32 GuestDecisionLimitMs = 300000;
    qint16 GuestDecisionTimed = 0; // the bound in force is the decision's, not the hello's
};

// The connection and chat window's state and the chat lines.
struct CommFormState {
    qint16 CommFormMode = 0;
    qint16 CommFormActive = 0;
    qint16 CommFormClosed = 0;
    qint16 ForumScanDone = 0;
    QString ChatHistoryText[13];
    qint16 ChatHistoryWho[13] = {};
    qint16 ChatHistoryCount = 0;
};

// The developer-mode log of the last 30 packets, entry 1 the newest.
struct PacketLogEntry {
    QString Direction;
    QString Sequence;
    QString Code;
    QString Payload;
    qint16 Repeats = 0;
};

// The player's online options and the machine's addresses.
struct OptionState {
    QString OnlineName = "Name Withheld";
    qint32 OnlineIPPort = 54001;
    QString OnlineDirectHost;
    qint32 OnlinePrefs = 0;
    qint16 OnlineMinDialog = 0;
    QString PrivateServer;          // the player's own forum: a folder or an "ftp." location
    qint16 OnlinePrivate = 0;       // 1: PrivateServer is the forum
    qint16 OnlineAutoPilotEnable = 0;
    QString OwnEntryName;
    QString ForumLocation;
    // The machine's addresses; address discovery calls them LocalIP, PublicIP, LocalIPIsPublic
    // and AdvertisedIP.
    QString LocalIPAddress;
    QString PublicIPAddress;        // empty: to be looked up; "X": none of its own
    qint16 SingleIPAddress = 0;
    QString PublishAddress;
    quint32 PublicIPCheckTime = 0;  // tick count of the last public lookup, 0 never
    // The echo pages, tried in this order; a test may point them at its own server. Read over
    // HTTPS only: an address that anyone on the way could rewrite is worth nothing.
    QStringList EchoPages = {
        "https://checkip.dyndns.org/",
        "https://ip.pellmoorgames.com/",
        "https://www.pellmoorgames.com/programs/ipinfo/",
        "https://www.pellmoorgames.com/internet/utilities/show-ip.shtml",
        "https://whatismyip.pellmoorgames.com/",
    };
};

// The partner finder's helper link and the host list.
struct HostEntry {
    QString EntryName;
    QString PartnerName;
    QString Address;
    qint16 HostState = 0; // 0 empty, 1 available, -2 this copy's own entry
};

struct FinderState {
    QString HelperReply;
    // A text sent to the helper still owes its answer. The helper's own: no event of the game
    // link sets or clears it.
    qint16 AwaitingReply = 0;
    qint64 HelperProcessId = 0;
    HostEntry HostList[101];         // 1 to HostCount; 0 stays empty
    qint16 HostCount = 0;            // -1 while a listing runs and after a failed one
    qint16 SelectedHost = 0;
    qint16 HelperListenFailed = 0;   // port 54000 could not be listened on at the last open
};

// The computer's hand as it was laid out when the offline game was parked, with the width of its
// area and of a card then.
struct ParkedHandLayout {
    double AreaWidth = 0;
    qint16 CardWidth = 0;
    qint16 Left = 0;
    qint16 Step = 0;
    qint16 Slices = 0;
    double Width = 0;
};

// The online code's record; the parked fields keep what parking found.
struct OnlineSessionState {
    qint32 TimerStart = 0;
    qint16 ParkedWaitingForStart = 0;
    qint16 ParkedDealPending = 0;
    // The play status under a waiting start button: with no deal parked nothing reads it back,
    // and the online deal's status would stay on the offline table.
    qint16 ParkedPlayStatus = 0;
    // The mark on the card just taken from the stock, which the game file does not hold.
    qint16 ParkedNewCardMark[3] = {}; // mark, its slot, the slot the pointer was last seen over
    // Set by parking, cleared by the restore: a restore with nothing parked in this session
    // leaves the game, the scoreboard and their offline copies alone.
    qint16 ParkedThisSession = 0;
    // The offline game's numbers: its copy reads back only into a deal of the same numbers,
    // and the online game has its own.
    qint16 ParkedGameNumber = 0;
    qint16 ParkedRoundNumber = 0;
    // The offline game's points goal, which the game file does not hold: the scoreboard's reset
    // at the restore would otherwise leave the goal of a game with no points.
    qint16 ParkedPointsGoal = 50;
    // The scoreboard's running totals of the offline games: the scoreboard's file does not hold
    // them, and the session's own deals add to them.
    qint32 ParkedRunningTotals[2] = {};
    // In the second half the computer's hand closes up without being laid out again, so the
    // layout the table was drawn with is not the one its cards would get afresh.
    ParkedHandLayout ParkedComputerHand;
    // A leave inside a game action hurries the action's rest: the person's quick display, no
    // animation and quick deal as they stood before, put back as the session ends unless the
    // parked offline preferences come back instead.
    qint16 Hurried = 0;
    qint16 UnhurriedPrefs[3] = {};
};

// How a session ended, as its one owner keeps it: the first cause asked for holds until the next
// session begins, whatever resets the link meanwhile.
enum class EndCause : qint16 {
    None = 0,
    PersonLeaves,  // the person's Disconnect, or their answer in a box of the session's
    ProgramEnds,   // Exit or the window closed: the partner is told, nothing is put back
    GaveUp,        // the partner stopped answering for a minute
    MoveRefused,   // the partner played a move its hand or the rules do not allow
    PartnerLeft,   // the partner's EX
    PartnerClosed, // the partner's end of the connection closed
    LinkFailed,    // the connection failed under a session or a waiting host
    ConnectFailed, // a guest's connection could not be made
    Declined,      // the host turned this guest away
    WrongGame,     // the host runs another game
    PortLost,      // a waiting host can no longer listen
};

struct SessionEndState {
    EndCause Cause = EndCause::None;
    qint16 Show = 0;    // the person's own leave tells a host that still waits "You are no longer online."
    qint16 Carried = 0; // the end has been carried out: the session is over
    qint16 PartnerTold = 0; // this side's own end has been sent to the partner (EX)
    qint16 Restoring = 0;   // this side's own end, carried out, puts the offline game back
};

struct LinkState {
    qint16 OnlineConnected = 0;
    qint16 LinkDropped = 0;
    qint16 LinkEndCause = -998; // 1 this side disconnected, 2 dropped by the partner
    qint16 ForumSessionOpen = 0;
    qint16 HelperLinkOpen = 0;
    MaskState Masks;
    GameLinkState GameLink;
    FrameState Frame;
    CommFormState Comm;
    PacketLogEntry PacketLog[31];
    OptionState Options;
    FinderState Finder;
    OnlineSessionState OnlineSession;
    SessionEndState SessionEnd;
};

extern LinkState Link;

} // namespace online
