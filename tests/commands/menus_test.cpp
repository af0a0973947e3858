// Every menu item in each state of the program: caption, shown and enabled, after the program's
// own calls for that state and the opening of every menu. The expected values are written out
// here, item by item, and compared with what the items on the window show.
#include "tests/support/fixture.h"
#include "tests/support/programwindows.h"
#include "tests/support/wav.h"

#include "commands/assist.h"
#include "commands/menus.h"
#include "commands/menutable.h"
#include "commands/state.h"
#include "commands/toolbar.h"
#include "commands/viewcmds.h"
#include "audio/music.h"
#include "audio/state.h"
#include "game/flow.h"
#include "game/neighbours.h"
#include "game/rules.h"
#include "game/state.h"
#include "online/state.h"
#include "platform/help.h"
#include "platform/process.h"
#include "platform/sound.h"
#include "shell/end.h"
#include "shell/help.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "prefsdialog/config.h"
#include "prefsdialog/configform.h"
#include "prefsdialog/state.h"
#include "scores/endrnd.h"
#include "scores/entry.h"
#include "scores/neighbours.h"
#include "scores/scorewindow.h"
#include "scores/switchform.h"
#include "shell/message.h"
#include "shell/state.h"
#include "strategy/state.h"
#include "table/services.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/state.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <map>
#include <memory>

