#include "online/link.h"

#include "audio/speech.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/neighbours.h"
#include "online/packet.h"
#include "online/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "platform/sockets.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/log.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/pointer.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "table/services.h"
#include "table/statusbar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace online {

namespace {

constexpr int kReminderMs = 15000;
constexpr int kGiveUpMs = 60000;
constexpr int kTestDropEvery = 15;
// A packet whose end never comes must not hold a send back for ever.
constexpr int kIncompleteWaitMs = 2000;
constexpr char kOffline[] = "Corvane Duel - Offline";
// How often a notice or a question waiting behind a box of the person's looks whether the box has
// closed.
constexpr int kNoticeBehindBoxPollMs = 100;

FrameState& F() { return Link.Frame; }
GameLinkState& G() { return Link.GameLink; }

void Pump() { shell::GoDoEvents(); }
// A wait's pass of events, asleep until something comes or `dueMs` (ms on the link's stopwatch)
// arrives, at the longest a look's time: a wait on the partner costs no core.
void PumpUntilDue(qint64 dueMs)
{
    // A clock stepped by a test moves on each reading: take none more than the wait did before.
    if (platform::ClockSetByTest()) {
        Pump();
        return;
    }
    const qint64 left = dueMs - (platform::TickCount() - F().StopwatchStart);
    shell::GoDoEventsAwaitingFor(int(qBound(qint64(1), left, qint64(shell::kAwaitLookMs))));
}
void PumpAwhile() { shell::GoDoEventsAwaitingFor(shell::kAwaitLookMs); }

// The pass of events after a send: what arrives meanwhile while a packet is handled waits for
// that handling to end. A partner that sends as fast as it is answered would otherwise nest one
// handling inside another for every packet, until the stack gave out.
void PassingPump()
{
    ArrivalsGate hold(false);
    shell::GoDoEvents();
}

void Log(const QString& direction, qint16 seq, const QString& code, const QString& payload)
{
    if (shell::App.DiagnosticMode)
        AddToCommStack(direction, QString::number(seq), code, payload);
}

void Write(const QString& text)
{
    platform::Winsock().SendData(text.toLatin1());
}

qint32 BaseWait()
{
    return std::clamp<qint32>(F().RoundTripTime, 200, 500);
}

} // namespace

// Another pass over what is already buffered, once the present handling has unwound.
void QueueRerun();

namespace {

// The link's work (a packet's handling, a send) begins and ends: the person's input, the windows
// and the commands held meanwhile are taken up once the last of it is over.
void BeginLinkWork();
void EndLinkWork();

// One send more for as long as it lives.
struct SendWork {
    SendWork()
    {
        BeginLinkWork();
        ++F().SendDepth;
    }
    ~SendWork()
    {
        if (--F().SendDepth < 0)
            F().SendDepth = 0;
        EndLinkWork();
    }
    SendWork(const SendWork&) = delete;
    SendWork& operator=(const SendWork&) = delete;
};

} // namespace

int SocketState()
{
    return platform::Winsock().State();
}

bool InsideLinkWork()
{
    return F().ReceiveDepth > 0 || F().SendDepth > 0;
}

namespace {

// The waits on the partner end once the session's end is asked for or the person is on the way
// out of the program.
bool WaitsCalledOff()
{
    return EndAsked() || F().PersonLeaving;
}

} // namespace

bool LinkUp()
{
    return Link.OnlineConnected && !Link.LinkDropped && !EndAsked();
}

qint64 IPElapsedTime(int mode)
{
    shell::GoDoEvents();
    if (mode == 1) {
        F().StopwatchStart = platform::TickCount();
        return 0;
    }
    return platform::TickCount() - F().StopwatchStart;
}

qint16 NextSeqFor(qint16 n) { return IPNextPacketSeq(n); }

bool IPNeedsAck(const QString& code)
{
    return G().LinkLevel < 2 && (code == "DF" || code == "OR" || code == "CV");
}

