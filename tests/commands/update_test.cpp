// The update check against a web server on this machine, and the old installer files.
#include "tests/support/fixture.h"
#include "tests/support/readonly.h"

#include "commands/menus.h"
#include "commands/menutable.h"
#include "commands/update.h"
#include "platform/http.h"
#include "shell/message.h"
#include "shell/state.h"
#include "window/mainform.h"

#include <QAbstractButton>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <future>
#include <memory>

namespace {

// A web server on 127.0.0.1 on a thread of its own (the check blocks the test's thread while
// it reads), answering every request with one fixed response.
class LocalServer {
public:
    // Returns only once the server is listening and its port is known, so Address() can be used
    // straight after construction. The promise is a local captured by reference, which is why the
    // constructor has to wait for its value before it ends.
    explicit LocalServer(QByteArray response)
    {
        std::promise<quint16> port;
        auto ready = port.get_future();
        thread_.reset(QThread::create([this, response, &port] {
            QTcpServer server;
            // Port 0 lets the system pick a free port, so the number has to be handed back to the
            // constructing thread.
            server.listen(QHostAddress::LocalHost, 0);
            // The server is also the context object of the connection, so the handlers run on the
            // server's thread, inside its event loop.
            QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, response] {
                QTcpSocket* s = server.nextPendingConnection();
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, response] {
                    // The blank line ends a request's headers; nothing is answered before it has
                    // been read. The path asked for is ignored.
                    if (!s->readAll().contains("\r\n\r\n"))
                        return;
                    s->write(response);
                    // Qt closes the socket after the bytes still waiting have been written, so the
                    // response goes out whole.
                    s->disconnectFromHost();
                });
            });
            QEventLoop loop;
            // Set before the port is published: the constructor's wait on the future then
            // guarantees that the destructor's thread sees this pointer.
            loop_ = &loop;
            port.set_value(server.serverPort());
            loop.exec();
        }));
        thread_->start();
        port_ = ready.get();
    }
    ~LocalServer()
    {
        // The loop lives on the other thread's stack, so quit is queued to run there. A queued
        // call is also kept if exec() has not begun yet, where a direct quit would be lost.
        QMetaObject::invokeMethod(loop_, "quit", Qt::QueuedConnection);
        // The thread must have ended before thread_ is destroyed, since Qt aborts the program when
        // a running QThread is deleted.
        thread_->wait();
    }
    QString Address() const { return "http://127.0.0.1:" + QString::number(port_); }

private:
    std::unique_ptr<QThread> thread_;
    QEventLoop* loop_ = nullptr;
    quint16 port_ = 0;
};

// Content-Length is counted from the body, so each row's response is well formed: "191026"
// announces 6 bytes, the row of 150 digits announces 150.
QByteArray Ok(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
           + body;
}

class Update : public testsupport::ProgramTest {
protected:
    void TearDown() override
    {
        // The address is kept outside the fixture and outlives the test; clearing it keeps a later
        // test from asking a port whose server has gone.
        commands::UpdateServer().clear();
        ProgramTest::TearDown();
    }
};

TEST_F(Update, ThePublishedNumberIsReadStrictly)
{
    struct Row {
        const char* name;
        QByteArray response;
        const char* expected;
    };
    // "0" is the answer for whatever cannot be accepted, so a published "0" looks the same as a
    // failure. The 404 row carries a valid higher number in its body, which shows that the status
    // is checked and not just the text.
    const Row rows[] = {
        {"the own build", Ok("191026"), "191026"},
        {"one higher", Ok("191027"), "191027"},
        {"six digits and a line break", Ok("191026\r\n"), "0"},
        {"zero", Ok("0"), "0"},
        {"a negative number", Ok("-5"), "0"},
        {"letters", Ok("abc"), "0"},
        {"nothing", Ok(""), "0"},
        {"more than a hundred bytes", Ok(QByteArray(150, '1')), "0"},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 6\r\nConnection: close\r\n\r\n191027", "0"},
        {"a redirect", "HTTP/1.1 302 Found\r\nLocation: http://example.com/x\r\nContent-Length: 0\r\n\r\n", "0"},
    };
    for (const Row& r : rows) {
        // Each row has a server of its own, stopped at the end of the pass, so the address is set
        // anew every time.
        LocalServer server(r.response);
        commands::UpdateServer() = server.Address();
        EXPECT_EQ(commands::OnlineBuildNumber(), r.expected) << r.name;
    }
    commands::UpdateServer().clear();
    EXPECT_EQ(commands::OnlineBuildNumber(), "0") << "no server named";
}

