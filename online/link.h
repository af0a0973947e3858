#pragma once
// The game link: packets and their delivery, the life of the connection, the messages, and
// hosting and joining up to the first online deal.
#include "online/state.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace online {

// The caption of the boxes that tell of the session with the partner.
inline constexpr char kOnlineCaption[] = "Corvane Duel - Online";

// ---- Delivery.
void IPSend(const QString& code, const QString& payload);
void IPSendMCA(const QString& truth);
void IPWaitAMoment(int mode, int milliseconds);
qint64 IPElapsedTime(int mode);
bool IPNeedsAck(const QString& code);
void IPResendData();
void IPAwaitingReceipt();
void IPAwaitingConfirm();
void IPWaitForAck();
void IPGiveUpWait();
// The socket's data event.
void Winsock_DataArrival(qint64 bytes);
// Takes the text the peer sent (the socket's data event reads it from the socket).
void ReceiveText(const QString& text);
// A zero-delay pass over received text still buffered, once no packet is in hand.
void QueueRerun();
// Opens a window that waits on the person (a box, a question, the chat window) once no packet's
// handling is under way: at once when none is, else from a queued call after the outermost
// handling has returned; one such window at a time, in the order asked.
void OpenAfterHandling(std::function<void()> open);
// As OpenAfterHandling, for news of a session that has ended (the partner left, the wait gave up,
// the offline game is back): dropped unopened once this side closes the link again itself (it
// listens anew, the program ends).
void TellAfterHandling(std::function<void()> tell);
// As OpenAfterHandling, for a question whose box could not open because another box of the
// person's stood (the guest's acceptance, the host's offer, the first deal): it waits for that box
// to close, and is then put to the person.
void AskAfterHandling(std::function<void()> ask);
// As OpenAfterHandling, for the window a guest's arrival opens (the host's acceptance, the guest's
// answer to the host's offer): it opens only once no game action is under way.
void ArrivalAfterHandling(std::function<void()> open);
// Runs next once the window of the link's now open has closed and its call returned (at once when
// none is open): what the window leads to (the first deal) never holds the window slot, so the
// chat window and the notices the link keeps for later can open meanwhile.
void AfterWindow(std::function<void()> next);
// Whether a packet's handling or a send is under way.
bool InsideLinkWork();
// What a command of the person's (a menu item, a toolbar button, a key) does about the link.
enum class PersonsCommand {
    Other, // runs once no handling and no send is under way, so no window it opens stands inside them
    Leave, // the person's Disconnect: acts at once, ending every wait on the partner
    Exit,  // the end of the program: the waits on the partner end at once, the ending follows them
};
// Runs the person's command now, or once the link's work in hand is over.
void RunPersonsCommand(PersonsCommand kind, std::function<void()> run);
// While it lives, pumps hand arriving text over to its handling (take true, a wait for the
// partner) or hold it until the packet in hand is done (take false, the pass after a send).
class ArrivalsGate {
public:
    explicit ArrivalsGate(bool take);
    ~ArrivalsGate();
    ArrivalsGate(const ArrivalsGate&) = delete;
    ArrivalsGate& operator=(const ArrivalsGate&) = delete;

private:
    qint16 kept_;
    bool take_;
};

// ---- The end of a session: every way out asks one owner.
// Asks for the session's end by this cause. The first cause of a session holds and is told once;
// later ones change nothing. Inside a game action or a packet's handling the end waits for them to
// end (the action's rest hurried); otherwise it is carried out at once. `show` tells a host that
// still waits "You are no longer online." after the person's own leave.
void EndSession(EndCause cause, bool show = false);
// A connection that has not said hello closed, left or was turned away: it ends nothing but
// itself. The host goes on waiting; a guest the person was deciding on is told as having left.
void StrangerGone();
// A host still choosing its guest: waiting, or its accepted guest's first deal not yet under way.
bool HostChoosing();
// A guest the host accepted whose first deal is not yet under way.
bool GuestOnTrial();
// Such a guest closed or talked nonsense: it has left, and nothing was played. The host gets its
// offline game back, is told once, and listens again at once.
void AcceptedGuestGone();
// Marks the program as a host waiting for its guest (the blinking button, the status bar).
void StartWaitingAsHost();
// A wait that finds the connection down asks for the end that the connection's own close or error
// event would ask for: the end never depends on which of the two the program met first.
void LinkFoundDown();
// An end of this session has been asked for: nothing more is sent but the leave itself, and no
// wait goes on for the partner.
bool EndAsked();
// Carries out an end that waited, once no game action and no packet's handling is under way.
void RunPendingEnd();
// Hosting or joining begins a new session: the last one's end is forgotten.
void SessionBegins();
// A connection has been made: an end already carried out belongs to the session before it. An
// end still waiting (a host's own leave put off by an action) is not forgotten.
void NewConnection();