void IPSend(const QString& code, const QString& payload)
{
    shell::Trap("IPLink:IPSend", [&] {
        game::ActionScope action;
        auto& f = F();
        auto& g = G();
        const int level = g.LinkLevel;
        // Once the session's end is asked for, only the leave itself goes out, and nothing waits
        // on the partner.
        const bool ending = EndAsked();
        if (ending && code != "EX") {
            g.SendInProgress = 0;
            return;
        }
        SendWork sending;
        if (level == 4 && f.ConfirmWaitCount == 0 && !ending) {
            if (f.AwaitingReceipt)
                IPAwaitingReceipt();
            if (f.AwaitingConfirm)
                IPAwaitingConfirm();
        }
        if (code == "AK" && g.LinkLevel >= 2) {
            g.SendInProgress = 0;
            if (g.ChatPending)
                ClickOnlineChat();
            return;
        }
        if (f.IncompletePacketHeld) {
            const qint64 start = platform::TickCount();
            while (f.IncompletePacketHeld && SocketState() == 7) {
                if (platform::TickCount() - start > kIncompleteWaitMs) {
                    f.IncompletePacketHeld = 0;
                    f.ReceiveRemainder.clear();
                    break;
                }
                // The rest of the packet completes it whether it is taken now or held.
                PassingPump();
            }
        }
        if (g.PacketInProgress)
            CompleteInputProcessing();
        g.SendInProgress = -1;
        if (code == "CV" || code == "EX")
            g.AckAwaited = 0;
        else if (g.AckAwaited)
            IPWaitForAck();
        const int lvl = g.LinkLevel; // the waits above may have raised it
        if (lvl >= 2 && code != "xR" && code != "xZ") {
            f.LastSentSeq = IPNextPacketSeq(f.LastSentSeq);
            f.SentCodes[f.LastSentSeq] = code;
            f.SentPayloads[f.LastSentSeq] = payload;
        }
        if (SocketState() == 7 && !Link.LinkDropped) {
            const QString body = SafePayload(payload, lvl);
            // A move counts as untaken until the partner says so (MA "FALSE"): the next move
            // waits for that at every level.
            if (code == "OR")
                g.OpponentAwaitsMove[1] = -1;
            if (lvl < 2) {
                Write(FramePacket(lvl, 0, code, body, QString()));
                Log("Out:", f.LastSentSeq, code, body);
                PassingPump();
            } else {
                f.AwaitingReceipt = 0;
                f.AwaitingConfirm = 0;
                if (code != "xR" && code != "xZ" && code != "EX")
                    f.AwaitingReceipt = -1;
                if (code == "xR" && lvl == 4)
                    f.AwaitingConfirm = -1;
                const qint32 now = qint32(platform::TickCount());
                if (code != "xR" && code != "xZ") {
                    f.RoundTripStart = now == 0 ? 1 : now;
                } else if (code == "xZ" && f.RoundTripStart != 0) {
                    f.RoundTripTime = now - f.RoundTripStart;
                    if (f.RoundTripTime < f.BestRoundTripTime || f.BestRoundTripTime < 0)
                        f.BestRoundTripTime = f.RoundTripTime;
                    f.RoundTripStart = 0;
                }
                const qint16 n = code == "xR" ? f.LastReceivedSeq : f.LastSentSeq;
                Write(FramePacket(lvl, n, code, body, f.LinkTerminator));
                Log("Out:", n, code, body);
                PassingPump();
                if (lvl == 4) {
                    if (f.ConfirmWaitCount == 0 && f.AwaitingConfirm)
                        IPAwaitingConfirm();
                    else if (f.ReceiptWaitCount == 0 && f.AwaitingReceipt)
                        IPAwaitingReceipt();
                }
            }
            if (IPNeedsAck(code))
                g.AckAwaited = -1;
            f.LastSentCode = code;
            f.LastSentPayload = payload;
        }
        g.SendInProgress = 0;
        if (g.ChatPending)
            ClickOnlineChat();
        // The pass after a send serves the socket and the window; with neither there is nothing
        // to serve, and a deal played by calls sends its "AK" all the same.
        if (SocketState() != 0)
            PassingPump();
        else
            shell::GoDoEventsForWindow();
    }, code, payload);
}

void IPSendMCA(const QString& truth)
{
    shell::Trap("IPLink:IPSendMCA", [&] {
        if (truth == "TRUE") {
            ArrivalsGate take(true);
            while (G().OpponentAwaitsMove[0] && LinkUp())
                PumpAwhile();
        }
        IPSend("MA", truth);
    }, truth);
}

void IPWaitAMoment(int mode, int milliseconds)
{
    shell::Trap("IPLink:IPWaitAMoment", [=] {
        ArrivalsGate take(true);
        auto& f = F();
        auto& g = G();
        IPElapsedTime(1);
        for (;;) {
            const qint64 passed = IPElapsedTime(2); // pumps once
            if (passed > milliseconds)
                return;
            if (Link.LinkDropped || !Link.OnlineConnected || WaitsCalledOff())
                return;
            if (mode == 1 && !f.AwaitingReceipt)
                return;
            if (mode == 2 && !f.AwaitingConfirm)
                return;
            if (mode == 3 && g.OpponentAwaitsMove[0] && !g.OpponentAwaitsMove[1])
                return;
            PumpUntilDue(milliseconds + 1);
        }
    }, mode, milliseconds);
}

void IPResendData()
{
    shell::Trap("IPLink:IPResendData", [] {
        auto& f = F();
        const qint16 n = f.LastSentSeq;
        if (n < 1 || n > 9)
            return;
        f.LastSentSeq = IPPrevPacketSeq(n);
        IPSend(f.SentCodes[n], f.SentPayloads[n]);
    });
}

void IPAwaitingReceipt()
{
    shell::Trap("IPLink:IPAwaitingReceipt", [] {
        ArrivalsGate take(true);
        auto& f = F();
        if (f.ReceiptWaitCount != 0)
            return;
        f.ReceiptWaitCount = 1;
        const qint32 t = BaseWait();
        const qint32 step = 2 * t;
        const qint32 tries = kGiveUpMs / step;
        IPWaitAMoment(1, 4 * t);
        IPElapsedTime(1);
        qint64 next = step;
        while (f.AwaitingReceipt) {
            if (DoIPActionsAndDropPending() || WaitsCalledOff())
                break;
            PumpUntilDue(next);
            if (IPElapsedTime(2) >= next) {
                ++f.ReceiptWaitCount;
                if (f.AwaitingReceipt)
                    IPResendData();
                if (f.ReceiptWaitCount == tries) {
                    IPGiveUpWait();
                    break;
                }
                next += step;
            }
        }
        f.ReceiptWaitCount = 0;
    });
}

void IPAwaitingConfirm()
{
    shell::Trap("IPLink:IPAwaitingConfirm", [] {
        ArrivalsGate take(true);
        auto& f = F();
        if (f.ConfirmWaitCount != 0)
            return;
        f.ConfirmWaitCount = 1;
        const qint32 t = BaseWait();
        const qint32 step = 2 * t;
        const qint32 tries = kGiveUpMs / step;
        IPWaitAMoment(2, 4 * t);
        IPElapsedTime(1);
        qint64 next = step;
        while (f.AwaitingConfirm) {
            // A link that is gone has nobody left to confirm.
            if (!Link.OnlineConnected || Link.LinkDropped || SocketState() != 7 || WaitsCalledOff())
                break;
            PumpUntilDue(next);
            if (IPElapsedTime(2) >= next) {
                ++f.ConfirmWaitCount;
                if (f.AwaitingConfirm)
                    IPSend("xR", QString::number(f.LastReceivedSeq));
                if (f.ConfirmWaitCount >= tries) {
                    IPGiveUpWait();
                    break;
                }
                next += step;
            }
            Pump();
        }
        f.ConfirmWaitCount = 0;
    });
}

