// The players: the start-up choice and when it asks, and the player window driven as a person
// would, adding, renaming and removing players with their files and preference sections.
#include "tests/support/fixture.h"
#include "tests/support/readonly.h"
#include "tests/support/home.h"
#include "tests/support/speechlines.h"

#include "audio/state.h"
#include "game/flow.h"
#include "game/state.h"
#include "platform/help.h"
#include "platform/registry.h"
#include "prefs/options.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "strategy/state.h"
#include "table/state.h"
#include "scores/entry.h"
#include "scores/neighbours.h"
#include "scores/players.h"
#include "scores/playerlist.h"
#include "scores/records.h"
#include "scores/scoreboard.h"
#include "scores/state.h"
#include "scores/switchform.h"
#include "shell/help.h"
#include "shell/message.h"
#include "shell/splash.h"
#include "shell/state.h"
#include "window/state.h"

#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

const QByteArray kEmptyBoard = "-1,-1,-1,-1,-1,-1\r\n";

class Players : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        for (const QString& folder : {shell::App.DataFolder, shell::App.MakerFolder}) {
            QDir dir(folder);
            for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
                dir.remove(f);
        }
        for (const char* section : {"Ann", "Bob", "Carl", "Player"})
            prefs::IniDelete(section);
        prefs::IniWriteString(prefs::kProduct, "LastPlayer", "", "@");
        scores::Neighbours.ShowSwitchForm = [] { scores::ShowSwitchForm(); };
    }

    static void MakePlayers(const QStringList& files)
    {
        for (const QString& f : files)
            WriteAll(shell::App.DataFolder + "/" + f, kEmptyBoard);
    }
    static bool Exists(const QString& file) { return QFile::exists(shell::App.DataFolder + "/" + file); }
};

// Presses posted and not yet done: the next step waits for them.
int g_queuedPresses = 0;

// What the person does in the player window, one step a time the window is in front; every box
// of the program is answered with `answer` (1 the first button) and its text kept.
struct Person {
    std::deque<std::function<void(scores::SwitchForm*)>> steps;
    int answer = 1;
    QStringList boxes;
    int windowsSeen = 0;
    QStringList options;  // the window's options when it first came up

    void Run(const std::function<void()>& body)
    {
        QWidget* lastForm = nullptr;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                    boxes << testsupport::BoxText(box);
                    QTest::mouseClick(box->Command1[answer - 1], Qt::LeftButton);
                    return true;
                }
                auto* form = dynamic_cast<scores::SwitchForm*>(w);
                if (!form)
                    return false;
                if (form != lastForm) {
                    lastForm = form;
                    ++windowsSeen;
                    for (QRadioButton* o : form->Option1)
                        options << o->text() + (o->isChecked() ? "*" : "");
                }
                if (steps.empty() || g_queuedPresses)
                    return false;
                auto step = steps.front();
                steps.pop_front();
                step(form);
                return true;
            },
            body);
    }
};

// A press that may open a box: it runs from the event loop, so the step that made it returns and
// the driver can answer the box; what follows the press belongs in the next step.
void Click(QPushButton* b)
{
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->text().toStdString();
    ++g_queuedPresses;
    // Counted until the press has run its course, boxes included.
    QTimer::singleShot(0, b, [b] {
        QTest::mouseClick(b, Qt::LeftButton);
        --g_queuedPresses;
    });
}

void ClickOption(scores::SwitchForm* f, const QString& name)
{
    for (QRadioButton* o : f->Option1)
        if (o->text() == name) {
            QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(5, o->height() / 2));
            return;
        }
    ADD_FAILURE() << "no option " << name.toStdString();
}

void Type(scores::SwitchForm* f, const QString& text)
{
    f->Text1->clear();
    QTest::keyClicks(f->Text1, text);
}

