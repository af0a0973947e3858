// This side's own end reaches the partner at once: a give-up inside a game action tells the
// partner before the person reads its box.
#include "tests/online/link_fixture.h"
#include "tests/support/fixture.h"

#include "game/flow.h"
#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/sockets.h"
#include "prefs/state.h"
#include "shell/waits.h"
#include "window/state.h"
#include "shell/message.h"

#include <QTcpSocket>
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

} // namespace