void IPWaitForAck()
{
    shell::Trap("IPLink:IPWaitForAck", [] {
        ArrivalsGate take(true);
        auto& g = G();
        if (g.LinkLevel >= 2) {
            g.AckAwaited = 0;
            return;
        }
        QString first;
        if (F().LastSentCode == "DF")
            first = "Waiting for opponent to acknowledge start of game.\r\n\r\n";
        bool remind = true;
        IPElapsedTime(1);
        for (;;) {
            if (g.LinkLevel >= 2) {
                g.AckAwaited = 0;
                return;
            }
            const int state = SocketState();
            if (state == 0 || state == 8)
                LinkFoundDown();
            if (!g.AckAwaited || Link.LinkDropped || !Link.OnlineConnected || WaitsCalledOff()) {
                g.AckAwaited = 0;
                return;
            }
            if (remind)
                PumpUntilDue(kReminderMs + 1);
            else
                PumpAwhile();
            if (remind && IPElapsedTime(2) > kReminderMs) {
                const QString secs = QString::number(kReminderMs / 1000);
                const QString text = first + "No response has been received in the last " + secs + " seconds.\r\n\r\n"
                                     + "You can be reminded in another " + secs + " seconds,\r\n"
                                     + "wait indefinitely, or disconnect.";
                first.clear();
                const qint16 answer = shell::ShowMessage(text, 2, "Remind", "Wait", "Disconnect", "", 1,
                                                         "Waiting For Remote Opponent");
                if (answer == 3) {
                    IPLinkPrepareDrop(true);
                    g.AckAwaited = 0;
                    return;
                }
                if (answer == 2)
                    remind = false;
                IPElapsedTime(1);
            }
        }
    });
}

void IPGiveUpWait()
{
    shell::Trap("IPLink:IPGiveUpWait", [] {
        // Only the box waits for the person: the session ends at once, as this side's own leave,
        // so the partner is told now, not once somebody has read the box.
        G().AckAwaited = 0;
        Link.LinkEndCause = 1;
        EndSession(EndCause::GaveUp, true);
    });
}

// ---- Receiving.

namespace {

// Network input is the partner's, not a fault of ours: nothing it holds reaches the reporter.
template <class F>
void Sheltered(const char* where, F&& body)
{
    try {
        body();
    } catch (...) {
        if (shell::App.DiagnosticMode)
            qCDebug(lcOnline) << where << "ignored a malformed packet";
    }
}

bool Rerunnable()
{
    const auto& f = F();
    if (f.ReceiveRemainder.isEmpty() || G().PacketInProgress || SocketState() != 7)
        return false;
    if (G().LinkLevel < 3 || f.LinkTerminator.isEmpty())
        return true;
    return f.ReceiveRemainder.contains(f.LinkTerminator);
}

} // namespace

namespace {

// A window waiting for the handling in hand to end. A notice or a question waits for a box of the
// person's too: a box refuses another while it stands, and the notice would be lost, the question
// go unasked.
struct WaitingWindow {
    std::function<void()> open;
    bool behindBox = false;
    // A window of a guest's arrival waits for the person at rest (PersonAtRest), so the offline
    // game is parked between moves, never in the middle of one, and the question never comes
    // over something of the person's.
    bool atRest = false;
};

// No game action under way, no window of the person's standing (their boxes and windows, the
// Preferences and Players among them, are all modal; the Help window is not, and may stay open)
// and no spell playing their game (the tutorial, AutoPlay, AutoStep): the game lent to a spell
// is given back at its end, and only then parked for a session.
bool PersonAtRest()
{
    const auto& a = strategy::Auto;
    return !game::ActionUnderWay() && !QGuiApplication::modalWindow() && !a.AutoPlayActive && !a.LentMode;
}
// The windows waiting, in the order asked.
std::deque<WaitingWindow>& WindowsToOpen()
{
    static std::deque<WaitingWindow> waiting;
    return waiting;
}
// What a window of the link's leads to once it has closed (the first deal after its box): run
// when the window's call has returned, so that it never holds the one window slot.
std::function<void()>& NextAfterWindow()
{
    static std::function<void()> next;
    return next;
}

void OpenWaitingWindows();
// A zero-delay pass that opens the waiting windows; one that comes inside a handling or while
// such a window stands open leaves them for its end.
void QueueWindowPass();

// Taken in no pump that holds arrivals while a packet is handled.
bool Holding()
{
    return F().ReceiveDepth > 0 && !F().ArrivalsTaken;
}

// A zero-delay pass over the text held for after the packet in hand; one that comes where text is
// still held leaves it for the end of that handling or for the next wait.
void PassHeldText()
{
    auto& f = F();
    if (!f.ArrivalsHeld || f.HeldPassQueued)
        return;
    f.HeldPassQueued = -1;
    QTimer::singleShot(0, [] {
        auto& f = F();
        f.HeldPassQueued = 0;
        if (!f.ArrivalsHeld || Holding())
            return;
        f.ArrivalsHeld = 0;
        if (SocketState() == 7)
            ReceiveText(QString());
    });
}

void HoldText(const QString& text)
{
    auto& f = F();
    f.ReceiveRemainder += text;
    if (f.ReceiveRemainder.size() > kMaxHeldText) {
        f.ReceiveRemainder.clear();
        f.IncompletePacketHeld = 0;
    }
    // A packet the text completes holds no send back; it is handled after the present one.
    if (f.IncompletePacketHeld && !f.LinkTerminator.isEmpty() && f.ReceiveRemainder.contains(f.LinkTerminator))
        f.IncompletePacketHeld = 0;
    f.ArrivalsHeld = -1;
}

// The person's clicks, keys and shortcuts that come in a pass of events inside a packet's handling
// or a send wait for the link's work to end: a window they open would otherwise stand open inside
// it, and no packet would be handled or receipted until it closed. Input to a window opened within
// the work (a loop of its own) is that window's, and goes through. While the work waits on the
// partner, input flows: the person's commands then wait for the work's end by themselves
// (RunPersonsCommand), and their Disconnect ends the wait. A context menu would open a loop of
// its own inside the wait, so it is held all the same, and so is everything after it: held input
// comes out in the order it came, never behind input that came later.
class InputHold : public QObject {
public:
    int loopLevel = 0; // the event loops running as the outermost work began
    bool eventFilter(QObject* target, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (!InsideLinkWork() || !PersonsInput(type) || thread()->loopLevel() > loopLevel)
            return false;
        if (F().PartnerWaits > 0 && type != QEvent::ContextMenu && held_.empty())
            return false;
        held_.push_back({QPointer<QObject>(target), std::shared_ptr<QEvent>(event->clone()),
                         QPointer<QWindow>(QGuiApplication::modalWindow())});
        return true;
    }
    // Hands what was held to its targets, one at a time in the order it came. Input held for the
    // windows below a modal window that has opened since (the first click opened it) is dropped:
    // posted input is not stopped by modality, and would reach a window the person cannot use.
    void Release()
    {
        auto held = std::move(held_);
        held_.clear();
        for (auto& h : held) {
            QTimer::singleShot(0, this, [h] {
                if (h.target && QGuiApplication::modalWindow() == h.modal.data())
                    QCoreApplication::sendEvent(h.target, h.event.get());
            });
        }
    }

private:
    static bool PersonsInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }
    struct Held {
        QPointer<QObject> target;
        std::shared_ptr<QEvent> event;
        QPointer<QWindow> modal; // the modal window standing when it came, if any
    };
    std::vector<Held> held_;
};

