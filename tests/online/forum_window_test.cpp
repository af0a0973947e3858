// The Find A Partner window driven by its buttons, as a person uses it.
#include "tests/online/setup_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "online/commands.h"
#include "online/commform.h"
#include "online/link.h"
#include "online/options.h"
#include "online/state.h"
#include "platform/clock.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/message.h"
#include "window/icons.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QPushButton>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace {

using testsupport::ProgramTest;
using namespace setuptest;

// ---- The Find A Partner window driven by its buttons, as a person uses it.

class ForumWindow : public FolderForum {
protected:
    void SetUp() override
    {
        FolderForum::SetUp();
        // The command reads the player's online options afresh.
        const QString section = prefs::Prefs.PlayerName;
        prefs::IniWriteString(section, "OnlineName", "Ann", "");
        prefs::IniWriteString(section, "PrivateServer", forum.path(), "");
        prefs::IniWrite(section, "OnlinePrivate", 1, 0);
        online::UnloadCommForm();
    }
    void TearDown() override
    {
        online::IPClose();
        FolderForum::TearDown();
    }
    // Presses a button of the window from the event loop, as a click would come, so that the
    // boxes its work opens are answered meanwhile; `after` runs once the press has been handled.
    static void Press(QPushButton* button, std::function<void()> after = {})
    {
        QTimer::singleShot(0, button, [button, after] {
            QTest::mouseClick(button, Qt::LeftButton);
            if (after)
                after();
        });
    }
    QStringList boxes; // caption and text of each of the program's boxes, answered with OK
    // Answers a box with its first button; true when `w` was one.
    bool AnswerBox(QWidget* w)
    {
        auto* box = qobject_cast<shell::Dialog*>(w);
        if (!box)
            return false;
        if (!seen.contains(box)) {
            seen.insert(box);
            boxes << box->windowTitle() + ": " + testsupport::BoxText(box);
        }
        box->Command1[0]->click();
        return true;
    }
    // Runs the Find command, answering the program's boxes with their first button, and shows its
    // window to `look` at each pass; when `look` takes no step once a hung test's limit has passed,
    // the window is closed, and the test fails on what it finds.
    void DriveFind(const std::function<bool(online::CommForm*)>& look)
    {
        const QDeadlineTimer hung(testsupport::kHungMs);
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (AnswerBox(w))
                    return true;
                auto* f = qobject_cast<online::CommForm*>(w);
                if (!f)
                    return false;
                if (!look(f) && hung.hasExpired())
                    f->close();
                return true;
            },
            [] { online::ClickOnlineFind(); });
    }
    // Presses "Be A Host" once offered and, once the host waits (Withdraw shown, Hide offered),
    // hands the window to `waiting` for its next step; from then on the window is closed as soon
    // as `done` says so. True when the host was seen waiting.
    bool HostThen(const std::function<void(online::CommForm*)>& waiting, const std::function<bool()>& done)
    {
        enum { Start, Hosting, Waiting } step = Start;
        DriveFind([&](online::CommForm* f) {
            if (step == Start && f->BeHost->isVisible() && f->BeHost->isEnabled() && f->BeHost->text() == "Be A Host") {
                step = Hosting;
                Press(f->BeHost);
            } else if (step == Hosting && f->StopDiscon->text() == "Withdraw" && f->StopDiscon->isVisible()
                       && !online::Link.GameLink.HostPending && f->BeHost->text() == "Hide") {
                step = Waiting;
                waiting(f);
            } else if (step == Waiting && done()) {
                f->close();
            } else {
                return false;
            }
            return true;
        });
        return step == Waiting;
    }
    QSet<QWidget*> seen;
    // A loopback port whose next one is free too, for this side's end of a connection to it;
    // `server`, when given, is left listening on the port. 0 when none was found.
    static quint16 PortPair(QTcpServer* server = nullptr)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            QTcpServer own, above;
            QTcpServer& s = server ? *server : own;
            if (s.listen(QHostAddress::AnyIPv4, 0) && s.serverPort() < 65534 && above.listen(QHostAddress::AnyIPv4, s.serverPort() + 1))
                return s.serverPort();
            s.close();
        }
        return 0;
    }
    // Lists "Bea", a host whose queue is full: a connection to it neither stands nor is
    // refused. The one place in the queue is taken by `filler`, which nobody accepts.
    bool ListHostThatNeverAnswers(QTcpServer& full, QTcpSocket& filler)
    {
        full.setListenBacklogSize(0);
        const quint16 port = PortPair(&full);
        if (!port)
            return false;
        full.pauseAccepting();
        filler.connectToHost(QHostAddress::LocalHost, port);
        if (!testsupport::PumpUntil([&] { return filler.state() == QAbstractSocket::ConnectedState; }))
            return false;
        Touch(QString("127d0d0d1c%1XBea.cvh").arg(port));
        return true;
    }
    // Presses Connect once a host is selected, and closes the window once the attempt is over;
    // `during` runs at each look while the attempt is under way, `after` once the press has been
    // handled. True when it got that far; a window still open once a hung test's limit has
    // passed is closed.
    bool ConnectOnce(const std::function<void()>& during = {}, const std::function<void()>& after = {})
    {
        enum { Start, Connecting, Over, Closing } step = Start;
        DriveFind([&](online::CommForm* f) {
            if (step == Start && f->Request->isVisible() && f->Request->isEnabled() && online::Link.Finder.SelectedHost == 1) {
                step = Connecting;
                Press(f->Request, [&] {
                    step = Over;
                    if (after)
                        after();
                });
            } else if (step == Connecting && during) {
                during();
            } else if (step == Over) {
                step = Closing;
                f->close();
            } else {
                return false;
            }
            return true;
        });
        return step == Closing;
    }
};

