// Parking the offline game for a session and restoring it after, with the boxes' texts.
#include "tests/game/game_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/speechlines.h"
#include "tests/support/table.h"

#include "audio/state.h"
#include "game/backup.h"
#include "game/backupfile.h"
#include "game/status.h"
#include "game/flow.h"
#include "game/state.h"
#include "online/commands.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/sockets.h"
#include "prefs/mask.h"
#include "prefs/state.h"
#include "scores/entry.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "shell/message.h"
#include "shell/start.h"
#include "shell/state.h"
#include "table/areas.h"
#include "window/icons.h"
#include "window/mainform.h"
#include "table/state.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <QRgb>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

using gametest::GameTest;
using testsupport::ProgramTest;

// ---------------------------------------------------------------- parking

class Parking : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        prefs::Prefs.PlayerName = "Casey";
        QFile::remove(shell::App.MakerFolder + "/casey.cvo");
        for (const QString& f : QDir(shell::App.MakerFolder).entryList(QDir::Files))
            QFile::remove(shell::App.MakerFolder + "/" + f);
    }
    // The real main window, loaded afresh with quick play, its start button waiting; the clock
    // moves 5 ms a reading. Empty when the button never came.
    std::unique_ptr<window::MainForm> ShownTableAwaitingTheStartButton()
    {
        platform::SetClockForTests([this] { return now += 5; });
        auto form = testsupport::LoadFreshMainWindow();
        if (!form)
            return form;
        testsupport::UseQuickPlay();
        if (!testsupport::PumpUntil([] { return table::Services.WaitingForStart != 0; }))
            form.reset();
        return form;
    }
    qint64 now = 2;
    // This side as a host with a guest joined at the other end of the link: the guest's end of
    // the connection, or null when it could not be made.
    static QTcpSocket* HostWithAGuest(QTcpServer& partnerEnd)
    {
        if (!partnerEnd.listen(QHostAddress::LocalHost, 0))
            return nullptr;
        online::ConnectSocketEvents();
        auto& w = platform::Winsock();
        w.LocalPort = 0;
        w.RemoteHost = "127.0.0.1";
        w.RemotePort = partnerEnd.serverPort();
        if (!w.Connect()
            || !testsupport::PumpUntil([&] { return partnerEnd.hasPendingConnections() && online::SocketState() == 7; }))
            return nullptr;
        online::Link.OnlineConnected = -1;
        online::Link.GameLink.OnlineRole = 1;
        return partnerEnd.nextPendingConnection();
    }
    void Deal(double seed)
    {
        game::Deal.DealSeed = seed;
        game::InitiateRedeal(false);
        ASSERT_EQ(game::Deal.PlayStatus, game::kPersonPlays);
    }
};

TEST_F(Parking, TheOfflineGameAndRulesComeBackAfterTheSessionWithBothBoxes)
{
    prefs::Prefs.BoxDeal = -1;
    prefs::Prefs.FullHonors = -1;
    Deal(4242);
    gametest::PlaySlot(gametest::LegalPersonSlots().front());
    auto& b = scores::Board;
    b.RoundCount = 1;
    b.RoundTable[1] = {1, 2, 3, 40, 50};
    const auto keptDeal = game::FormatBackup(game::Deal);
    testsupport::SeenBoxes boxes = testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
    ASSERT_EQ(boxes.captions, QStringList{"Corvane Duel - Default Preferences"});
    EXPECT_EQ(boxes.texts.front(), "Your deal, rule and/or scoring preferences\r\nmay be adjusted.\r\n\r\n"
                                   "They will be restored when your online\r\nsession has concluded.");
    EXPECT_EQ(prefs::Prefs.BoxDeal, 0);
    EXPECT_EQ(prefs::Prefs.FullHonors, 0);
    EXPECT_EQ(game::Deal.OpponentHandFaceUp, 0);

    // The online game takes the table and the scoreboard.
    Deal(99);
    b.RoundCount = 0;
    boxes = testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
    ASSERT_EQ(boxes.captions, QStringList{"Corvane Duel - Resuming Offline Game"});
    EXPECT_EQ(boxes.texts.front(), "Your offline game has been restored.\r\n(together with your preferences.)");
    EXPECT_EQ(game::FormatBackup(game::Deal), keptDeal);
    ASSERT_EQ(b.RoundCount, 1);
    EXPECT_EQ(b.RoundTable[1][3], 40);
    EXPECT_EQ(b.RoundTable[1][4], 50);
    EXPECT_EQ(prefs::Prefs.BoxDeal, -1);
    EXPECT_EQ(prefs::Prefs.FullHonors, -1);
    EXPECT_EQ(shell::App.FaultCount, 0);
}

