// This side's own end reaches the partner at once: a give-up inside a game action tells the
// partner before the person reads its box.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"
#include "tests/game/game_fixture.h"

#include "audio/sounds.h"

#include "game/flow.h"
#include "game/state.h"
#include "game/status.h"
#include "online/link.h"
#include "online/neighbours.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/sockets.h"
#include "prefs/state.h"
#include "shell/waits.h"
#include "window/state.h"
#include "shell/message.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

using namespace onlinetest;

TEST_F(OnlineTest, AGiveUpInsideAnActionTellsThePartnerBeforeItsBoxIsRead)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    QString heard;
    qint64 heardBytes = 0;
    QObject::connect(far, &QTcpSocket::readyRead, [&] {
        const QByteArray bytes = far->readAll();
        heardBytes += bytes.size();
        heard += QString::fromLatin1(bytes);
    });
    bool boxSeen = false;
    QString heardAtBox;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (box && box->windowTitle() == "Connection Timed Out" && !boxSeen) {
                boxSeen = true;
                // Whatever the program has written by the time its box shows, the partner has.
                const qint64 sent = platform::Winsock().BytesSent();
                EXPECT_TRUE(PumpUntil([&] { return heardBytes >= sent; }));
                heardAtBox = heard;
            }
            return answers(w);
        },
        [&] {
            {
                game::ActionScope action;
                // Each reading of the clock moves it on 10 ms: the partner's minute of silence
                // passes within the send.
                auto now = std::make_shared<qint64>(0);
                platform::SetClockForTests([now] { return *now += 10; });
                online::IPSend("CV", "are you there");
                ASSERT_TRUE(PumpUntil([&] { return boxSeen; })) << answers.captions.join(" | ").toStdString();
            }
            ASSERT_TRUE(PumpUntil([] { return !online::Link.OnlineConnected && !game::ActionUnderWay(); }));
            ASSERT_TRUE(SettleHandling());
        });
    ASSERT_TRUE(boxSeen);
    EXPECT_TRUE(heardAtBox.contains("EX=OK")) << "the partner was not told before the box: " << heardAtBox.toStdString();
    EXPECT_EQ(heard.count("EX=OK"), 1) << heard.toStdString();
    EXPECT_FALSE(online::Link.OnlineConnected);
}

// The person's Disconnect inside a game action (the partner's card being played at the slowest
// display pace): the rest of that action has no pauses, so the leave is carried out at once.
TEST_F(OnlineTest, TheRestOfAnActionALeaveWaitsForHasNoPauses)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    AnsweringPartner& partner = AnswerAsAPartner();
    auto& p = prefs::Prefs;
    p.QuickDisplay = 0;
    p.NoAnimation = 0;
    game::Deal.QuickDisplayNow = 0;
    window::Main.MainLoaded = -1; // the pauses pass only in a loaded program
    StepClock(1);
    qint64 paused = -1;
    testsupport::WithModalDriver([&](QWidget* w) { return answers(w); }, [&] {
        {
            game::ActionScope action;
            online::ClickOnlineDisconnect();
            ASSERT_TRUE(online::Link.OnlineConnected) << "the leave did not wait for the action";
            const qint64 before = now;
            shell::WaitAMoment(800); // the computer's card pause
            shell::WaitAMoment(800); // the finished trick's
            paused = now - before;
        }
        ASSERT_TRUE(PumpUntil([] { return !online::Link.OnlineConnected; }));
    });
    EXPECT_LT(paused, 100) << "the action paused on while the leave waited";
    EXPECT_TRUE(partner.heard.contains("EX=OK")) << partner.heard.toStdString();
}