// ---- The connection's life.
void IPListen(qint32 port);
// A waiting host whose connection has ended listens for the next guest, its forum entry listed.
void ListenAgainAsHost();
void Winsock_ConnectionRequest();
void HostWaitingTimer_Timer();
void Winsock_Close();
void Winsock_Error(int number);
void IPClose();
void IPReset();
// Ends online play; show tells the person "You are no longer online.".
void IPLinkDisconnect(bool show);
void IPLinkDroppedByThem(const QString& cause);
void IPLinkPrepareDrop(bool show);
// Closes the first deal's "Awaiting Confirmation" box if it is up; says whether it was.
bool CloseAwaitingConfirmation();
QString IPDecodeFiledAddress(const QString& text);
// The socket's state: 0 closed, 2 listening, 6 connecting, 7 connected, 8 closing, 9 error.
int SocketState();
// Routes the socket's events here; start-up and tests call it once.
void ConnectSocketEvents();

// ---- Messages.
void IPDataReceived();
// A move of the partner that its hand or the rules do not allow: the session ends.
void PartnerMoveRefused();
// The guest a waiting host is deciding on has gone (its FS or a closed connection): the
// acceptance box closes and the host is a host that listens.
void ShownGuestLeft();

// ---- Hosting, joining, the first deal.
void ConnectAsHost();
void ConnectAsGuest(const QString& address, const QString& port);
void Winsock_Connect();
void AgreeGuestPrefs();
// Asks the guest about the host's differing preferences and answers the host.
void AnswerHostsPrefs();
// A box whose answer lets someone in or agrees for the person: the button pressed (or spoken),
// 0 when the box closed without an answer, kBoxNotOpened when it could not open (another box
// stands), which is no answer at all: the caller asks again once that box has gone.
inline constexpr qint16 kBoxNotOpened = -1;
qint16 AskPerson(const QString& text, const QString& button1, const QString& button2, const QString& button3,
                 const QString& button4, int defaultButton, const QString& caption);
void DoFirstOnlineDeal();
bool DoIPActionsAndDropPending();
void CompleteInputProcessing();

// ---- Commands that need no window.
void ClickOnlineDirectConnect();
void ClickOnlineDisconnect();
void ClickOnlineStatus();
// Opens the chat window, or leaves the request for the send or move wait under way.
void ClickOnlineChat();
// The online name is made sure of: "UNDEFINED" or empty becomes the computer's name.
void EnsureOnlineName();
void ChatUpdate(qint16 who, const QString& text);

// ---- The developer-mode packet log.
void AddToCommStack(const QString& direction, const QString& sequence, const QString& code, const QString& payload);
QString CommStackString(int count);

// ---- The partner finder, the parking of the offline game and the machine's addresses.
void FTPClose();
bool FTPAddHost();
void FTPRemoveHost(const QString& entry);
// Removes the entry in its live and its reserved form: a host that no longer waits, or whose
// guest has come, leaves neither behind for the next listing.
void FTPRemoveHostEntries(const QString& entry);
bool FTPReInstateHost(const QString& entry);
void FTPGetHostList(bool keepLog);
bool FTPReserveHost(const QString& entry);
void OfflineGameState(int mode, int option);
void GetIPAddresses();
QString WS_GetLocalHostName();

bool LinkUp();

} // namespace online
