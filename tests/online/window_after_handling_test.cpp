// Windows that wait on the person open after the packet's handling, the link going on meanwhile;
// the first deal does not hold the link's window slot.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "game/flow.h"
#include "game/state.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "platform/sockets.h"
#include "shell/message.h"
#include "shell/neighbours.h"
#include "shell/state.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QTest>
#include <QDialog>
#include <QMouseEvent>
#include <QPointF>
#include <QPushButton>
#include <QRectF>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

namespace {

using namespace onlinetest;

// Should the first deal go on (its cards dealt), the partner leaves: `leave` is called once.
void LeaveOnceDealt(QTimer& watch, bool& left, const std::function<void()>& leave)
{
    QObject::connect(&watch, &QTimer::timeout, [&left, leave] {
        if (!left && game::Deal.HandCount[1] > 0) {
            left = true;
            leave();
        }
    });
    watch.start(10);
}

// ---- Windows that wait on the person open after the packet's handling.

// The partner's chat line opens the chat window; while the person reads it for longer than the
// partner's wait for a receipt (the test moves the clock past it), the partner's packets are
// handled, each gets its receipt, and the session stays up.
TEST_F(OnlineTest, WithTheChatWindowOpenPacketsAreReceiptedAndTheSessionStaysUp)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    qint64 now = 1000;
    platform::SetClockForTests([&] { return now; });
    AnsweringPartner& partner = AnswerAsAPartner();
    StandInChatWindow chat;
    bool readWhileOpen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (w != &chat.window || readWhileOpen)
                return answers(w);
            readWhileOpen = true;
            partner.Write("~M5/2%CV=are you there\r\n");
            if (!PumpUntil([&] { return partner.heard.contains("~M5/2%xR=2"); })) {
                ADD_FAILURE() << "no receipt while the chat window is open: " << partner.heard.toStdString();
                chat.window.hide();
                return true;
            }
            // Past the partner's wait for a receipt, with the window still open.
            PumpUntil([&] { return partner.AllTaken() && !link.Frame.AwaitingConfirm; });
            now += 61000;
            partner.Write("~M5/3%MA=TRUE\r\n");
            EXPECT_TRUE(PumpUntil([&] { return partner.heard.contains("~M5/3%xR=3"); })) << partner.heard.toStdString();
            EXPECT_TRUE(link.OnlineConnected) << "the session ended while the chat window was open";
            EXPECT_TRUE(chat.window.isVisible());
            chat.window.hide();
            return true;
        },
        [&] {
            partner.Write("~M5/1%CV=hello\r\n");
            ASSERT_TRUE(PumpUntil([&] { return readWhileOpen; })) << "the chat window never opened";
            PumpUntil([&] { return partner.AllTaken() && !link.Frame.AwaitingConfirm; });
        });
    EXPECT_EQ(chat.opened, 1);
    EXPECT_EQ(link.Comm.ChatHistoryText[1], "hello");
    EXPECT_EQ(link.Comm.ChatHistoryText[2], "are you there");
    EXPECT_TRUE(link.GameLink.OpponentAwaitsMove[0]) << "the move's packet was taken";
    EXPECT_TRUE(link.OnlineConnected);
    EXPECT_FALSE(answers.captions.contains("Connection Timed Out")) << answers.captions.join(" | ").toStdString();
}