InputHold* HeldInput()
{
    static InputHold* hold = [] {
        auto* h = new InputHold; // lives as long as the program
        if (auto* app = QCoreApplication::instance()) {
            h->moveToThread(app->thread());
            app->installEventFilter(h);
        }
        return h;
    }();
    return hold;
}

// The person's commands that came during the link's work, in the order asked.
std::deque<std::function<void()>>& CommandsAfterWork()
{
    static std::deque<std::function<void()>> waiting;
    return waiting;
}

void RunCommandsAfterWork()
{
    auto& waiting = CommandsAfterWork();
    while (!waiting.empty() && !InsideLinkWork()) {
        const std::function<void()> run = std::move(waiting.front());
        waiting.pop_front();
        shell::Trap("IPLink:RunPersonsCommand", [&] { run(); });
    }
}

void BeginLinkWork()
{
    if (!InsideLinkWork())
        HeldInput()->loopLevel = HeldInput()->thread()->loopLevel();
}

void EndLinkWork()
{
    if (InsideLinkWork())
        return;
    HeldInput()->Release();
    PassHeldText();
    QueueWindowPass();
    if (!CommandsAfterWork().empty())
        QTimer::singleShot(0, [] { RunCommandsAfterWork(); });
}

// One packet handling more for as long as it lives; the text and the person's input held during
// it are taken up once the outermost one ends.
struct HandlingDepth {
    qint16 keptTaken;
    HandlingDepth() : keptTaken(F().ArrivalsTaken)
    {
        BeginLinkWork();
        ++F().ReceiveDepth;
        // The handling's own boxes and waits take what comes, as ever; only its sends hold it.
        F().ArrivalsTaken = -1;
    }
    ~HandlingDepth()
    {
        F().ArrivalsTaken = keptTaken;
        if (--F().ReceiveDepth <= 0) {
            F().ReceiveDepth = 0;
            if (G().DeferredDrop[0] && !game::ActionUnderWay())
                game::ClearMustWait(); // carries out the end that waited for this handling
        }
        EndLinkWork();
    }
};

} // namespace

namespace {

// Opened at once where no handling is under way and no window of the link's stands, else at the
// next pass.
void Enqueue(WaitingWindow window)
{
    WindowsToOpen().push_back(std::move(window));
    if (!InsideLinkWork() && !F().LinkWindowOpen)
        OpenWaitingWindows();
    else
        QueueWindowPass();
}

} // namespace

// A packet's handling never waits on a person. Every window that asks or waits and that a packet,
// or a pass of events inside a packet's handling, leads to opens here: only once no handling is
// under way, so while it stands open packets are handled and receipts go out, and the partner's
// copy never gives up on this one because somebody is reading a box.
void OpenAfterHandling(std::function<void()> open)
{
    Enqueue({std::move(open)});
}

void AfterWindow(std::function<void()> next)
{
    if (F().LinkWindowOpen)
        NextAfterWindow() = std::move(next);
    else
        next();
}

void TellAfterHandling(std::function<void()> tell)
{
    const qint32 epoch = F().NewsEpoch;
    const auto told = [epoch, tell = std::move(tell)] {
        // A person on the way out of the program is told nothing more of the session.
        if (F().NewsEpoch == epoch && !shell::App.AccessClosed)
            tell();
    };
    Enqueue({told, true});
}

void AskAfterHandling(std::function<void()> ask)
{
    Enqueue({std::move(ask), true, true});
}

void ArrivalAfterHandling(std::function<void()> open)
{
    Enqueue({std::move(open), false, true});
}

namespace {

void OpenWaitingWindows()
{
    auto& f = F();
    auto& waiting = WindowsToOpen();
    while (!waiting.empty() && !InsideLinkWork() && !f.LinkWindowOpen) {
        const WaitingWindow& next = waiting.front();
        if ((next.behindBox && shell::App.MessageBoxUp) || (next.atRest && !PersonAtRest())) {
            // Looked at again shortly: the box's close, the window's, the action's end and the
            // spell's give no sign of their own down here.
            static bool lookAgain = false;
            if (!lookAgain) {
                lookAgain = true;
                QTimer::singleShot(kNoticeBehindBoxPollMs, [] {
                    lookAgain = false;
                    OpenWaitingWindows();
                });
            }
            return;
        }
        const std::function<void()> open = std::move(waiting.front().open);
        waiting.pop_front();
        f.LinkWindowOpen = -1;
        shell::Trap("IPLink:OpenAfterHandling", [&] { open(); });
        f.LinkWindowOpen = 0;
        if (NextAfterWindow()) {
            const std::function<void()> next = std::exchange(NextAfterWindow(), nullptr);
            shell::Trap("IPLink:AfterWindow", [&] { next(); });
        }
    }
}

void QueueWindowPass()
{
    auto& f = F();
    if (f.LinkWindowPassQueued || WindowsToOpen().empty())
        return;
    f.LinkWindowPassQueued = -1;
    QTimer::singleShot(0, [] {
        F().LinkWindowPassQueued = 0;
        OpenWaitingWindows();
    });
}

} // namespace