TEST_F(Update, OnlySecureAddressesOrThisMachineAreRead)
{
    const std::pair<const char*, bool> rows[] = {
        {"https://updates.example.org/pellmoor/cvbld.txt", true}, {"http://127.0.0.1:8080/pellmoor/cvbld.txt", true},
        {"http://localhost/pellmoor/cvbld.txt", true},            {"http://[::1]/cvbld.txt", true},
        {"http://updates.example.org/pellmoor/cvbld.txt", false}, {"ftp://updates.example.org/cvbld.txt", false},
        {"file:///etc/passwd", false},                            {"not an address", false},
        // Plain http to an address that is not this machine's.
        {"http://192.0.2.7/cvbld.txt", false},                    {"http://0.0.0.0:8080/cvbld.txt", false},
        {"http://[2001:db8::7]/cvbld.txt", false},
    };
    for (const auto& [address, allowed] : rows)
        EXPECT_EQ(platform::AddressAllowed(address), allowed) << address;
}

TEST_F(Update, TheCheckTellsThePerson)
{
    struct Row {
        QByteArray body;
        const char* title;
        const char* text;
    };
    const Row rows[] = {
        {"191026", "Check For Updates...", "You are using the latest release."},
        {"191027", "Check For Updates...",
         "A more recent update is available.  (Build 191027)\r\n\r\nVisit website now?"},
        {"19102x", "Check For Updates...", "Unable to access Internet"},
        {"0", "Check For Updates...", "Unable to access Internet"},
        // The lowest build number a server can publish is a real one, older than this build.
        {"1", "Check For Updates...", "You are using the latest release."},
    };
    for (const Row& r : rows) {
        LocalServer server(Ok(r.body));
        commands::UpdateServer() = server.Address();
        // Every message box is added here, so the comparison with a one-entry list also proves
        // that exactly one box opened.
        QStringList seen;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box)
                    return false;
                seen << box->windowTitle() + "|" + box->text();
                // "No" to the offer: the browser is not started.
                if (QAbstractButton* no = box->button(QMessageBox::No))
                    no->click();
                else
                    box->button(QMessageBox::Ok)->click();
                return true;
            },
            [] { commands::ClickMenuUpdate(); });
        EXPECT_EQ(seen, QStringList(QString(r.title) + "|" + r.text)) << r.body.toStdString();
    }
}