// Be A Host, then Withdraw: the list says no host waits, and nothing listens on the forum host's
// port any more, so a stranger's connection is refused and brings no box.
TEST_F(ForumWindow, WithdrawStopsListeningOnTheGamePort)
{
    bool listened = false;
    bool watchdogBeat = false;
    QStringList shownAfter;
    ASSERT_TRUE(HostThen(
        [&](online::CommForm* f) {
            listened = online::SocketState() == 2;
            watchdogBeat = window::IconsWindow()->HostWaitingTimer.isActive();
            Press(f->StopDiscon, [&] { shownAfter = Box(); });
        },
        [&] { return !shownAfter.isEmpty(); }));
    EXPECT_TRUE(listened) << "the host listened while it waited";
    EXPECT_TRUE(watchdogBeat) << "the waiting host had no watchdog";
    EXPECT_EQ(shownAfter.join(" | ").toStdString(), "There are no hosts waiting online.");
    EXPECT_EQ(Files().join(" ").toStdString(), "");
    EXPECT_FALSE(online::Link.GameLink.HostWaiting);
    EXPECT_EQ(online::SocketState(), 0);

    QTcpSocket stranger;
    testsupport::WithModalDriver([&](QWidget* w) { return AnswerBox(w); }, [&] {
        // The waiting host's watchdog, which would listen again, stopped with the withdrawal.
        EXPECT_FALSE(window::IconsWindow()->HostWaitingTimer.isActive()) << "the watchdog still beats";
        EXPECT_EQ(online::Link.GameLink.HostWaitingTimerOn, 0);
        // Past the watchdog's next beat, the moment it would have listened again.
        testsupport::MakeTimerDueNow(window::IconsWindow()->HostWaitingTimer);
        EXPECT_EQ(online::SocketState(), 0);
        stranger.connectToHost(QHostAddress::LocalHost, 54001);
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            return stranger.state() == QAbstractSocket::ConnectedState || stranger.error() != QAbstractSocket::UnknownSocketError;
        }));
        if (stranger.state() == QAbstractSocket::ConnectedState) {
            // Taken: the stranger leaves again, as a port scanner does.
            stranger.disconnectFromHost();
            testsupport::PumpUntil([&] { return !boxes.isEmpty() || online::SocketState() == 0; });
        }
    });
    EXPECT_EQ(stranger.error(), QAbstractSocket::ConnectionRefusedError) << stranger.errorString().toStdString();
    EXPECT_EQ(boxes.join(" | ").toStdString(), "");
}

// A waiting host who presses Hide goes back to the table still listed in the forum and still
// listening for a guest.
TEST_F(ForumWindow, HideLeavesTheHostListedAndListening)
{
    bool hideUsable = false;
    ASSERT_TRUE(HostThen(
        [&](online::CommForm* f) {
            hideUsable = f->BeHost->isVisible() && f->BeHost->isEnabled();
            if (hideUsable)
                Press(f->BeHost);
        },
        [&] { return !hideUsable; }));
    EXPECT_TRUE(hideUsable) << "the waiting host can press Hide";
    EXPECT_EQ(Files().join(" ").toStdString(), online::Link.Options.OwnEntryName.toStdString());
    EXPECT_EQ(online::SocketState(), 2) << "still listening for a guest";
    EXPECT_EQ(boxes.join(" | ").toStdString(), "");
    online::FTPClose(); // withdraws the entry
}

// A person whose online name was never set gets this machine's name at the first online
// command, and the player's section keeps it for the next time; a name of their own stays.
TEST_F(ForumWindow, AnUndefinedOnlineNameBecomesTheMachinesNameAndIsKept)
{
    const QString machine = QHostInfo::localHostName();
    ASSERT_FALSE(machine.isEmpty());
    const std::pair<QString, QString> rows[] = {{"UNDEFINED", machine}, {"Ann", "Ann"}};
    for (const auto& [stored, kept] : rows) {
        SCOPED_TRACE(stored.toStdString());
        prefs::IniWriteString(prefs::Prefs.PlayerName, "OnlineName", stored, stored + "X");
        DriveFind([](online::CommForm* f) {
            f->close();
            return true;
        });
        EXPECT_EQ(online::Link.Options.OnlineName, kept);
        online::Link.Options.OnlineName.clear();
        online::OnlineOptionsRead();
        EXPECT_EQ(online::Link.Options.OnlineName, kept) << "the player's section holds the name";
    }
}

