// The real program, started as its own process in a fresh home: the start log's lines, the
// values the start writes, the end of the start, the close from outside by a termination signal
// and the start by a sibling program with what it says.
#include "tests/support/fixture.h"
#include "tests/support/home.h"

#include "platform/windows.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <string>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <signal.h>
#include <sys/stat.h>
#include <vector>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {

using testsupport::ProgramTest;

const QStringList kStageLines = {
    "Getting System Details", "Checking Fonts", "Main Loaded", "Displaying Intro Splash", "Checking Registry",
    "Writing Registry Start Info", "Checking Help File", "Setting Game Menu", "Examining Download Area",
    "Checking Card Images", "Defining Help Type", "Checking AutoResume", "Setting Inital Colors",
    "Setting Window Dimensions", "Loading Card Images", "Checking Safe Mode Status", "Initializing Player",
    "Examining Registry...", "Seeking Speech Engines", "Checking Speech Recognition", "Reading Preferences",
    "Loading Button Images", "Setting Mousepointer", "Preparing Main Window", "Displaying Main Window",
};

class RealProgram : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        static int n = 0;
        home = testsupport::TempHome() + "/real-" + QString::number(n++);
        QDir(home).removeRecursively();
        for (const char* sub : {"/data", "/config", "/runtime", "/Documents"})
            QDir().mkpath(home + sub);
        testsupport::HearSpeechService(home, home + "/config");
        QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        data = home + "/Documents/Pellmoor Games/Corvane Duel";
    }
    void TearDown() override
    {
        if (proc && proc->state() != QProcess::NotRunning) {
            proc->kill();
            proc->waitForFinished(testsupport::kHungMs);
        }
        QDir(home).removeRecursively();
    }
    // Started on the windowless platform unless told (a real display's "xcb").
    void Start(const QStringList& args = {}, const QString& platform = "offscreen")
    {
        proc = std::make_unique<QProcess>();
        errors.clear();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", platform);
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        // Each line handed to a voice is written to the error stream, so what is said can be read.
        env.insert("QT_LOGGING_RULES", "corvane.audio.debug=true");
        proc->setProcessEnvironment(env);
        proc->start(testsupport::BuildFolder() + "/corvane", args);
        ASSERT_TRUE(proc->waitForStarted(testsupport::kHungMs));
    }
    // Polls until `done` holds or the program ends; false when it never held.
    bool WaitFor(const std::function<bool()>& done) { return testsupport::WaitWhileRunning(*proc, done); }
    // A value of the product section (or another key below the maker key) as the store holds it.
    QString Value(const QString& name, const QString& key = "Corvane Duel") const
    {
        return testsupport::StoredValue(home + "/config", name, key);
    }
    QStringList StartLog() const { return testsupport::StartLog(data); }
    // What the program has written to its error stream so far.
    QString Errors()
    {
        errors += QString::fromUtf8(proc->readAllStandardError());
        return errors;
    }
    // The first line with words that a voice started to say ("speaker N \"text\""), once one has.
    QString FirstSaid()
    {
        static const QRegularExpression spoken(R"(speaker \d "[^"]*\w[^"]*" started)");
        QRegularExpressionMatch said;
        WaitFor([&] { return (said = spoken.match(Errors())).hasMatch(); });
        return said.captured().chopped(QString(" started").size());
    }
    bool Started() { return testsupport::WaitForFinishedStart(*proc, home + "/config"); }
    // The start stops at a box that waits for the person, with its log up to the last stage.
    bool StoppedAtTheLastStage() { return testsupport::WaitForStartLogLine(*proc, data); }
    void Terminate() { ::kill(pid_t(proc->processId()), SIGTERM); }
    QString home, data, errors;
    std::unique_ptr<QProcess> proc;
};