namespace {

struct Shown {
    QString caption;
    bool visible;
    bool enabled;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os)
{
    *os << '"' << s.caption.toStdString() << "\" " << (s.visible ? "shown" : "hidden") << ' '
        << (s.enabled ? "enabled" : "greyed");
}

using Items = std::map<QString, Shown>;

// Before a deal: the start button waits, game 1, deal 1, the player "Casey" with one other
// player's scoreboard beside the own.
Items BeforeADeal()
{
    const bool T = true, F = false;
    Items e = {
        {"menuGame", {"&Game", T, T}},
        {"menuRestartRound", {"Restart Round 1", T, F}},
        {"menuRestartgame", {"Restart Game 1", T, F}},
        {"nonesuch6", {"", T, T}},
        {"menuDeal", {"Redeal Fresh Game 1", T, F}},
        {"menuReplicate", {"Replicate Game 0 As Game 1", F, F}},
        {"dumdum111", {"", F, T}},
        {"menuTerminate", {"Ter&minate", F, T}},
        {"MenuQuit", {"E&xit", T, T}},

        {"menuOnline", {"&Online", T, T}},
        {"menuolprefpanel", {"&Online Preferences", T, T}},
        {"menuOnlinePrefs", {"&Preference Alignment", T, T}},
        {"menuonlinedirecthost", {"Direct &Host", T, T}},
        {"menuonlinedirectguest", {"Direct &Guest", T, T}},
        {"menuOnlineSeek", {"&Find A Partner", T, T}},
        {"menuonlinechat", {"&Chat Window", T, F}},
        {"menuAutopilot", {"&AutoPilot", T, F}},
        {"menuonlinestatus", {"&Show Status", T, T}},
        {"menuonlinedisconnect", {"&Disconnect", T, F}},

        {"menuPlayer", {"&Player", T, T}},
        {"menuchangename", {"Change Name for \"Casey\"", T, T}},
        {"menuplayname(1)", {"menuplayname", F, T}},
        {"menuplayname(2)", {"Switch To \"Robin\"", T, T}},
        {"none123", {"", T, T}},
        {"menuPlayerChange", {"Add/&Remove Player", T, T}},
        {"menuSaveScoreboard", {"&Save Scoreboard", T, F}},
        {"menuClearScoreboard", {"Reset Score&board", T, F}},
        {"menuReturnTurn", {"Undo &Previous Turn", T, F}},

        {"menuEdit", {"Pre&ferences", T, T}},
        {"menusaferestore", {"&Restore Pre-\"Safe Mode\" Preferences", F, T}},
        {"menuregreset", {"Reset Preferences for Casey", T, T}},

        {"menuView", {"&View", T, T}},
        {"menuReviewTricks", {"Review &Tricks", T, F}},
        {"menuScoreTurns", {"&Points Details", T, F}},
        {"menuScorerounds", {"&Round Scores", T, T}},
        {"MenuScoreBoard", {"&Game Scores", T, T}},
        {"menuLeague", {"&League Table", T, T}},
        {"menuHallOfFame", {"&Hall Of Fame", T, T}},
        {"menuMusicNowPlaying", {"&Music Status", T, F}},
        {"menuenabletoolbar", {"Hide &Toolbar", T, T}},
        {"menuRulesBonuses", {"Toggle Rules/&Bonuses", T, T}},
        {"menuRefreshDisplay", {"Refresh &Display", T, T}},

        {"menuAssistant", {"&Assist", T, T}},
        {"menututorial", {"&Tutorial", T, T}},
        {"menuAssist", {"&Explain Options", T, F}},
        {"menuHint", {"&Suggest Hint", T, F}},
        {"menuautostep", {"AutoSte&p", T, F}},
        {"menuAutoPlay", {"&AutoPlay", T, T}},

        {"menuexplore", {"E&xplore", T, T}},
        {"menuShowDistribution", {"&Distribution", T, F}},
        {"menuRecall", {"&Recall", T, F}},
        {"menudeduce", {"Ded&uce", T, F}},
        {"menurecded", {"Re&call && Deduce", T, F}},
        {"menudoctorhand", {"Doctor Player &Hand", T, F}},
        {"menuswitch", {"S&wap Cards", T, F}},

        {"menuadmin", {"Ad&min", T, T}},
        {"menuUpdater", {"Check For &Updates", T, T}},
        {"menuoldinstall", {"Old Install Files", F, T}},
        {"menudiag", {"&Create Diagnostic File", T, T}},
        {"menuprefback", {"Create &Preferences Backup", T, T}},
        {"dumspeechin", {"", F, T}},
        {"menuspeechtrain", {"Speech Recognition &Training", F, T}},
        {"menuspreccheck", {"Reinstate Speech Recognition Check", F, T}},

        {"menuHelp", {"&Help", T, T}},
        {"menuShowTipsy", {"&Tip Of The Day", T, T}},
        {"menuHelpContents", {"Help &Contents", T, T}},
        {"menuHelpTopics", {"Help &Index", T, T}},
        {"menuuserguide", {"&User Guide (Printable)", T, T}},
        {"menuReadMe", {"&Revision History", T, T}},
        {"menuReadPells", {"ReadMe &File", T, T}},
        {"menuHomePage", {"&Pellmoor Home Page", T, T}},
        {"menuemailsupp", {"Send &Email To Pellmoor Games", T, T}},
        {"MenuAbout", {"&About Corvane Duel", T, T}},

        {"menupopup", {"Popup", T, T}},
        {"menuDiscard", {"Discard", T, T}},
        {"discdummy", {"", T, T}},
        {"menuPopPreferences", {"Preferences...", T, T}},
        {"menuPopPlaying", {"Music Status", F, T}},
        {"menupopexplain", {"Explain Options", T, F}},
        {"menupophint", {"Suggest Hint", T, F}},
        {"menuPopChangePlayers", {"Add/S&witch Player...", T, T}},
        {"menuPopChangeSkill", {"Change Skill", T, F}},
        {"menuPopMeldDetails", {"Points Details", T, T}},
        {"menuPopRoundScoreboard", {"Round Scores", T, T}},
        {"menuPopGameScoreboard", {"Game Scores", T, T}},
        {"menuPopHelp", {"Help", T, T}},
        {"menupopquit", {"Exit", T, T}},

        {"mPopupSys", {"&SysTray ", T, T}},
        {"mPopRestore", {"&Restore", T, T}},
        {"mPopExit", {"&Terminate", T, T}},
    };
    static const char* const pages[] = {
        "Animation Preferences", "Card Preferences",       "CardBack Preferences", "Color Preferences",
        "Dealing Preferences",   "Game Preferences",       "Message Preferences",  "Microphone Preferences",
        "Mouse Preferences",     "Music Preferences",      "Online Preferences",   "Opponent Preferences",
        "Player Preferences",    "QuickSet Preferences",   "Rule Preferences",     "Scoring Preferences",
        "Screen Preferences",    "Sound Preferences",      "Speech Preferences"};
    for (int i = 0; i < 19; ++i)
        e[QString("menupref(%1)").arg(i)] = {pages[i], T, T};
    for (int i = 3; i <= 12; ++i)
        e[QString("menuplayname(%1)").arg(i)] = {"menuplayname", F, T};
    // The sibling programs: none is installed beside this one.
    const std::pair<int, const char*> siblings[] = {{7, "&Ashcombe Solitaire"}, {8, "&Brackenfield Euchre"},
                                                    {6, "&Quillmere Hearts"},   {2, "&Larkhill Cribbage"},
                                                    {3, "&Marrowby Whist"},     {4, "&Fenhollow Patience"},
                                                    {1, "&Thornwick Rummy"}};
    for (const auto& [target, caption] : siblings)
        e[QString("menuswitchto(%1)").arg(target)] = {caption, F, T};
    return e;
}

// A deal under way in game 2, deal 2, the person to play.
Items InPlay()
{
    Items e = BeforeADeal();
    e["menuRestartRound"] = {"Restart Round...", true, true};
    e["menuRestartgame"] = {"Restart Game 2", true, true};
    e["menuDeal"] = {"Redeal Fresh Game 2", true, true};
    e["menuReplicate"] = {"Replicate Game 1 As Game 2", true, true};
    for (const char* name : {"menuSaveScoreboard", "menuClearScoreboard", "menuReturnTurn", "menuReviewTricks",
                             "menuScoreTurns", "menuAssist", "menuHint", "menuautostep", "menuShowDistribution",
                             "menuRecall", "menudeduce", "menurecded", "menudoctorhand", "menuswitch",
                             "menupopexplain", "menupophint", "menuPopChangeSkill"})
        e[name].enabled = true;
    return e;
}

// Automatic play (continuous, or the tutorial): the menu bar is greyed.
Items Automatic()
{
    Items e = InPlay();
    for (const char* name : {"menuGame", "menuOnline", "menuPlayer", "menuEdit", "menuView", "menuAssistant",
                             "menuexplore", "menuadmin", "menuHelp"})
        e[name].enabled = false;
    // Turn backups are not written during automatic play: nothing to go back to.
    e["menuReturnTurn"].enabled = false;
    return e;
}

// Linked with a partner: the commands that would leave or change the shared game are greyed.
Items Online()
{
    Items e = InPlay();
    for (const char* name :
         {"menuPlayer", "menuEdit", "menuexplore", "menuadmin", "menuReturnTurn", "menuRestartRound",
          "menuRestartgame", "menuDeal", "menuReplicate", "menututorial", "menuautostep", "menuAutoPlay",
          "menuSaveScoreboard", "menuPopChangePlayers", "menuPopChangeSkill", "menuPopPreferences",
          "menuolprefpanel", "menuOnlinePrefs", "menuonlinedirecthost", "menuonlinedirectguest", "menuOnlineSeek"})
        e[name].enabled = false;
    for (const char* name : {"menuonlinechat", "menuAutopilot", "menuonlinedisconnect"})
        e[name].enabled = true;
    for (int target : {1, 2, 3, 4, 6, 7, 8})
        e[QString("menuswitchto(%1)").arg(target)].enabled = false;
    return e;
}

class MenuTable : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        QDir data(shell::App.DataFolder);
        for (const QString& old : data.entryList({"*.cvs*"}, QDir::Files))
            data.remove(old);
        scores::NewScoreboard("Casey");
        scores::NewScoreboard("Robin");
        auto& p = prefs::Prefs;
        p.PlayerName = "Casey";
        p.RotateTrumps = -1; // a rule variation in force: the rules panel has something to show
        form = std::make_unique<window::MainForm>();
        commands::BuildMenus(form.get());
        commands::LoadToolBar();
        commands::ShowToolbar();
        commands::SetPlayerMenu();
        commands::CheckGameMenu();
        auto& d = game::Deal;
        d.GameNumber = 1;
        d.RoundNumber = 1;
        d.DealPending = -1;
        d.PlayStatus = 0;
        table::Services.WaitingForStart = -1;
        commands::StartMenusEnabled(false);
    }
    void TearDown() override
    {
        form.reset();
        ProgramTest::TearDown();
    }

    void StartDeal()
    {
        auto& d = game::Deal;
        d.GameNumber = 2;
        d.RoundNumber = 2;
        d.DealPending = 0;
        d.PlayStatus = 3;
        d.PlayedCount = 4;
        d.TrickNumber = 3;
        d.PreviousBackupTurn = 1;
        d.PlayerLiveCount = d.OpponentLiveCount = 11;
        table::Services.WaitingForStart = 0;
        commands::CheckGameMenu();
        commands::StartMenusEnabled(true);
    }

    // Opens each menu of the bar in turn, as the person would; the busy snapshot each left.
    std::map<QString, bool> OpenEveryMenu()
    {
        std::map<QString, bool> busy;
        for (QAction* top : form->menuBar()->actions()) {
            // A stale value left from before: each menu works out its own as it opens.
            commands::Menus.MenuBusy = commands::BusyNow() ? 0 : -1;
            emit top->menu()->aboutToShow();
            busy[top->menu()->objectName()] = commands::Menus.MenuBusy != 0;
        }
        return busy;
    }

    void ExpectItems(const Items& expected)
    {
        int checked = 0;
        for (const commands::MenuEntry& entry : commands::MenuTable()) {
            if (entry.Name.contains("-separator"))
                continue;
            QAction* a = commands::Item(entry.Name);
            ASSERT_NE(a, nullptr) << entry.Name.toStdString();
            const auto want = expected.find(entry.Name);
            ASSERT_NE(want, expected.end()) << "no expected values for " << entry.Name.toStdString();
            // A hidden action reads as disabled in the toolkit: the item's own state is asked for.
            const Shown seen{a->isSeparator() ? QString() : a->text(), a->isVisible(), commands::IsEnabled(entry.Name)};
            EXPECT_EQ(seen, want->second) << entry.Name.toStdString();
            ++checked;
        }
        EXPECT_EQ(checked, int(expected.size()));
    }

    std::unique_ptr<window::MainForm> form;
};

TEST_F(MenuTable, BeforeADeal)
{
    const auto busy = OpenEveryMenu();
    ExpectItems(BeforeADeal());
    for (const auto& [menu, set] : busy)
        EXPECT_FALSE(set) << menu.toStdString();
}