TEST_F(Parking, WithNoRulesSetOrMinimalDialogNoBoxIsShownButTheCopiesAreWritten)
{
    struct Row {
        bool rules;
        qint16 minimal;
        QStringList captions;
    };
    const Row rows[] = {
        {false, 0, {"Corvane Duel - Resuming Offline Game"}},
        {true, 1, {}},
        {false, 1, {}},
    };
    for (const Row& r : rows) {
        SetUp();
        // Nothing of the group that parking puts aside is set, but for the row's rule.
        prefs::OfflineOptions(1);
        prefs::ClearOptions();
        auto& p = prefs::Prefs;
        p.TournamentSequenceCode = p.RotateTrumps = p.NoTrumpRounds = p.QuickDisplay = p.NoAnimation = 0;
        p.QuickDeal = p.ShowOpponentFaceUp = p.NewGameDealCut = 0;
        ASSERT_EQ(prefs::CountSetOptions(), 0);
        prefs::Prefs.BoxDeal = r.rules ? -1 : 0;
        online::Link.Options.OnlineMinDialog = r.minimal;
        Deal(31);
        const auto keptDeal = game::FormatBackup(game::Deal);
        const auto boxes = testsupport::PressFirstButtons([] {
            online::OfflineGameState(1, 1);
            game::Deal.DealSeed = 32;
            game::InitiateRedeal(false);
            online::OfflineGameState(2, 4);
        });
        EXPECT_EQ(boxes.captions, r.captions) << r.rules << r.minimal;
        if (!boxes.texts.isEmpty()) {
            EXPECT_EQ(boxes.texts.front(), "Your offline game has been restored.");
        }
        EXPECT_EQ(game::FormatBackup(game::Deal), keptDeal);
        EXPECT_EQ(prefs::Prefs.BoxDeal, r.rules ? -1 : 0);
    }
}

// A game parked for a session that ended without putting it back (the window closed mid-session,
// the program killed) is the player's game in progress at the next start; one put back at the
// session's end leaves no parked copy that a later start would take for it.
TEST_F(Parking, AParkedGameLeftBehindIsTheGameInProgressAtTheNextStart)
{
    prefs::Prefs.AutoRestore = -1;
    Deal(4242);
    gametest::PlaySlot(gametest::LegalPersonSlots().front());
    const auto& d = game::Deal;
    const qint16 playedAtPark = d.PlayedCount;
    const std::vector<qint16> handAtPark(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]);
    testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
    // The online deal has the table when the program goes, and nothing is put back.
    Deal(99);
    const QString gameFile = scores::GameInProgressPath("Casey");
    QFile::remove(gameFile);

    // The next start: the player's scoreboard, then the game in progress.
    scores::LoadPlayerScoreboard();
    ASSERT_TRUE(QFile::exists(gameFile)) << "no game in progress to resume";
    ASSERT_EQ(game::ReadBackup(1), game::kBackupRestored);
    EXPECT_EQ(d.PlayedCount, playedAtPark);
    EXPECT_EQ(std::vector<qint16>(d.PlayerHand + 1, d.PlayerHand + 1 + d.HandCount[1]), handAtPark);
    EXPECT_FALSE(QFile::exists(game::BackupFileName(4, 0))) << "the parked copy is still there";

    // Put back at the session's end: the next start keeps the game played since.
    testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
    Deal(98);
    testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
    EXPECT_FALSE(QFile::exists(game::BackupFileName(4, 0))) << "a parked copy was left after its restore";
}

TEST_F(Parking, ARestoreWithoutAParkKeepsTheGameOnTheTable)
{
    // Copies left from an earlier session must not replace the game in hand.
    Deal(500);
    testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
    testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
    Deal(501);
    scores::Board.RoundCount = 1;
    scores::Board.RoundTable[1] = {1, 2, 3, 4, 5};
    const auto keptDeal = game::FormatBackup(game::Deal);
    const auto boxes = testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
    EXPECT_EQ(game::FormatBackup(game::Deal), keptDeal);
    EXPECT_EQ(scores::Board.RoundCount, 1);
    EXPECT_EQ(scores::Board.RoundTable[1][4], 5);
    EXPECT_EQ(boxes.captions, QStringList{"Corvane Duel - Resuming Offline Game"});
}