TEST_F(RealProgram, AFirstStartLogsEveryStageInOrderAndAClosedStartLeavesItsLog)
{
    // A first start ends in the welcome box, which waits for the person: the log is still there.
    Start();
    ASSERT_TRUE(StoppedAtTheLastStage()) << StartLog().join(" | ").toStdString();
    const QStringList log = StartLog();
    ASSERT_EQ(log.size(), kStageLines.size() + 2);
    EXPECT_EQ(log[0], "Build 191026");
    EXPECT_TRUE(log[1].startsWith("Windows ") && log[1].size() > 8) << log[1].toStdString();
    EXPECT_EQ(log.mid(2), kStageLines);
    // The values of the start, written before the window shows.
    EXPECT_EQ(Value("RunState"), "1");
    EXPECT_EQ(Value("VersionNumber"), "2019");
    EXPECT_EQ(Value("BuildNumber"), "191026");
    EXPECT_EQ(Value("RunPath"), testsupport::BuildFolder() + "/programfolder/");
    EXPECT_EQ(Value("LastGameRun", ""), "Corvane Duel");
    EXPECT_EQ(Value("AutoResume"), "0"); // no player stored before: a first start
    EXPECT_EQ(Value("CheckSprec"), "1");
    EXPECT_NE(Value("RunningHwnd"), "<absent>");
    // Asked to end while it starts, it says so and ends; the log names the last stage reached.
    Terminate();
    ASSERT_TRUE(proc->waitForFinished(testsupport::kHungMs));
    EXPECT_EQ(proc->exitCode(), 1);
    EXPECT_TRUE(proc->readAllStandardError().contains("asked to end while starting"));
    EXPECT_EQ(StartLog().last(), "Displaying Main Window");
}

TEST_F(RealProgram, AFinishedStartRemovesItsLogAndASignalEndsItWithAPrivateDumpAndTheForcedMark)
{
    testsupport::SeedEarlierStart(home);
    Start();
    ASSERT_TRUE(Started());
    EXPECT_FALSE(QFile::exists(data + "/cvstart.log"));
    EXPECT_EQ(Value("AutoResume"), "-1"); // a player was stored before
    EXPECT_EQ(Value("LastExitOK"), "0");  // running: an end from now on that writes nothing is abnormal
    Terminate();
    ASSERT_TRUE(proc->waitForFinished(testsupport::kHungMs));
    EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc->exitCode(), 0);
    const QFileInfo dump(data + "/plgdump.txt");
    ASSERT_TRUE(dump.exists());
    EXPECT_GT(dump.size(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dump.filePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Value("LastExitOK"), "1");
}

TEST_F(RealProgram, TwoSignalsEndTheProgramOnceWithTheDump)
{
    testsupport::SeedEarlierStart(home);
    // An old dump in the way is replaced, not written through.
    QDir().mkpath(data);
    QFile::link(home + "/elsewhere.txt", data + "/plgdump.txt");
    Start();
    ASSERT_TRUE(Started());
    Terminate();
    Terminate();
    ASSERT_TRUE(proc->waitForFinished(testsupport::kHungMs));
    EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Value("LastExitOK"), "1");
    EXPECT_FALSE(QFileInfo(data + "/plgdump.txt").isSymLink());
    EXPECT_FALSE(QFile::exists(home + "/elsewhere.txt"));
}

