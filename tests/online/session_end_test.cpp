// The session's end: the partner leaves, refuses or fails at any moment, or the person quits, and
// the boxes that tell of it open after the handling, before the offline game comes back as parked.
#include "tests/game/game_fixture.h"
#include "tests/online/link_fixture.h"
#include "tests/online/table_at_rest.h"
#include "tests/support/fixture.h"

#include "cards/hands.h"
#include "game/backup.h"
#include "game/backupfile.h"
#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "platform/sockets.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "table/layout.h"
#include "table/state.h"
#include "table/statusbar.h"

#include <QByteArray>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace onlinetest;

// The boxes the program opens while a body runs, answered as `answer` answers them: each box's
// whole text in the order they opened, whether the link had ended (closed, the session over) when
// each opened, and whether any opened while a packet was being handled.
struct BoxesInOrder {
    QStringList texts;
    std::vector<bool> linkClosed;
    bool openedInAHandling = false;
};

void WatchBoxes(const std::function<bool(QWidget*)>& answer, BoxesInOrder& seen, const std::function<void()>& body)
{
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box && FirstLook(box, "testSeen")) {
                seen.texts << testsupport::BoxText(box);
                seen.linkClosed.push_back(online::SocketState() != 7 && !online::Link.OnlineConnected);
                seen.openedInAHandling = seen.openedInAHandling || online::Link.Frame.ReceiveDepth > 0;
            }
            return answer(w);
        },
        body);
}