TEST_F(Parking, TheStartButtonWaitingAtTheParkIsShownAgainWithEmptyHands)
{
    table::Services.WaitingForStart = -1;
    game::Deal.PlayerLiveCount = 5;
    testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
    EXPECT_EQ(table::Services.WaitingForStart, 0);
    testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
    EXPECT_EQ(table::Services.WaitingForStart, -1);
    EXPECT_EQ(game::Deal.PlayerLiveCount, 0);
    EXPECT_EQ(game::Deal.OpponentLiveCount, 0);
}

// On the shown table, a start button that waited at the park has the pointer on it again once
// the session has ended and its box is answered, wherever the session left the pointer,
// and its prompt is spoken.
TEST_F(Parking, TheStartButtonWaitingAtTheParkTakesThePointerOnTheShownTable)
{
    auto form = ShownTableAwaitingTheStartButton();
    ASSERT_TRUE(form);
    auto& t = table::Services;
    testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
    ASSERT_EQ(t.WaitingForStart, 0);
    // Another player took the seat while the session ran, and the pointer was left in a corner.
    t.StartPointerMoved = 0;
    const QPoint corner = form->mapToGlobal(QPoint(2, 2));
    QCursor::setPos(corner);
    ASSERT_EQ(QCursor::pos(), corner);
    // Speech is on: the start button's prompt is spoken as it comes back.
    shell::App.SoundAvailable = -1;
    audio::Audio.SpeechCurrent.Engine = audio::kVoiceControl;
    audio::Audio.SpeechCurrent.Mode = 1;
    QStringList spoken;
    {
        testsupport::SpeechLines lines;
        testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
        spoken = lines.Logged();
    }
    EXPECT_EQ(spoken.filter("\"Press deal").size(), 1) << spoken.join('\n').toStdString();
    EXPECT_EQ(t.WaitingForStart, -1);
    const QPoint at = form->picStatusBar->mapFromGlobal(QCursor::pos());
    const QPoint deal(t.ButtonsLeft + t.ButtonCount * (t.ButtonSize + 2) / 2, 3 + t.ButtonSize / 2);
    EXPECT_LE(std::abs(at.x() - deal.x()), t.ButtonSize) << at.x() << "," << at.y();
    EXPECT_LE(std::abs(at.y() - deal.y()), t.ButtonSize) << at.x() << "," << at.y();
    form.reset();
    window::Main.MainLoaded = 0;
}

// The online games are counted afresh: the games won and lost offline stay with the parked
// offline game, and once the first online deal is dealt the sheet's top line shows none of
// either, drawn as a fresh scoreboard's.
TEST_F(Parking, TheFirstOnlineDealsSheetShowsNoGamesWonOrLost)
{
    auto form = ShownTableAwaitingTheStartButton();
    ASSERT_TRUE(form);
    auto& t = table::Services;
    ASSERT_TRUE(prefs::Prefs.SheetScores) << "the sheet carries the games won and lost";
    ASSERT_EQ(game::Deal.HandCount[1], 0) << "no cards dealt before the online deal";
    auto& b = scores::Board;
    b.GamesWon = b.GamesLost = 0;
    scores::RedrawScoresheet();
    const QImage fresh = table::Pic(t.Scoresheet).Image().copy();
    // The top line reaches down to the rule under it: the first row below the edge drawn whole
    // in one colour that is not the sheet's own.
    const QRgb back = fresh.pixel(1, fresh.height() - 2);
    int ruleY = 0;
    for (int y = 1; y < fresh.height() && !ruleY; ++y) {
        bool whole = fresh.pixel(1, y) != back;
        for (int x = 2; whole && x < fresh.width() - 1; ++x)
            whole = fresh.pixel(x, y) == fresh.pixel(1, y);
        if (whole)
            ruleY = y;
    }
    ASSERT_GT(ruleY, 1);
    const auto topLine = [&] { return table::Pic(t.Scoresheet).Image().copy(0, 0, fresh.width(), ruleY); };
    const QImage none = topLine();
    b.GamesWon = 3;
    b.GamesLost = 2;
    scores::RedrawScoresheet();
    ASSERT_NE(topLine(), none) << "the offline games show on the sheet";

    // A guest joined this host; it leaves once the first deal's cards are on the table.
    QTcpServer partnerEnd;
    QTcpSocket* far = HostWithAGuest(partnerEnd);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    link.Options.OnlineMinDialog = -1; // no box stands between the start and the cards
    QImage dealt;
    testsupport::AnswerFirstButton([&] {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (dealt.isNull() && game::Deal.HandCount[1] > 0) {
                dealt = topLine();
                far->write("~M5/EX=OK");
                far->flush();
            }
        });
        watch.start(1);
        online::DoFirstOnlineDeal();
        testsupport::PumpUntil([&] { return !dealt.isNull() || !link.OnlineConnected; });
        watch.stop();
        if (link.OnlineConnected) {
            far->write("~M5/EX=OK");
            far->flush();
        }
        testsupport::PumpUntil([&] { return !link.OnlineConnected; });
    });
    ASSERT_FALSE(dealt.isNull()) << "the online deal was never dealt";
    EXPECT_EQ(dealt, none);
    form.reset();
    window::Main.MainLoaded = 0;
}