// Each menu as the person reads it before a deal, top to bottom: the items shown and the lines
// ("-") that part their groups. No item shows a tip of its own when the pointer rests on it.
TEST_F(MenuTable, EachMenuReadsItsItemsAndLinesInOrder)
{
    OpenEveryMenu();
    const auto shown = [](const char* menu) {
        QStringList lines;
        if (QMenu* m = commands::TopMenu(menu))
            for (QAction* a : m->actions())
                if (a->isVisible())
                    lines << (a->isSeparator() ? QString("-") : a->text());
        return lines;
    };
    QStringList pages;
    for (const char* page : {"Animation", "Card", "CardBack", "Color", "Dealing", "Game", "Message", "Microphone",
                             "Mouse", "Music", "Online", "Opponent", "Player", "QuickSet", "Rule", "Scoring",
                             "Screen", "Sound", "Speech"})
        pages << QString(page) + " Preferences";
    const std::pair<const char*, QStringList> menus[] = {
        {"menuGame", {"Restart Round 1", "Restart Game 1", "-", "Redeal Fresh Game 1", "-", "E&xit"}},
        {"menuOnline",
         {"&Online Preferences", "&Preference Alignment", "-", "Direct &Host", "Direct &Guest", "-", "&Find A Partner",
          "-", "&Chat Window", "-", "&AutoPilot", "&Show Status", "-", "&Disconnect"}},
        {"menuPlayer",
         {"Change Name for \"Casey\"", "-", "Switch To \"Robin\"", "-", "Add/&Remove Player", "-",
          "&Save Scoreboard", "Reset Score&board", "-", "Undo &Previous Turn"}},
        {"menuEdit", pages + QStringList({"-", "Reset Preferences for Casey"})},
        {"menuView",
         {"Review &Tricks", "-", "&Points Details", "-", "&Round Scores", "&Game Scores", "-", "&League Table",
          "&Hall Of Fame", "-", "&Music Status", "-", "Hide &Toolbar", "Toggle Rules/&Bonuses", "-",
          "Refresh &Display"}},
        {"menuAssistant", {"&Tutorial", "-", "&Explain Options", "&Suggest Hint", "-", "AutoSte&p", "&AutoPlay"}},
        {"menuexplore",
         {"&Distribution", "-", "&Recall", "Ded&uce", "Re&call && Deduce", "-", "Doctor Player &Hand", "-",
          "S&wap Cards"}},
        {"menuadmin", {"Check For &Updates", "-", "&Create Diagnostic File", "Create &Preferences Backup"}},
        {"menuHelp",
         {"&Tip Of The Day", "-", "Help &Contents", "Help &Index", "-", "&User Guide (Printable)", "-",
          "&Revision History", "ReadMe &File", "-", "&Pellmoor Home Page", "Send &Email To Pellmoor Games", "-",
          "&About Corvane Duel"}},
        {"menupopup",
         {"Discard", "-", "Preferences...", "-", "Explain Options", "Suggest Hint", "-", "Add/S&witch Player...",
          "Change Skill", "-", "Points Details", "Round Scores", "Game Scores", "-", "Help", "Exit"}},
        {"mPopupSys", {"&Restore", "-", "&Terminate"}},
    };
    for (const auto& [menu, lines] : menus) {
        SCOPED_TRACE(menu);
        EXPECT_EQ(shown(menu), lines);
        ASSERT_NE(commands::TopMenu(menu), nullptr);
        EXPECT_FALSE(commands::TopMenu(menu)->toolTipsVisible());
    }
}

// Entries found at start show with the separators that set them apart; the rest of the menus
// stay as they were.
TEST_F(MenuTable, EntriesFoundAtStartShowWithTheirSeparators)
{
    commands::ShowSpeechRecCheckEntry();
    commands::ShowSiblingEntry(3); // the third sibling of the menu: Quillmere Hearts
    Items e = BeforeADeal();
    e["menuspreccheck"].visible = true;
    e["dumspeechin"].visible = true;
    e["menuswitchto(6)"].visible = true;
    e["dumdum111"].visible = true;
    OpenEveryMenu();
    ExpectItems(e);
    // The training entry comes and goes; the check entry keeps its separator.
    commands::ShowSpeechTrainEntry(true);
    e["menuspeechtrain"].visible = true;
    OpenEveryMenu();
    ExpectItems(e);
    commands::ShowSpeechTrainEntry(false);
    e["menuspeechtrain"].visible = false;
    OpenEveryMenu();
    ExpectItems(e);
}

TEST_F(MenuTable, InPlay)
{
    StartDeal();
    const auto busy = OpenEveryMenu();
    ExpectItems(InPlay());
    EXPECT_FALSE(busy.at("menuGame"));
}

TEST_F(MenuTable, InAutomaticPlay)
{
    StartDeal();
    strategy::Auto.AutoPlayActive = -1;
    strategy::Auto.AutoPlayMode = -1;
    commands::DisableMenus();
    const auto busy = OpenEveryMenu();
    ExpectItems(Automatic());
    // Continuous automatic play blocks the Help menu's commands too.
    EXPECT_TRUE(busy.at("menuGame"));
    EXPECT_TRUE(busy.at("menuHelp"));
}

TEST_F(MenuTable, InTheTutorial)
{
    StartDeal();
    strategy::Auto.AutoPlayActive = -1;
    strategy::Auto.AutoPlayMode = 0;
    strategy::Auto.TutorialActive = -1;
    commands::DisableMenus();
    const auto busy = OpenEveryMenu();
    ExpectItems(Automatic());
    // Step-by-step play leaves the Help menu usable.
    EXPECT_TRUE(busy.at("menuGame"));
    EXPECT_FALSE(busy.at("menuHelp"));
}

// AutoStep: the menu bar is grey but for Help, which stays usable between the steps.
TEST_F(MenuTable, InAutoStep)
{
    StartDeal();
    strategy::Auto.AutoPlayActive = -1;
    strategy::Auto.AutoPlayMode = 0;
    strategy::Auto.TutorialActive = 0;
    // As the start of AutoStep calls them.
    commands::DisableMenus();
    commands::EnableHelpMenu();
    const auto busy = OpenEveryMenu();
    Items e = Automatic();
    e["menuHelp"].enabled = true;
    ExpectItems(e);
    EXPECT_TRUE(busy.at("menuGame"));
    EXPECT_FALSE(busy.at("menuHelp"));
}

TEST_F(MenuTable, Online)
{
    StartDeal();
    online::Link.OnlineConnected = -1;
    commands::OnlineMenusEnable(false);
    OpenEveryMenu();
    ExpectItems(Online());
    // The partner to play and AutoPilot not running: AutoPilot is greyed.
    game::Deal.PlayStatus = 5;
    emit commands::TopMenu("menuOnline")->aboutToShow();
    EXPECT_FALSE(commands::IsEnabled("menuAutopilot"));
}

TEST_F(MenuTable, OnlineMenuWhileAHostWaits)
{
    online::Link.GameLink.HostWaiting = -1;
    emit commands::TopMenu("menuOnline")->aboutToShow();
    const std::pair<const char*, bool> rows[] = {
        {"menuolprefpanel", true},        {"menuOnlinePrefs", true},  {"menuonlinedirecthost", false},
        {"menuonlinedirectguest", false}, {"menuOnlineSeek", false},  {"menuonlinechat", false},
        {"menuAutopilot", false},         {"menuonlinestatus", true}, {"menuonlinedisconnect", true}};
    for (const auto& [name, enabled] : rows)
        EXPECT_EQ(commands::IsEnabled(name), enabled) << name;
}