// A left click on the widget's middle, posted: it comes in the next pass of events.
void PostClick(QWidget& w)
{
    const QPointF at = QRectF(w.rect()).center();
    QCoreApplication::postEvent(&w, new QMouseEvent(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&w, new QMouseEvent(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
}

const char kPartnerLeftNotice[] = "Your opponent has disconnected.\r\n\r\nYou are no longer online.";
// The fixture's quick display and deal count among the preferences given back.
const char kRestoredBox[] = "Your offline game has been restored.\r\n(together with your preferences.)";

// The partner's leave, refusal or other game ends the link at once: the notice telling the person
// so opens once the packet's handling is over and the connection already closed, and the offline
// game's return, told as the link ends, comes after it.
struct LeavingRow {
    const char* name;
    const char* packet;
    bool guestInHello; // else a connected level-4 host
    bool inAction;     // an action of the game is under way as the packet comes
    bool closes;       // the partner closes its end right after the packet, as a copy that quits does
    std::vector<const char*> boxes;
};

class PartnerLeaves : public OnlineTest, public ::testing::WithParamInterface<LeavingRow> {};

TEST_P(PartnerLeaves, TheNoticeOpensOnceTheLinkHasEndedAndBeforeTheOfflineGameIsBack)
{
    const LeavingRow r = GetParam();
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    if (r.guestInHello) {
        link.OnlineConnected = 0;
        link.GameLink.OnlineRole = 2;
        link.GameLink.LinkLevel = 0;
        link.Frame.LinkTerminator.clear();
    }
    if (r.inAction)
        game::Deal.MustWait = -1;
    QStringList expected;
    for (const char* text : r.boxes)
        expected << text;
    // A level-4 partner confirms the receipt of its "EX".
    AnsweringPartner& partner = AnswerAsAPartner();
    BoxesInOrder seen;
    WatchBoxes(std::ref(answers), seen, [&] {
        partner.Write(r.packet);
        if (r.closes)
            far->disconnectFromHost();
        ASSERT_TRUE(PumpUntil([&] { return online::SocketState() != 7 && link.Frame.ReceiveDepth == 0; }));
        ASSERT_TRUE(SettleHandling()); // what waited for the handling's end has opened
    });
    EXPECT_EQ(seen.texts.join(" | ").toStdString(), expected.join(" | ").toStdString());
    EXPECT_EQ(seen.linkClosed, std::vector<bool>(expected.size(), true)) << "a box opened in front of the link's end";
    EXPECT_FALSE(seen.openedInAHandling);
    EXPECT_FALSE(link.OnlineConnected);
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Online, PartnerLeaves,
    ::testing::Values(
        LeavingRow{"SessionEndedByThePartner", "~M5/1%EX=OK\r\n", false, false, false, {kPartnerLeftNotice, kRestoredBox}},
        LeavingRow{"SessionEndedInAnAction", "~M5/1%EX=OK\r\n", false, true, false, {kPartnerLeftNotice, kRestoredBox}},
        // The close comes while the leave's receipt waits for its confirmation, in the handling.
        LeavingRow{"PartnerQuits", "~M5/1%EX=OK\r\n", false, false, true, {kPartnerLeftNotice, kRestoredBox}},
        LeavingRow{"HostDeclines", "~M5/DE=OK", true, false, false, {"The host party has declined.\r\n\r\nYou are not online."}},
        LeavingRow{"AnotherGamesHost", "~M5/WG=OK", true, false, false,
                   {"The host is not waiting for a Corvane Duel player.\r\n\r\nYou are not online."}}),
    [](const auto& info) { return std::string(info.param.name); });

// The partner leaves while a window of the link's stands open (the chat window): the news of the
// session's end waits for the window and is told once it closes, unless this side has meanwhile
// closed the link itself (as the program's end does), after which that session is left behind.
struct NewsRow {
    const char* name;
    bool closedByThisSide;
    std::vector<const char*> boxes;
};

class NewsBehindAWindow : public OnlineTest, public ::testing::WithParamInterface<NewsRow> {};

TEST_P(NewsBehindAWindow, IsToldOnceItClosesUnlessThisSideClosedTheLinkMeanwhile)
{
    const NewsRow r = GetParam();
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    AnsweringPartner& partner = AnswerAsAPartner();
    StandInChatWindow chat;
    bool ended = false;
    int boxesWhileOpen = -1;
    BoxesInOrder seen;
    // The person's steps while the window is open run apart from the driver of boxes, which
    // answers any box that opens meanwhile.
    const auto whileOpen = [&] {
        partner.Write("~M5/2%EX=OK\r\n");
        EXPECT_TRUE(PumpUntil([&] { return !link.OnlineConnected && link.Frame.ReceiveDepth == 0; }));
        testsupport::PumpPastTimer(100); // what waits for the handling's end alone would have opened
        boxesWhileOpen = int(seen.texts.size());
        if (r.closedByThisSide)
            online::IPClose();
        chat.window.hide();
    };
    WatchBoxes(
        [&](QWidget* w) {
            if (w != &chat.window)
                return answers(w);
            if (!ended) {
                ended = true;
                QTimer::singleShot(0, whileOpen);
            }
            return false;
        },
        seen,
        [&] {
            partner.Write("~M5/1%CV=hello\r\n");
            ASSERT_TRUE(PumpUntil([&] { return ended && !chat.window.isVisible() && link.Frame.ReceiveDepth == 0; }));
            ASSERT_TRUE(SettleHandling()); // what waited for the window has opened
        });
    QStringList expected;
    for (const char* text : r.boxes)
        expected << text;
    EXPECT_EQ(boxesWhileOpen, 0) << "a box opened over the open window";
    EXPECT_EQ(seen.texts.join(" | ").toStdString(), expected.join(" | ").toStdString());
    EXPECT_FALSE(link.OnlineConnected);
}

INSTANTIATE_TEST_SUITE_P(Online, NewsBehindAWindow,
                         ::testing::Values(NewsRow{"Told", false, {kPartnerLeftNotice, kRestoredBox}},
                                           NewsRow{"LeftBehindOnceThisSideClosedTheLink", true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The partner's packet is receipted inside its handling at level 4, and the partner then says
// nothing for a minute: the wait for its confirmation gives up. The session ends at once, the
// partner being told so, and the box that tells the person opens only once the handling is over,
// before the offline game's return.
TEST_F(OnlineTest, AWaitThatGivesUpInAHandlingEndsTheSessionAtOnceAndTellsThePersonAfter)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    // Each reading of the clock moves it on 10 ms: the minute passes within the test.
    StepClock(10);
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    BoxesInOrder seen;
    WatchBoxes(std::ref(answers), seen, [&] {
        PartnerWrites("~M5/1%MA=TRUE\r\n");
        ASSERT_TRUE(PumpUntil([&] { return far->state() != QAbstractSocket::ConnectedState && link.Frame.ReceiveDepth == 0; }));
        ASSERT_TRUE(SettleHandling()); // what waited for the handling's end has opened
    });
    EXPECT_EQ(seen.texts.join(" | ").toStdString(),
              QStringList({"Your opponent's computer has not responded\r\nto repeated attempts to verify the connection\r\n"
                           "during the past 60 seconds.\r\n\r\nYou are no longer online.",
                           kRestoredBox})
                  .join(" | ")
                  .toStdString());
    EXPECT_EQ(seen.linkClosed, std::vector<bool>({true, true})) << "the partner was kept waiting behind the box";
    EXPECT_FALSE(seen.openedInAHandling);
    EXPECT_TRUE(heard.contains("~M5/1%xR=1")) << heard.toStdString();
    EXPECT_TRUE(heard.contains("EX=OK")) << "the partner is told the session is over: " << heard.toStdString();
    EXPECT_FALSE(link.OnlineConnected);
}

// The link fails while a packet's handling waits for the partner's confirmation of its receipt:
// the notice opens once the handling is over, the link already ended, and before the offline
// game's return; the host and the guest of the session are told alike.
class ALinkThatFailsInAHandling : public OnlineTest, public ::testing::WithParamInterface<qint16> {};

TEST_P(ALinkThatFailsInAHandling, IsToldAfterItBeforeTheOfflineGameIsBack)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    link.GameLink.OnlineRole = GetParam();
    // The failure comes as the program waits, inside the handling, for a confirmation that the
    // silent partner never sends.
    bool failed = false;
    QTimer failure;
    QObject::connect(&failure, &QTimer::timeout, [&] {
        if (!failed && link.Frame.ReceiveDepth > 0 && link.Frame.AwaitingConfirm) {
            failed = true;
            platform::Winsock().Error(platform::kSocketOtherError);
        }
    });
    failure.start(0);
    BoxesInOrder seen;
    WatchBoxes(std::ref(answers), seen, [&] {
        PartnerWrites("~M5/1%MA=TRUE\r\n");
        ASSERT_TRUE(PumpUntil([&] { return failed && online::SocketState() != 7 && link.Frame.ReceiveDepth == 0; }));
        ASSERT_TRUE(SettleHandling()); // what waited for the handling's end has opened
    });
    failure.stop();
    EXPECT_EQ(seen.texts.join(" | ").toStdString(),
              QStringList({"Can no longer communicate with opponent.\r\n\r\nYou are no longer online.", kRestoredBox})
                  .join(" | ")
                  .toStdString());
    EXPECT_EQ(seen.linkClosed, std::vector<bool>({true, true}));
    EXPECT_FALSE(seen.openedInAHandling);
    EXPECT_FALSE(link.OnlineConnected);
}

INSTANTIATE_TEST_SUITE_P(Online, ALinkThatFailsInAHandling, ::testing::Values(qint16(1), qint16(2)),
                         [](const auto& info) { return std::string(info.param == 1 ? "AsHost" : "AsGuest"); });

// A person who quits while online leaves without a box about the session or the offline game:
// the partner is told and the program goes.
struct QuitRow {
    const char* name;
    std::function<void()> quit;
};

class QuitsOnline : public OnlineTest, public ::testing::WithParamInterface<QuitRow> {};

TEST_P(QuitsOnline, LeavesWithoutTheOfflineGamesRestoreBox)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    AnsweringPartner& partner = AnswerAsAPartner();
    BoxesInOrder seen;
    WatchBoxes(std::ref(answers), seen, [&] {
        GetParam().quit();
        PumpUntil([&] { return online::SocketState() != 7; });
        ASSERT_TRUE(SettleHandling()); // anything left to open after a handling has opened
    });
    EXPECT_EQ(seen.texts.join(" | ").toStdString(), "");
    EXPECT_TRUE(partner.heard.contains("EX=OK")) << partner.heard.toStdString();
    shell::App.AccessClosed = 0;
    shell::App.ProgramEnding = 0;
    shell::App.EndingRequested = 0;
    prefs::Prefs.PlayerName = "Ann";
}

INSTANTIATE_TEST_SUITE_P(
    Online, QuitsOnline,
    ::testing::Values(
        // The exit command's steps: the program's doors close, then the partner is told and the
        // link closed, before the end of the program.
        QuitRow{"ByTheExitCommand",
                [] {
                    shell::App.AccessClosed = -1;
                    online::IPLinkPrepareDrop(false);
                    online::IPClose();
                }},
        // Closing the main window leaves the link to the end of the program, which has put the
        // finishing marker in the player's place by then.
        QuitRow{"ByTheEndOfTheProgram",
                [] {
                    shell::App.AccessClosed = -1;
                    prefs::Prefs.PlayerName = prefs::kFinishingMarker;
                    online::IPLinkPrepareDrop(false);
                    online::IPClose();
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A game action is under way from its outermost start to its outermost end.

// The partner leaves while a step nested in a game action runs: the session ends only once the
// outermost step has ended, however often an inner step ends first, and a session that had
// parked nothing gives back the display settings that the leave hurried.
TEST_F(OnlineTest, ALeaveInsideANestedActionEndsTheSessionOnceTheOutermostStepEnds)
{
    auto& p = prefs::Prefs;
    p.QuickDisplay = 0;
    p.NoAnimation = 0;
    p.QuickDeal = 0;
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    AnsweringPartner& partner = AnswerAsAPartner();
    bool upAfterInnerEnd = false;
    Drive([&] {
        {
            game::ActionScope outer;
            {
                game::ActionScope inner;
                partner.Write("~M5/1%EX=OK\r\n");
                ASSERT_TRUE(PumpUntil([&] { return link.LinkDropped != 0 && link.Frame.ReceiveDepth == 0; }));
                game::ClearMustWait(); // an inner step ends its own part
            }
            upAfterInnerEnd = link.OnlineConnected != 0;
        }
        ASSERT_TRUE(PumpUntil([&] { return answers.Count("Your opponent has disconnected.") > 0; }));
    });
    EXPECT_TRUE(upAfterInnerEnd) << "the session ended inside the action";
    EXPECT_FALSE(link.OnlineConnected);
    EXPECT_EQ(online::SocketState(), 0);
    EXPECT_EQ(p.QuickDisplay, 0) << "the hurry outlived the session";
    EXPECT_EQ(p.NoAnimation, 0);
    EXPECT_EQ(p.QuickDeal, 0);
    EXPECT_FALSE(game::ActionUnderWay());
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

// The partner leaves at one moment of the first online deal: as its guest takes the deal's seed
// (the host's first-deal box is up), as this side's card reaches it (this side is inside its
// send, its card's flight or the trick's end), as this side says it waits on the partner's lead,
// or at the deal's last card (the deal's end). It says it leaves, or just closes its end.
struct LeaveMomentRow {
    const char* name;
    const char* leaveOn;  // the program's packet, and its count, at which the partner leaves
    const char* by;       // "exit" or "close"
    bool animated;        // cards fly and pauses run: the leave can come inside a flight
    int level = 4;
    // A busy machine runs the close's event late: the program's waits meet the closed link first.
    bool closeToldLate = false;
};

void PrintTo(const LeaveMomentRow& r, std::ostream* os) { *os << r.name; }

class PartnerLeavesAtAnyMoment : public OnlineTest, public ::testing::WithParamInterface<LeaveMomentRow> {};

TEST_P(PartnerLeavesAtAnyMoment, TheOfflineGameComesBackAsItWasParked)
{
    const LeaveMomentRow r = GetParam();
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    p.AutoRestore = -1;
    p.NoTurnSave = -1;
    // The person's offline game on a table laid out as the start lays it out: a deal under way,
    // one card played.
    table::AdjustTableLayout();
    game::InitiateRedeal(false);
    ASSERT_TRUE(PumpUntil([&] { return d.PlayStatus == game::kPersonPlays && !d.MustWait; }));
    gametest::PlaySlot(gametest::LegalPersonSlots().front());
    ASSERT_EQ(d.PlayStatus, game::kPersonPlays);
    game::KeepGameInProgress();
    const QString keptFile = game::BackupFileName(1, d.BackupTurn);
    const QByteArray keptBytes = FileBytes(keptFile);
    const TableAtRest parked = SeeTable();
    if (r.animated) {
        p.QuickDisplay = 0;
        p.NoAnimation = 0;
        p.QuickDeal = 0;
        d.QuickDisplayNow = 0;
    }
    const std::vector<qint16> display = {p.QuickDisplay, p.NoAnimation, p.QuickDeal};
    // The close's event, when told late, runs fifty passes of events after it came.
    bool closeHeld = false;
    int passesHeld = 0;
    QTimer lateTeller;
    QObject::connect(&lateTeller, &QTimer::timeout, [&] {
        if (closeHeld && ++passesHeld >= 50) {
            closeHeld = false;
            online::Winsock_Close();
        }
    });
    if (r.closeToldLate) {
        platform::Winsock().Closed = [&] { closeHeld = true; };
        lateTeller.start(0);
    }
    const auto eventsBack = qScopeGuard([] { online::ConnectSocketEvents(); });
    Peer peer;
    Drive([&] {
        online::ClickOnlineDirectConnect();
        peer.Start(QStringList{"--role", "guest", "--port", QString::number(port), "--level", QString::number(r.level),
                               "--tricks", "26", "--leave-on", r.leaveOn, "--leave-by", r.by},
                   LogFile("wire.txt"));
        ASSERT_TRUE(PumpUntil([&] { return online::Link.OnlineConnected || peer.Has("LEFT"); }));
        PlayProgramSide(peer);
        ASSERT_TRUE(PumpUntil([&] { return answers.Count("Your offline game has been restored.") > 0; }))
            << answers.texts.join(" | ").toStdString();
        ASSERT_TRUE(PumpUntil([] { return !game::ActionUnderWay() && !game::Deal.MustWait; }));
    });
    EXPECT_TRUE(peer.Has("LEFT")) << "the partner never left";
    EXPECT_FALSE(online::Link.OnlineConnected);
    EXPECT_EQ(SeeTable(), parked);
    EXPECT_EQ(answers.Count("Your offline game has been restored."), 1);
    EXPECT_EQ(FileBytes(keptFile).toStdString(), keptBytes.toStdString()) << "the game in progress on disk changed";
    EXPECT_EQ((std::vector<qint16>{p.QuickDisplay, p.NoAnimation, p.QuickDeal}), display);
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Online, PartnerLeavesAtAnyMoment,
    ::testing::Values(LeaveMomentRow{"AsTheFirstDealsSeedComes", "DF:1", "exit", false},
                      LeaveMomentRow{"AsTheFirstDealsSeedComesByClosing", "DF:1", "close", false},
                      LeaveMomentRow{"AtThisSidesFirstCard", "OR:1", "exit", true},
                      LeaveMomentRow{"AtThisSidesFirstCardByClosing", "OR:1", "close", true},
                      LeaveMomentRow{"AsThisSideWaitsOnALead", "MA:5", "exit", false},
                      LeaveMomentRow{"InTheFirstHalf", "OR:6", "exit", false},
                      LeaveMomentRow{"AtTheFirstHalfsLastTrick", "OR:13", "exit", false},
                      LeaveMomentRow{"InTheSecondHalfByClosing", "OR:20", "close", false},
                      LeaveMomentRow{"AtTheDealsLastCard", "OR:26", "exit", false},
                      LeaveMomentRow{"AtTheDealsLastCardByClosing", "OR:26", "close", false},
                      LeaveMomentRow{"AsThisSideWaitsOnALeadByClosingToldLate", "MA:5", "close", false, 4, true},
                      LeaveMomentRow{"InTheSecondHalfByClosingToldLate", "OR:20", "close", false, 4, true},
                      LeaveMomentRow{"AtLevelOneAtThisSidesCardByClosingToldLate", "OR:3", "close", false, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The scoreboard's running totals come back with the offline game: a deal finished online (the
// session starts its totals afresh) adds to the session's, not to the person's.
TEST_F(OnlineTest, TheOfflineRunningTotalsComeBackWithTheGame)
{
    auto& b = scores::Board;
    prefs::Prefs.AutoRestore = -1;
    table::AdjustTableLayout();
    game::InitiateRedeal(false);
    ASSERT_TRUE(PumpUntil([] { return game::Deal.PlayStatus == game::kPersonPlays && !game::Deal.MustWait; }));
    b.PlayerRunningTotal = 31;
    b.OpponentRunningTotal = 17;
    testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
    b.PlayerRunningTotal = 0; // as the first online deal starts the session's totals
    b.OpponentRunningTotal = 0;
    scores::AddRoundToScoreboard(9, 4); // a deal played out online
    testsupport::PressFirstButtons([] {
        online::OfflineGameState(2, 0);
        testsupport::PumpPastTimer(50); // the restore's box opens after it
    });
    EXPECT_EQ((std::vector<qint32>{b.PlayerRunningTotal, b.OpponentRunningTotal}), (std::vector<qint32>{31, 17}));
}

// At level 2 the person presses Disconnect on their own turn, after the partner's lead: the
// partner is told, the offline game comes back as it was parked, and the person can host again at
// once.
TEST_F(OnlineTest, AtLevelTwoThePersonsOwnDisconnectOnTheirTurnRestoresTheGameAndHostsAgain)
{
    auto& d = game::Deal;
    auto& p = prefs::Prefs;
    p.AutoRestore = -1;
    table::AdjustTableLayout(); // as the program's start lays the table out
    game::InitiateRedeal(false);
    ASSERT_TRUE(PumpUntil([&] { return d.PlayStatus == game::kPersonPlays && !d.MustWait; }));
    gametest::PlaySlot(gametest::LegalPersonSlots().front());
    game::KeepGameInProgress();
    const TableAtRest parked = SeeTable();
    Peer peer;
    Drive([&] {
        online::ClickOnlineDirectConnect();
        peer.Start(QStringList{"--role", "guest", "--port", QString::number(port), "--level", "2", "--tricks", "26", "--then",
                               "stay"},
                   LogFile("wire.txt"));
        ASSERT_TRUE(PumpUntil([&] { return online::Link.OnlineConnected != 0; }));
        // The person's turn in the online deal, with the partner's card led.
        ASSERT_TRUE(PumpUntil([&] {
            return online::Link.OnlineConnected && online::Link.GameLink.FirstDealStarted && d.PlayStatus == game::kPersonPlays
                   && !d.MustWait && d.PlayedCount % 2 == 1;
        }));
        ASSERT_FALSE(online::InsideLinkWork());
        online::ClickOnlineDisconnect();
        ASSERT_TRUE(PumpUntil([&] { return answers.Count("Your offline game has been restored.") > 0; }))
            << answers.texts.join(" | ").toStdString();
        ASSERT_TRUE(PumpUntil([] { return !game::ActionUnderWay() && !game::Deal.MustWait; }));
        ASSERT_TRUE(PumpUntil([&] {
            peer.Read();
            return peer.Wire().join("\n").contains("EX=OK");
        })) << "the partner was never told";
    });
    EXPECT_FALSE(online::Link.OnlineConnected);
    EXPECT_EQ(SeeTable(), parked);
    EXPECT_EQ(answers.Count("Your offline game has been restored."), 1);
    EXPECT_EQ(answers.Count("disconnected"), 0) << answers.texts.join(" | ").toStdString();
    Drive([&] {
        online::ClickOnlineDirectConnect();
        EXPECT_EQ(online::SocketState(), 2) << "Direct Host does not listen again";
    });
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

// The partner leaves while this side waits for the partner's lead inside its own move
// (its card ended the trick, the stock cards came, and the partner leads next): once the session has
// ended the person has the offline game as it stood, the start button waiting, and what was left of
// the online deal goes no further on that table nor into the offline game kept on disk.
TEST_F(OnlineTest, APartnerWhoLeavesMidDealLeavesTheOfflineTableAsItStood)
{
    auto& d = game::Deal;
    prefs::Prefs.AutoStart = 0;
    prefs::Prefs.AutoRestore = -1;
    d.DealPending = -1;
    game::ShowStartButton(false);
    table::Services.WaitingForStart = -1;
    const QString kept = game::BackupFileName(1, d.BackupTurn);
    ASSERT_FALSE(QFile::exists(kept));
    Peer peer;
    // The partner leaves at its first lead after three tricks: this side waits on that lead
    // inside its own move (the card that ended the trick before, or the stock card it took
    // after it, as the deal falls), and hears of the leave there.
    bool waitedInsideOwnMove = false;
    answers.onShown = [&](const QString& text) {
        if (text.startsWith("Your opponent has disconnected.") && insideOwnMove)
            waitedInsideOwnMove = true;
    };
    Drive([&] {
        online::ClickOnlineDirectConnect();
        peer.Start(QStringList{"--role", "guest", "--port", QString::number(port), "--level", "4", "--tricks", "26",
                               "--leave-at-lead", "3"},
                   LogFile("wire.txt"));
        ASSERT_TRUE(PumpUntil([&] { return online::Link.OnlineConnected && d.PlayStatus == game::kPersonPlays && !d.MustWait; }));
        PlayProgramSide(peer);
        ASSERT_TRUE(PumpUntil([&] { return answers.Count("Your offline game has been restored.") > 0; }))
            << answers.texts.join(" | ").toStdString();
    });
    EXPECT_EQ(answers.Count("Your opponent has disconnected."), 1);
    EXPECT_FALSE(online::Link.OnlineConnected);
    EXPECT_EQ(d.StatusText.toStdString(), "  <--- Press button to start");
    EXPECT_EQ(d.PlayStatus, 0);
    EXPECT_EQ(d.DealPending, -1);
    EXPECT_EQ(table::Services.WaitingForStart, -1) << "the start button waits again";
    EXPECT_EQ(d.PlayerLiveCount, 0) << "no card of the online deal in the person's hand";
    EXPECT_EQ(d.OpponentLiveCount, 0);
    EXPECT_FALSE(QFile::exists(kept)) << "the online deal was kept on disk as the offline game";
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
    // The deal, drawn at random by this side as host, and the machine's pace decide where the
    // leave is heard. The table is checked above whatever the road; say so when the road this
    // test is about was not taken.
    if (!waitedInsideOwnMove)
        GTEST_SKIP() << "the partner's leave came outside this side's own move this time: the table was checked, that road was not";
}

// ---- One way out: whatever ends a session, and however often, the person is told once.

const char kTimedOutNotice[] = "Your opponent's computer has not responded\r\nto repeated attempts to verify the connection\r\n"
                               "during the past 60 seconds.\r\n\r\nYou are no longer online.";

// A second cause that comes after the first (the partner's copy closes while the first cause's box
// stands, or leaves while the person's own leave waits for the action in hand) adds no notice and
// no second restore: the first cause is the one told.
struct SecondCauseRow {
    const char* name;
    bool answering; // the partner receipts and confirms as a partner does, else it answers nothing
    std::function<void(std::function<void(const QString&)> partnerWrites)> first;
    const char* secondWhenBoxShows; // the text of the box at whose showing the partner closes; "" none
    // Else both causes come inside one game action, the second as the first waits for its end.
    std::function<void(std::function<void(const QString&)> partnerWrites)> second;
    std::vector<const char*> boxes;
    bool partnerHearsLeave;
};

class TwoCausesOneEnd : public OnlineTest, public ::testing::WithParamInterface<SecondCauseRow> {};

TEST_P(TwoCausesOneEnd, TellTheFirstCauseOnceAndRestoreOnce)
{
    const SecondCauseRow r = GetParam();
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    QString silentHeard;
    AnsweringPartner* partner = nullptr;
    if (r.answering)
        partner = &AnswerAsAPartner();
    else
        QObject::connect(far, &QTcpSocket::readyRead, [&] { silentHeard += QString::fromLatin1(far->readAll()); });
    const auto writes = [&](const QString& text) {
        if (partner)
            partner->Write(text);
        else
            PartnerWrites(text.toLatin1());
    };
    BoxesInOrder seen;
    bool closed = false;
    WatchBoxes(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box && !closed && *r.secondWhenBoxShows && testsupport::BoxText(box) == r.secondWhenBoxShows) {
                closed = true;
                far->close(); // the partner's copy goes while the person reads the box
                EXPECT_TRUE(PumpUntil([] { return online::SocketState() != 7; }));
                testsupport::PumpPastTimer(50);
            }
            return answers(w);
        },
        seen,
        [&] {
            if (r.second) {
                game::ActionScope action;
                r.first(writes);
                ASSERT_TRUE(PumpUntil([&] { return online::EndAsked() && link.Frame.ReceiveDepth == 0; }));
                r.second(writes);
                ASSERT_TRUE(PumpUntil([&] { return link.Frame.ReceiveDepth == 0 && (partner == nullptr || partner->AllTaken()); }));
                EXPECT_TRUE(link.OnlineConnected) << "the session ended inside the action";
            } else {
                r.first(writes);
            }
            ASSERT_TRUE(PumpUntil([&] { return !link.OnlineConnected && link.Frame.ReceiveDepth == 0 && !game::ActionUnderWay(); }));
            ASSERT_TRUE(SettleHandling());
        });
    QStringList expected;
    for (const char* text : r.boxes)
        expected << text;
    EXPECT_EQ(seen.texts.join(" | ").toStdString(), expected.join(" | ").toStdString());
    const QString heard = partner ? partner->heard : silentHeard;
    EXPECT_EQ(heard.contains("EX=OK"), r.partnerHearsLeave) << heard.toStdString();
    EXPECT_FALSE(link.OnlineConnected);
    EXPECT_EQ(shell::App.FaultCount, 0) << shell::App.LastFaultText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Online, TwoCausesOneEnd,
    ::testing::Values(
        // The program's own packet goes unanswered for a minute (the clock is stepped), and the
        // partner's socket closes while the time-out box stands.
        SecondCauseRow{"TheGiveUpThenThePartnersClose", false,
                       [](auto) {
                           // Each reading of the clock moves it on 10 ms: the minute passes within the test.
                           auto now = std::make_shared<qint64>(0);
                           platform::SetClockForTests([now] { return *now += 10; });
                           online::IPSend("CV", "are you there");
                       },
                       kTimedOutNotice, nullptr, {kTimedOutNotice, kRestoredBox}, true},
        // The person's Disconnect waits for the action in hand; the partner leaves meanwhile. The
        // partner is still told, and the person hears only of the offline game's return.
        SecondCauseRow{"ThePersonsLeaveThenThePartners", true, [](auto) { online::ClickOnlineDisconnect(); }, "",
                       [](auto writes) { writes("~M5/1%EX=OK\r\n"); }, {kRestoredBox}, true},
        // The partner's leave waits for the action; the person presses Disconnect meanwhile.
        SecondCauseRow{"ThePartnersLeaveThenThePersons", true,
                       [](auto writes) { writes("~M5/1%EX=OK\r\n"); }, "", [](auto) { online::ClickOnlineDisconnect(); },
                       {kPartnerLeftNotice, kRestoredBox}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The partner stops answering in the middle of a packet's handling (it never confirms this side's
// receipt of its packet), and the person leaves: the click is taken during the wait, the wait ends,
// the partner is told, and no time-out box comes. The Disconnect gives the offline game back; the
// Exit's ending runs once the handling is over. Another command pressed in the same wait runs only
// once the handling is over.
struct HungLeaveRow {
    const char* name;
    online::PersonsCommand kind;
    std::function<void()> leave;
    std::vector<const char*> boxes;
};

class LeavesAPartnerThatHangs : public OnlineTest, public ::testing::WithParamInterface<HungLeaveRow> {};

TEST_P(LeavesAPartnerThatHangs, AtOnceWhileTheHandlingWaitsOnIt)
{
    const HungLeaveRow r = GetParam();
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    StepClock(1); // the give-up is a minute of readings away
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    QPushButton scores("Scores"), leave("Leave");
    bool scoresRanInTheHandling = true, scoresRan = false;
    bool clickedInTheWait = false, leaveRanInTheHandling = true, leaveRan = false;
    QObject::connect(&scores, &QPushButton::clicked, [&] {
        online::RunPersonsCommand(online::PersonsCommand::Other, [&] {
            scoresRan = true;
            scoresRanInTheHandling = online::InsideLinkWork();
        });
    });
    QObject::connect(&leave, &QPushButton::clicked, [&] {
        clickedInTheWait = link.Frame.ReceiveDepth > 0 && link.Frame.ConfirmWaitCount > 0;
        online::RunPersonsCommand(r.kind, [&] {
            leaveRan = true;
            leaveRanInTheHandling = online::InsideLinkWork();
            r.leave();
        });
    });
    for (QPushButton* b : {&scores, &leave}) {
        b->resize(90, 30);
        b->show();
    }
    QTimer person;
    bool pressed = false;
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (pressed || link.Frame.ConfirmWaitCount == 0 || link.Frame.ReceiveDepth == 0)
            return;
        pressed = true;
        QTest::mouseClick(&scores, Qt::LeftButton);
        QTest::mouseClick(&leave, Qt::LeftButton);
    });
    person.start(0);
    BoxesInOrder seen;
    WatchBoxes(std::ref(answers), seen, [&] {
        PartnerWrites("~M5/1%MA=TRUE\r\n");
        ASSERT_TRUE(PumpUntil([&] { return pressed && leaveRan && online::SocketState() != 7 && link.Frame.ReceiveDepth == 0; }));
        ASSERT_TRUE(SettleHandling());
        ASSERT_TRUE(PumpUntil([&] { return scoresRan; }));
    });
    person.stop();
    QStringList expected;
    for (const char* text : r.boxes)
        expected << text;
    EXPECT_TRUE(clickedInTheWait) << "the click waited for the handling's end";
    EXPECT_EQ(seen.texts.join(" | ").toStdString(), expected.join(" | ").toStdString());
    EXPECT_TRUE(heard.contains("EX=OK")) << heard.toStdString();
    EXPECT_LT(now, 60000) << "the wait ran on to the give-up";
    EXPECT_EQ(leaveRanInTheHandling, r.kind == online::PersonsCommand::Leave);
    EXPECT_FALSE(scoresRanInTheHandling) << "the other command ran inside the handling";
    shell::App.AccessClosed = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Online, LeavesAPartnerThatHangs,
    ::testing::Values(HungLeaveRow{"ByDisconnect", online::PersonsCommand::Leave, [] { online::ClickOnlineDisconnect(); },
                                   {kRestoredBox}},
                      // The exit command's steps: the program's doors close, then the partner is
                      // told and the link closed.
                      HungLeaveRow{"ByExit", online::PersonsCommand::Exit,
                                   [] {
                                       shell::App.AccessClosed = -1;
                                       online::IPLinkPrepareDrop(false);
                                       online::IPClose();
                                   },
                                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two clicks held during a packet's handling: the first opens a modal window when it is handed
// on; the second, meant for a window behind it, never reaches that window.
TEST_F(OnlineTest, HeldInputNeverReachesAWindowBehindAModalOne)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    AnsweringPartner& partner = AnswerAsAPartner();
    QPushButton opener("Scores"), behind("Deal");
    for (QPushButton* b : {&opener, &behind}) {
        b->resize(80, 30);
        b->show();
    }
    QDialog box;
    int opened = 0, behindClicked = 0;
    QObject::connect(&opener, &QPushButton::clicked, [&] {
        ++opened;
        platform::RunModal(box);
    });
    QObject::connect(&behind, &QPushButton::clicked, [&] { ++behindClicked; });
    const online::NeighbourCalls kept = online::Neighbours;
    online::Neighbours.CommFormVisible = [] { return true; };
    online::Neighbours.ChatShow = [&] {
        PostClick(opener);
        PostClick(behind);
    };
    int behindWhileOpen = -1;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (w != &box)
                return answers(w);
            if (!box.isVisible())
                return false;
            testsupport::PumpPastTimer(50);
            behindWhileOpen = behindClicked;
            box.hide();
            return true;
        },
        [&] {
            partner.Write("~M5/1%CV=hello\r\n");
            ASSERT_TRUE(PumpUntil([&] { return opened > 0 && !box.isVisible(); })) << "the box never opened";
            testsupport::PumpPastTimer(50);
        });
    online::Neighbours = kept;
    EXPECT_EQ(behindWhileOpen, 0) << "a click reached the window behind the modal one";
    EXPECT_EQ(behindClicked, 0) << "the click meant for the window behind was handed on later";
}

// A click that comes in the pass of events after this side's own send opens its window only once
// the send has returned: while the window stands, the partner's packets are handled and receipted.
TEST_F(OnlineTest, AWindowAskedForInTheSendsPassOpensAfterTheSendAndPacketsGoOnMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    auto& link = online::Link;
    AnsweringPartner& partner = AnswerAsAPartner();
    QPushButton button("Scores");
    button.resize(80, 30);
    button.show();
    QDialog box;
    int opened = 0;
    bool openedInTheSend = false;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        online::RunPersonsCommand(online::PersonsCommand::Other, [&] {
            ++opened;
            openedInTheSend = online::InsideLinkWork() || link.GameLink.SendInProgress;
            platform::RunModal(box);
        });
    });
    bool receiptedWhileOpen = false;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (w != &box)
                return answers(w);
            if (!box.isVisible())
                return false;
            partner.Write("~M5/1%MA=TRUE\r\n");
            receiptedWhileOpen = PumpUntil([&] { return partner.heard.contains("~M5/1%xR=1"); });
            box.hide();
            return true;
        },
        [&] {
            PostClick(button);
            online::IPSend("CV", "a line"); // the click comes in the pass after the packet goes
            ASSERT_TRUE(PumpUntil([&] { return opened > 0 && !box.isVisible(); })) << "the box never opened";
        });
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(openedInTheSend) << "the window opened inside the send";
    EXPECT_TRUE(receiptedWhileOpen) << partner.heard.toStdString();
    EXPECT_TRUE(link.OnlineConnected);
}

// A waiting host's own Disconnect, put off by an offline game action, is not wiped by a
// connection that comes and goes meanwhile: once the action ends the host stops listening, is
// told once, and has the display settings it had before.
TEST_F(OnlineTest, AWaitingHostsLeaveSurvivesAStrangerThatComesAndGoes)
{
    auto& p = prefs::Prefs;
    Drive([&] {
        online::ClickOnlineDirectConnect();
        ASSERT_EQ(online::SocketState(), 2);
        p.QuickDisplay = 0;
        p.NoAnimation = 0;
        p.QuickDeal = 0;
        {
            game::ActionScope action;
            online::ClickOnlineDisconnect();
            ASSERT_EQ(online::SocketState(), 2) << "the leave did not wait for the action";
            RawGuest stranger;
            ASSERT_TRUE(stranger.Join(port));
            ASSERT_TRUE(PumpUntil([] { return online::SocketState() == 7; }));
            stranger.socket.disconnectFromHost();
            ASSERT_TRUE(PumpUntil([] { return online::SocketState() != 7; }));
            testsupport::PumpPastTimer(50);
        }
        ASSERT_TRUE(PumpUntil([] { return !online::Link.GameLink.HostWaiting; }));
        testsupport::PumpPastTimer(50);
    });
    EXPECT_EQ(online::SocketState(), 0) << "the host still listens";
    EXPECT_EQ(answers.Count("You are no longer online."), 1) << answers.texts.join(" | ").toStdString();
    EXPECT_EQ((std::vector<qint16>{p.QuickDisplay, p.NoAnimation, p.QuickDeal}), (std::vector<qint16>{0, 0, 0}));
}

} // namespace