// The start-up asks only when it must: an empty folder makes "Player", one player is taken
// whatever was stored, a stored last player is taken only when a file spells it exactly. A window
// that offers no player chooses nobody: no scoreboard is made and nothing is stored.
TEST_F(Players, TheStartAsksOnlyWhenItCannotChoose)
{
    struct Row {
        const char* what;
        QStringList files;
        qint16 autoResume;
        const char* lastPlayer;
        const char* pending;
        bool window;
        const char* player;   // after the start (the window, when shown, picks its first option)
        const char* stored;   // the stored last player after the start, "" when nobody was chosen
    };
    const Row rows[] = {
        {"an empty folder", {}, -1, "", "", false, "Player", "Player"},
        {"one player, another stored and named", {"bob.cvs"}, -1, "Ann", "Ann", false, "Bob", "Bob"},
        {"two, the stored one listed", {"ann.cvs", "bob.cvs"}, -1, "Bob", "", false, "Bob", "Bob"},
        {"two, stored in another case", {"ann.cvs", "bob.cvs"}, -1, "bob", "", true, "Ann", "Ann"},
        {"two, resuming off", {"ann.cvs", "bob.cvs"}, 0, "Bob", "", true, "Ann", "Ann"},
        {"two, a sibling named one", {"ann.cvs", "bob.cvs"}, 0, "", "Bob", false, "Bob", "Bob"},
        {"a parked copy beside one player", {"ann.cvsoff", "bob.cvs"}, -1, "Bob", "", false, "Bob", "Bob"},
        // Files but no player among them: Select can still be pressed with every option "(Unused)".
        {"a parked copy and a name no file may carry", {"ann.cvsoff", "c d.cvs"}, 0, "", "", true, "Player", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        MakePlayers(r.files);
        prefs::Prefs.AutoResume = r.autoResume;
        prefs::Prefs.PlayerName = "Player";
        prefs::IniWriteString(prefs::kProduct, "LastPlayer", r.lastPlayer, "@");
        window::Main.PendingPlayerName = r.pending;
        // Names an earlier listing left behind: the window's current list alone may be chosen from.
        scores::Board.Players.WindowPlayers = {QStringLiteral("Ann"), QStringLiteral("Bob")};
        Person person;
        person.steps = {[](scores::SwitchForm* f) { Click(f->cmdOK); }};
        person.Run([] { scores::SwitchPlayers(1); });
        EXPECT_EQ(person.windowsSeen, r.window ? 1 : 0);
        EXPECT_EQ(prefs::Prefs.PlayerName, QString(r.player));
        // The chosen player's scoreboard is loaded, made if it was missing, and it is the stored
        // last player now; with nobody chosen the folder keeps just what it held.
        QStringList files = r.files;
        if (*r.stored && !files.contains(QString(r.stored).toLower() + ".cvs"))
            files << QString(r.stored).toLower() + ".cvs";
        files.sort();
        EXPECT_EQ(QDir(shell::App.DataFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
        EXPECT_EQ(prefs::IniReadString(prefs::kProduct, "LastPlayer", ""), QString(r.stored));
        EXPECT_FALSE(game::Deal.PlayerJustSwitched);
    }
}

// The start-up window lists players only: a parked copy and a name no file may carry are left
// out, and the remaining options read "(Unused)". Without "Player" the first player is shown
// chosen, the one "Select" takes.
TEST_F(Players, TheStartWindowOffersThePlayersOnly)
{
    MakePlayers({"ann.cvs", "ann.cvsoff", "bob.cvs", "c d.cvs"});
    WriteAll(shell::App.MakerFolder + "/ann.cvsoff", "x");
    prefs::Prefs.AutoResume = 0;
    prefs::Prefs.PlayerName = "Player";
    table::Services.StatusBar.Visible = -1;
    // The splash stays up behind the window, no longer kept over it, and goes back on top after.
    shell::ShowSplash();
    QPointer<shell::Intro> splash = shell::SplashWindow();
    ASSERT_TRUE(splash && splash->isVisible());
    bool splashShownUnder = false;
    Person person;
    person.steps = {[&](scores::SwitchForm* f) {
        splashShownUnder = splash && splash->isVisible() && !splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Nothing of the table's status bar shows while the player is chosen at the start.
        EXPECT_EQ(table::Services.StatusBar.Visible, 0);
        EXPECT_EQ(f->windowTitle(), QString("Select Player"));
        EXPECT_EQ(f->cmdOK->text(), QString("Select"));
        EXPECT_EQ(f->cmdCancel->text(), QString("Quit"));
        // The frame's title reads in bold, the names and the buttons in the plain face.
        EXPECT_TRUE(f->Frame1->font().bold());
        for (const QWidget* plain : {static_cast<QWidget*>(f->Option1[0]), static_cast<QWidget*>(f->Option1[1]),
                                     static_cast<QWidget*>(f->cmdOK), static_cast<QWidget*>(f->cmdCancel),
                                     static_cast<QWidget*>(f->chkQuietAutoDisplay)})
            EXPECT_FALSE(plain->font().bold()) << plain->metaObject()->className();
        ClickOption(f, "Bob");
        Click(f->cmdOK);
    }};
    person.Run([] { scores::SwitchPlayers(1); });
    EXPECT_TRUE(splashShownUnder);
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible() && splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    shell::CloseSplash();
    QStringList want = {"Ann*", "Bob"};
    for (int i = 2; i < 12; ++i)
        want << scores::kUnusedOption;
    EXPECT_EQ(person.options.join('|').toStdString(), want.join('|').toStdString());
    EXPECT_EQ(prefs::Prefs.PlayerName, QString("Bob"));
    // The parked copy's files in the maker folder are cleared away when the list is taken.
    EXPECT_FALSE(QFile::exists(shell::App.MakerFolder + "/ann.cvsoff"));
}

// Typed names: each refusal tells why and leaves nothing behind; an accepted name is stored with
// one capital, under a lower-case file, and becomes the selected option with "Done" to leave.
TEST_F(Players, AddingRefusesBadNamesAndMakesTheNewPlayersFile)
{
    MakePlayers({"ann.cvs", "player.cvs"});
    prefs::Prefs.PlayerName = "Ann";
    prefs::IniWriteString(prefs::kProduct, "LastPlayer", "Ann", "@");
    Person person;
    auto add = [](const QString& text) {
        return [text](scores::SwitchForm* f) {
            if (!f->Frame2->isVisible())
                QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
            Type(f, text);
            Click(f->cmdAddOK);
        };
    };
    QString optionAfter, cancelAfter, buttonsWhileAdding;
    QRect listFrame;
    // While the name is asked for, only the name frame's Cancel can be pressed until a name is typed.
    const auto firstAdd = [&](scores::SwitchForm* f) {
        listFrame = f->Frame1->geometry();
        QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
        for (QPushButton* b : {f->cmdOK, f->cmdAdd, f->cmdRemove, f->cmdCancel, f->cmdAddOK, f->cmdAddCancel})
            buttonsWhileAdding += b->text() + (b->isEnabled() ? " on|" : " off|");
        Type(f, "ab cd");
        Click(f->cmdAddOK);
    };
    // "İ" is one letter whose lower case, the file's, is two: five of them would not fit the list.
    // (Set, not typed: the test's keyboard knows only plain letters.)
    const auto addDotted = [](scores::SwitchForm* f) {
        f->Text1->setText(QString::fromUtf8("İİİİİ"));
        Click(f->cmdAddOK);
    };
    person.steps = {firstAdd, add("ninechars"), addDotted, add("a/b"), add("PLAYER"), add("   "), add(" cARL "),
                    [&](scores::SwitchForm* f) {
                        for (QRadioButton* o : f->Option1)
                            if (o->isChecked())
                                optionAfter = o->text();
                        cancelAfter = f->cmdCancel->text();
                        Click(f->cmdCancel);
                    }};
    person.Run([] { scores::SwitchPlayers(3); });
    EXPECT_EQ(person.boxes, QStringList({"Please use letters and numbers only (no spaces)",
                                         "Too many characters, name ignored",
                                         "Too many characters, name ignored", "Invalid characters",
                                         "Name already in use", "No name specified"}));
    EXPECT_EQ(ReadAll(shell::App.DataFolder + "/carl.cvs"), QByteArray());
    EXPECT_TRUE(Exists("carl.cvs"));
    EXPECT_EQ(QDir(shell::App.DataFolder).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(optionAfter, QString("Carl"));
    EXPECT_EQ(cancelAfter, QString("Done"));
    // The list of players stands in a square frame at the window's top left (15 twips a pixel).
    EXPECT_EQ(listFrame, QRect(12, 6, 211, 211));
    EXPECT_EQ(buttonsWhileAdding.toStdString(), "Switch off|Add off|Remove off|Cancel off|OK off|Cancel on|");
    // "Done" leaves without a switch.
    EXPECT_TRUE(scores::Board.Players.SwitchCancelled);
    EXPECT_EQ(prefs::Prefs.PlayerName, QString("Ann"));
}

// Only the program's own boxes closing over the window run its activation again, which selects
// the current player; a return from another application leaves the person's choice alone.
TEST_F(Players, OnlyOwnBoxesReactivateTheWindow)
{
    MakePlayers({"ann.cvs", "bob.cvs"});
    prefs::Prefs.PlayerName = "Ann";
    auto selected = [](scores::SwitchForm* f) {
        for (QRadioButton* o : f->Option1)
            if (o->isChecked())
                return o->text();
        return QString();
    };
    Person person;
    QString afterReturn, afterBox, afterCancel = "unseen";
    QList<bool> whileAdding; // OK, Add, Remove and Cancel of the window while a name is typed
    person.steps = {[&](scores::SwitchForm* f) {
                        ClickOption(f, "Bob");
                        QEvent back(QEvent::WindowActivate);
                        QApplication::sendEvent(f, &back);
                        afterReturn = selected(f);
                        QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
                        whileAdding = {f->cmdOK->isEnabled(), f->cmdAdd->isEnabled(), f->cmdRemove->isEnabled(),
                                       f->cmdCancel->isEnabled()};
                        Type(f, "ab cd");
                        Click(f->cmdAddOK);
                    },
                    [&](scores::SwitchForm* f) {
                        afterBox = selected(f);
                        Click(f->cmdAddCancel);
                    },
                    [&](scores::SwitchForm* f) {
                        afterCancel = selected(f);
                        Click(f->cmdCancel);
                    }};
    person.Run([] { scores::SwitchPlayers(3); });
    EXPECT_EQ(afterReturn, QString("Bob"));
    EXPECT_EQ(afterBox, QString("Ann"));
    // Leaving the name frame puts back the player chosen before Add.
    EXPECT_EQ(afterCancel, QString("Bob"));
    // While a name is typed only the name frame's own buttons can be pressed.
    EXPECT_EQ(whileAdding, QList<bool>({false, false, false, false}));
    EXPECT_EQ(person.boxes, QStringList({"Please use letters and numbers only (no spaces)"}));
}

// What the person sees of the player list: the ticked name, each button on show with whether it
// can be pressed, and the one that Enter presses (*).
QString ListSeen(scores::SwitchForm* f)
{
    QString seen = "ticked:";
    for (QRadioButton* o : f->Option1)
        if (o->isChecked())
            seen += o->text();
    for (QPushButton* b : {f->cmdOK, f->cmdAdd, f->cmdRemove, f->cmdCancel})
        if (b->isVisible())
            seen += " " + b->text() + (b->isEnabled() ? " on" : " off") + (b->isDefault() ? "*" : "");
    return seen;
}

// The name frame's Cancel leaves the list as it was before Add: the same name ticked and the same
// buttons to press. Switch never stands enabled over a list with nobody ticked, where it would
// load the current player's game again without a word.
TEST_F(Players, CancellingANewNameLeavesTheListAsBeforeAdd)
{
    const struct {
        const char* what;
        int mode;
        const char* clicked;  // the name clicked before Add, "" for none
        const char* typed;    // a refused name typed before Cancel, "" for none
        const char* before;   // the list before Add
    } rows[] = {
        {"Switch Players, nobody clicked", 3, "", "", "ticked:Ann Switch off Add on Remove off Cancel on*"},
        {"Switch Players, another clicked", 3, "Bob", "", "ticked:Bob Switch on Add on Remove on Cancel on*"},
        {"Switch Players, another clicked, a name refused", 3, "Bob", "a b",
         "ticked:Bob Switch on Add on Remove on Cancel on*"},
        {"the start window, nobody clicked", 1, "", "", "ticked:Ann Select on* Add on Quit on"},
        {"the start window, another clicked, a name refused", 1, "Bob", "a b",
         "ticked:Bob Select on* Add on Quit on"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        MakePlayers({"ann.cvs", "bob.cvs"});
        prefs::Prefs.PlayerName = "Ann";
        prefs::Prefs.AutoResume = 0;
        game::Deal.DealPending = -1;
        QString before, afterCancel;
        Person person;
        person.steps = {[&](scores::SwitchForm* f) {
                            if (*r.clicked)
                                ClickOption(f, r.clicked);
                            before = ListSeen(f);
                            QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
                            if (*r.typed) {
                                Type(f, r.typed);
                                Click(f->cmdAddOK);
                            }
                        },
                        [&](scores::SwitchForm* f) { Click(f->cmdAddCancel); },
                        [&](scores::SwitchForm* f) {
                            afterCancel = ListSeen(f);
                            // Out by the button that chooses, where it can be pressed.
                            Click(f->cmdOK->isEnabled() ? f->cmdOK : f->cmdCancel);
                        }};
        person.Run([&] { scores::SwitchPlayers(r.mode); });
        EXPECT_TRUE(person.steps.empty());
        EXPECT_EQ(before.toStdString(), r.before);
        EXPECT_EQ(afterCancel.toStdString(), r.before);
        // Switch or Select then chooses the name ticked; with Ann ticked nobody changes.
        EXPECT_EQ(prefs::Prefs.PlayerName, QString(*r.clicked ? r.clicked : "Ann"));
    }
}

// Twelve entries fill the player list, whoever plays: Add is refused with a note and the name
// frame stays shut. A damaged scoreboard kept aside ("lou.cvs.bad") is no entry: with eleven
// players beside it a name can still be added.
TEST_F(Players, TheListIsFullAtTwelveEntriesAndADamagedFileKeptAsideIsNone)
{
    const QStringList eleven = {"ann.cvs", "bob.cvs", "cat.cvs", "dan.cvs", "eve.cvs", "fay.cvs",
                                "gus.cvs", "hal.cvs", "ivy.cvs", "jon.cvs", "kim.cvs"};
    QStringList numbered;
    for (int i = 0; i < 12; ++i)
        numbered << QString("p%1.cvs").arg(i, 2, 10, QChar('0'));
    struct Row {
        const char* name;
        QStringList files;
        const char* player;
        QStringList boxes;
        bool adding;
    };
    const Row rows[] = {
        {"twelve players", eleven + QStringList{"lou.cvs"}, "Ann", {"Remove a player before adding another."}, false},
        {"twelve numbered players", numbered, "P00", {"Remove a player before adding another."}, false},
        {"eleven players and a damaged file", eleven + QStringList{"lou.cvs.bad"}, "Ann", {}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        MakePlayers(r.files);
        prefs::Prefs.PlayerName = r.player;
        Person person;
        bool adding = false;
        bool frameOpened = false;
        person.steps = {[&](scores::SwitchForm* f) { Click(f->cmdAdd); },
                        [&](scores::SwitchForm* f) {
                            adding = f->cmdAddCancel->isVisible();
                            frameOpened = f->Frame2->isVisible();
                            if (adding)
                                Click(f->cmdAddCancel);
                        },
                        [](scores::SwitchForm* f) { Click(f->cmdCancel); }};
        person.Run([] { scores::SwitchPlayers(3); });
        EXPECT_EQ(person.boxes, r.boxes);
        EXPECT_EQ(adding, r.adding);
        EXPECT_EQ(frameOpened, r.adding);
    }
}

TEST_F(Players, AddingWithTheLastPlayersPreferencesMarksTheInheritance)
{
    MakePlayers({"ann.cvs"});
    prefs::Prefs.PlayerName = "Ann";
    prefs::IniWriteString(prefs::kProduct, "LastPlayer", "Ann", "@");
    for (bool tick : {true, false}) {
        SCOPED_TRACE(tick);
        const QString name = tick ? "Bob" : "Carl";
        Person person;
        person.steps = {[&](scores::SwitchForm* f) {
                            QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
                            EXPECT_EQ(f->Check1->text(), QString("Use Ann 's preferences"));
                            // The name frame, its check box included, lies whole inside the window.
                            EXPECT_TRUE(f->rect().contains(f->Frame2->geometry()));
                            EXPECT_TRUE(f->Frame2->rect().contains(f->Check1->geometry()));
                            f->Check1->setChecked(tick);
                            Type(f, name);
                            Click(f->cmdAddOK);
                        },
                        [](scores::SwitchForm* f) { Click(f->cmdCancel); }};
        person.Run([] { scores::SwitchPlayers(3); });
        EXPECT_EQ(prefs::IniReadString(name, "InheritPending", ""), tick ? QString("Ann") : QString());
    }
}

// The name frame and its controls, and the list's row of buttons, stand where they were designed,
// in whole pixels of the screen's density: at 15 twips a pixel and at 7 (a screen of about 200
// dots an inch), where a twip more or less moves a control by a pixel.
TEST_F(Players, TheWindowsControlsStandInTheirPlacesAtEveryDensity)
{
    struct Row {
        qint16 per;
        QRect frame, name, ok, cancel, check;
        QRect listOk, listRemove, listCancel; // Switch Players' buttons, in one row under the list
    };
    const Row rows[] = {
        {15, {12, 174, 211, 117}, {42, 30, 127, 19}, {40, 60, 55, 25}, {114, 60, 55, 25}, {28, 92, 173, 16},
         {12, 174, 55, 25}, {78, 174, 55, 25}, {144, 174, 55, 25}},
        {7, {25, 372, 452, 250}, {90, 64, 272, 40}, {85, 128, 117, 53}, {244, 128, 117, 53}, {60, 197, 370, 34},
         {25, 372, 117, 53}, {167, 372, 117, 53}, {308, 372, 117, 53}},
    };
    scores::Board.Players.SwitchFormMode = 3;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.per);
        table::Display.TwipsPerPixelX = table::Display.TwipsPerPixelY = r.per;
        scores::SwitchForm f;
        EXPECT_EQ(f.Frame2->geometry(), r.frame);
        EXPECT_EQ(f.Text1->geometry(), r.name);
        EXPECT_EQ(f.cmdAddOK->geometry(), r.ok);
        EXPECT_EQ(f.cmdAddCancel->geometry(), r.cancel);
        EXPECT_EQ(f.Check1->geometry(), r.check);
        EXPECT_EQ(f.cmdOK->geometry(), r.listOk);
        EXPECT_EQ(f.cmdRemove->geometry(), r.listRemove);
        EXPECT_EQ(f.cmdCancel->geometry(), r.listCancel);
    }
    table::Display.TwipsPerPixelX = table::Display.TwipsPerPixelY = 15;
}

// The one player window laid out for renaming grows to its long caption with its contents centred;
// laid out again for choosing a player, it has its own width back and every control the place
// that use gives it.
TEST_F(Players, TheWindowLaidOutAgainAfterARenameHasItsOwnWidthAndPlaces)
{
    scores::Board.Players.SwitchFormMode = 3;
    scores::SwitchForm f;
    ASSERT_EQ(scores::PrepareSwitchForm(), &f);
    const int width = f.width();
    const QRect list = f.Frame1->geometry(), name = f.Frame2->geometry();
    scores::Board.Players.SwitchFormMode = 99;
    scores::PrepareSwitchForm();
    EXPECT_EQ(f.windowTitle().toStdString(), "Corvane Duel - Change Player Name");
    const int gained = f.width() - width;
    EXPECT_GT(gained, 0) << "the window did not grow to its caption";
    EXPECT_EQ(f.Frame1->x(), list.x() + gained / 2);
    scores::Board.Players.SwitchFormMode = 1;
    scores::PrepareSwitchForm();
    EXPECT_EQ(f.windowTitle().toStdString(), "Select Player");
    EXPECT_EQ(f.width(), width);
    EXPECT_EQ(f.Frame1->geometry(), list);
    EXPECT_EQ(f.Frame2->geometry(), name);
    EXPECT_EQ(f.cmdAdd->pos(), QPoint(24, 180)); // where choosing a player puts Add
}

// The player window is as tall as what it shows: the list of players with its buttons, and the
// list with the name frame below it while a name is typed, back to the list alone when the name is
// given up or taken. Whole pixels of the screen's density: 15 twips a pixel (96 dots an inch), 17
// (85), 12 (120) and 7 (about 200).
TEST_F(Players, ThePlayerWindowsHeightFollowsTheNameFrameAtEveryDensity)
{
    struct Row {
        qint16 per;
        int mode; // 1 the start-up choice, 3 Switch Players
        int list, adding;
    };
    const Row rows[] = {
        {15, 3, 264, 297}, {15, 1, 226, 297},
        {17, 3, 232, 261}, {17, 1, 199, 261},
        {12, 3, 330, 370}, {12, 1, 282, 370},
        {7, 3, 565, 634},  {7, 1, 485, 634},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.per << " twips a pixel, mode " << r.mode);
        SetUp();
        MakePlayers({"ann.cvs", "bob.cvs"});
        prefs::Prefs.AutoResume = 0;
        prefs::Prefs.PlayerName = "Ann";
        table::Display.TwipsPerPixelX = table::Display.TwipsPerPixelY = r.per;
        std::vector<int> heights;
        const auto keep = [&](scores::SwitchForm* f) { heights.push_back(f->height()); };
        Person person;
        person.steps = {[&](scores::SwitchForm* f) {
                            keep(f);
                            QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
                            keep(f);
                            Click(f->cmdAddCancel);
                        },
                        [&](scores::SwitchForm* f) {
                            keep(f);
                            QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
                            keep(f);
                            Type(f, "Carl");
                            Click(f->cmdAddOK);
                        },
                        [&](scores::SwitchForm* f) {
                            keep(f);
                            Click(r.mode == 1 ? f->cmdOK : f->cmdCancel);
                        }};
        person.Run([&] { scores::SwitchPlayers(r.mode); });
        EXPECT_EQ(heights, std::vector<int>({r.list, r.adding, r.list, r.adding, r.list}));
        EXPECT_TRUE(person.steps.empty());
        EXPECT_TRUE(person.boxes.isEmpty()) << person.boxes.join('|').toStdString();
    }
    table::Display.TwipsPerPixelX = table::Display.TwipsPerPixelY = 15;
}

// The skill window and the automatic player's window are narrow, the six levels in one column;
// the skill window has OK alone under the levels, the automatic player's window OK and Cancel side
// by side with "Quickly" and "Quietly" below the levels' frame. Whole pixels of the screen's
// density: 15 twips a pixel and 7.
TEST_F(Players, TheSkillWindowsAreNarrowWithTheLevelsInOneColumnAtEveryDensity)
{
    struct Row {
        qint16 per;
        bool autoPlayer;
        QSize size; // as designed; a caption wider than that widens the window, its controls centred
        QRect frame, first, last, ok, cancel; // the levels and buttons stand in the frame
        QRect quickly, quietly;               // an empty rectangle: hidden
    };
    const Row rows[] = {
        {15, false, {178, 226}, {12, 6, 145, 211}, {42, 24, 73, 19}, {42, 144, 79, 19}, {45, 174, 55, 25}, {}, {}, {}},
        {15, true, {178, 247}, {12, 6, 145, 211}, {42, 24, 73, 19}, {42, 144, 79, 19}, {12, 174, 55, 25},
         {78, 174, 55, 25}, {18, 222, 61, 19}, {96, 222, 61, 19}},
        {7, false, {381, 484}, {25, 12, 310, 452}, {90, 51, 156, 40}, {90, 308, 169, 40}, {96, 372, 117, 53}, {}, {},
         {}},
        {7, true, {381, 530}, {25, 12, 310, 452}, {90, 51, 156, 40}, {90, 308, 169, 40}, {25, 372, 117, 53},
         {167, 372, 117, 53}, {38, 475, 130, 40}, {205, 475, 130, 40}},
    };
    const auto shown = [](const QWidget* w) { return w->isVisible() ? w->geometry() : QRect(); };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.per << " twips a pixel" << (r.autoPlayer ? ", automatic player" : ""));
        table::Display.TwipsPerPixelX = table::Display.TwipsPerPixelY = r.per;
        prefs::Prefs.OpponentSkill[0] = 2;
        strategy::Auto.AutoPlayRequested = r.autoPlayer ? -1 : 0;
        scores::Board.Players.SwitchFormMode = r.autoPlayer ? 0 : 5;
        Person person;
        bool seen = false;
        person.steps = {[&](scores::SwitchForm* f) {
            seen = true;
            EXPECT_EQ(f->height(), r.size.height());
            EXPECT_EQ(f->width(), std::max(r.size.width(), shell::CaptionFitWidth(f->windowTitle())));
            const int shift = (f->width() - r.size.width()) / 2;
            const auto moved = [&](const QRect& place) { return place.isEmpty() ? place : place.translated(shift, 0); };
            EXPECT_EQ(f->Frame1->geometry(), moved(r.frame));
            EXPECT_EQ(shown(f->Option1[0]), r.first);
            EXPECT_EQ(shown(f->Option1[5]), r.last);
            for (int i = 1; i < 5; ++i)
                EXPECT_EQ(f->Option1[i]->x(), r.first.x()) << i;
            for (int i = 6; i < 12; ++i)
                EXPECT_FALSE(f->Option1[i]->isVisible()) << i;
            EXPECT_EQ(shown(f->cmdOK), r.ok);
            EXPECT_EQ(shown(f->cmdCancel), r.cancel);
            EXPECT_EQ(shown(f->chkFastAutoDisplay), moved(r.quickly));
            EXPECT_EQ(shown(f->chkQuietAutoDisplay), moved(r.quietly));
            EXPECT_FALSE(f->cmdAdd->isVisible());
            EXPECT_FALSE(f->cmdRemove->isVisible());
            QPushButton* leave = r.autoPlayer ? f->cmdCancel : f->cmdOK;
            if (leave->isVisible() && leave->isEnabled())
                Click(leave);
            else
                f->hide(); // no way out shows (a failure above): the window is put away all the same
        }};
        person.Run([] { scores::ShowSwitchForm(); });
        EXPECT_TRUE(seen);
        EXPECT_TRUE(person.boxes.isEmpty()) << person.boxes.join('|').toStdString();
    }
    strategy::Auto.AutoPlayRequested = 0;
    table::Display.TwipsPerPixelX = table::Display.TwipsPerPixelY = 15;
}

// A full list of twelve players stands in two columns of six, the first column's last two names
// given more room, each name where it was designed: at 15 twips a pixel and at 7.
TEST_F(Players, TheTwelvePlayersStandInTwoColumnsOfSixAtEveryDensity)
{
    struct Row {
        qint16 per;
        int left[2];      // each column's left edge
        int tops[6];      // each row's top
        int narrow, wide; // the names' widths: the first column's last two are wide
        int height;
    };
    const Row rows[] = {
        {15, {30, 120}, {24, 48, 72, 96, 120, 144}, 73, 79, 19},
        {7, {64, 257}, {51, 102, 154, 205, 257, 308}, 156, 169, 40},
    };
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << QString("p%1.cvs").arg(i, 2, 10, QChar('0'));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.per);
        SetUp();
        MakePlayers(files);
        prefs::Prefs.PlayerName = "P00";
        table::Display.TwipsPerPixelX = table::Display.TwipsPerPixelY = r.per;
        QList<QRect> seen;
        Person person;
        person.steps = {[&](scores::SwitchForm* f) {
            for (QRadioButton* o : f->Option1)
                seen << (o->isVisible() ? o->geometry() : QRect());
            Click(f->cmdCancel);
        }};
        person.Run([] { scores::SwitchPlayers(3); });
        QList<QRect> want;
        for (int column = 0; column < 2; ++column)
            for (int row = 0; row < 6; ++row)
                want << QRect(r.left[column], r.tops[row], column == 0 && row >= 4 ? r.wide : r.narrow, r.height);
        EXPECT_EQ(seen, want);
        EXPECT_EQ(person.options.size(), 12);
        EXPECT_FALSE(person.options.contains(scores::kUnusedOption)) << person.options.join('|').toStdString();
    }
    table::Display.TwipsPerPixelX = table::Display.TwipsPerPixelY = 15;
}