// Levels 2 and 3 never send a packet again, so one that comes while another is handled is kept
// and taken once that handling ends: here the partner's second chat line comes in a pass of
// events while the open chat window shows its first. Both lines show, and both are receipted.
TEST_F(OnlineTest, AChatLineThatComesWhileAnotherIsHandledShowsOnceThatHandlingEnds)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    link.GameLink.LinkLevel = 3;
    AnsweringPartner& partner = AnswerAsAPartner();
    struct KeptNeighbours {
        online::NeighbourCalls kept = online::Neighbours;
        ~KeptNeighbours() { online::Neighbours = kept; }
    } keptNeighbours;
    int shown = 0;
    online::Neighbours.CommFormVisible = [] { return true; };
    online::Neighbours.ChatShow = [&] {
        if (++shown > 1)
            return;
        partner.Write("~M5/2%CV=second\r\n");
        EXPECT_TRUE(PumpUntil([&] { return partner.AllTaken(); })) << "the second line never came in";
    };
    Drive([&] {
        partner.Write("~M5/1%CV=first\r\n");
        ASSERT_TRUE(PumpUntil([&] { return shown > 0 || !link.OnlineConnected; }));
        ASSERT_TRUE(SettleHandling());
        ASSERT_EQ(link.Comm.ChatHistoryCount, 2) << "the line that came during the other's handling was lost";
        EXPECT_TRUE(PumpUntil([&] { return partner.heard.contains("~M5/2%xR=2\r\n") || !link.OnlineConnected; }))
            << partner.heard.toStdString();
    });
    EXPECT_EQ(link.Comm.ChatHistoryText[1], "first");
    EXPECT_EQ(link.Comm.ChatHistoryText[2], "second");
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(partner.heard.contains("~M5/1%xR=1\r\n")) << partner.heard.toStdString();
    EXPECT_TRUE(link.OnlineConnected);
    EXPECT_EQ(answers.captions, QStringList{});
}

// The partner's "AK" ends the host's wait for it and tells the person the partner is ready; while
// the person reads that, the partner's next packet is handled and receipted at level 4.
// The host's first deal, set up as Accept sets it up (after the acceptance box, as a window the
// link opened): the partner's acknowledgement closes the waiting box, and "ready for you to deal"
// comes before the deal goes on, never once play has begun; while it is open the partner's packets
// are handled and receipted.
TEST_F(OnlineTest, TheReadyToDealBoxComesBeforeTheDealAndPacketsAreReceiptedWhileItIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    AnsweringPartner& partner = AnswerAsAPartner();
    const QString ready = "The opponent is ready for you to deal.";
    QStringList texts;
    bool receiptedWhileOpen = false;
    bool left = false;
    int next = 2; // the partner's next packet number, after its acknowledgement
    auto send = [&](const QString& packet) { partner.Write("~M5/" + QString::number(next++) + "%" + packet + "\r\n"); };
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return answers(w);
            if (!FirstLook(box, "testSeen"))
                return box->windowTitle() == "Awaiting Confirmation" ? false : answers(w);
            const QString text = testsupport::BoxText(box);
            texts << text;
            if (box->windowTitle() == "Awaiting Confirmation") {
                partner.Write("~M5/1%AK=OK\r\n");
                return false; // the partner's answer closes it
            }
            if (text.contains(ready)) {
                PumpUntil([&] { return partner.AllTaken() && !link.Frame.AwaitingConfirm; });
                send("MA=TRUE");
                receiptedWhileOpen = PumpUntil([&] { return partner.heard.contains("~M5/2%xR=2"); });
                box->Command1[0]->click();
                left = true;
                send("EX=OK"); // the partner leaves: the deal's waits end
                return true;
            }
            // A box after the waiting one that is not the ready box: the deal has gone on, and the
            // partner leaves, which ends the waits of the deal.
            if (!left && texts.filter("The game will commence when your opponent").size() > 0) {
                left = true;
                send("EX=OK");
            }
            return answers(w);
        },
        [&] {
            // Should the deal go on first (the cards dealt) and wait for the partner's move, the
            // partner leaves there.
            QTimer watch;
            LeaveOnceDealt(watch, left, [&] { send("EX=OK"); });
            online::OpenAfterHandling([] { online::DoFirstOnlineDeal(); });
            watch.stop();
            if (!left) {
                left = true;
                send("EX=OK");
            }
            PumpUntil([&] { return !link.OnlineConnected || link.LinkDropped; });
        });
    // The offline game is parked first; the waiting box, and next to it the ready box.
    qsizetype waiting = -1;
    for (qsizetype i = 0; i < texts.size() && waiting < 0; ++i)
        if (texts[i].startsWith("The game will commence when your opponent"))
            waiting = i;
    ASSERT_GE(waiting, 0) << texts.join(" | ").toStdString();
    ASSERT_GT(texts.size(), waiting + 1) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts[waiting + 1], ready) << "the boxes in order: " << texts.join(" | ").toStdString();
    EXPECT_TRUE(receiptedWhileOpen) << "no receipt while the box is open: " << partner.heard.toStdString();
}