ArrivalsGate::ArrivalsGate(bool take) : kept_(F().ArrivalsTaken), take_(take)
{
    F().ArrivalsTaken = take ? -1 : 0;
    if (take) {
        ++F().PartnerWaits;
        PassHeldText();
    }
}

ArrivalsGate::~ArrivalsGate()
{
    F().ArrivalsTaken = kept_;
    if (take_ && --F().PartnerWaits < 0)
        F().PartnerWaits = 0;
    if (kept_)
        PassHeldText();
}

void RunPersonsCommand(PersonsCommand kind, std::function<void()> run)
{
    // The person's leave acts at once, even inside link work: it ends every wait on the partner.
    if (!InsideLinkWork() || kind == PersonsCommand::Leave) {
        run();
        return;
    }
    if (kind == PersonsCommand::Exit) {
        F().PersonLeaving = -1;
        CommandsAfterWork().push_back([run = std::move(run)] {
            F().PersonLeaving = 0;
            run();
        });
        return;
    }
    CommandsAfterWork().push_back(std::move(run));
}

void QueueRerun()
{
    auto& f = F();
    if (f.RerunQueued || !Rerunnable())
        return;
    f.RerunQueued = -1;
    QTimer::singleShot(0, [] {
        F().RerunQueued = 0;
        if (Holding()) {
            F().ArrivalsHeld = -1; // taken up once the handling in hand lets it
            return;
        }
        if (Rerunnable())
            ReceiveText(QString());
    });
}

namespace {

// One packet's newness by its number (levels 2 and up); answer "xR" or "xZ" for a packet that
// is not new but must be answered.
bool SequenceSaysNew(const QString& code, int n, QString& answer)
{
    auto& f = F();
    if (n < 0)
        return false; // a malformed number: not new, no answer
    if (code == "xZ") {
        if (n == f.LastReceivedSeq) {
            f.AwaitingConfirm = 0;
            // The number confirmed, not the program's own last: before the program has sent
            // anything that is 0, which the packet list reads as a confirmation only assumed.
            Log("In:", f.LastSentSeq, "xZ", QString::number(n));
        }
        return false;
    }
    if (code == "xR") {
        if (n != f.LastSentSeq)
            return false;
        if (f.AwaitingReceipt)
            return true;
        answer = "xZ";
        return false;
    }
    if (code == "xC")
        return false;
    if (n == f.LastReceivedSeq && !f.AwaitingConfirm) {
        answer = "xR";
        return false;
    }
    if (n == IPNextPacketSeq(f.LastReceivedSeq)) {
        if (f.AwaitingConfirm) {
            f.AwaitingConfirm = 0;
            Log("In:", f.LastSentSeq, "xZ", "0");
            // Any other packet comes again until receipted; a leave is never sent again, so it
            // is taken as well as read as the confirmation.
            if (code != "EX")
                return false;
        }
        f.LastReceivedSeq = qint16(n);
        return true;
    }
    return false;
}

} // namespace

void Winsock_DataArrival(qint64 bytes)
{
    Q_UNUSED(bytes);
    Sheltered("IPLink:Winsock_DataArrival", [] {
        auto& f = F();
        if (G().LinkLevel == 4 && shell::App.DiagnosticMode) {
            if (++f.TestDropCount >= kTestDropEvery) {
                platform::Winsock().GetData();
                f.TestDropCount = 0;
                return;
            }
        }
        const QString text = QString::fromLatin1(platform::Winsock().GetData());
        if (Holding()) {
            HoldText(text);
            return;
        }
        ReceiveText(text);
    });
}