TEST_F(Update, OldInstallFilesAreCountedSizedAndDeleted)
{
    // The unit changes once the rounded KB figure reaches 1000. MB are rounded too: 5842880 /
    // 1048576 is about 5.57, shown as 6MB.
    const std::pair<quint64, const char*> captions[] = {
        {1023488, "Manage Old Install Files (1MB)"},   // 999.5 KB rounds to 1000 KB
        {1022976, "Manage Old Install Files (999KB)"}, // exactly 999 KB
        {0, "Manage Old Install Files (0KB)"},
        {5 * 1048576 + 600000, "Manage Old Install Files (6MB)"},
    };
    for (const auto& [bytes, caption] : captions)
        EXPECT_EQ(commands::OldInstallCaption(bytes), caption) << bytes;

    window::MainForm form;
    commands::BuildMenus(&form);
    const QString folder = shell::App.MakerFolder + "/Downloads";
    QDir().mkpath(folder + "/nested");
    // The three installers add up to 2048 + 1024 + 1024 = 4096 bytes, the 4KB expected below. The
    // text file and the nested installer are large, so counting either by mistake would change the
    // caption as well as the count.
    for (const auto& [name, size] : {std::pair{"cv191026.exe", 2048}, {"UPDATE.EXE", 1024}, {"pack.msi", 1024},
                                     {"notes.txt", 999999}, {"nested/deep.exe", 999999}}) {
        // The file is closed at the end of each pass, which puts its bytes on disk before the
        // folder is measured.
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }
    // The call both returns the count and brings the menu item up to date, so the item's state is
    // checked after it.
    EXPECT_EQ(commands::DownloadAdmin(1), 3);
    EXPECT_TRUE(commands::IsVisible("menuoldinstall"));
    EXPECT_EQ(commands::Caption("menuoldinstall"), "Manage Old Install Files (4KB)");
    // The menu's question: Cancel deletes nothing; Delete All deletes them and says how many.
    const auto choose = [](const QString& press) {
        QStringList seen;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                // Twenty characters reach just past the count in the question, while "3 files
                // deleted." is shorter and is kept whole.
                seen << box->windowTitle() + "|" + testsupport::BoxText(box).left(20);
                // The first button is the fallback: the closing box has no "Delete All", and it
                // must still be dismissed. Slots of Command1 may be null, and the '&' of a
                // keyboard shortcut is removed before comparing.
                QPushButton* chosen = box->Command1[0];
                for (QPushButton* b : box->Command1)
                    if (b && b->isVisible() && b->text().remove('&') == press)
                        chosen = b;
                chosen->click();
                return true;
            },
            [] { commands::clickmenuOldInstalls(); });
        return seen;
    };
    EXPECT_EQ(choose("Cancel"), QStringList({"Online Update Install Files|There are 3 old inst"}));
    // A fresh count shows that Cancel left all three files in place.
    EXPECT_EQ(commands::DownloadAdmin(1), 3);
    EXPECT_EQ(choose("Delete All"), QStringList({"Online Update Install Files|There are 3 old inst",
                                                 "Install Files Deleted|3 files deleted."}));
    EXPECT_FALSE(commands::IsVisible("menuoldinstall"));
    EXPECT_EQ(QDir(folder).entryList({"*.exe", "*.EXE", "*.msi"}, QDir::Files).size(), 0);
    EXPECT_TRUE(QFile::exists(folder + "/notes.txt"));
    EXPECT_TRUE(QFile::exists(folder + "/nested/deep.exe"));
    // Counting again finds nothing, and the item must stay hidden after this second scan too.
    EXPECT_EQ(commands::DownloadAdmin(1), 0);
    EXPECT_FALSE(commands::IsVisible("menuoldinstall"));
}

// Delete All in a download folder that cannot be written: no file is counted as deleted, the
// box says how many stay and where, and the menu still offers them.
TEST_F(Update, InstallFilesThatCouldNotBeDeletedAreToldAndStillOffered)
{
    window::MainForm form;
    commands::BuildMenus(&form);
    const QString folder = shell::App.MakerFolder + "/Downloads";
    QDir().mkpath(folder);
    for (const char* name : {"cv191026.exe", "UPDATE.EXE"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'x'));
    }
    // Fatal if wrong, because the rest of the test relies on both files having been found.
    ASSERT_EQ(commands::DownloadAdmin(1), 2);
    QStringList seen;
    {
        // On Unix, removing a file needs write permission on its folder, so the folder is what
        // gets protected. The inner block limits the guard to the deletion attempt.
        testsupport::ReadOnlyPath guard(folder);
        // If the protection did not take hold, the files would really be deleted, so the test
        // stops here with the reason.
        ASSERT_TRUE(guard.Ok()) << guard.Why().toStdString();
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                // Line breaks become spaces so that the whole message can be compared as a single
                // line.
                seen << box->windowTitle() + "|" + testsupport::BoxText(box).replace("\r\n", " ");
                QPushButton* chosen = box->Command1[0];
                for (QPushButton* b : box->Command1)
                    if (b && b->isVisible() && b->text().remove('&') == "Delete All")
                        chosen = b;
                chosen->click();
                return true;
            },
            [] { commands::clickmenuOldInstalls(); });
    }
    // Must hold before seen[1] is read: the question comes first, the result second.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1], "Install Files Deleted|0 files deleted.  2 files could not be deleted; they remain in "
                           + folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(commands::IsVisible("menuoldinstall"));
    // Both files remain, 2 x 2048 = 4096 bytes, so the caption still says 4KB.
    EXPECT_EQ(commands::Caption("menuoldinstall"), "Manage Old Install Files (4KB)");
}

} // namespace