// The person presses Disconnect in the waiting box just as the partner's acknowledgement comes,
// and the acknowledgement is handled before the box's wait has returned: the person's answer
// stands. The person leaves (the partner is told, the session ends); the deal does not go on and
// "ready for you to deal" never comes.
TEST_F(OnlineTest, ADisconnectPressedAsTheAcknowledgementComesStillLeaves)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    AnsweringPartner& partner = AnswerAsAPartner();
    bool pressed = false, acknowledged = false, left = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box && box->windowTitle() == "Awaiting Confirmation" && FirstLook(box, "testSeen")) {
                answers(w); // noted among the boxes
                box->Command1[0]->click();
                pressed = true;
                partner.Write("~M5/1%AK=DEAL\r\n");
                acknowledged = PumpUntil([&] { return link.GameLink.FirstDealAcknowledged != 0; });
                return true;
            }
            return answers(w);
        },
        [&] {
            // Should the deal go on regardless, the partner leaves once the cards are out.
            QTimer watch;
            LeaveOnceDealt(watch, left, [&] { partner.Write("~M5/2%EX=OK\r\n"); });
            online::OpenAfterHandling([] { online::DoFirstOnlineDeal(); });
            ASSERT_TRUE(PumpUntil([&] { return !link.OnlineConnected && !game::ActionUnderWay(); }));
            watch.stop();
            ASSERT_TRUE(SettleHandling());
        });
    const std::string shown = answers.texts.join(" | ").toStdString();
    ASSERT_TRUE(pressed) << shown;
    ASSERT_TRUE(acknowledged) << "the acknowledgement was not handled while the box's wait ran";
    EXPECT_FALSE(left) << "the deal went on after the person's Disconnect: " << shown;
    EXPECT_EQ(answers.Count("The opponent is ready for you to deal."), 0) << shown;
    EXPECT_TRUE(partner.heard.contains("EX=OK")) << "the partner was not told: " << partner.heard.toStdString();
    EXPECT_EQ(answers.Count("Your opponent has disconnected"), 0) << shown;
}

// The person presses Disconnect in the moment after the first deal has gone out and before the
// waiting box opens: the leave is carried out, and no box asks again whether to wait.
TEST_F(OnlineTest, ADisconnectAsTheFirstDealGoesOutLeavesWithoutTheWaitingBox)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    AnsweringPartner& partner = AnswerAsAPartner();
    // Should the box come all the same, the person answers it as before.
    answers.leave.clear();
    answers.press["Awaiting Confirmation"] = "Disconnect";
    bool pressed = false;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (pressed || link.Frame.LastSentCode != "DF" || shell::App.MessageBoxUp)
            return;
        pressed = true;
        online::RunPersonsCommand(online::PersonsCommand::Leave, [] { online::ClickOnlineDisconnect(); });
    });
    Drive([&] {
        person.start(0);
        online::OpenAfterHandling([] { online::DoFirstOnlineDeal(); });
        ASSERT_TRUE(PumpUntil([&] { return !link.OnlineConnected && !game::ActionUnderWay(); }));
        person.stop();
        ASSERT_TRUE(SettleHandling());
    });
    const std::string shown = answers.texts.join(" | ").toStdString();
    ASSERT_TRUE(pressed) << shown;
    EXPECT_EQ(answers.Count("The game will commence when your opponent"), 0) << shown;
    EXPECT_TRUE(partner.heard.contains("EX=OK")) << "the partner was not told: " << partner.heard.toStdString();
    EXPECT_EQ(game::Deal.HandCount[1], 0) << "the online deal was dealt";
}