void ReceiveText(const QString& incoming)
{
    Sheltered("IPLink:ReceiveText", [&] {
        // A pass whose text a later data event has already taken has nothing to hand over: read
        // as text, nothing would be a stranger's close or the start of an unfinished packet.
        if (incoming.isEmpty() && F().ReceiveRemainder.isEmpty())
            return;
        HandlingDepth depth;
        auto& f = F();
        auto& g = G();
        const int state = SocketState();
        if (state != 8 && state != 0) {
            bool remembered = false;
            bool marked = false;
            if (g.LinkLevel >= 2 && !f.IncompletePacketHeld) {
                if (g.PacketInProgress && !f.AwaitingReceipt && !f.AwaitingConfirm) {
                    // Taken up again once the packet in hand is done, rather than lost: levels 2
                    // and 3 never send it again.
                    f.ReceiveRemainder += incoming;
                    if (f.ReceiveRemainder.size() > kMaxHeldText)
                        f.ReceiveRemainder.clear();
                    return;
                }
                remembered = g.PacketInProgress != 0;
                g.PacketInProgress = -1;
                marked = true;
            }
            QString text = f.ReceiveRemainder + incoming;
            f.ReceiveRemainder.clear();
            if (text.size() > kMaxHeldText)
                text.clear();
            // A partner can raise the level before any terminator is agreed (an unnumbered xZ):
            // an empty terminator would be found at the start of every text, so nothing would
            // ever be handled and the pass would be run again for ever.
            if (g.LinkLevel >= 3 && !f.LinkTerminator.isEmpty()) {
                if (g.LinkLevel == 4)
                    text = IPDupStrip(text, f.LinkTerminator);
                const int p = int(text.indexOf(f.LinkTerminator));
                // A host still choosing its guest knows another program's text by its start, and
                // turns it away at once: waited for, its end never comes, and the connection (the
                // host's one slot) stays held behind the first deal's wait for the guest.
                const bool stranger = text.size() >= qsizetype(sizeof(kLinkId) - 1) && !text.startsWith(kLinkId);
                if (p < 0 && !f.AcceptUnterminated && !(stranger && HostChoosing())) {
                    f.ReceiveRemainder = text;
                    f.IncompletePacketHeld = -1;
                    // Nothing is handed over until its end comes: the packet in hand is what it
                    // was, and what waits for the handling to end is not held up by this one.
                    if (marked)
                        g.PacketInProgress = remembered ? -1 : 0;
                    return;
                }
                f.IncompletePacketHeld = 0;
                if (p >= 0) {
                    f.ReceiveRemainder = text.mid(p + f.LinkTerminator.size());
                    text = text.left(p);
                    // A whole packet behind the one in hand is an arrival as any other: a wait on
                    // the partner inside this handling takes it (a leave that came in the same read
                    // as the partner's last packet would otherwise wait out the give-up).
                    if (f.ReceiveRemainder.contains(f.LinkTerminator))
                        f.ArrivalsHeld = -1;
                }
            }
            if (!text.startsWith(kLinkId)) {
                const bool ours = text.startsWith("~M");
                // Only a host that is still choosing its guest turns a stranger away; once a
                // game runs, stray text is dropped and the game goes on.
                if (HostChoosing()) {
                    // Nothing is awaited from a stranger: its turning away waits for no answer.
                    g.AckAwaited = 0;
                    if (ours)
                        IPSend("WG", kLinkId);
                    if (GuestOnTrial()) {
                        AcceptedGuestGone();
                    } else {
                        ListenAgainAsHost();
                        ShownGuestLeft(); // a guest being decided on that is turned away has left
                    }
                    g.PacketInProgress = 0;
                    return;
                }
                if (!ours || text.size() < 3) {
                    g.PacketInProgress = 0;
                    QueueRerun();
                    return;
                }
            }
            int guard = 0;
            while (!text.isEmpty() && ++guard < 1000) {
                if (SocketState() != 7)
                    break; // the link ended in the handling of the last packet
                if (text.size() > 5 && text.at(5) == '%' && g.LinkLevel == 0) {
                    g.LinkLevel = 3;
                    // Level 3 frames end in the terminator: the partner has switched already.
                    f.LinkTerminator = kCrLf;
                }
                PacketRead r = ReadPacket(text);
                text = r.Rest;
                // A terminator never belongs to a payload; it is left on one when the level
                // rose inside this pass.
                while (!f.LinkTerminator.isEmpty() && (r.Payload.endsWith('\n') || r.Payload.endsWith('\r')))
                    r.Payload.chop(1);
                bool isNew = true;
                QString answer;
                if (g.LinkLevel >= 2 && r.Numbered)
                    isNew = SequenceSaysNew(r.Code, r.Seq, answer);
                if (r.Payload.size() > kMaxPayload)
                    isNew = false;
                if (isNew) {
                    f.ReceivedCode = r.Code;
                    f.ReceivedPayload = r.Payload;
                    f.ReceivedNumbered = r.Numbered ? -1 : 0;
                    g.PacketInProgress = -1;
                    ++f.PacketsHandedOver;
                    IPDataReceived();
                } else {
                    g.PacketInProgress = remembered ? -1 : 0;
                    if (answer == "xR")
                        IPSend("xR", QString::number(f.LastReceivedSeq));
                    else if (answer == "xZ")
                        IPSend("xZ", QString::number(f.LastSentSeq));
                }
            }
        }
        // An end asked for during the handling is carried out once the outermost one is over.
        if (g.DeferredDrop[0])
            g.PacketInProgress = 0;
        QueueRerun();
    });
}

// ---- The connection's life.

void IPListen(qint32 port)
{
    shell::Trap("IPLink:IPListen", [=] {
        auto& w = platform::Winsock();
        if (w.State() != 0)
            IPClose();
        w.LocalPort = port;
        if (!w.Listen())
            shell::ShowMessage("Could not initialize IP port: " + QString::number(port) + ".\r\n\r\nIt is probably in use or invalid.",
                               2, "OK", "", "", "", 1, "Initialization Failed");
    }, port);
}

void ListenAgainAsHost()
{
    shell::Trap("IPLink:ListenAgainAsHost", [] {
        auto& g = G();
        IPClose();
        // A host that has asked to stop waiting does not take the next guest.
        if (EndAsked())
            return;
        IPListen(g.ListenPort);
        g.OnlineRole = 1;
        // A forum guest claims the entry before its hello; one that then went took the entry out
        // of every listing, and the host would wait where nobody can find it. Putting back an
        // entry nobody claimed changes nothing.
        const QString& entry = Link.Options.OwnEntryName;
        if (g.HostMode == 2 && g.HostWaiting && !entry.isEmpty() && SocketState() == 2)
            FTPReInstateHost(entry);
    });
}

namespace {

constexpr int kHelloWatchMs = 200;

// While a waiting host holds a connection, its one slot: a connection whose hello has not been
// shown to the person within the limit is closed and the host listens again, so a stranger that
// says nothing, or only the start of a hello, cannot keep every guest out. The hello ends with the
// guest's HC, which the acceptance box shows once the person is at rest: the limit counts on
// while the box waits for that, and a guest it passes is declined. Once the box is open, or a
// session runs, the watch no longer looks. The clock is read at each look.
void WatchHello();

QTimer& HelloWatch()
{
    static QTimer* watch = [] {
        auto* t = new QTimer; // lives as long as the program
        t->setInterval(kHelloWatchMs);
        QObject::connect(t, &QTimer::timeout, [] { WatchHello(); });
        return t;
    }();
    return *watch;
}

void WatchHello()
{
    shell::Trap("IPLink:WatchHello", [] {
        auto& g = G();
        if (g.OnlineRole != 1 || !g.HostWaiting || Link.OnlineConnected || SocketState() != 7) {
            g.HelloWaitStart = 0;
            HelloWatch().stop();
            return;
        }
        const qint64 now = platform::TickCount();
        // A packet in hand is finished first; the next look closes the connection.
        const qint64 limit = g.GuestDecisionTimed ? g.GuestDecisionLimitMs : g.HelloLimitMs;
        if (g.HelloWaitStart == 0 || F().ReceiveDepth > 0 || now - g.HelloWaitStart <= limit)
            return;
        g.HelloWaitStart = 0;
        // A guest whose hello came while the person was busy is told no, as a Decline tells it.
        if (g.GuestDeciding)
            IPSend("DE", "OK");
        StrangerGone();
    });
}

} // namespace