TEST_F(RealProgram, ASiblingsStartMakesTheScoreboardOnlyInTheDataFolder)
{
    struct Row { const char* name; QString argument; bool accepted; };
    const QString outside = testsupport::TempHome() + "/outside-sibling";
    QDir().mkpath(outside);
    const Row rows[] = {
        {"a bare name, in any case", "ACE.CVS!SWITCH!", true},
        {"a folder outside the data folder", outside + "/ace.cvs!SWITCH!", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        testsupport::SeedEarlierStart(home);
        Start({r.argument});
        if (r.accepted) {
            // The new scoreboard is announced in a box that waits for the person.
            ASSERT_TRUE(WaitFor([&] { return Value("LastPlayer") == "Ace"; }));
            const QFileInfo made(data + "/ace.cvs");
            EXPECT_TRUE(made.isFile());
            // Made empty by the start, then given the new scoreboard's one record as it is loaded.
            EXPECT_EQ(testsupport::ReadAll(data + "/ace.cvs"), QByteArray("-1,-1,-1,-1,-1,-1\r\n"));
            EXPECT_TRUE(StoppedAtTheLastStage());
            EXPECT_EQ(Value("RunState"), "1");
            // The host's voice announces it (the opponent's greets a player it knows).
            EXPECT_EQ(FirstSaid(), R"(speaker 0 "new scoreboard forAce")") << Errors().toStdString();
        } else {
            ASSERT_TRUE(Started());
            EXPECT_EQ(Value("LastPlayer"), "Player");
            EXPECT_FALSE(QFile::exists(outside + "/ace.cvs"));
            EXPECT_FALSE(QFile::exists(data + "/ace.cvs"));
            EXPECT_FALSE(Errors().contains("new scoreboard"));
        }
    }
    QDir(outside).removeRecursively();

    // A sibling's start for a player whose scoreboard is there already: nothing new to announce,
    // the opponent's voice greets the player.
    TearDown();
    SetUp();
    testsupport::SeedEarlierStart(home);
    QDir().mkpath(data);
    testsupport::WriteAll(data + "/bob.cvs", "-1,-1,-1,-1,-1,-1\r\n");
    Start({"bob.cvs!SWITCH!"});
    ASSERT_TRUE(WaitFor([&] { return Value("LastPlayer") == "Bob"; }));
    const QString said = FirstSaid();
    EXPECT_TRUE(said.startsWith(R"(speaker 1 ")")) << Errors().toStdString();
    EXPECT_FALSE(said.contains("new scoreboard")) << said.toStdString();
}

// The main window's size and place as the X server has them, as "WIDTHxHEIGHT+X+Y".
std::string MainWindowOnTheDisplay()
{
    return testsupport::GeometryOnTheDisplay(
        {"search", "--name", "^Corvane Duel by Pellmoor Games$", "getwindowgeometry", "--shell"});
}

// A new person on a 640 x 480 screen gets a 640 x 480 window that shows whole, and the store keeps
// that size through the start and the close. Only a real window system shows the fault this
// guards: the window made early for its handle answered with the size it was made with, and that
// was taken for the person's size. So the test runs itself again under a virtual X display of that
// size, where the program itself starts on a fresh home.
TEST_F(RealProgram, AFirstStartOnASmallScreenGivesAWindowThatFitsIt)
{
    if (qEnvironmentVariableIsEmpty("CORVANE_SMALL_SCREEN_CHILD")) {
        ASSERT_NO_FATAL_FAILURE(testsupport::RerunUnderVirtualDisplay(
            "CORVANE_SMALL_SCREEN_CHILD", "640x480", "RealProgram.AFirstStartOnASmallScreenGivesAWindowThatFitsIt"));
        return;
    }
    const QString player = "Corvane Duel\\Player";
    Start({}, "xcb");
    // The welcome boxes and the tip after them are passed as a person passes them, with Escape
    // ("Skip", "Close"), until the start is through. Each is named: with no window manager a key
    // goes where the pointer is, which need not be the box.
    ASSERT_TRUE(WaitFor([&] {
        if (Value("RunState") == "2")
            return true;
        for (const char* box : {"^Welcome To Corvane Duel$", "^Corvane Duel - Tip Of The Day$"})
            testsupport::Xdotool({"search", "--name", box, "windowfocus", "key", "Escape"});
        return false;
    })) << "the start did not finish; windows shown: " << testsupport::WindowsOnTheDisplay().toStdString()
        << "\nstart log: " << StartLog().join(" | ").toStdString() << "\nprogram said: " << Errors().right(3000).toStdString();
    EXPECT_EQ(MainWindowOnTheDisplay(), "640x480+0+0");
    EXPECT_EQ(Value("Resolution", player).toStdString(), "480");
    // A close from outside ends it as the person's close does, writing the preferences.
    Terminate();
    ASSERT_TRUE(proc->waitForFinished(testsupport::kHungMs));
    EXPECT_EQ(Value("LastExitOK"), "1");
    EXPECT_EQ(Value("Resolution", player).toStdString(), "480");
}

// ---- Under a window manager: what X reports of the program's window and what the window shows.
// The test program's own connection to the display, for another program's window.
xcb_connection_t* X()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t Root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(X())).data->root;
}