// Rename moves both files to the new lower-case name, replaces the preference section and the
// stored last player, and says so. A refused name reopens the frame empty.
TEST_F(Players, RenamingMovesTheFilesAndTheSection)
{
    MakePlayers({"bob.cvs", "player.cvs"});
    WriteAll(shell::App.DataFolder + "/bob.cvk", "game");
    prefs::Prefs.PlayerName = "Bob";
    prefs::Prefs.AutoDialog = -1;
    prefs::SaveOptions();
    ASSERT_TRUE(prefs::RegistryExists(QString(prefs::kProduct) + "\\Bob"));
    Person person;
    QString caption, textAfterRefusal;
    int height = 0;
    person.steps = {[&](scores::SwitchForm* f) {
                        caption = f->Frame2->title();
                        height = f->height();
                        Type(f, "BOB");
                        Click(f->cmdAddOK);
                    },
                    [&](scores::SwitchForm* f) {
                        textAfterRefusal = f->Text1->text() + (f->Frame2->isVisible() ? "|open" : "|closed");
                        Type(f, "ann");
                        // Enter in the name box presses the frame's OK, its default button.
                        ++g_queuedPresses;
                        QTimer::singleShot(0, f, [f] {
                            QTest::keyClick(f->Text1, Qt::Key_Return);
                            --g_queuedPresses;
                        });
                    }};
    // Speech is on: the window says what it asks for.
    shell::App.SoundAvailable = -1;
    audio::Audio.SpeechCurrent.Engine = audio::kVoiceControl;
    audio::Audio.SpeechCurrent.Mode = 1;
    QStringList spoken;
    {
        testsupport::SpeechLines lines;
        person.Run([] { scores::SwitchPlayers(99); });
        spoken = lines.Logged();
    }
    const QStringList prompts = spoken.filter("\"Select");
    ASSERT_EQ(prompts.size(), 1) << spoken.join('\n').toStdString();
    EXPECT_TRUE(prompts[0].contains("\"Select your new name.\"")) << prompts[0].toStdString();
    EXPECT_EQ(caption, QString("Enter new name for \"Bob\""));
    // The window holds the name frame alone: no room is left for the list of players.
    EXPECT_EQ(height, 129);
    EXPECT_EQ(textAfterRefusal, QString("|open"));
    EXPECT_EQ(person.boxes, QStringList({"Name already in use", "Your new name is \"Ann\"."}));
    EXPECT_EQ(prefs::Prefs.PlayerName, QString("Ann"));
    EXPECT_FALSE(Exists("bob.cvs"));
    EXPECT_FALSE(Exists("bob.cvk"));
    EXPECT_EQ(ReadAll(shell::App.DataFolder + "/ann.cvs"), kEmptyBoard);
    EXPECT_EQ(ReadAll(shell::App.DataFolder + "/ann.cvk"), QByteArray("game"));
    EXPECT_FALSE(prefs::RegistryExists(QString(prefs::kProduct) + "\\Bob"));
    EXPECT_EQ(prefs::IniReadString("Ann", "AutoDialog", ""), QString("-1"));
    EXPECT_EQ(prefs::IniReadString(prefs::kProduct, "LastPlayer", ""), QString("Ann"));
}