// The partner's copy closes while the host's person reads "ready for you to deal": the session
// ends once, after the first deal's set-up, with one notice of the partner's leave and the offline
// game back; the person is never told a second time that they are offline.
TEST_F(OnlineTest, APartnerWhoClosesWhileTheReadyBoxIsUpIsToldOnce)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    auto& d = game::Deal;
    // The offline game in hand when the session began is in its second round; the online deal
    // starts at the first.
    d.RoundNumber = 2;
    AnsweringPartner& partner = AnswerAsAPartner();
    const QString ready = "The opponent is ready for you to deal.";
    bool closed = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return answers(w);
            if (box->windowTitle() == "Awaiting Confirmation") {
                if (FirstLook(box, "testSeen"))
                    partner.Write("~M5/1%AK=OK\r\n");
                return false; // the partner's answer closes it
            }
            if (!closed && testsupport::BoxText(box).contains(ready)) {
                closed = true;
                partner.far->close();
                EXPECT_TRUE(PumpUntil([&] { return link.LinkDropped != 0; })) << "the close was never seen";
                // The event catcher's tick while a box stands open, as the main window runs it.
                online::DoIPActionsAndDropPending();
                answers.texts << testsupport::BoxText(box);
                box->Command1[0]->click();
                return true;
            }
            return answers(w);
        },
        [&] {
            online::OpenAfterHandling([] { online::DoFirstOnlineDeal(); });
            // The whole first deal's action has ended and every window it left to open has run.
            ASSERT_TRUE(PumpUntil([&] { return !link.OnlineConnected && !game::ActionUnderWay(); }));
            ASSERT_TRUE(SettleHandling());
        });
    const std::string shown = answers.texts.join(" | ").toStdString();
    ASSERT_TRUE(closed) << shown;
    EXPECT_EQ(answers.Count("Your opponent has disconnected"), 1) << shown;
    EXPECT_EQ(answers.Count("You are no longer online."), 1) << "one notice of being offline: " << shown;
    EXPECT_EQ(answers.Count("Your offline game has been restored."), 1) << shown;
    EXPECT_LT(answers.First("Your opponent has disconnected"), answers.First("Your offline game has been restored."))
        << "the news of the leave comes first: " << shown;
    EXPECT_FALSE(link.OnlineConnected);
    EXPECT_EQ(d.RoundNumber, 2) << "the offline game is not back";
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultLocation.toStdString() << ": " << shell::App.LastFaultText.toStdString();
}

// ---- The person's input that comes inside a packet's handling waits for the handling's end.

// A click on a button of the person's that opens a box comes in the pass of events that ends a
// chat line's handling: the box opens only once that handling is over, and while it stands open
// the partner's next packet is handled and receipted.
TEST_F(OnlineTest, AClickInAHandlingsPassOpensItsBoxAfterTheHandlingAndPacketsGoOnMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    AnsweringPartner& partner = AnswerAsAPartner();
    QPushButton button("Scores");
    button.resize(80, 30);
    button.show();
    QDialog box;
    int opened = 0;
    bool openedInAHandling = false;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++opened;
        openedInAHandling = link.Frame.ReceiveDepth > 0;
        platform::RunModal(box);
    });
    // The chat line's handling shows it in the open chat window; the click comes meanwhile.
    const online::NeighbourCalls kept = online::Neighbours;
    online::Neighbours.CommFormVisible = [] { return true; };
    online::Neighbours.ChatShow = [&] {
        const QPointF at = QRectF(button.rect()).center();
        QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at),
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at, button.mapToGlobal(at),
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    bool receiptedWhileOpen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (w != &box)
                return answers(w);
            if (!box.isVisible())
                return false;
            partner.Write("~M5/2%MA=TRUE\r\n");
            receiptedWhileOpen = PumpUntil([&] { return partner.heard.contains("~M5/2%xR=2"); });
            box.hide();
            return true;
        },
        [&] {
            partner.Write("~M5/1%CV=hello\r\n");
            ASSERT_TRUE(PumpUntil([&] { return opened > 0 && !box.isVisible(); })) << "the box never opened";
        });
    online::Neighbours = kept;
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(openedInAHandling) << "the box opened inside the chat line's handling";
    EXPECT_TRUE(receiptedWhileOpen) << partner.heard.toStdString();
    EXPECT_TRUE(link.GameLink.OpponentAwaitsMove[0]) << "the partner's packet was not handled while the box was open";
    EXPECT_EQ(link.Comm.ChatHistoryText[1], "hello");
    EXPECT_TRUE(link.OnlineConnected);
}