// The person's Disconnect while a sound of the action still plays (the leave's own "Disconnecting"
// is such a line), asked before the wait for quiet or during it: the rest of the action neither
// waits for the sound to end nor waits for quiet before its next sound, so the leave is carried
// out at once.
TEST_F(OnlineTest, TheRestOfAnActionALeaveWaitsForDoesNotWaitForASoundToEnd)
{
    const QString card = gametest::LongCardSound();
    ASSERT_FALSE(card.isEmpty());
    // Read by the clock the wait reads, so it lives as long as the test: the wait runs after the
    // block that sets that clock has ended.
    int readings = 0;
    for (const bool duringTheWait : {false, true}) {
        SCOPED_TRACE(duringTheWait ? "asked during the wait" : "asked before the wait");
        ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
        AnsweringPartner& partner = AnswerAsAPartner();
        window::Main.MainLoaded = -1; // the waits pass only in a loaded program
        qint64 waited = -1;
        testsupport::WithModalDriver([&](QWidget* w) { return answers(w); }, [&] {
            {
                game::ActionScope action;
                audio::PlaySoundEffect(card, false, false); // the partner's card lands
                ASSERT_TRUE(platform::SoundPlaying());
                const qint64 before = now;
                if (duringTheWait) {
                    // The clock moves 50 ms a reading; the leave comes at the wait's second reading.
                    readings = 0;
                    platform::SetClockForTests([&] {
                        if (++readings == 2)
                            online::ClickOnlineDisconnect();
                        return now += 50;
                    });
                } else {
                    StepClock(50);
                    online::ClickOnlineDisconnect();
                }
                shell::WaitForSilence();
                ASSERT_TRUE(online::EndAsked()) << "the leave was never asked for";
                ASSERT_TRUE(online::Link.OnlineConnected) << "the leave did not wait for the action";
                audio::PlaySoundEffect(card, false, false); // the next card's sound
                waited = now - before;
            }
            ASSERT_TRUE(PumpUntil([] { return !online::Link.OnlineConnected; }));
        });
        EXPECT_LT(waited, 500) << "the action waited for its sound to end while the leave waited";
        EXPECT_EQ(partner.heard.count("EX=OK"), 1) << partner.heard.toStdString();
    }
    StepClock(50); // no clock that reads this test's locals outlives it
}

// The person's Disconnect inside a game action: the status bar says at once that the leave is
// under way, and what the rest of the action would show (the partner's turn) does not replace it;
// once the leave is carried out the text goes.
TEST_F(OnlineTest, TheStatusBarSaysAtOnceThatTheLeaveIsUnderWay)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    AnsweringPartner& partner = AnswerAsAPartner();
    constexpr char kLeaving[] = "Leaving online game...";
    QString atOnce, duringTheAction, afterTheLeave;
    testsupport::WithModalDriver([&](QWidget* w) { return answers(w); }, [&] {
        {
            game::ActionScope action;
            online::ClickOnlineDisconnect();
            ASSERT_TRUE(online::Link.OnlineConnected) << "the leave did not wait for the action";
            atOnce = game::Deal.StatusText;
            game::ShowStatus(10); // the partner's turn, as the rest of the action shows it
            duringTheAction = game::Deal.StatusText;
        }
        ASSERT_TRUE(PumpUntil([] { return !online::Link.OnlineConnected; }));
        afterTheLeave = game::Deal.StatusText;
    });
    EXPECT_EQ(atOnce.toStdString(), kLeaving);
    EXPECT_EQ(duringTheAction.toStdString(), kLeaving);
    EXPECT_NE(afterTheLeave.toStdString(), kLeaving);
    EXPECT_TRUE(partner.heard.contains("EX=OK")) << partner.heard.toStdString();
}

// A pause that begins once the leave already waits for the action takes no time at all: it does
// not even wait for the next event (an event due at once is not taken in it).
TEST_F(OnlineTest, APauseBegunAfterTheLeaveWaitsForNothing)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    AnswerAsAPartner();
    prefs::Prefs.QuickDisplay = 0;
    prefs::Prefs.NoAnimation = 0;
    window::Main.MainLoaded = -1; // the pauses pass only in a loaded program
    bool eventTakenInThePause = false;
    testsupport::WithModalDriver([&](QWidget* w) { return answers(w); }, [&] {
        {
            game::ActionScope action;
            online::ClickOnlineDisconnect();
            ASSERT_TRUE(online::Link.OnlineConnected) << "the leave did not wait for the action";
            bool due = false;
            QTimer::singleShot(0, [&] { due = true; });
            shell::WaitAMoment(800); // the trick's pause at the slowest pace
            eventTakenInThePause = due;
        }
        ASSERT_TRUE(PumpUntil([] { return !online::Link.OnlineConnected; }));
    });
    EXPECT_FALSE(eventTakenInThePause) << "the pause waited for an event after the leave was asked for";
}