void Winsock_ConnectionRequest()
{
    shell::Trap("IPLink:Winsock_ConnectionRequest", [] {
        auto& w = platform::Winsock();
        auto& g = G();
        if (w.State() == 0)
            return;
        w.LocalPort = g.ListenPort;
        // The connection owes its hello from now; the time starts before any text it brought is
        // taken.
        const qint64 came = platform::TickCount();
        w.Accept();
        if (SocketState() == 7) {
            ++g.ConnectionNumber;
            NewConnection();
        }
        if (SocketState() == 7 && g.OnlineRole == 1 && g.HostWaiting && !Link.OnlineConnected) {
            g.HelloWaitStart = came == 0 ? 1 : came;
            g.GuestDecisionTimed = 0;
            HelloWatch().start();
        }
    });
}

void HostWaitingTimer_Timer()
{
    shell::Trap("IPLink:HostWaitingTimer_Timer", [] {
        auto& g = G();
        const int state = SocketState();
        if (state == 0 || state == 9) {
            ListenAgainAsHost();
            if (SocketState() != 2) {
                shell::Knock(Neighbours.SetHostWaitingTimer, false);
                g.HostWaitingTimerOn = 0;
                EndSession(EndCause::PortLost);
                return;
            }
        }
        // The online button blinks: it is drawn in the other of its two looks each second.
        g.HostWaitingTimerTag = g.HostWaitingTimerTag == "1" ? "-1" : "1";
        table::DrawButtonUp(table::Services.StatusButtonCount);
        table::RefreshStatusBar();
        Pump();
    });
}

bool CloseAwaitingConfirmation()
{
    // A box the person has answered already is no longer open, though its wait has not returned
    // yet: the person's Disconnect stands.
    if (!shell::App.MessageBoxUp || !shell::MessageBoxVisible() || shell::App.DialogCaption != "Awaiting Confirmation"
        || F().LastSentCode != "DF")
        return false;
    shell::CloseMessageBox();
    shell::App.MessageBoxUp = 0;
    return true;
}

namespace {

void ConnectionClosed()
{
    // Before a partner's hello, whoever closes was a stranger (a port scan, a mistyped address):
    // the host goes on waiting and nobody is told. A guest being decided on that closes has left:
    // the host listens again at once.
    const auto& g = G();
    if (g.OnlineRole == 1 && g.HostWaiting && !Link.OnlineConnected) {
        StrangerGone();
        return;
    }
    // Nor has a guest accepted that goes before its first deal is under way: nothing was played.
    if (GuestOnTrial()) {
        AcceptedGuestGone();
        return;
    }
    EndSession(EndCause::PartnerClosed);
}

} // namespace

void Winsock_Close()
{
    shell::Trap("IPLink:Winsock_Close", [] {
        if (Link.LinkDropped)
            return;
        ConnectionClosed();
    });
}

void LinkFoundDown()
{
    shell::Trap("IPLink:LinkFoundDown", [] {
        if (Link.LinkDropped || EndAsked())
            return;
        if (SocketState() == 9)
            EndSession(EndCause::LinkFailed);
        else
            ConnectionClosed();
    });
}

void Winsock_Error(int number)
{
    shell::Trap("IPLink:Winsock_Error", [=] {
        auto& g = G();
        if (Link.LinkDropped)
            return;
        if (g.OnlineRole == 2 && !Link.OnlineConnected) {
            if (number == platform::kSocketRefused) {
                g.ConnectRefused = -1;
                return;
            }
            shell::Knock(Neighbours.UnloadCommForm);
            EndSession(EndCause::ConnectFailed);
            return;
        }
        shell::Knock(Neighbours.UnloadCommForm);
        EndSession(EndCause::LinkFailed);
    }, number);
}

namespace {

// Closes the link. Only the close that ends a session keeps the news of its end waiting to be
// told; any other close of this side's own leaves that session behind for good.
void CloseLink(bool endsSession)
{
    shell::Trap("IPLink:IPClose", [=] {
        platform::Winsock().Close();
        if (!endsSession)
            ++F().NewsEpoch;
        auto& g = G();
        if (g.AutoPilotRunning) {
            g.AutoPilotRunning = 0;
            strategy::Auto.AutoPlayActive = 0;
            strategy::Auto.AutoPlayMode = 0;
        }
        IPReset();
        shell::Knock(Neighbours.OnlineMenusEnable, true);
        Pump();
    });
}

} // namespace

void IPClose()
{
    CloseLink(false);
}