TEST_F(MenuTable, ACutForDealLeavesTheOnlineMenuAndGreysThePlayerChanges)
{
    game::Deal.CutState = 1;
    commands::StartMenusEnabled(false);
    for (const char* name : {"menuAutoPlay", "menuPlayerChange", "menuPopChangePlayers"})
        EXPECT_FALSE(commands::IsEnabled(name)) << name;
    game::Deal.MustWait = -1;
    emit commands::TopMenu("menuOnline")->aboutToShow();
    EXPECT_FALSE(commands::IsEnabled("menuOnlineSeek")); // as the start left it
    EXPECT_TRUE(commands::Menus.MenuBusy);
    // No cut pending: the Help menu's snapshot ignores a pending cut only.
    emit commands::TopMenu("menuHelp")->aboutToShow();
    EXPECT_FALSE(commands::Menus.MenuBusy);
}

// Review Tricks is offered once two cards lie played; during a cut for deal it stays as the cut
// left it, whatever the last deal played.
TEST_F(MenuTable, TheViewMenuOffersReviewTricksOnceTwoCardsArePlayed)
{
    const struct {
        qint16 cut, played;
        bool offered;
    } rows[] = {{0, 0, false}, {0, 1, false}, {0, 2, true}, {0, 9, true}, {1, 9, false}, {3, 9, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "cut " << r.cut << ", played " << r.played);
        StartDeal();
        auto& d = game::Deal;
        d.CutState = r.cut;
        if (r.cut != 0)
            commands::StartMenusEnabled(false); // as the cut for deal greys the dealing commands
        d.PlayedCount = r.played;
        emit commands::TopMenu("menuView")->aboutToShow();
        EXPECT_EQ(commands::IsEnabled("menuReviewTricks"), r.offered);
        d.CutState = 0;
    }
}

// Automatic play greys the menu bar and every button of the toolbar; at its end the person has
// them back as in a deal of their own (offline, the link's Disconnect stays grey).
TEST_F(MenuTable, TheEndOfAutomaticPlayGivesBackTheMenusAndTheToolbar)
{
    const auto greyedButtons = [] {
        QStringList greyed;
        for (QAction* a : commands::Toolbar()->actions())
            if (a->isVisible() && !a->isSeparator() && !a->isEnabled())
                greyed << a->toolTip();
        return greyed;
    };
    StartDeal();
    ASSERT_NE(commands::Toolbar(), nullptr);
    ASSERT_TRUE(commands::Toolbar()->isVisibleTo(form.get()));
    const QStringList before = greyedButtons();
    strategy::Auto.AutoPlayActive = -1;
    strategy::Auto.AutoPlayMode = -1;
    commands::DisableMenus();
    QStringList all;
    for (QAction* a : commands::Toolbar()->actions())
        if (a->isVisible() && !a->isSeparator())
            all << a->toolTip();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(greyedButtons(), all);

    strategy::Auto.AutoPlayActive = 0;
    strategy::Auto.AutoPlayMode = 0;
    commands::EnableMenus();
    OpenEveryMenu();
    ExpectItems(InPlay());
    EXPECT_EQ(greyedButtons(), QStringList({"Online Disconnect"}));
    EXPECT_EQ(greyedButtons(), before);
}

// While a new game waits for the start button (or for the cut for deal) in its own loop, the
// person is free: every menu opens without ringing, as when the button waits at start-up.
TEST_F(MenuTable, EveryMenuWorksWhileANewDealWaitsForTheStartButtonOrTheCut)
{
    struct Row {
        const char* name;
        bool cut;
    };
    for (const Row r : {Row{"start button", false}, Row{"cut for deal", true}}) {
        auto& d = game::Deal;
        prefs::Prefs.AutoStart = 0;
        prefs::Prefs.NewGameDealCut = r.cut ? -1 : 0;
        table::Services.WaitingForStart = 0;
        d.GameNumber = 1;
        d.RoundNumber = 1;
        d.RedealSameCards = 0;
        d.DealSeed = 77;
        std::map<QString, bool> busy;
        bool waited = false;
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [&] {
            const bool cutWaits = d.CutState == 1 || d.CutState == 3;
            const bool buttonWaits = table::Services.WaitingForStart && d.StartButtonWait;
            if (!cutWaits && !buttonWaits)
                return;
            if (!waited && cutWaits == r.cut) {
                busy = OpenEveryMenu();
                waited = true;
            }
            if (cutWaits)
                d.CutState = 2;
            else
                game::ClickButtonToStart();
        });
        press.start();
        testsupport::PressFirstButtons([] { game::NewDeal(); }); // the box naming who starts
        press.stop();
        ASSERT_TRUE(waited) << r.name;
        ASSERT_FALSE(busy.empty()) << r.name;
        for (const auto& [menu, set] : busy)
            EXPECT_FALSE(set) << r.name << ": " << menu.toStdString();
        commands::Menus.MenuBusy = 0;
    }
}

// "Undo Previous Turn" is offered once a turn of this deal was kept before the trick now played,
// and only while turns are kept.
TEST_F(MenuTable, UndoPreviousTurnIsOfferedOnlyForATurnKeptBeforeThisTrick)
{
    const struct {
        qint16 kept;      // the trick whose turn was kept last (0: none)
        qint16 trick;     // the trick now played
        bool turnsKept;   // the player keeps turns
        bool offered;
    } rows[] = {
        {1, 3, true, true},   {2, 3, true, true},  {0, 3, true, false}, {3, 3, true, false},
        {4, 3, true, false},  {1, 3, false, false}, {2, 3, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "kept " << r.kept << ", trick " << r.trick
                                        << (r.turnsKept ? "" : ", turns not kept"));
        StartDeal();
        auto& d = game::Deal;
        d.PreviousBackupTurn = r.kept;
        d.TrickNumber = r.trick;
        prefs::Prefs.NoTurnSave = r.turnsKept ? 0 : -1;
        emit commands::TopMenu("menuPlayer")->aboutToShow();
        EXPECT_EQ(commands::IsEnabled("menuReturnTurn"), r.offered);
        EXPECT_TRUE(commands::IsVisible("menuReturnTurn"));
    }
}

TEST_F(MenuTable, GameMenuItemsFollowTheGameCountAndTournamentDealing)
{
    struct Row {
        qint16 game, tournament;
        bool deal, replicate, separator;
    };
    const Row rows[] = {{1, 0, true, false, true}, {2, 0, true, true, true}, {1, 3, false, false, false},
                        {3, 3, false, true, true}};
    for (const Row& r : rows) {
        game::Deal.GameNumber = r.game;
        prefs::Prefs.TournamentSequenceCode = r.tournament;
        commands::CheckGameMenu();
        EXPECT_EQ(commands::IsVisible("menuDeal"), r.deal) << r.game << "/" << r.tournament;
        EXPECT_EQ(commands::IsVisible("menuReplicate"), r.replicate) << r.game << "/" << r.tournament;
        EXPECT_EQ(commands::IsVisible("nonesuch6"), r.separator) << r.game << "/" << r.tournament;
    }
}

TEST_F(MenuTable, TheExitItemNamesSleepWhileTerminateIsShown)
{
    commands::Menus.MenuItems.menuTerminate = true;
    emit commands::TopMenu("menuGame")->aboutToShow();
    EXPECT_TRUE(commands::IsVisible("menuTerminate"));
    EXPECT_EQ(commands::Caption("MenuQuit"), "E&xit (Sleep)");
}