// While a packet's handling waits on the partner (it never confirms), the person asks for a context
// menu, then double-clicks and presses a key: all three reach their window once the wait is over,
// in the order they came; none overtakes the menu held before it.
TEST_F(OnlineTest, HeldInputComesOutInTheOrderItCame)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    StepClock(1); // the give-up is a minute of readings away
    struct Recorder : QWidget {
        QStringList got;
        bool event(QEvent* e) override
        {
            switch (e->type()) {
            case QEvent::ContextMenu: got << "menu"; return true;
            case QEvent::MouseButtonDblClick: got << "double click"; return true;
            case QEvent::KeyPress: got << "key"; return true;
            default: return QWidget::event(e);
            }
        }
    } table;
    table.resize(120, 80);
    table.show();
    QStringList gotInTheWait;
    QTimer person;
    bool done = false;
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (done || link.Frame.ConfirmWaitCount == 0 || link.Frame.ReceiveDepth == 0)
            return;
        done = true;
        const QPoint at(20, 20);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, table.mapToGlobal(at));
        QCoreApplication::sendEvent(&table, &menu);
        QTest::mouseDClick(&table, Qt::LeftButton, Qt::NoModifier, at);
        QTest::keyClick(&table, Qt::Key_H);
        gotInTheWait = table.got;
        PartnerWrites("~M5/1%xZ=1\r\n"); // the confirmation ends the wait
    });
    person.start(0);
    Drive([&] {
        PartnerWrites("~M5/1%MA=TRUE\r\n");
        ASSERT_TRUE(PumpUntil([&] { return done && link.Frame.ReceiveDepth == 0 && table.got.size() >= 3; }))
            << table.got.join(" | ").toStdString();
    });
    person.stop();
    EXPECT_TRUE(gotInTheWait.isEmpty()) << "handled before the menu held ahead of it: " << gotInTheWait.join(" | ").toStdString();
    EXPECT_EQ(table.got.join(" | ").toStdString(), "menu | double click | key");
    EXPECT_TRUE(link.OnlineConnected);
}

// ---- The first deal does not hold the link's window slot.

// While the host's first deal waits for its guest in the "Awaiting Confirmation" box, a window
// that the link opens after a handling (the chat window, a notice) can open: the deal runs after
// the acceptance box's call has returned, not inside it.
TEST_F(OnlineTest, WhileTheFirstDealWaitsForItsGuestTheLinksWindowsCanOpen)
{
    answers.leave.clear();
    answers.press["Awaiting Confirmation"] = "Disconnect";
    bool openedWhileTheDealWaits = false;
    bool asked = false;
    answers.onShown = [&](const QString& text) {
        if (asked || !text.startsWith("The game will commence"))
            return;
        asked = true;
        online::OpenAfterHandling([&] {
            openedWhileTheDealWaits = shell::App.MessageBoxUp && shell::App.DialogCaption == "Awaiting Confirmation";
        });
    };
    Drive([&] {
        online::ClickOnlineDirectConnect();
        RawGuest guest;
        ASSERT_TRUE(guest.Join(port));
        ASSERT_TRUE(guest.Greet()) << guest.Received().toStdString();
        guest.Hello();
        ASSERT_TRUE(PumpUntil([&] { return guest.Received().contains("DF="); })) << guest.Received().toStdString();
        ASSERT_TRUE(PumpUntil([&] { return asked && !online::Link.OnlineConnected && !game::ActionUnderWay(); }));
    });
    EXPECT_TRUE(openedWhileTheDealWaits) << "the window waited for the first deal's set-up";
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

} // namespace