// The person's close box (or Exit) during the link's work in hand waits for that work, which then
// neither pauses nor stops at "Opponent dealt." for an answer: the close acts once the work is
// over, not once somebody has answered a box about a deal that is being left.
TEST_F(OnlineTest, ACloseThatWaitsForTheLinksWorkIsNotHeldByItsPausesOrTheStartersBox)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    AnswerAsAPartner();
    prefs::Prefs.QuickDisplay = 0;
    prefs::Prefs.NoAnimation = 0;
    prefs::Prefs.NoStartReminder = 0;
    window::Main.MainLoaded = -1; // the pauses pass only in a loaded program
    int closes = 0;
    bool inTheHandling = false, closedInTheHandling = false, eventTakenInThePause = false, due = false;
    const online::NeighbourCalls kept = online::Neighbours;
    // The partner's line is shown inside its packet's handling: the close comes there.
    online::Neighbours.CommFormVisible = [] { return true; };
    online::Neighbours.ChatShow = [&] {
        inTheHandling = online::InsideLinkWork();
        online::RunPersonsCommand(online::PersonsCommand::Exit, [&] { ++closes; });
        closedInTheHandling = closes > 0;
        QTimer::singleShot(0, [&] { due = true; });
        shell::WaitAMoment(800); // the slowest pace's pause
        eventTakenInThePause = due;
        game::ShowStarter(game::kPerson);
    };
    testsupport::WithModalDriver([&](QWidget* w) { return answers(w); }, [&] {
        PartnerWrites("~M5/1%CV=hello\r\n");
        ASSERT_TRUE(PumpUntil([&] { return closes > 0 && due; }));
    });
    online::Neighbours = kept;
    EXPECT_TRUE(inTheHandling);
    EXPECT_FALSE(closedInTheHandling) << "the close ran inside the handling";
    EXPECT_FALSE(eventTakenInThePause) << "the pause waited while the close waited for it";
    EXPECT_EQ(answers.captions.filter("Round").size(), 0) << answers.captions.join(" | ").toStdString();
    EXPECT_EQ(closes, 1);
}

// The person leaves as the online deal's last trick ends: nothing more of that deal is shown, so
// no end-of-deal window comes for a deal that was left.
TEST_F(OnlineTest, ALeaveAsTheLastTrickEndsShowsNoEndOfDeal)
{
    ASSERT_NO_FATAL_FAILURE(ConnectLevelFourPartner());
    AnswerAsAPartner();
    auto& d = game::Deal;
    d.PlayedCount = 2;
    d.PlayedCards[1] = 141; // the person's lead
    d.PlayedCards[2] = 122; // the partner's answer
    d.TrickLeader = game::kPerson;
    d.PlayerLiveCount = 0;
    d.OpponentLiveCount = 0;
    d.PlayerTricks = 12;
    d.OpponentTricks = 13;
    int endOfDealWindows = 0;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            if (w->windowTitle().startsWith("End Of Round"))
                ++endOfDealWindows;
            return answers(w);
        },
        [&] {
            {
                game::ActionScope action;
                online::ClickOnlineDisconnect();
                ASSERT_TRUE(online::Link.OnlineConnected) << "the leave did not wait for the action";
                game::EndTrick();
            }
            ASSERT_TRUE(PumpUntil([] { return !online::Link.OnlineConnected; }));
            ASSERT_TRUE(SettleHandling());
        });
    EXPECT_EQ(endOfDealWindows, 0) << answers.captions.join(" | ").toStdString();
}

} // namespace