TEST_F(MenuTable, PlayerItemsListEveryOtherPlayerAndNameCaseCounts)
{
    for (const char* file : {"casey2.cvs", "Dana.cvs", "casey.cvsoff"}) {
        QFile f(shell::App.DataFolder + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    prefs::Prefs.PlayerName = "casey"; // the file casey.cvs reads as "Casey": another player
    commands::SetPlayerMenu();
    QStringList shown;
    for (int i = 1; i <= commands::kPlayerItems; ++i)
        if (commands::IsVisible(commands::PlayerItemName(i)))
            shown << commands::Caption(commands::PlayerItemName(i));
    EXPECT_EQ(shown, QStringList({"Switch To \"Dana\"", "Switch To \"Casey\"", "Switch To \"Casey2\"",
                                  "Switch To \"Robin\""}));
    EXPECT_TRUE(commands::IsVisible("none123"));
    EXPECT_EQ(commands::Caption("menuchangename"), "Change Name for \"casey\"");
}

TEST_F(MenuTable, PlayerItemsLeaveOutFilesWhoseNamesNoPlayerMayHave)
{
    for (const char* file : {"a b.cvs", "Abcdefghijklmn.cvs", "Abcdefghi.cvs", ".hidden.cvs", "Dana.cvs"}) {
        QFile f(shell::App.DataFolder + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    commands::SetPlayerMenu();
    QStringList shown;
    for (int i = 1; i <= commands::kPlayerItems; ++i)
        if (commands::IsVisible(commands::PlayerItemName(i)))
            shown << commands::Caption(commands::PlayerItemName(i));
    EXPECT_EQ(shown, QStringList({"Switch To \"Dana\"", "Switch To \"Robin\""}));
}

TEST_F(MenuTable, OnlyTheOwnScoreboardLeavesNoPlayerItemsAndNoSeparator)
{
    QFile::remove(shell::App.DataFolder + "/robin.cvs");
    commands::SetPlayerMenu();
    for (int i = 1; i <= commands::kPlayerItems; ++i)
        EXPECT_FALSE(commands::IsVisible(commands::PlayerItemName(i))) << i;
    EXPECT_FALSE(commands::IsVisible("none123"));
}

TEST_F(MenuTable, EnableMenusLeavesTheBarGreyWhileOnlineAndOnceTheEndingClosesAccess)
{
    commands::DisableMenus();
    EXPECT_FALSE(commands::IsEnabled("menuGame"));
    online::Link.OnlineConnected = -1;
    commands::EnableMenus();
    EXPECT_FALSE(commands::IsEnabled("menuGame"));
    online::Link.OnlineConnected = 0;
    commands::EnableMenus();
    EXPECT_TRUE(commands::IsEnabled("menuGame"));
    // The ending closes access: the bar and the buttons grey, and nothing brings them back.
    const auto buttonEnabled = [](const QString& key) {
        const commands::ToolButton* b = commands::FindButton(key);
        return b && b->Enabled;
    };
    commands::SetAllToolButtonsEnabled(true);
    ASSERT_TRUE(buttonEnabled("Exit"));
    shell::CloseAccess();
    EXPECT_FALSE(commands::IsEnabled("menuGame"));
    EXPECT_FALSE(buttonEnabled("Exit"));
    commands::EnableMenus();
    EXPECT_FALSE(commands::IsEnabled("menuGame"));
    EXPECT_FALSE(buttonEnabled("Exit"));
}

// ---- Clicks, through the items' own actions.

TEST_F(MenuTable, APlayerItemNamesThePlayerToSwitchToUnlessBusy)
{
    window::Main.PendingPlayerName = "Nobody";
    commands::Menus.MenuBusy = -1;
    const int rings = platform::WarningSoundsGiven();
    commands::Item("menuplayname(2)")->trigger();
    EXPECT_EQ(window::Main.PendingPlayerName, "Nobody");
    EXPECT_EQ(platform::WarningSoundsGiven(), rings + 1);

    commands::Menus.MenuBusy = 0;
    commands::Item("menuplayname(2)")->trigger();
    EXPECT_EQ(window::Main.PendingPlayerName, "Robin");
    EXPECT_EQ(prefs::Prefs.PlayerName, "Robin");
}

TEST_F(MenuTable, PreferencePagesOpenTheirPanelAndWaitSilently)
{
    auto& dialog = prefsdialog::PrefDialog;
    prefsdialog::SetTreeEquivs();
    // The window opens modally at the page asked for; Cancel closes it.
    QStringList headers;
    auto cancel = [&](QWidget* w) {
        auto* form = dynamic_cast<prefsdialog::ConfigForm*>(w);
        if (!form)
            return false;
        headers << form->labprefhead->text();
        form->cmdCancel->click();
        return true;
    };
    // Every item of the menu, each opening the page its caption names.
    const struct {
        int index;
        int section;
        const char* header;
    } rows[] = {
        {16, 0, "Screen Preferences"},     {7, 19, "Microphone Preferences"}, {0, 5, "Animation Preferences"},
        {10, 15, "Online Preferences"},    {1, 2, "Card Preferences"},        {2, 3, "Card Back Preferences"},
        {3, 1, "Color Preferences"},       {4, 4, "Dealing Preferences"},     {5, 9, "Game Preferences"},
        {6, 10, "Message Preferences"},    {8, 17, "Mouse Preferences"},      {9, 7, "Music Preferences"},
        {11, 12, "Opponent Preferences"},  {12, 11, "Player Preferences"},    {13, 16, "QuickSet Preferences"},
        {14, 13, "Rule Preferences"},      {15, 14, "Scoring Preferences"},   {17, 6, "Sound Preferences"},
        {18, 8, "Speech Preferences"},
    };
    QStringList expected;
    for (const auto& r : rows) {
        testsupport::WithModalDriver(cancel, [&] { commands::Item(QString("menupref(%1)").arg(r.index))->trigger(); });
        EXPECT_EQ(dialog.PrefSection, r.section) << r.index;
        EXPECT_EQ(dialog.PrefStartNode, dialog.ConfigNodeTable[r.section]) << r.index;
        expected << r.header;
    }
    EXPECT_EQ(headers, expected);
    game::Deal.MustWait = -1;
    const int rings = platform::WarningSoundsGiven();
    commands::Item("menupref(3)")->trigger();
    EXPECT_EQ(dialog.PrefSection, 8); // unchanged
    EXPECT_EQ(platform::WarningSoundsGiven(), rings);
    // The pop-up's Preferences item keeps the page last asked for.
    game::Deal.MustWait = 0;
    testsupport::WithModalDriver(cancel, [] { commands::Item("menuPopPreferences")->trigger(); });
    EXPECT_EQ(dialog.PrefSection, 8);
    EXPECT_EQ(headers.size(), int(std::size(rows)) + 1);
    EXPECT_EQ(headers.value(std::size(rows)), "Speech Preferences");
}

// The Preferences window opens centred over the main window and 10 pixels lower; before the main
// window shows, centred on the screen.
TEST_F(MenuTable, ThePreferencesWindowOpensCentredOverTheMainWindow)
{
    QDialog config;
    config.resize(400, 300);
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    commands::PlaceConfigWindow(config);
    EXPECT_EQ(config.pos(), QPoint(screen.x() + (screen.width() - 400) / 2, screen.y() + (screen.height() - 300) / 2));

    form->setGeometry(100, 50, 800, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), testsupport::kHungMs));
    const QRect frame = form->frameGeometry();
    commands::PlaceConfigWindow(config);
    EXPECT_EQ(config.pos(), QPoint(frame.x() + (frame.width() - 400) / 2, frame.y() + (frame.height() - 300) / 2 + 10));
    // Written out for the frame the offscreen platform gives (no window border).
    if (frame == QRect(100, 50, 800, 600))
        EXPECT_EQ(config.pos(), QPoint(300, 210));
    form->hide();
}

// After Add/Remove Player switches to another player, the Player menu names the new player and
// offers a switch back to the old one.
TEST_F(MenuTable, AddRemovePlayerListsThePlayersForTheNewPlayer)
{
    game::Neighbours.SetPlayerMenu = [] { commands::SetPlayerMenu(); };
    scores::Neighbours.SetPlayerMenu = [] { commands::SetPlayerMenu(); };
    scores::Neighbours.ShowSwitchForm = [] { scores::ShowSwitchForm(); };
    testsupport::WithModalDriver(
        [](QWidget* w) {
            if (auto* box = qobject_cast<shell::Dialog*>(w)) {
                box->Command1[0]->click();
                return true;
            }
            auto* form = dynamic_cast<scores::SwitchForm*>(w);
            if (!form)
                return false;
            for (QRadioButton* o : form->Option1)
                if (o->text() == "Robin")
                    o->click();
            form->cmdOK->click();
            return true;
        },
        [] { game::ChangePlayers(1); });
    EXPECT_EQ(prefs::Prefs.PlayerName, QString("Robin"));
    EXPECT_EQ(commands::Caption("menuchangename"), QString("Change Name for \"Robin\""));
    EXPECT_EQ(commands::Caption(commands::PlayerItemName(1)), QString("Switch To \"Casey\""));
    EXPECT_TRUE(commands::IsVisible(commands::PlayerItemName(1)));
}

TEST_F(MenuTable, TheResetItemNamesThePlayerOnceThePreferencesMenuOpens)
{
    EXPECT_EQ(commands::Caption("menuregreset"), "Reset Preferences to &Defaults");
    emit commands::TopMenu("menuEdit")->aboutToShow();
    EXPECT_EQ(commands::Caption("menuregreset"), "Reset Preferences for Casey");
}

// A click reaches an item only while it is shown and enabled; these tests are about the click.
void Click(const char* name)
{
    commands::SetVisible(name, true);
    commands::SetEnabled(name, true);
    commands::Item(name)->trigger();
}

// Restore and Reset ask first; Yes rewrites the player's preferences from the copy kept before
// safe mode or from the defaults, No leaves them as they were.
TEST_F(MenuTable, RestoreAndResetAskThenRewriteThePlayersPreferences)
{
    struct Case {
        const char* item;
        int button;         // 0 Yes, 1 No
        const char* caption;
        int rate;           // the animation rate in force and stored for Casey afterwards (-1: none stored)
        int preSafeActive;  // the copy's mark afterwards
        bool restoreShown;
    };
    const Case cases[] = {
        {"menusaferestore", 1, "Recover Preferences for Casey", 9, 1, true},
        {"menusaferestore", 0, "Recover Preferences for Casey", 5, 0, false},
        {"menuregreset", 1, "Reset Preferences for Casey", 9, 1, true},
        {"menuregreset", 0, "Reset Preferences for Casey", -1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.button == 0 ? " Yes" : " No"));
        auto& p = prefs::Prefs;
        p.PlayerName = "Casey";
        p.AnimationRate = 9;
        prefs::IniDelete("Casey");
        prefs::IniDelete("Casey-PreSafe");
        prefs::IniWrite("Casey", "AnimationRate", 9, -999);
        prefs::IniWrite("Casey-PreSafe", "AnimationRate", 5, -999);
        prefs::IniWrite("Casey-PreSafe", "PreSafeActive", 1, -999);
        commands::Menus.MenuItems.menusaferestore = true;
        commands::SetVisible("menusaferestore", true);
        const auto seen = testsupport::PressButton(c.button, [&] { Click(c.item); });
        ASSERT_EQ(seen.captions, QStringList({c.caption}));
        EXPECT_EQ(seen.texts, QStringList({"Are you sure?"}));
        EXPECT_EQ(p.PlayerName, "Casey");
        EXPECT_EQ(p.AnimationRate, c.rate == -1 ? 2 : c.rate);
        EXPECT_EQ(prefs::IniReadInteger("Casey", "AnimationRate", -1), c.rate);
        EXPECT_EQ(prefs::IniReadInteger("Casey-PreSafe", "PreSafeActive", -1), c.preSafeActive);
        EXPECT_EQ(commands::Menus.MenuItems.menusaferestore, c.restoreShown);
        EXPECT_EQ(commands::IsVisible("menusaferestore"), c.restoreShown);
    }
}

// The Rules/Bonuses item shows the rules first, then turns the panel to the scoring and back.
TEST_F(MenuTable, TheRulesItemTurnsThePanelBetweenRulesAndScoring)
{
    prefs::Prefs.BoxDeal = -1;
    prefs::Prefs.RotateTrumps = -1;
    prefs::Prefs.ScoreByRound = -1;
    const struct {
        const char* heading;
        QStringList lines;
    } faces[] = {
        {"Rules", {"Box Deal", "Trump Rotate"}},
        {"Scoring", {"Score Rounds"}},
        {"Rules", {"Box Deal", "Trump Rotate"}},
    };
    for (const auto& f : faces) {
        SCOPED_TRACE(f.heading);
        Click("menuRulesBonuses");
        EXPECT_NE(table::Services.Rules.Visible, 0);
        EXPECT_EQ(table::Services.RulesHeading, QString(f.heading));
        EXPECT_EQ(table::Services.RulesLines, f.lines);
    }
}

// The table's popup menu opens only when nothing keeps the table busy: a pending pump, a wait
// for a move, and automatic play each keep it shut on their own.
TEST_F(MenuTable, ThePopupMenuOpensOnlyWhileNothingIsBusy)
{
    struct Case {
        const char* name;
        bool inDoEvents, mustWait, autoPlay, opens;
    } const cases[] = {
        {"idle", false, false, false, true},
        {"pumping", true, false, false, false},
        {"waiting", false, true, false, false},
        {"automatic play", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::App.InDoEvents = -c.inDoEvents;
        game::Deal.MustWait = -c.mustWait;
        strategy::Auto.AutoPlayActive = -c.autoPlay;
        QStringList opened;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activePopupWidget()) {
                opened << w->objectName();
                w->close();
            }
        });
        closer.start();
        commands::DoPopupMenu();
        closer.stop();
        EXPECT_EQ(opened, c.opens ? QStringList{commands::TopMenu("menupopup")->objectName()} : QStringList{});
    }
    shell::App.InDoEvents = 0;
    game::Deal.MustWait = 0;
    strategy::Auto.AutoPlayActive = 0;
}

