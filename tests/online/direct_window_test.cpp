// The window to join a host directly, driven as a person drives it.
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "online/commands.h"
#include "online/commform.h"
#include "online/link.h"
#include "platform/sockets.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/message.h"

#include <QByteArray>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace {

using testsupport::ProgramTest;

// ---------------------------------------------------------------- the direct window

// The window to join a host directly, driven as a person drives it, with a host listening on the
// loopback: each time the window is the modal one, the next step is taken (the boxes a step opens
// are answered with their first button meanwhile); once every step is taken it is left alone.
class DirectWindow : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        online::FillOnlineNeighbours();
        prefs::Prefs.PlayerName = "Ann";
        prefs::IniWriteString("Ann", "OnlineName", "Ann Online", "");
        // A port for the host whose next one, this side's end of the connection, is free too.
        for (int attempt = 0; attempt < 50 && !port; ++attempt) {
            QTcpServer above;
            if (host.listen(QHostAddress::AnyIPv4, 0) && host.serverPort() < 65534
                && above.listen(QHostAddress::AnyIPv4, host.serverPort() + 1))
                port = host.serverPort();
            else
                host.close();
        }
        ASSERT_NE(port, 0);
    }
    void TearDown() override
    {
        online::IPClose();
        platform::Winsock().Close();
        online::UnloadCommForm();
    }
    void Drive(const std::function<void()>& body)
    {
        testsupport::WithModalDriver(
            [this](QWidget* w) {
                if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                    if (!seen.contains(box)) {
                        seen.insert(box);
                        captions << box->windowTitle();
                        texts << testsupport::BoxText(box);
                    }
                    box->Command1[0]->click();
                    return true;
                }
                auto* f = qobject_cast<online::CommForm*>(w);
                if (!f || busy || next >= steps.size())
                    return false;
                // From the event loop, as a key comes: the driver answers the boxes the step
                // opens meanwhile, which it could not do from inside its own tick.
                busy = true;
                QTimer::singleShot(0, f, [this, f, step = steps[next++]] {
                    step(f);
                    busy = false;
                });
                return true;
            },
            body);
    }
    // Types `text` into a line of the window in place of what it held, key by key.
    static void TypeInto(QLineEdit* line, const QString& text)
    {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }

    QTcpServer host;
    quint16 port = 0;
    std::vector<std::function<void(online::CommForm*)>> steps;
    size_t next = 0;
    bool busy = false;
    QSet<QWidget*> seen;
    QStringList captions, texts;
};

// With no host kept, Enter in the empty address line connects nowhere (Connect is greyed); an
// address that is no address is refused with its box and leaves Connect there for another try;
// the host's address then typed and Enter join the host at the port in the window, which hears
// this side's hello.
TEST_F(DirectWindow, EnterJoinsTheHostTypedInTheAddressLine)
{
    bool greyedAtOpening = false;
    QStringList boxesAfterEmptyEnter;
    QStringList boxesAfterRefusal;
    bool connectBackAfterRefusal = false;
    bool stayedAfterConnect = false;
    steps = {
        [&](online::CommForm* f) {
            greyedAtOpening = !f->Request->isEnabled();
            QTest::keyClick(f->HostingIP, Qt::Key_Return);
            boxesAfterEmptyEnter = texts;
        },
        [&](online::CommForm* f) {
            TypeInto(f->HostingIP, "my host");
            QTest::keyClick(f->HostingIP, Qt::Key_Return);
            boxesAfterRefusal = texts;
            connectBackAfterRefusal = f->isVisible() && f->Request->isVisible() && f->Request->isEnabled();
        },
        [&](online::CommForm* f) {
            TypeInto(f->HostingIP, "127.0.0.1");
            TypeInto(f->HostingPort, QString::number(port));
            QTest::keyClick(f->HostingIP, Qt::Key_Enter);
        },
        // A connection made hides the window: one still there connected nowhere.
        [&](online::CommForm* f) {
            stayedAfterConnect = true;
            f->close();
        },
    };
    QTcpSocket* guest = nullptr;
    QByteArray heard;
    Drive([&] {
        online::ClickOnlineDirectGuest();
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            if (!guest && host.hasPendingConnections())
                guest = host.nextPendingConnection();
            if (guest)
                heard += guest->readAll();
            // A box after the refused address's, or a connection gone, ends the wait too.
            return heard.contains("PF=") || stayedAfterConnect || texts.size() > 1 || online::SocketState() != 7;
        })) << heard.toStdString();
    });
    EXPECT_TRUE(greyedAtOpening);
    EXPECT_EQ(boxesAfterEmptyEnter, QStringList{}) << "Enter on an empty address tried to connect";
    EXPECT_EQ(boxesAfterRefusal, QStringList{"The IP address is not valid."});
    EXPECT_TRUE(connectBackAfterRefusal) << "the window stays, with Connect, for another address";
    EXPECT_FALSE(stayedAfterConnect) << "the window stayed open after Enter on the host's address";
    EXPECT_TRUE(heard.startsWith("~M5/xL=4%Ann~M5/PF=")) << heard.toStdString();
    EXPECT_EQ(texts, QStringList{"The IP address is not valid."}) << "a box after the host's address was typed";
}

// A port this side cannot take for its end of the connection (the one above the host's) is told
// with the host's port, and the window goes.
TEST_F(DirectWindow, APortInUseIsToldAndTheWindowCloses)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4, port + 1));
    steps = {[&](online::CommForm* f) {
        TypeInto(f->HostingIP, "127.0.0.1");
        TypeInto(f->HostingPort, QString::number(port));
        QTest::keyClick(f->HostingIP, Qt::Key_Return);
    }};
    Drive([&] { online::ClickOnlineDirectGuest(); });
    EXPECT_EQ(captions, QStringList{"Cannot Open Port"});
    EXPECT_EQ(texts, QStringList{QString("IP Port %1 is reported as being in use.").arg(port)});
    EXPECT_FALSE(online::LoadedCommForm() && online::LoadedCommForm()->isVisible());
    EXPECT_FALSE(host.hasPendingConnections()) << "no connection was made";
}

} // namespace