void IPReset()
{
    shell::Trap("IPLink:IPReset", [] {
        for (int i = 1; i <= 30; ++i)
            Link.PacketLog[i].Code.clear();
        platform::Winsock().Close();
        auto& f = F();
        auto& g = G();
        g.LinkLevel = 0;
        f.AcceptUnterminated = 0;
        f.LinkTerminator.clear();
        f.LastReceivedSeq = 0;
        f.LastSentSeq = 0;
        f.AwaitingReceipt = 0;
        f.AwaitingConfirm = 0;
        f.PeerLinkLevel = 0;
        f.IncompletePacketHeld = 0;
        f.ReceivedCode.clear();
        f.ReceivedPayload.clear();
        f.ReceivedNumbered = 0;
        f.LastSentCode.clear();
        f.LastSentPayload.clear();
        f.ReceiveRemainder.clear();
        f.ArrivalsHeld = 0;
        f.BestRoundTripTime = -1;
        g.HelloWaitStart = 0;
        g.GuestDecisionTimed = 0;
        g.FirstOnlineDealSide = 0;
        g.OpponentAwaitsMove[0] = g.OpponentAwaitsMove[1] = 0;
        g.OpponentMoveWait = 0;
        g.SendInProgress = 0;
        Link.LinkDropped = 0;
        g.AckAwaited = 0;
        g.OnlineDealConfirmed[0] = g.OnlineDealConfirmed[1] = 0;
        g.OnlineRole = 0;
        g.HelloExchanged = 0;
        g.PlayRendezvous = 0;
        g.PacketInProgress = 0;
        g.AwaitingPeerMove = 0;
        Link.LinkEndCause = -998;
        Link.Comm.CommFormClosed = 0;
        g.ConnectRefused = 0;
        g.FirstDealAcknowledged = 0;
        g.FirstDealStarted = 0;
        g.GuestOnTrial = 0;
        g.OpponentMoveText.clear();
        g.LastMoveMessage.clear();
        g.DealRendezvous = 0;
        Link.OnlineConnected = 0;
        g.ChatPending = 0;
    });
}

namespace {

// The end of the program has begun once the player's name has given way to the finishing marker;
// the offline game is then not brought back.
bool ProgramFinishing()
{
    return prefs::Prefs.PlayerName.toLower() == QString(prefs::kFinishingMarker).toLower();
}

} // namespace

void IPLinkDisconnect(bool show)
{
    shell::Trap("IPLink:IPLinkDisconnect", [&] {
        auto& g = G();
        auto& session = Link.OnlineSession;
        const bool wasConnected = Link.OnlineConnected != 0;
        const bool parked = session.ParkedThisSession != 0;
        shell::Knock(Neighbours.UnloadCommForm);
        CloseLink(true);
        Pump();
        if (!Link.Options.OwnEntryName.isEmpty() && (Link.ForumSessionOpen || !Link.Options.ForumLocation.startsWith("ftp."))) {
            FTPRemoveHostEntries(Link.Options.OwnEntryName);
            Pump();
        }
        Pump();
        g.OnlineRole = -998;
        Link.Comm.ChatHistoryCount = 0;
        g.HelloExchanged = 0;
        if (!ProgramFinishing()) {
            if (wasConnected) {
                Link.OnlineConnected = 0;
                OfflineGameState(2, 0);
                show = false;
                shell::Knock(Neighbours.CheckOnlineButtons);
                table::SetButtonPositions();
                table::RedrawStatusBar(true);
                game::SetPlayStatus(game::Deal.PlayStatus);
                shell::SetMousePointer(96);
            } else if (g.HostWaiting) {
                shell::Knock(Neighbours.SetHostWaitingTimer, false);
                g.HostWaitingTimerOn = 0;
                g.HostWaiting = 0;
                shell::Knock(Neighbours.CheckOnlineButtons);
                table::SetButtonPositions();
                table::RedrawStatusBar(true);
                game::SetPlayStatus(game::Deal.PlayStatus);
                shell::SetMousePointer(96);
            }
        }
        // The parked preferences, put back, are the person's own; without them the hurry is
        // undone here, or it would outlive the session (and be saved with the player).
        if (session.Hurried) {
            session.Hurried = 0;
            const bool restored = parked && !session.ParkedThisSession;
            if (!restored) {
                auto& p = prefs::Prefs;
                p.QuickDisplay = session.UnhurriedPrefs[0];
                p.NoAnimation = session.UnhurriedPrefs[1];
                p.QuickDeal = session.UnhurriedPrefs[2];
            }
        }
        FTPClose();
        const qint16 role = g.OnlineRole;
        IPReset();
        // The drop is handled here: a box still up must not catch the ended link as a new drop,
        // which would stop the next offline deal.
        shell::Knock(shell::Neighbours.SetEventCatcher, false);
        g.OnlineRole = role;
        g.HostWaiting = 0;
        if (show)
            shell::ShowMessage("You are no longer online.", 2, "OK", "", "", "", 1, kOffline);
    }, show);
}

void IPLinkDroppedByThem(const QString& cause)
{
    shell::Trap("IPLink:IPLinkDroppedByThem", [&] {
        EndSession(cause == "WG" ? EndCause::WrongGame : cause == "DE" ? EndCause::Declined : EndCause::PartnerLeft);
    }, cause);
}

void IPLinkPrepareDrop(bool show)
{
    shell::Trap("IPLink:IPLinkPrepareDrop", [&] {
        // A host that only waits has no action of the session's to finish.
        if (SocketState() != 7)
            game::Deal.MustWait = 0;
        // At the end of the program the partner is told at once: nothing waits any more.
        const bool ending = shell::App.AccessClosed || ProgramFinishing();
        EndSession(ending ? EndCause::ProgramEnds : EndCause::PersonLeaves, show);
    }, show);
}

QString IPDecodeFiledAddress(const QString& text)
{
    return shell::Trap("IPLink:IPDecodeFiledAddress", [&]() -> QString {
        const DecodedAddress a = DecodeFiledAddress(text);
        G().TargetHost = a.Host;
        if (a.Port >= 0)
            G().TargetPort = a.Port;
        return a.Host;
    }, text);
}

void ConnectSocketEvents()
{
    auto& w = platform::Winsock();
    w.ConnectionRequest = [] { Winsock_ConnectionRequest(); };
    w.DataArrival = [](qint64 bytes) { Winsock_DataArrival(bytes); };
    w.Connected = [] { Winsock_Connect(); };
    w.Closed = [] { Winsock_Close(); };
    w.Error = [](int number) { Winsock_Error(number); };
    w.StateChanged = [](int state) { G().SocketState = qint16(state); };
}

} // namespace online