TEST_F(MenuTable, AutoPilotFlipsItsCaption)
{
    Click("menuAutopilot");
    EXPECT_EQ(commands::Caption("menuAutopilot"), "&AutoPilot Off");
    Click("menuAutopilot");
    EXPECT_EQ(commands::Caption("menuAutopilot"), "&AutoPilot");
}

TEST_F(MenuTable, BusyItemsRingAndTheOnlineFourDoNot)
{
    commands::Menus.MenuBusy = -1;
    for (const char* name : {"menuonlinedirecthost", "menuonlinedirectguest", "menuOnlineSeek", "menuOnlinePrefs",
                             "menuolprefpanel", "menuReturnTurn", "menusaferestore", "menuregreset",
                             "menudoctorhand", "menuUpdater", "menudiag", "menuprefback"}) {
        const int rings = platform::WarningSoundsGiven();
        Click(name);
        EXPECT_EQ(platform::WarningSoundsGiven(), rings + 1) << name;
    }
    // These run while busy; a window one of them opens (the link's status) is closed.
    for (const char* name : {"menuonlinechat", "menuonlinestatus", "menuonlinedisconnect"}) {
        const int rings = platform::WarningSoundsGiven();
        testsupport::BoxCloser closer;
        testsupport::WithModalDriver(std::ref(closer), [&] { Click(name); });
        EXPECT_EQ(platform::WarningSoundsGiven(), rings) << name;
    }
}