xcb_atom_t Atom(const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(X(), xcb_intern_atom(X(), 0, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

std::vector<quint32> Property(xcb_window_t window, const char* name, xcb_atom_t type)
{
    std::vector<quint32> values;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(X(), xcb_get_property(X(), 0, window, Atom(name), type, 0, 64), nullptr);
    if (r && r->type == type && r->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(r));
        values.assign(data, data + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return values;
}

// The window's own area on the screen, as X has it.
QRect ClientRect(xcb_window_t window)
{
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(X(), xcb_get_geometry(X(), window), nullptr);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(X(), xcb_translate_coordinates(X(), window, Root(), 0, 0), nullptr);
    const QRect r = g && t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
    std::free(g);
    std::free(t);
    return r;
}

// The window with the frame the manager put round it (title bar and borders), as the manager
// reports the frame.
QRect FramedRect(xcb_window_t window)
{
    const std::vector<quint32> f = Property(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (f.size() != 4)
        return QRect();
    return ClientRect(window).adjusted(-int(f[0]), -int(f[2]), int(f[1]), int(f[3]));
}

bool ManagerHasItMaximised(xcb_window_t window)
{
    const std::vector<quint32> state = Property(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const auto has = [&](const char* name) { return std::find(state.begin(), state.end(), Atom(name)) != state.end(); };
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// Asks the manager to maximise the window or to restore it, as its title bar's button does.
void AskTheManager(xcb_window_t window, bool maximise)
{
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = window;
    ask.type = Atom("_NET_WM_STATE");
    ask.data.data32[0] = maximise ? 1 : 0;
    ask.data.data32[1] = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
    ask.data.data32[2] = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    ask.data.data32[3] = 2; // a person's own action
    xcb_send_event(X(), 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(X());
}

// Asks the manager to close the window, as its title bar's close button does.
void AskTheManagerToClose(xcb_window_t window)
{
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = window;
    ask.type = Atom("_NET_CLOSE_WINDOW");
    ask.data.data32[1] = 2;
    xcb_send_event(X(), 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(X());
}

// What the window shows at the bottom of its own area: the status bar's light ground across its
// width, and, just above it, the person's hand (white card faces) in the middle. A table laid out
// for another size, or not drawn, shows the wood or the window's plain ground there instead.
bool ShowsHandAndStatusBar(const QRect& client)
{
    if (client.isEmpty())
        return false;
    // One line of the screen across the window, `up` pixels above its bottom edge.
    const auto line = [&](int up) {
        return QGuiApplication::primaryScreen()->grabWindow(0, client.left(), client.bottom() - up, client.width(), 1).toImage();
    };
    const QImage barLine = line(3);
    int bar = 0;
    for (int i = 1; i <= 9; ++i) {
        const QColor c = barLine.pixelColor(client.width() * i / 10, 0);
        bar += c.red() >= 200 && c.green() >= 200 && c.blue() >= 200 ? 1 : 0;
    }
    const QImage handLine = line(50);
    int faces = 0;
    for (int x = client.width() / 3; x < client.width() * 2 / 3; ++x)
        faces += handLine.pixelColor(x, 0) == QColor(Qt::white) ? 1 : 0;
    return bar >= 6 && faces >= 20;
}

// Asks the window itself to close, as a window manager's close button would (on a bare X server
// there is none to ask).
void AskTheWindowToClose(xcb_window_t window)
{
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = window;
    ask.type = Atom("WM_PROTOCOLS");
    ask.data.data32[0] = Atom("WM_DELETE_WINDOW");
    ask.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(X(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ask));
    xcb_flush(X());
}

// With no window manager (a bare 640 x 480 X server), a start into Maximized shows the whole
// table at once: the first, which deals, and the next, which takes up the game left in progress
// while the window already had the screen's size before it showed.
TEST_F(RealProgram, WithoutAWindowManagerAStartIntoMaximizedShowsTheWholeTable)
{
    constexpr char kChild[] = "CORVANE_BARE_SCREEN_CHILD";
    constexpr char kTest[] = "RealProgram.WithoutAWindowManagerAStartIntoMaximizedShowsTheWholeTable";
    if (qEnvironmentVariableIsEmpty(kChild)) {
        ASSERT_NO_FATAL_FAILURE(testsupport::RerunUnderVirtualDisplay(kChild, "640x480", kTest, "xcb"));
        return;
    }
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_FALSE(platform::WindowSystemMaximises());
    const QString player = "Corvane Duel\\Player";
    const QString store = home + "/config/Pellmoor Games/registry.ini";
    testsupport::SeedEarlierStart(home);
    {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("AutoStart=-1\nNoStartReminder=-1\nNoAnimation=-1\nQuickDeal=-1\nQuickDisplay=-1\nResolution=-1\n");
    }
    for (const char* start : {"dealing", "resuming"}) {
        SCOPED_TRACE(start);
        QByteArray text = testsupport::ReadAll(store);
        text.replace("RunState=2\n", "RunState=0\n");
        testsupport::WriteAll(store, text);
        Start({}, "xcb");
        ASSERT_TRUE(Started());
        const auto window = xcb_window_t(testsupport::Xdotool({"search", "--name", "^Corvane Duel by Pellmoor Games$"}).toUInt());
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(WaitFor([&] {
            return ClientRect(window) == QRect(0, 0, 640, 480) && ShowsHandAndStatusBar(ClientRect(window));
        })) << "the window shows no whole table";
        EXPECT_EQ(Value("Resolution", player), "-1");
        AskTheWindowToClose(window);
        ASSERT_TRUE(proc->waitForFinished(testsupport::kHungMs));
        EXPECT_EQ(Value("LastExitOK"), "-1");
        EXPECT_EQ(Value("Resolution", player), "-1");
    }
}

// Under a window manager (openbox, 1024 x 768), every size the manager gives the window is the
// table's: the 800 x 600 preset framed on the screen, the manager's maximise and restore during a
// deal, an end while maximised and a start into that state again, and the 1024 x 768 preset on
// the screen of that size with its title bar on the screen. Each time X reports the window's
// place and state, and the window shows its hand and status bar at its own bottom edge.
TEST_F(RealProgram, UnderAWindowManagerTheTableFillsEachSizeTheWindowTakes)
{
    constexpr char kChild[] = "CORVANE_MANAGED_SCREEN_CHILD";
    constexpr char kTest[] = "RealProgram.UnderAWindowManagerTheTableFillsEachSizeTheWindowTakes";
    if (qEnvironmentVariableIsEmpty(kChild)) {
        ASSERT_FALSE(QStandardPaths::findExecutable("openbox").isEmpty()) << "openbox is not installed";
        ASSERT_NO_FATAL_FAILURE(testsupport::RerunUnderVirtualDisplay(kChild, "1024x768", kTest, "xcb"));
        return;
    }
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QProcess manager;
    manager.start("openbox", {});
    ASSERT_TRUE(manager.waitForStarted(testsupport::kHungMs));
    ASSERT_TRUE(testsupport::WaitUntil([] { return platform::WindowSystemMaximises(); })) << "openbox did not start";
    const QString player = "Corvane Duel\\Player";
    const QString store = home + "/config/Pellmoor Games/registry.ini";
    testsupport::SeedEarlierStart(home);
    {
        // A deal begins as the program starts, quickly, in the 800 x 600 window.
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("AutoStart=-1\nNoStartReminder=-1\nNoAnimation=-1\nQuickDeal=-1\nQuickDisplay=-1\nResolution=600\n");
    }
    xcb_window_t window = 0;
    const auto startAgain = [&] {
        // The mark of the last run's finished start goes, so that this run's shows.
        QByteArray text = testsupport::ReadAll(store);
        text.replace("RunState=2\n", "RunState=0\n");
        testsupport::WriteAll(store, text);
        Start({}, "xcb");
        ASSERT_TRUE(Started());
        window = xcb_window_t(testsupport::Xdotool({"search", "--name", "^Corvane Duel by Pellmoor Games$"}).toUInt());
        ASSERT_NE(window, 0u);
    };
    const auto closeByTheManager = [&] {
        AskTheManagerToClose(window);
        ASSERT_TRUE(proc->waitForFinished(testsupport::kHungMs));
        EXPECT_EQ(Value("LastExitOK"), "-1");
    };
    const QRect screen(0, 0, 1024, 768);
    const QRect preset800(112, 84, 800, 600);
    const auto shows = [&](const QRect& framed, bool maximised) {
        return WaitFor([&] {
            return FramedRect(window) == framed && ManagerHasItMaximised(window) == maximised
                && ShowsHandAndStatusBar(ClientRect(window));
        });
    };

    ASSERT_NO_FATAL_FAILURE(startAgain());
    ASSERT_TRUE(shows(preset800, false)) << "framed at the start: " << FramedRect(window).x() << "," << FramedRect(window).y();

    // The manager's maximise: the table fills the screen, and the state is the person's choice.
    AskTheManager(window, true);
    ASSERT_TRUE(shows(screen, true)) << "maximised";
    EXPECT_TRUE(WaitFor([&] { return Value("Resolution", player) == "-1"; })) << Value("Resolution", player).toStdString();
    // Its restore: back to the size before, laid out for it.
    AskTheManager(window, false);
    ASSERT_TRUE(shows(preset800, false)) << "restored";
    EXPECT_TRUE(WaitFor([&] { return Value("Resolution", player) == "600"; })) << Value("Resolution", player).toStdString();

    // Maximised, ended by the manager's close, and started again: maximised, the whole table
    // drawn, and still remembered once the start is through.
    AskTheManager(window, true);
    ASSERT_TRUE(shows(screen, true));
    ASSERT_NO_FATAL_FAILURE(closeByTheManager());
    EXPECT_EQ(Value("Resolution", player), "-1");
    ASSERT_NO_FATAL_FAILURE(startAgain());
    ASSERT_TRUE(shows(screen, true)) << "started maximised";
    EXPECT_EQ(Value("Resolution", player), "-1");
    ASSERT_NO_FATAL_FAILURE(closeByTheManager());
    EXPECT_EQ(Value("Resolution", player), "-1");

    // The 1024 x 768 preset on a screen of that size: the frame is the screen, title bar and all.
    QByteArray text = testsupport::ReadAll(store);
    text.replace("Resolution=-1\n", "Resolution=768\n");
    testsupport::WriteAll(store, text);
    ASSERT_NO_FATAL_FAILURE(startAgain());
    ASSERT_TRUE(shows(screen, false)) << "framed: " << FramedRect(window).x() << "," << FramedRect(window).y() << " "
                                      << FramedRect(window).width() << "x" << FramedRect(window).height();
    ASSERT_NO_FATAL_FAILURE(closeByTheManager());
    manager.terminate();
    manager.waitForFinished(testsupport::kHungMs);
}

// Killed while the person is to play, the program leaves the game in progress behind; the next
// start resumes it, and the deal on the table is the one that was killed.
TEST_F(RealProgram, AGameKilledMidDealIsWaitingAtTheNextStart)
{
    testsupport::SeedEarlierStart(home);
    {
        // The deal begins as the program starts, quickly, with no reminder box of who leads.
        QFile store(home + "/config/Pellmoor Games/registry.ini");
        ASSERT_TRUE(store.open(QIODevice::Append));
        store.write("AutoStart=-1\nNoStartReminder=-1\nNoAnimation=-1\nQuickDeal=-1\nQuickDisplay=-1\n");
    }
    const QString gameFile = data + "/player.cvk";
    Start();
    ASSERT_TRUE(Started());
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(gameFile); })) << "no game file while the person is to play";
    const QByteArray kept = testsupport::ReadAll(gameFile);
    ASSERT_GT(kept.size(), 0);
    ::kill(pid_t(proc->processId()), SIGKILL);
    ASSERT_TRUE(proc->waitForFinished(testsupport::kHungMs));
    EXPECT_EQ(proc->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(Value("LastExitOK"), "0"); // the mark of a run that did not end
    EXPECT_EQ(testsupport::ReadAll(gameFile), kept);

    // The next start asks how to start after such an end; "Normal" starts as after a clean end,
    // which is what the mark set back stands for here. The killed run's "started" mark goes too,
    // so the next one shows when the new run has started.
    {
        QByteArray text = testsupport::ReadAll(home + "/config/Pellmoor Games/registry.ini");
        ASSERT_TRUE(text.contains("LastExitOK=0\n"));
        ASSERT_TRUE(text.contains("RunState=2\n"));
        text.replace("LastExitOK=0\n", "LastExitOK=-1\n");
        text.replace("RunState=2\n", "RunState=0\n");
        testsupport::WriteAll(home + "/config/Pellmoor Games/registry.ini", text);
    }
    Start();
    ASSERT_TRUE(Started());
    // Resumed: the file stays (a start that does not resume deletes it and deals afresh).
    EXPECT_EQ(testsupport::ReadAll(gameFile), kept);
    // The deal on the table, as the forced end's dump shows it, is the killed one.
    Terminate();
    ASSERT_TRUE(proc->waitForFinished(testsupport::kHungMs));
    const QByteArray dump = testsupport::ReadAll(data + "/plgdump.txt");
    const QByteArray heading = "\"========== player.cvk ==========\"\r\n";
    const qsizetype at = dump.indexOf(heading);
    ASSERT_GE(at, 0) << dump.left(400).toStdString();
    EXPECT_EQ(dump.mid(at + heading.size(), kept.size()), kept);
}

} // namespace