// A listed host whose copy is gone (its port refuses the connection): Connect ends with the Did
// Not Respond box, and the stale entry is removed from the forum and from the list.
TEST_F(ForumWindow, AHostThatRefusesIsReportedAndItsEntryRemoved)
{
    const quint16 port = PortPair(); // nothing listens on it
    ASSERT_NE(port, 0);
    Touch(QString("127d0d0d1c%1XBea.cvh").arg(port));
    QStringList shownAfter;
    ASSERT_TRUE(ConnectOnce({}, [&] { shownAfter = Box(); }));
    EXPECT_EQ(boxes.join(" | ").toStdString(), "Connection Timed Out: \"Bea\" did not respond.");
    EXPECT_EQ(Files().join(" ").toStdString(), "") << "neither the entry nor a reserved copy of it stays";
    EXPECT_EQ(shownAfter.join(" | ").toStdString(), "There are no hosts waiting online.");
    EXPECT_EQ(online::Link.GameLink.GuestMode, 0);
    EXPECT_EQ(online::SocketState(), 0);
}

// A listed host that neither takes nor refuses the connection (its queue is full): the attempt
// goes on up to the limit of ten seconds on the clock, and only past it is the host given up,
// with the Did Not Respond box and its entry removed.
TEST_F(ForumWindow, AHostThatNeverAnswersIsGivenUpOnlyPastTheLimit)
{
    QTcpServer full;
    QTcpSocket filler;
    ASSERT_TRUE(ListHostThatNeverAnswers(full, filler));

    // The clock stands while the attempt waits, so the test says when the limit comes; past
    // it, the clock runs on a millisecond a reading for the waits that follow.
    qint64 now = 1000; // the stopwatch starts here
    int reads = 0;
    bool running = false;
    platform::SetClockForTests([&] {
        ++reads;
        return running ? ++now : now;
    });
    enum { Connecting, AtLimit, PastLimit } step = Connecting;
    int readsAtLimit = 0, boxesAtLimit = -1;
    const bool over = ConnectOnce([&] {
        if (step == Connecting && online::Link.GameLink.GuestMode == 3 && online::SocketState() == 6) {
            now = 1000 + 10000;
            readsAtLimit = reads;
            step = AtLimit;
        } else if (step == AtLimit && reads > readsAtLimit + 1) {
            // The wait has looked at the clock at the limit itself.
            boxesAtLimit = int(boxes.size());
            now = 1000 + 10001;
            running = true;
            step = PastLimit;
        }
    });
    platform::SetClockForTests([] { return qint64(2); });
    ASSERT_TRUE(over);
    EXPECT_EQ(boxesAtLimit, 0) << "no box at ten seconds";
    EXPECT_EQ(boxes.join(" | ").toStdString(), "Connection Timed Out: \"Bea\" did not respond.");
    EXPECT_EQ(Files().join(" ").toStdString(), "");
    EXPECT_EQ(online::SocketState(), 0);
}

// The limit passes between two looks at the clock within one pass of the wait: the forum guest
// still gets its own box and its stale entry goes, never the direct guest's box. Where in a pass
// the limit falls depends on how many looks a pass takes, so it is made to fall at each of
// several successive looks.
TEST_F(ForumWindow, TheLimitPassingWithinAPassOfTheWaitStillGivesTheForumsBox)
{
    for (int limitAt = 2; limitAt <= 7; ++limitAt) {
        SCOPED_TRACE(limitAt);
        QTcpServer full;
        QTcpSocket filler;
        ASSERT_TRUE(ListHostThatNeverAnswers(full, filler));
        boxes.clear();
        seen.clear(); // a box of the attempt before may have had the same address
        // Looks at the clock while the attempt is under way are counted: those before `limitAt`
        // stand at the start, look `limitAt` is the limit itself, every look after it is past.
        int looks = 0;
        bool limitShown = false;
        qint64 after = 11000;
        platform::SetClockForTests([&]() -> qint64 {
            if (online::Link.GameLink.GuestMode == 3 && online::SocketState() == 6)
                ++looks;
            if (looks < limitAt)
                return 1000;
            if (!limitShown) {
                limitShown = true;
                return 11000;
            }
            return ++after;
        });
        const bool over = ConnectOnce();
        platform::SetClockForTests([] { return qint64(2); });
        ASSERT_TRUE(over);
        EXPECT_EQ(boxes.join(" | ").toStdString(), "Connection Timed Out: \"Bea\" did not respond.");
        EXPECT_EQ(Files().join(" ").toStdString(), "");
    }
}

} // namespace