// A rename is whole: the turn files, the values no preference in memory holds (the last window
// size before maximising) and the preference backup follow the name with the scoreboard and the
// game; other players' files and sections stay.
TEST_F(Players, ARenameTakesTurnsStoredValuesAndTheBackupAlong)
{
    MakePlayers({"bob.cvs", "bobby.cvs"});
    WriteAll(shell::App.DataFolder + "/bob.cvk", "game");
    const QString turns = shell::App.MakerFolder + "/Turn Data/";
    QDir().mkpath(turns);
    for (const char* t : {"bob~g1r2t1.cvt", "bob~g1r2t2.cvt", "bobby~g1r1t1.cvt"})
        WriteAll(turns + t, t);
    prefs::Prefs.PlayerName = "Bob";
    prefs::SaveOptions();
    prefs::IniWrite("Bob", "LastNonMaxRes", 768, -999);
    prefs::IniWrite("Bob-PreSafe", "AutoDialog", -1, 0);
    prefs::IniWrite("Bobby", "AutoDialog", -1, 0);
    Person person;
    person.steps = {[&](scores::SwitchForm* f) {
        Type(f, "ann");
        Click(f->cmdAddOK);
    }};
    person.Run([] { scores::SwitchPlayers(99); });
    EXPECT_EQ(person.boxes, QStringList({"Your new name is \"Ann\"."}));
    EXPECT_EQ(QDir(turns).entryList(QDir::Files, QDir::Name),
              QStringList({"ann~g1r2t1.cvt", "ann~g1r2t2.cvt", "bobby~g1r1t1.cvt"}));
    EXPECT_EQ(ReadAll(turns + "ann~g1r2t2.cvt"), QByteArray("bob~g1r2t2.cvt"));
    EXPECT_EQ(ReadAll(shell::App.DataFolder + "/ann.cvk"), QByteArray("game"));
    EXPECT_EQ(prefs::IniReadInteger("Ann", "LastNonMaxRes", -999), 768);
    EXPECT_EQ(prefs::IniReadInteger("Ann-PreSafe", "AutoDialog", 0), -1);
    EXPECT_FALSE(prefs::RegistryExists(QString(prefs::kProduct) + "\\Bob"));
    EXPECT_FALSE(prefs::RegistryExists(QString(prefs::kProduct) + "\\Bob-PreSafe"));
    EXPECT_EQ(prefs::IniReadInteger("Bobby", "AutoDialog", 0), -1);
    EXPECT_TRUE(Exists("bobby.cvs"));
    // What memory holds is what the disk holds.
    platform::RegForgetCache();
    EXPECT_EQ(prefs::IniReadInteger("Ann", "LastNonMaxRes", -999), 768);
    EXPECT_EQ(prefs::IniReadString(prefs::kProduct, "LastPlayer", ""), QString("Ann"));
}