// The partner leaves while a box of this side is up (the event catcher runs under it): by the time
// the box is closed the drop has been handled whole, so the next offline deal is dealt and the
// person can play, nothing taking the program for still leaving a link.
TEST_F(Parking, APartnerWhoLeavesWhileABoxIsUpLeavesTheNextOfflineDealWhole)
{
    shell::FillNeighbours();
    window::Icons* icons = window::IconsWindow();
    ASSERT_TRUE(icons);
    QTcpServer partnerEnd;
    QTcpSocket* far = HostWithAGuest(partnerEnd);
    ASSERT_TRUE(far);
    auto& link = online::Link;
    QStringList captions, texts;
    bool left = false;
    testsupport::WithModalDriver(
        [&](QWidget* shown) {
            auto* box = qobject_cast<shell::Dialog*>(shown);
            if (!box)
                return false;
            if (!captions.contains(box->windowTitle())) {
                captions << box->windowTitle();
                texts << testsupport::BoxText(box);
            }
            if (box->windowTitle() == "Corvane Duel - Offline") {
                box->Command1[0]->click();
            } else if (!left) {
                // The status box is up, with the event catcher running under it: the partner leaves.
                if (!icons->EventCatcher.isActive())
                    return false;
                left = true;
                far->write("~M5/EX=OK");
                far->flush();
            } else if (!link.OnlineConnected && !icons->EventCatcher.isActive()) {
                box->Command1[0]->click();
            }
            return true;
        },
        [&] {
            online::ClickOnlineStatus();
            ASSERT_TRUE(left);
            ASSERT_FALSE(link.OnlineConnected);
            // The person is told of the leave once the box has closed: while it stood, it would
            // have refused the notice.
            testsupport::PumpUntil([&] { return captions.contains("Corvane Duel - Offline"); });
            // Back offline, the next deal (any late box is answered too).
            Deal(31);
        });
    EXPECT_EQ(captions.join(" | ").toStdString(),
              "Host Online Status | Corvane Duel - Offline | Corvane Duel - Resuming Offline Game");
    EXPECT_TRUE(texts.value(1).contains("Your opponent has disconnected.")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.value(2).contains("Your offline game has been restored")) << texts.join(" | ").toStdString();
    EXPECT_EQ(game::Deal.DealPending, 0);
    EXPECT_EQ(link.GameLink.DeferredDrop[0], 0);
}

// The person presses Disconnect inside a game action, the link still standing: the leave waits for
// the action's end. A box the person opens meanwhile runs the event catcher, which finds that
// leave waiting; it stays the person's own. At the action's end the partner is told the session is
// over, and the person gets the offline game back without being told that the partner left.
TEST_F(Parking, ThePersonsOwnLeaveWaitingForTheActionStaysTheirsUnderABox)
{
    shell::FillNeighbours();
    window::Icons* icons = window::IconsWindow();
    ASSERT_TRUE(icons);
    QTcpServer partnerEnd;
    QTcpSocket* far = HostWithAGuest(partnerEnd);
    ASSERT_TRUE(far);
    QString heard;
    QObject::connect(far, &QTcpSocket::readyRead, [&] { heard += QString::fromLatin1(far->readAll()); });
    int catcherTicks = 0;
    QObject counting; // the count ends with the test; the catcher outlives it
    QObject::connect(&icons->EventCatcher, &QTimer::timeout, &counting, [&] { ++catcherTicks; });
    QStringList captions, texts;
    testsupport::WithModalDriver(
        [&](QWidget* shown) {
            auto* box = qobject_cast<shell::Dialog*>(shown);
            if (!box)
                return false;
            if (!box->property("seenHere").toBool()) {
                box->setProperty("seenHere", true);
                captions << box->windowTitle();
                texts << testsupport::BoxText(box);
            }
            // The status box stays up until the catcher under it has run and stopped.
            if (box->windowTitle() == "Host Online Status" && (catcherTicks == 0 || icons->EventCatcher.isActive()))
                return false;
            box->Command1[0]->click();
            return true;
        },
        [&] {
            {
                game::ActionScope action;
                online::ClickOnlineDisconnect();
                online::ClickOnlineStatus();
            }
            ASSERT_TRUE(testsupport::PumpUntil([&] { return far->state() != QAbstractSocket::ConnectedState; }));
            heard += QString::fromLatin1(far->readAll());
        });
    EXPECT_GT(catcherTicks, 0) << "the event catcher never ran under the box";
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.front().contains("Your guest is"))
        << "the session ended inside the action: " << texts.front().toStdString();
    EXPECT_EQ(captions, (QStringList{"Host Online Status", "Corvane Duel - Resuming Offline Game"}))
        << texts.join(" | ").toStdString();
    EXPECT_TRUE(heard.contains("EX=OK")) << "the partner was not told: " << heard.toStdString();
    EXPECT_FALSE(online::Link.OnlineConnected);
}