// Without the user guide beside the program, its item offers the download: Cancel does nothing,
// "Get It Now" starts the download helper with "+" and the guide's name.
TEST_F(MenuTable, TheUserGuideItemOffersTheMissingGuidesDownload)
{
    QTemporaryDir maker;
    ASSERT_TRUE(maker.isValid());
    // The download helper stands in as a script that notes the command line it was given.
    const QString noted = maker.path() + "/noted.txt";
    QFile helper(maker.path() + "/retriever.exe");
    ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
    helper.write(("#!/bin/sh\necho \"$@\" > '" + noted + "'\n").toUtf8());
    helper.close();
    helper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    shell::App.MakerFolder = maker.path();
    const auto read = [&] {
        QFile f(noted);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    const auto cancelled = testsupport::PressButton(1, [] { Click("menuuserguide"); }); // Cancel
    const QStringList& captions = cancelled.captions;
    const QStringList& texts = cancelled.texts;
    EXPECT_EQ(captions, QStringList{"Corvane Duel - User Guide Is Not Installed"});
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith("The Corvane Duel User Guide is not installed.")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].endsWith("It can be downloaded from the Pellmoor Games website.")) << texts[0].toStdString();
    EXPECT_FALSE(QFile::exists(noted)) << "Cancel starts nothing";

    const auto seen = testsupport::PressFirstButtons([] { Click("menuuserguide"); });
    EXPECT_EQ(seen.captions, QStringList{"Corvane Duel - User Guide Is Not Installed"});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return read().endsWith('\n'); })); // echo writes its whole line
    EXPECT_EQ(read().trimmed(), "+corvane.pdf");
    EXPECT_TRUE(testsupport::PumpUntil([] { return platform::ChildrenHeld() == 0; }));
}

// The keyboard's menu key brings up the pop-up menu without a Play item: no card was pressed. A
// right-button press over a card of the hand may have shown it before.
TEST_F(MenuTable, TheMenuKeysPopupHasNoPlayItem)
{
    StartDeal();
    commands::PopupPlayItem()->setText("Play Ace of Spades");
    commands::PopupPlayItem()->setVisible(true);
    commands::PopupPlaySeparator()->setVisible(true);
    QStringList shown;
    bool up = false;
    QTimer reader;
    reader.setInterval(5);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        reader.stop();
        up = true;
        for (QAction* a : menu->actions())
            if (a->isVisible())
                shown << (a->isSeparator() ? QString("-") : a->text());
        menu->close();
    });
    reader.start();
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(50, 50));
    QApplication::sendEvent(form.get(), &key);
    reader.stop();
    ASSERT_TRUE(up) << "the pop-up menu came up";
    EXPECT_EQ(shown.join(" | ").toStdString(),
              "Preferences... | - | Explain Options | Suggest Hint | - | Add/S&witch Player... | Change Skill | - | "
              "Points Details | Round Scores | Game Scores | - | Help | Exit");
}

// The score items of the View menu and the pop-up open the scoreboard window on the scores they
// name: the current game's deals without the skill choice, or the games with it.
TEST_F(MenuTable, TheScoreItemsOpenTheScoreboardOnTheirScores)
{
    // Casey has finished no game yet: the game-record file is empty.
    QFile records(game::GameRecordFile());
    ASSERT_TRUE(records.open(QIODevice::WriteOnly));
    records.close();
    const struct {
        const char* item;
        const char* title;
        bool skillsShown;
    } rows[] = {
        {"menuScorerounds", "Scores For Current Game", false},
        {"menuPopRoundScoreboard", "Scores For Current Game", false},
        {"MenuScoreBoard", "No Games Completed", true},
        {"menuPopGameScoreboard", "No Games Completed", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        QStringList seen;
        bool skillsShown = false;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                // The window's class has no meta-object of its own: it is known by its caption.
                if (w->windowTitle() != "Corvane Duel Scoreboard")
                    return false;
                auto* board = static_cast<scores::ScoreboardWindow*>(w);
                seen << board->windowTitle() + "|" + board->TitleBar->text();
                skillsShown = board->ScoreSkillFrame->isVisible();
                board->OKButton->click();
                return true;
            },
            [&] { Click(r.item); });
        EXPECT_EQ(seen, QStringList(QString("Corvane Duel Scoreboard|") + r.title));
        EXPECT_EQ(skillsShown, r.skillsShown);
        EXPECT_EQ(game::Deal.MustWait, 0);
        EXPECT_EQ(shell::App.FaultCount, 0);
    }
}

TEST_F(MenuTable, FOneOpensHelpAtTheHighlightedItemsTopic)
{
    shell::CheckCanDoHTMLHelp();
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0);
    QMenu* game = commands::TopMenu("menuGame");
    auto press = [](QMenu* menu) {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(menu, &f1);
    };
    platform::CloseHelpWindow();
    game->setActiveAction(commands::Item("menuRestartgame")); // no topic of its own: the menu's
    press(game);
    ASSERT_NE(platform::HelpWindowLoaded(), nullptr);
    const QString gameTopic = platform::HelpWindowLoaded()->PageShown;
    EXPECT_FALSE(gameTopic.isEmpty());
    QMenu* view = commands::TopMenu("menuView");
    view->setActiveAction(commands::Item("menuLeague"));
    press(view);
    EXPECT_FALSE(platform::HelpWindowLoaded()->PageShown.isEmpty());
    EXPECT_NE(platform::HelpWindowLoaded()->PageShown, gameTopic);
}