// A rename that cannot be whole changes nothing and says why: the data folder cannot be written,
// or the store cannot. The person stays who they were, with every file and value where it was,
// and no box tells of a new name.
TEST_F(Players, ARenameThatCannotBeWholeChangesNothingAndSaysWhy)
{
    struct Row {
        const char* what;
        bool dataReadOnly; // else the store's folder is
        const char* said;  // the start of the box's text
    };
    const Row rows[] = {
        {"a data folder that cannot be written", true, "Name not changed: the folder "},
        {"a store that cannot be written", false, "Name not changed: the preferences could not be saved"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        MakePlayers({"bob.cvs"});
        WriteAll(shell::App.DataFolder + "/bob.cvk", "game");
        const QString turns = shell::App.MakerFolder + "/Turn Data/";
        QDir().mkpath(turns);
        WriteAll(turns + "bob~g1r1t1.cvt", "turn");
        prefs::Prefs.PlayerName = "Bob";
        prefs::SaveOptions();
        prefs::IniWrite("Bob", "LastNonMaxRes", 768, -999);
        prefs::IniWriteString(prefs::kProduct, "LastPlayer", "Bob", "@");
        const QByteArray storeBefore = ReadAll(platform::RegistryFile());
        Person person;
        person.steps = {[&](scores::SwitchForm* f) {
                            Type(f, "ann");
                            Click(f->cmdAddOK);
                        },
                        [&](scores::SwitchForm* f) { Click(f->cmdAddCancel); }};
        {
            testsupport::ReadOnlyPath guard(r.dataReadOnly ? shell::App.DataFolder
                                                           : QFileInfo(platform::RegistryFile()).path());
            ASSERT_TRUE(guard.Ok()) << guard.Why().toStdString();
            person.Run([] { scores::SwitchPlayers(99); });
        }
        ASSERT_EQ(person.boxes.size(), 1) << person.boxes.join(" | ").toStdString();
        EXPECT_TRUE(person.boxes[0].startsWith(r.said)) << person.boxes[0].toStdString();
        EXPECT_EQ(prefs::Prefs.PlayerName, QString("Bob"));
        EXPECT_TRUE(Exists("bob.cvs"));
        EXPECT_FALSE(Exists("ann.cvs"));
        EXPECT_EQ(ReadAll(shell::App.DataFolder + "/bob.cvk"), QByteArray("game"));
        EXPECT_EQ(QDir(turns).entryList(QDir::Files), QStringList({"bob~g1r1t1.cvt"}));
        EXPECT_EQ(ReadAll(platform::RegistryFile()), storeBefore);
        platform::RegForgetCache();
        EXPECT_EQ(prefs::IniReadInteger("Bob", "LastNonMaxRes", -999), 768);
        EXPECT_FALSE(prefs::RegistryExists(QString(prefs::kProduct) + "\\Ann"));
        EXPECT_EQ(prefs::IniReadString(prefs::kProduct, "LastPlayer", ""), QString("Bob"));
        QDir(turns).removeRecursively();
    }
}

// Adding a player into a data folder that cannot be written says so, naming the folder, rather
// than blaming the name; no file is made and the window goes on as before.
TEST_F(Players, AddingIntoAFolderThatCannotBeWrittenSaysSoNotThatTheNameIsBad)
{
    MakePlayers({"ann.cvs"});
    prefs::Prefs.PlayerName = "Ann";
    prefs::IniWriteString(prefs::kProduct, "LastPlayer", "Ann", "@");
    Person person;
    person.steps = {[](scores::SwitchForm* f) {
                        QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
                        Type(f, "Bob");
                        Click(f->cmdAddOK);
                    },
                    [](scores::SwitchForm* f) { Click(f->cmdAddCancel); },
                    [](scores::SwitchForm* f) { Click(f->cmdCancel); }};
    {
        testsupport::ReadOnlyPath guard(shell::App.DataFolder);
        ASSERT_TRUE(guard.Ok()) << guard.Why().toStdString();
        person.Run([] { scores::SwitchPlayers(3); });
    }
    EXPECT_EQ(person.boxes, QStringList({"Player not added: the folder " + shell::App.DataFolder + " cannot be written."}));
    EXPECT_FALSE(Exists("bob.cvs"));
    EXPECT_EQ(prefs::Prefs.PlayerName, QString("Ann"));
}

TEST_F(Players, CancellingARenameChangesNothing)
{
    MakePlayers({"bob.cvs", "player.cvs"});
    prefs::Prefs.PlayerName = "Bob";
    Person person;
    bool frameWhole = false;
    QString title;
    person.steps = {[&](scores::SwitchForm* f) {
        title = f->windowTitle();
        // The name frame, its check box included, lies whole inside the window.
        frameWhole = f->rect().contains(f->Frame2->geometry())
                     && f->Frame2->rect().contains(f->Check1->geometry());
        Click(f->cmdAddCancel);
    }};
    person.Run([] { scores::SwitchPlayers(99); });
    EXPECT_EQ(title, QString("Corvane Duel - Change Player Name"));
    EXPECT_TRUE(frameWhole);
    EXPECT_TRUE(person.boxes.isEmpty());
    EXPECT_EQ(prefs::Prefs.PlayerName, QString("Bob"));
    EXPECT_TRUE(Exists("bob.cvs"));
}

// Remove asks first. "No" deletes nothing; "Yes" deletes the files and the section, except the
// default player's section. Either way the current player is selected again and Cancel reads Done.
TEST_F(Players, RemovingAsksAndKeepsTheDefaultPlayersSection)
{
    struct Row {
        const char* name;
        int answer;
        bool gone;
        bool sectionKept;
    };
    const Row rows[] = {{"Bob", 2, false, true}, {"Bob", 1, true, false}, {"Player", 1, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(QString("%1 %2").arg(r.name).arg(r.answer).toStdString());
        SetUp();
        MakePlayers({"ann.cvs", "bob.cvs", "player.cvs"});
        const QString lower = QString(r.name).toLower();
        WriteAll(shell::App.DataFolder + "/" + lower + ".cvk", "game");
        prefs::IniWriteString(r.name, "AutoDialog", "-1", "");
        prefs::Prefs.PlayerName = "Ann";
        Person person;
        person.answer = r.answer;
        QString selected, cancel;
        bool removeEnabled = true;
        person.steps = {[&](scores::SwitchForm* f) {
                            EXPECT_FALSE(f->cmdRemove->isEnabled()); // the current player is selected
                            ClickOption(f, r.name);
                            Click(f->cmdRemove);
                        },
                        [&](scores::SwitchForm* f) {
                            for (QRadioButton* o : f->Option1)
                                if (o->isChecked())
                                    selected = o->text();
                            cancel = f->cmdCancel->text();
                            removeEnabled = f->cmdRemove->isEnabled();
                        },
                        [](scores::SwitchForm* f) { Click(f->cmdCancel); }};
        person.Run([] { scores::SwitchPlayers(3); });
        EXPECT_EQ(person.boxes, QStringList({QString("Are you sure that you want to remove %1?").arg(r.name)}));
        EXPECT_EQ(Exists(lower + ".cvs"), !r.gone);
        EXPECT_EQ(Exists(lower + ".cvk"), !r.gone);
        EXPECT_EQ(prefs::IniReadString(r.name, "AutoDialog", ""), r.sectionKept ? QString("-1") : QString());
        EXPECT_EQ(selected, QString("Ann"));
        EXPECT_EQ(cancel, QString("Done"));
        EXPECT_FALSE(removeEnabled);
        EXPECT_EQ(prefs::Prefs.PlayerName, QString("Ann"));
    }
}

// A switch: Switch and Remove wait for another player; the outgoing player's game file goes when
// no deal is on the table, the new player's scoreboard is loaded and stored as the last player.
TEST_F(Players, SwitchingLoadsTheOtherPlayer)
{
    MakePlayers({"ann.cvs", "bob.cvs"});
    WriteAll(shell::App.DataFolder + "/ann.cvk", "game");
    WriteAll(shell::App.DataFolder + "/bob.cvs", "52,31,3,90,64,41\r\n-1,-1,-1,-1,-1,-1\r\n");
    prefs::Prefs.PlayerName = "Ann";
    game::Deal.DealPending = -1;
    Person person;
    bool switchAtFirst = true, switchForBob = false, switchForAnn = true;
    person.steps = {[&](scores::SwitchForm* f) {
        EXPECT_EQ(f->windowTitle(), QString("Switch Players"));
        switchAtFirst = f->cmdOK->isEnabled();
        ClickOption(f, "Bob");
        switchForBob = f->cmdOK->isEnabled() && f->cmdRemove->isEnabled();
        ClickOption(f, "Ann");
        switchForAnn = f->cmdOK->isEnabled();
        ClickOption(f, "Bob");
        Click(f->cmdOK);
    }};
    person.Run([] { scores::SwitchPlayers(3); });
    EXPECT_FALSE(switchAtFirst);
    EXPECT_TRUE(switchForBob);
    EXPECT_FALSE(switchForAnn);
    EXPECT_EQ(prefs::Prefs.PlayerName, QString("Bob"));
    EXPECT_FALSE(Exists("ann.cvk"));
    EXPECT_EQ(scores::Board.GamesWon, 1);
    EXPECT_EQ(prefs::IniReadString(prefs::kProduct, "LastPlayer", ""), QString("Bob"));
}

// Switching away from a scoreboard with deals not yet saved: with automatic restore the board
// and the game in progress are kept without a question; otherwise the person is asked, Yes saves
// the board, No forgets the session; either answer drops the old game in progress.
TEST_F(Players, SwitchingAwayFromUnsavedDealsSavesOrForgetsThemAsChosen)
{
    const struct {
        const char* what;
        qint16 autoRestore;
        int answer;
        bool asked, saved, gameKept;
    } rows[] = {
        {"automatic restore", -1, 1, false, true, true},
        {"asked, Yes", 0, 1, true, true, false},
        {"asked, No", 0, 2, true, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        MakePlayers({"ann.cvs", "bob.cvs"});
        WriteAll(shell::App.DataFolder + "/ann.cvk", "game");
        prefs::Prefs.PlayerName = "Ann";
        prefs::Prefs.AutoRestore = r.autoRestore;
        scores::LoadPlayerScoreboard();
        // A deal ended: it is on the board in memory, not yet in the file.
        scores::AddRoundToScoreboard(3, 4);
        ++game::Deal.RoundNumber;
        game::Deal.DealPending = 0;
        Person person;
        person.answer = r.answer;
        person.steps = {[](scores::SwitchForm* f) {
            ClickOption(f, "Bob");
            Click(f->cmdOK);
        }};
        person.Run([] { scores::SwitchPlayers(3); });
        EXPECT_EQ(prefs::Prefs.PlayerName, QString("Bob"));
        EXPECT_EQ(person.boxes, r.asked ? QStringList{"Save updated scoreboard for Ann?\n\n"
                                                      "(If you respond \"No\", this session will be forgotten and\n"
                                                      "your next session will start from where this one began.)"}
                                        : QStringList{});
        const QByteArray board = ReadAll(shell::App.DataFolder + "/ann.cvs");
        if (r.saved) {
            EXPECT_EQ(board.count("\r\n"), 2) << board.toStdString();
            EXPECT_TRUE(board.startsWith(kEmptyBoard) && board.endsWith(",3,4\r\n")) << board.toStdString();
        } else {
            EXPECT_EQ(board, kEmptyBoard);
        }
        EXPECT_EQ(Exists("ann.cvk"), r.gameKept);
        if (r.gameKept)
            EXPECT_NE(ReadAll(shell::App.DataFolder + "/ann.cvk"), QByteArray("game")) << "the game as it stands";
    }
}

// Ann switches to Bob with the data folder read-only: her scoreboard (a deal not yet in its file)
// and her game cannot be kept. Switching would drop them with her table, so the switch is refused:
// one box names what was not saved and where, no fault goes to the error report, Ann stays with
// her deal and her files as they were. With the folder writable again the same switch keeps them.
TEST_F(Players, ASwitchThatCannotSaveTheOutgoingPlayerNamesWhatAndKeepsHerAtTheTable)
{
    const struct {
        const char* what;
        qint16 autoRestore;
        bool gameNamed;
    } rows[] = {
        {"automatic restore", -1, true},
        {"asked, Yes", 0, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        MakePlayers({"ann.cvs", "bob.cvs"});
        if (r.autoRestore)
            WriteAll(shell::App.DataFolder + "/ann.cvk", "game");
        prefs::Prefs.PlayerName = "Ann";
        prefs::Prefs.AutoRestore = r.autoRestore;
        scores::LoadPlayerScoreboard();
        scores::AddRoundToScoreboard(3, 4);
        ++game::Deal.RoundNumber;
        game::Deal.DealPending = 0;
        const qint32 faults = shell::App.FaultCount;
        const auto chooseBob = [](scores::SwitchForm* f) {
            ClickOption(f, "Bob");
            Click(f->cmdOK);
        };
        Person person;
        person.steps = {chooseBob};
        {
            testsupport::ReadOnlyPath guard(shell::App.DataFolder);
            ASSERT_TRUE(guard.Ok()) << guard.Why().toStdString();
            person.Run([] { scores::SwitchPlayers(3); });
        }
        ASSERT_FALSE(person.boxes.isEmpty());
        const QString dir = shell::App.DataFolder;
        EXPECT_EQ(person.boxes.back().replace("\r\n", "\n"),
                  "Corvane Duel could not save:\n\nYour scoreboard, in " + dir + "/ann.cvs"
                      + (r.gameNamed ? "\nYour game in progress, in " + dir + "/ann.cvk" : QString())
                      + "\n\nThe disk may be full, or the folder may be read-only. What was saved there "
                        "before is kept.\n\nThe players were not switched, so nothing is lost.");
        EXPECT_EQ(shell::App.FaultCount, faults) << shell::App.LastFaultText.toStdString();
        ASSERT_EQ(prefs::Prefs.PlayerName, QString("Ann"));
        EXPECT_EQ(scores::Board.RoundCount, 1) << "her deal is still on her sheet";
        EXPECT_EQ(ReadAll(dir + "/ann.cvs"), kEmptyBoard);
        EXPECT_EQ(Exists("ann.cvk") ? ReadAll(dir + "/ann.cvk") : QByteArray("none"),
                  QByteArray(r.autoRestore ? "game" : "none"));

        Person again;
        again.steps = {chooseBob};
        again.Run([] { scores::SwitchPlayers(3); });
        EXPECT_EQ(prefs::Prefs.PlayerName, QString("Bob"));
        EXPECT_TRUE(ReadAll(dir + "/ann.cvs").endsWith(",3,4\r\n")) << "the deal kept once the folder can be written";
        if (r.autoRestore)
            EXPECT_NE(ReadAll(dir + "/ann.cvk"), QByteArray("game")) << "the game as it stands";
    }
}

// In the start-up window Add is the default until a name is chosen: Enter then asks for a new
// name. Once a name is chosen Select is the default: Enter takes that name.
// The start-up window shows chosen the player "Select" takes: the first player when "Player" is
// not among them, so that Enter takes the player seen chosen. With no player listed nothing is
// chosen, and Enter asks for a new name until one is given.
TEST_F(Players, EnterInTheStartWindowTakesThePlayerShownChosenOrAsksForAName)
{
    const auto enter = [](scores::SwitchForm* f) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : f, Qt::Key_Return);
    };
    const auto chosen = [](scores::SwitchForm* f) {
        QString name;
        for (const QRadioButton* o : f->Option1)
            if (o->isChecked())
                name = o->text();
        return name;
    };
    struct Row {
        const char* what;
        QStringList files;
        const char* chosenFirst; // the option chosen as the window opens, "" for none
        const char* player;      // after the start
    };
    const Row rows[] = {
        {"two players, neither of them Player", {"ann.cvs", "bob.cvs"}, "Ann", "Ann"},
        {"Player among them", {"ann.cvs", "player.cvs"}, "Player", "Player"},
        {"no player listed", {"ann.cvsoff"}, "", "Cleo"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        MakePlayers(r.files);
        prefs::Prefs.AutoResume = 0;
        prefs::Prefs.PlayerName = "Player";
        QString chosenBefore, defaultBefore;
        bool asked = false;
        Person person;
        person.steps = {[&](scores::SwitchForm* f) {
                            chosenBefore = chosen(f);
                            for (QPushButton* b : f->findChildren<QPushButton*>())
                                if (b->isDefault() && b->isVisible())
                                    defaultBefore = b->text();
                            enter(f);
                            asked = f->isVisible() && f->Frame2->isVisible() && f->Text1->isVisible();
                            if (asked) {
                                Type(f, "Cleo");
                                Click(f->cmdAddOK);
                            }
                        },
                        [&](scores::SwitchForm* f) {
                            EXPECT_EQ(chosen(f), QString("Cleo"));
                            enter(f);
                        }};
        person.Run([] { scores::SwitchPlayers(1); });
        EXPECT_EQ(chosenBefore, QString(r.chosenFirst));
        EXPECT_EQ(defaultBefore, QString(*r.chosenFirst ? "Select" : "Add"));
        EXPECT_EQ(asked, !*r.chosenFirst);
        EXPECT_EQ(person.windowsSeen, 1);
        EXPECT_EQ(prefs::Prefs.PlayerName, QString(r.player));
    }
}

// While the name frame asks for a new player's name, the list above it keeps its bottom edge in
// sight: a drawn line across the list's frame below its last row, above the name frame; and the
// list has its whole height again once the name frame closes.
TEST_F(Players, TheNameFrameLeavesTheListsBottomEdgeInSight)
{
    MakePlayers({"ann.cvs", "bob.cvs"});
    prefs::Prefs.PlayerName = "Ann";
    QRect listWhileAdding, nameFrame, listBefore, listAfter;
    bool edgeSeen = false;
    Person person;
    person.steps = {[&](scores::SwitchForm* f) {
                        listBefore = f->Frame1->geometry();
                        QTest::mouseClick(f->cmdAdd, Qt::LeftButton);
                        ASSERT_TRUE(f->Frame2->isVisible());
                        listWhileAdding = f->Frame1->geometry();
                        nameFrame = f->Frame2->geometry();
                        const QImage seen = f->grab().toImage();
                        QDir().mkpath(testsupport::BuildFolder() + "/screens");
                        seen.save(testsupport::BuildFolder() + "/screens/players-add.png");
                        QRadioButton* last = f->Option1[5];
                        const int below = last->mapTo(f, QPoint(0, last->height())).y();
                        // An edge: a row that differs from the row above it nearly all across the list.
                        const int from = listBefore.left() + 8, to = listBefore.right() - 8;
                        for (int y = below; y < nameFrame.top() && !edgeSeen; ++y) {
                            int changed = 0;
                            for (int x = from; x <= to; ++x)
                                changed += seen.pixelColor(x, y) != seen.pixelColor(x, y - 1);
                            edgeSeen = changed * 10 >= (to - from + 1) * 9;
                        }
                        QTest::mouseClick(f->cmdAddCancel, Qt::LeftButton);
                        listAfter = f->Frame1->geometry();
                        Click(f->cmdCancel);
                    }};
    person.Run([] { scores::SwitchPlayers(3); });
    EXPECT_TRUE(edgeSeen) << "the list's bottom edge lies under the name frame";
    EXPECT_LT(listWhileAdding.bottom(), nameFrame.top());
    EXPECT_EQ(listAfter, listBefore);
}

// Cancel, or Enter wherever the focus is (Cancel is the window's default), changes nothing.
TEST_F(Players, ACancelledSwitchChangesNothing)
{
    const struct {
        const char* way;
        std::function<void(scores::SwitchForm*)> cancel;
    } ways[] = {
        {"Cancel", [](scores::SwitchForm* f) { Click(f->cmdCancel); }},
        {"Enter on Add", [](scores::SwitchForm* f) {
             f->cmdAdd->setFocus();
             QTest::keyClick(f->cmdAdd, Qt::Key_Return);
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        SetUp();
        MakePlayers({"ann.cvs", "bob.cvs"});
        WriteAll(shell::App.DataFolder + "/ann.cvk", "game");
        prefs::Prefs.PlayerName = "Ann";
        bool stillOpen = false;
        Person person;
        person.steps = {[&](scores::SwitchForm* f) {
                            ClickOption(f, "Bob");
                            w.cancel(f);
                        },
                        // Only reached when the window stayed open: put away whatever opened.
                        [&](scores::SwitchForm* f) {
                            stillOpen = true;
                            if (f->Frame2->isVisible())
                                Click(f->cmdAddCancel);
                        },
                        [](scores::SwitchForm* f) { Click(f->cmdCancel); }};
        person.Run([] { scores::SwitchPlayers(3); });
        EXPECT_FALSE(stillOpen);
        EXPECT_TRUE(person.boxes.isEmpty());
        EXPECT_EQ(prefs::Prefs.PlayerName, QString("Ann"));
        EXPECT_TRUE(Exists("ann.cvk"));
    }
}

// The skill window shows the skill in force as its chosen option; a skill no level has leaves
// every option clear, with no error report. F1 opens help at the window's topic. The level chosen
// (the one in force if none is clicked) is the computer's skill after OK.
TEST_F(Players, TheSkillWindowShowsTheSkillInForce)
{
    shell::CheckCanDoHTMLHelp();
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0);
    const struct {
        qint16 skill;
        const char* checked; // empty: no option chosen
        const char* click;   // the level the person picks, or null
        qint16 after;
    } cases[] = {{0, "Carefree", nullptr, 0}, {3, "Expert", "Champion", 4}, {5, "Master", "Carefree", 0},
                 {-1, "", "Novice", 1}, {6, "", "Master", 5}, {999, "", "Novice", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        prefs::Prefs.OpponentSkill[0] = c.skill;
        platform::CloseHelpWindow();
        QString checked = "none";
        QString title;
        QString page;
        Person person;
        person.steps = {[&](scores::SwitchForm* f) {
            title = f->windowTitle();
            checked.clear();
            for (QRadioButton* o : f->Option1)
                if (o->isVisible() && o->isChecked())
                    checked += o->text();
            QTest::keyClick(f, Qt::Key_F1);
            if (platform::HelpWindowLoaded())
                page = platform::HelpWindowLoaded()->PageShown;
            // With no level chosen the person must pick one before OK; OK is what Enter presses.
            EXPECT_EQ(f->cmdOK->isEnabled(), *c.checked != 0);
            EXPECT_TRUE(f->cmdOK->isDefault());
            if (c.click)
                ClickOption(f, c.click);
            Click(f->cmdOK);
        }};
        scores::Board.Players.SwitchFormMode = 5;
        person.Run([] { scores::ShowSwitchForm(); });
        EXPECT_EQ(title, QString("Opponent Skill Level"));
        EXPECT_EQ(checked, QString(c.checked));
        EXPECT_EQ(page, QString("Skill_Levels.htm"));
        EXPECT_EQ(prefs::Prefs.OpponentSkill[0], c.after);
        EXPECT_EQ(shell::App.ErrorReportState, 0);
    }
}

// Cancelling Add/Remove Player leaves the player and the deal in play as they were.
TEST_F(Players, CancellingAddOrRemoveKeepsTheDealInPlay)
{
    MakePlayers({"ann.cvs", "bob.cvs"});
    prefs::Prefs.PlayerName = "Ann";
    auto& d = game::Deal;
    d.DealPending = 0;
    d.Phase = 2;
    d.HandCount[0] = 5;
    Person person;
    person.steps = {[](scores::SwitchForm* f) {
        ClickOption(f, "Bob");
        Click(f->cmdCancel);
    }};
    person.Run([] { game::ChangePlayers(1); });
    EXPECT_EQ(person.windowsSeen, 1);
    EXPECT_EQ(prefs::Prefs.PlayerName, QString("Ann"));
    EXPECT_EQ(d.DealPending, 0);
    EXPECT_EQ(d.Phase, 2);
    EXPECT_EQ(d.HandCount[0], 5);
}

// F1 in the player window opens help at choosing a player.
TEST_F(Players, FOneInThePlayerWindowOpensItsTopic)
{
    shell::CheckCanDoHTMLHelp();
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0);
    MakePlayers({"ann.cvs", "bob.cvs"});
    prefs::Prefs.PlayerName = "Ann";
    platform::CloseHelpWindow();
    QString page;
    Person person;
    person.steps = {[&](scores::SwitchForm* f) {
        QTest::keyClick(f->cmdCancel, Qt::Key_F1);
        if (platform::HelpWindowLoaded())
            page = platform::HelpWindowLoaded()->PageShown;
        Click(f->cmdCancel);
    }};
    person.Run([] { scores::SwitchPlayers(3); });
    EXPECT_EQ(page, QString("Players.htm#choosing"));
}

} // namespace