// The mark on the card just taken from the stock belongs to its own deal: the offline hand comes
// back with the mark it had at the park, whether or not the online deal marked a card of its own.
TEST_F(Parking, TheMarkOfTheCardJustTakenComesBackAsItWasParked)
{
    struct Row {
        const char* name;
        qint16 parkedMark, parkedSlot;
    };
    const Row rows[] = {
        {"no card marked at the park", 0, 0},
        {"the fifth card marked at the park", -1, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Deal(4242);
        auto& d = game::Deal;
        d.NewCardMark = r.parkedMark;
        d.NewCardSlot = r.parkedSlot;
        testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
        Deal(99);
        d.NewCardMark = -1; // the online deal's own card just taken
        d.NewCardSlot = 2;
        testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
        EXPECT_EQ(d.NewCardMark, r.parkedMark);
        EXPECT_EQ(d.NewCardSlot, r.parkedSlot);
    }
}


// The partner left in the middle of an online deal: the offline table gets its start button
// back, not the online deal's "Play a card." or "computer to play" state.
TEST_F(Parking, TheStartButtonComesBackWithThePlayStatusItHad)
{
    const qint16 online[] = {game::kPersonPlays, game::kComputerPlays, game::kPersonTakes};
    for (const qint16 status : online) {
        SetUp();
        game::ShowStartButton(false);
        const qint16 parked = game::Deal.PlayStatus;
        ASSERT_NE(parked, status);
        testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
        Deal(77);
        game::SetPlayStatus(status);
        testsupport::PressFirstButtons([] { online::OfflineGameState(2, 4); });
        EXPECT_EQ(table::Services.WaitingForStart, -1) << status;
        EXPECT_EQ(game::Deal.PlayStatus, parked) << status;
        EXPECT_NE(game::Deal.StatusText.toStdString(), "Play a card.") << status;
    }
}

// Leaving the link when asked to say so: a session that was under way tells the person that
// the offline game is back, and that box stands for the notice; a host that was only waiting
// is told that it is no longer online, the same when the person leaves by the Disconnect command.
TEST_F(Parking, LeavingTheLinkTellsTheRestoreOrThatThePersonIsOffline)
{
    struct Row {
        const char* name;
        bool session;
        QStringList captions;
        QString text;
        bool byCommand = false; // the person's Disconnect command
    };
    const Row rows[] = {
        {"a session under way", true, {"Corvane Duel - Resuming Offline Game"}, "Your offline game has been restored."},
        {"a host waiting", false, {"Corvane Duel - Offline"}, "You are no longer online."},
        {"a host waiting, by Disconnect", false, {"Corvane Duel - Offline"}, "You are no longer online.", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        online::Link.Options.OnlineMinDialog = 0;
        Deal(31);
        online::Link.GameLink.OnlineRole = 1;
        if (r.session) {
            testsupport::PressFirstButtons([] { online::OfflineGameState(1, 1); });
            Deal(32);
            online::Link.OnlineConnected = -1;
        } else {
            online::Link.GameLink.HostWaiting = -1;
        }
        const auto boxes = testsupport::PressFirstButtons([&] {
            if (r.byCommand)
                online::ClickOnlineDisconnect();
            else
                online::IPLinkDisconnect(true);
        });
        EXPECT_EQ(boxes.captions, r.captions);
        EXPECT_TRUE(boxes.texts.value(0).startsWith(r.text)) << boxes.texts.value(0).toStdString();
        EXPECT_EQ(online::Link.OnlineConnected, 0);
        EXPECT_EQ(online::Link.GameLink.HostWaiting, 0);
    }
}

} // namespace