// The music status window tells what plays and how. Its Skip and Pause buttons act while it stays
// open; the same captions spoken close it with that answer, which then acts: Skip goes on to the
// next file of the folder, Pause and Resume hold and go on, OK leaves the music as it was.
TEST_F(MenuTable, TheMusicStatusWindowSkipsPausesAndResumesPressedOrSpoken)
{
    shell::App.SoundAvailable = -1;
    auto& p = prefs::Prefs;
    p.SoundEnabled = -1;
    p.MusicOn = -1;
    p.MusicFilesAvailable = -1;
    p.MusicPlayMethod = 2;
    const QString folder = testsupport::TempHome() + "/tunes";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // A minute of silence each, so that no file ends while a row runs on a busy machine; the mixer
    // knows a file by its content, not its name.
    for (const char* name : {"a.mp3", "b.mp3"})
        ASSERT_TRUE(testsupport::WriteRecognitionWav(folder + "/" + name,
                                                     std::vector<qint16>(60 * platform::kRecognitionRate, 0)));
    p.Music = folder + "/a.mp3";
    const auto press = [](const char* caption) {
        return [caption](shell::Dialog* box) {
            for (const char* b : {caption, "OK"})
                for (QPushButton* button : box->Command1)
                    if (button->text() == b) {
                        button->click();
                        break;
                    }
        };
    };
    const auto say = [](int answer) { return [answer](shell::Dialog*) { shell::AnswerMessageBox(answer); }; };
    const struct {
        const char* how;
        bool pausedBefore;
        std::function<void(shell::Dialog*)> answer;
        const char* after; // the file playing afterwards
        bool pausedAfter;
    } rows[] = {
        {"Skip pressed", false, press("Skip"), "b.mp3", false},
        {"Pause pressed", false, press("Pause"), "a.mp3", true},
        {"Resume pressed", true, press("Resume"), "a.mp3", false},
        {"OK pressed", false, press("OK"), "a.mp3", false},
        {"Skip said", false, say(1), "b.mp3", false},
        {"Pause said", false, say(2), "a.mp3", true},
        {"Resume said", true, say(2), "a.mp3", false},
        {"OK said", false, say(4), "a.mp3", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.how);
        audio::StopMusic();
        audio::Audio.Music.CurrentTrack.clear();
        audio::StartMusic(folder + "/a.mp3");
        if (r.pausedBefore)
            audio::PauseMusic();
        QStringList seen;
        QString text;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                auto* box = qobject_cast<shell::Dialog*>(w);
                if (!box)
                    return false;
                QStringList buttons;
                for (QPushButton* b : box->Command1)
                    if (b && !b->text().isEmpty())
                        buttons << b->text();
                seen << box->windowTitle() + "|" + buttons.join(",");
                text = testsupport::BoxText(box);
                r.answer(box);
                return true;
            },
            [] { Click("menuMusicNowPlaying"); });
        EXPECT_EQ(seen, QStringList(r.pausedBefore ? "Music Status|Skip,Resume,Select,OK"
                                                   : "Music Status|Skip,Pause,Select,OK"));
        const QString head = "Folder: " + folder + "\n\nMode:  Cycle Play\n\n\nFile:      a.mp3\n\n"
                             + (r.pausedBefore ? "Paused: " : "Playing: ");
        EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
        EXPECT_TRUE(text.endsWith("% of 1 min 0 sec")) << text.toStdString();
        EXPECT_EQ(audio::Audio.Music.MusicNowPlaying, folder + "/" + r.after);
        EXPECT_EQ(audio::MusicIsPaused(), r.pausedAfter);
    }
    // A file whose length is not known yet: nothing of it is counted as played.
    audio::StopMusic();
    audio::StartMusic(folder + "/a.mp3");
    audio::Audio.Music.MusicLength = 0;
    QStringList texts;
    testsupport::WithModalDriver(
        [&](QWidget* w) {
            auto* box = qobject_cast<shell::Dialog*>(w);
            if (!box)
                return false;
            texts << testsupport::BoxText(box);
            press("OK")(box);
            return true;
        },
        [] { Click("menuMusicNowPlaying"); });
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], "Folder: " + folder + "\n\nMode:  Cycle Play\n\n\nFile:      a.mp3\n\nPlaying: 0% of 0 min 0 sec");
    audio::StopMusic();
}

} // namespace

// The items that open a window or a box, each chosen as a person chooses it: every window that
// opens (the program's own boxes with their texts, answered with the button the row names; any
// other window closed as a person would), what the stored settings then hold, and that nothing
// failed on the way.
TEST_F(MenuTable, EachItemOpensItsOwnWindowsAndWritesWhatItNames)
{
    StartDeal();
    const QString speechQuestion =
        "Speech System Recognition|Do you wish to reinstate Speech Recognition detection on this system?";
    const struct {
        const char* item;
        int answer; // the button pressed in the program's boxes, 0 the first
        QStringList windows; // caption, and for a box "|" and its whole text
        int speechCheck; // the stored speech recognition check afterwards
    } rows[] = {
        {"menuspreccheck", 1, {speechQuestion}, -1},
        {"menuspreccheck", 0,
         {speechQuestion, "Speech System Recognition|Detection is reinstated for when you next run this program."},
         0},
        {"menuAssist", 0, {"Explaining - Your Turn To Play|Play a card from your hand by right-clicking on it."}, -1},
        {"menupopexplain", 0, {"Explaining - Your Turn To Play|Play a card from your hand by right-clicking on it."},
         -1},
        {"menuShowDistribution", 0, {"Corvane Duel Card Distribution"}, -1},
        {"menuReviewTricks", 0, {"Trick Review"}, -1},
        {"menuReturnTurn", 0, {"Return Round 2 To..."}, -1},
        {"menuScoreTurns", 0, {"Points Scored In Round 2|No points scored yet."}, -1},
        {"menuPopMeldDetails", 0, {"Points Scored In Round 2|No points scored yet."}, -1},
        {"menuemailsupp", 0, {"Create Email To Pellmoor Games"}, -1},
        // Offscreen, nothing opens a web address, and the texts are not installed beside the program.
        {"menuHomePage", 0, {"Corvane Duel|Unable to access Internet"}, -1},
        {"menuReadMe", 0, {"Corvane Duel - Cannot Display TXT File|Cannot locate associated reader for txt files."}, -1},
        {"menuReadPells", 0, {"Corvane Duel - Cannot Display TXT File|Cannot locate associated reader for txt files."},
         -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        prefs::IniWrite(prefs::kProduct, "CheckSprec", -1, 99);
        window::Main.CheckSprec = -1;
        const QStringList seen = testsupport::WindowsSeen(
            {.button = [&](const shell::Dialog*) { return r.answer; }, .own = testsupport::CancelProgramWindow},
            [&] { Click(r.item); });
        EXPECT_EQ(seen.join(" // ").toStdString(), r.windows.join(" // ").toStdString());
        EXPECT_EQ(prefs::IniReadInteger(prefs::kProduct, "CheckSprec", 5), r.speechCheck);
        EXPECT_EQ(game::Deal.MustWait, 0);
        EXPECT_EQ(shell::App.FaultCount, 0);
    }

    // Pressing on the trick pile spreads the tricks and letting go puts them back: no window opens.
    for (int mode : {1, 2}) {
        const QStringList seen = testsupport::WindowsSeen({}, [&] { commands::ClickmenuReviewTricks(mode); });
        EXPECT_EQ(seen.join(" // ").toStdString(), "") << mode;
    }

    // The help items open the help window on its first page and on its index.
    shell::CheckCanDoHTMLHelp();
    ASSERT_NE(shell::App.HtmlHelpAvailable, 0);
    for (const auto& [item, page] : {std::pair{"menuHelpContents", "Introduction.htm"}, {"menuHelpTopics", "Introduction.htm"},
                                          {"menuPopHelp", "Introduction.htm"}}) {
        platform::CloseHelpWindow();
        Click(item);
        ASSERT_NE(platform::HelpWindowLoaded(), nullptr) << item;
        EXPECT_TRUE(platform::HelpWindowLoaded()->isVisible()) << item;
        EXPECT_EQ(platform::HelpWindowLoaded()->PageShown.toStdString(), page) << item;
    }
    // While the menus are busy these items ring and open nothing.
    commands::Menus.MenuBusy = -1;
    audio::Audio.SpeechCurrent.Mode = 0;
    platform::CloseHelpWindow();
    for (const char* item : {"menuHelpContents", "menuHelpTopics", "menuAssist", "menuShowDistribution",
                             "menuScorerounds", "MenuScoreBoard", "menuLeague", "menuHallOfFame",
                             "menuSaveScoreboard", "menuClearScoreboard", "menuRulesBonuses", "menuPlayerChange",
                             "menuchangename", "menuRecall", "menuswitch", "menuHint"}) {
        const int rings = platform::WarningSoundsGiven();
        QStringList seen;
        testsupport::WithModalDriver(
            [&](QWidget* w) {
                seen << w->windowTitle();
                w->close();
                return true;
            },
            [&] { Click(item); });
        EXPECT_EQ(platform::WarningSoundsGiven(), rings + 1) << item;
        EXPECT_EQ(seen, QStringList()) << item;
        EXPECT_FALSE(platform::HelpWindowLoaded() && platform::HelpWindowLoaded()->isVisible()) << item;
    }
    commands::Menus.MenuBusy = 0;
}
