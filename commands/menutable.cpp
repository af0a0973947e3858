/*
 * Holds the layout of the menus as a table of rows and builds the Qt menus from it. MakeTable
 * lists each menu followed by its items, and BuildMenus walks the rows once, creates the menus and
 * actions and files them by name in g_items and g_menus. Opening a menu runs OnOpen, which calls
 * the matching refresh handler; a click goes through online::RunPersonsCommand to the row's
 * trapped handler. Other code reaches an item by name through SetEnabled, SetVisible, SetCaption
 * and their readers.
 */
#include "commands/menutable.h"

#include "commands/assist.h"
#include "commands/diag.h"
#include "commands/gamecmds.h"
#include "commands/helpcmds.h"
#include "commands/menus.h"
#include "commands/prefmaint.h"
#include "commands/state.h"
#include "commands/update.h"
#include "commands/viewcmds.h"
#include "game/siblings.h"
#include "online/commands.h"
#include "online/gamesend.h"
#include "online/link.h"
#include "shell/error.h"
#include "shell/help.h"
#include "shell/log.h"
#include "table/linked.h"

#include <QAction>
#include <QHash>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace commands {
namespace {

// A hidden action reports itself disabled; the item's own enabled state is kept beside it.
constexpr char kEnabledProperty[] = "itemEnabled";

// These are QPointers, so they turn null when Qt destroys the object they name. Lookups after the
// window is gone then find nothing, where a plain pointer would dangle.
QPointer<QMainWindow> g_window;
QHash<QString, QPointer<QAction>> g_items;
QHash<QString, QPointer<QMenu>> g_menus;

// One dispatcher for every click: the handler runs inside its own trap, reported under the
// handler's location.
std::function<void()> Trapped(const QString& location, std::function<void()> body)
{
    return [location, body = std::move(body)] {
        // The catch keeps an exception from running out of the click into Qt's event loop, which
        // does not support exceptions passing through it.
        try {
            body();
        } catch (...) {
            shell::ReportCaught(location);
        }
    };
}

// Collects the rows in menu order. Top sets the parent that the following Add and Separator calls
// take, so a line moved below another Top moves to that menu.
struct Builder {
    std::vector<MenuEntry> rows;
    QString parent;
    int separators = 0;

    void Top(const QString& name, const QString& caption, qint32 topic = 0)
    {
        parent.clear();
        // The empty parent field marks the row as a menu of its own; BuildMenus tests for it.
        rows.push_back({name, {}, caption, false, false, topic, "Corvane:" + name + "_Click", {}});
        parent = name;
    }
    void Add(const QString& name, const QString& caption, std::function<void()> click, qint32 topic = 0,
             bool hidden = false, bool greyed = false, QString location = {})
    {
        // The default location is built from the item's name, such as "Corvane:menuHint_Click".
        // Rows pass their own where the reported name is spelt differently or carries an index.
        if (location.isEmpty())
            location = "Corvane:" + name + "_Click";
        rows.push_back({name, parent, caption, hidden, greyed, topic, location, Trapped(location, std::move(click))});
    }
    void Separator(const QString& name = {}, bool hidden = false)
    {
        // The counter runs on across the menus, which keeps the made-up names apart: the first is
        // "menuGame-separator1" and the next "menuOnline-separator2". Separators that are shown
        // and hidden by code get a fixed name and do not count.
        const QString n = name.isEmpty() ? QString("%1-separator%2").arg(parent).arg(++separators) : name;
        rows.push_back({n, parent, "-", hidden, false, 0, {}, {}});
    }
};

// The preference pages of the Preferences menu, in menu order, with the page each opens.
struct PrefPage {
    const char* Caption;
    qint16 Section;
};
// An entry's position is the index its click passes on. Color Preferences is fourth, so
// menupref_Click gets 3 and opens page 1. An entry added or moved here needs the same change in
// that function's table.
constexpr PrefPage kPrefPages[kPrefItems] = {
    {"Animation Preferences", 5}, {"Card Preferences", 2},     {"CardBack Preferences", 3},
    {"Color Preferences", 1},     {"Dealing Preferences", 4},  {"Game Preferences", 9},
    {"Message Preferences", 10},  {"Microphone Preferences", 19}, {"Mouse Preferences", 17},
    {"Music Preferences", 7},     {"Online Preferences", 15},  {"Opponent Preferences", 12},
    {"Player Preferences", 11},   {"QuickSet Preferences", 16}, {"Rule Preferences", 13},
    {"Scoring Preferences", 14},  {"Screen Preferences", 0},   {"Sound Preferences", 6},
    {"Speech Preferences", 8},
};

std::vector<MenuEntry> MakeTable()
{
    Builder b;
    // Wraps a click so that it rings the bell and does nothing when the menu was opened during
    // busy time. Some rows without it make the check in their own handler, such as
    // menuRestartRound_Click and the two help-topic commands.
    auto busy = [](std::function<void()> f) {
        return [f = std::move(f)] {
            if (BellIfBusy())
                return;
            f();
        };
    };

    b.Top("menuGame", "&Game", 1022);
    b.Add("menuRestartRound", "&Replay This Round/Hand", [] { menuRestartRound_Click(); });
    b.Add("menuRestartgame", "Replay This &Game", [] { ClickmenuRestartGame(); });
    b.Separator("nonesuch6");
    b.Add("menuDeal", "&Start New Game", [] { ClickmenuDeal(); }, 1022, false, false, "Corvane:MenuDeal_Click");
    b.Add("menuReplicate", "Replicate &Previous Game", [] { ClickmenuReplicate(); });
    b.Separator("dumdum111", true);
    // The entries start hidden, as does the separator above them; ShowSiblingEntry and
    // ApplyStartEntries bring them out. The target is captured by value because the handler
    // outlives the loop.
    for (const int target : game::kSiblingEntryTargets) {
        const QString name = SiblingItemName(target);
        b.Add(name, "&" + SiblingName(target), [target] { SiblingSwitch_Click(target); }, 0, true);
    }
    b.Separator();
    b.Add("menuTerminate", "Ter&minate", [] { ClickmenuTerminate(); }, 0, true);
    b.Add("MenuQuit", "E&xit", [] { ClickmenuQuit(); }, 1022);

    b.Top("menuOnline", "&Online");
    b.Add("menuolprefpanel", "&Online Preferences", busy([] { OpenPrefPage(15); }));
    b.Add("menuOnlinePrefs", "&Preference Alignment", busy([] { online::ClickOnlinePrefs(); }));
    b.Separator();
    b.Add("menuonlinedirecthost", "Direct &Host", busy([] { online::ClickOnlineDirectConnect(); }));
    b.Add("menuonlinedirectguest", "Direct &Guest", busy([] { online::ClickOnlineDirectGuest(); }));
    b.Separator();
    b.Add("menuOnlineSeek", "&Find A Partner", busy([] { online::ClickOnlineFind(); }));
    b.Separator();
    b.Add("menuonlinechat", "&Chat Window", [] { online::ClickOnlineChat(); });
    b.Separator();
    b.Add("menuAutopilot", "&AutoPilot", [] { menuAutopilot_Click(); });
    b.Add("menuonlinestatus", "&Show Status", [] { online::ClickOnlineStatus(); });
    b.Separator();
    b.Add("menuonlinedisconnect", "&Disconnect", [] { online::ClickOnlineDisconnect(); });

    b.Top("menuPlayer", "&Player");
    b.Add("menuchangename", "Change &Name", [] { ClickmenuChangeName(); });
    b.Separator();
    // The caption here is a placeholder. SetPlayerMenu writes the player names into these slots
    // and hides the ones it does not need.
    for (int i = 1; i <= kPlayerItems; ++i)
        b.Add(PlayerItemName(i), "menuplayname", [i] { menuplayname_Click(i); }, 0, false, false,
              QString("Corvane:menuplayname_Click (%1)").arg(i));
    b.Separator("none123");
    b.Add("menuPlayerChange", "Add/&Remove Player", [] { ClickmenuPlayerChange(); }, 1007);
    b.Separator();
    b.Add("menuSaveScoreboard", "&Save Scoreboard", [] { ClickmenuSaveScoreboard(); }, 1022);
    b.Add("menuClearScoreboard", "Reset Score&board", [] { ClickmenuClearScoreboard(); });
    b.Separator();
    b.Add("menuReturnTurn", "Undo &Previous Turn", busy([] { ClickmenuReturnTurn(); }));

    b.Top("menuEdit", "Pre&ferences");
    // The caption comes from kPrefPages and the page from menupref_Click, with the index i as the
    // link between them.
    for (int i = 0; i < kPrefItems; ++i)
        b.Add(QString("menupref(%1)").arg(i), kPrefPages[i].Caption, [i] { menupref_Click(i); }, 0, false,
              false, QString("Corvane:menupref_Click (%1)").arg(i));
    b.Separator();
    b.Add("menusaferestore", "&Restore Pre-\"Safe Mode\" Preferences", busy([] { clickmenuSafeRestore(); }), 0,
          true);
    b.Add("menuregreset", "Reset Preferences to &Defaults", busy([] { ClickMenuResetReg(); }));

    b.Top("menuView", "&View");
    b.Add("menuReviewTricks", "Review &Tricks", [] { ClickmenuReviewTricks(0); });
    b.Separator();
    b.Add("menuScoreTurns", "&Points Details", [] { ShowPointsDetails(); });
    b.Separator();
    b.Add("menuScorerounds", "&Round Scores", [] { ClickmenuScoreRounds(); }, 1043, false, false,
          "Corvane:menuScoreRounds_Click");
    b.Add("MenuScoreBoard", "&Game Scores", [] { ClickmenuScoreboard(); }, 1043, false, false,
          "Corvane:menuScoreBoard_Click");
    b.Separator();
    b.Add("menuLeague", "&League Table", [] { ClickmenuLeague(); }, 1043);
    b.Add("menuHallOfFame", "&Hall Of Fame", [] { ClickmenuHallOfFame(); }, 1043);
    b.Separator();
    b.Add("menuMusicNowPlaying", "&Music Status", [] { clickmenuMusicNowPlaying(); }, 0, false, true);
    b.Separator();
    b.Add("menuenabletoolbar", "Hide &Toolbar", [] { clickmenuEnableToolbar(); });
    b.Add("menuRulesBonuses", "Toggle Rules/&Bonuses", [] { ClickmenuRulesBonuses(); });
    b.Separator();
    b.Add("menuRefreshDisplay", "Refresh &Display", [] { RefreshDisplay(); });

    b.Top("menuAssistant", "&Assist");
    b.Add("menututorial", "&Tutorial", busy([] { StartAutomaticPlay(false, true); }));
    b.Separator();
    b.Add("menuAssist", "&Explain Options", [] { ClickmenuAssist(); }, 1004);
    b.Add("menuHint", "&Suggest Hint", [] { ClickmenuHint(); });
    b.Separator();
    b.Add("menuautostep", "AutoSte&p", busy([] { StartAutomaticPlay(false, false); }));
    b.Add("menuAutoPlay", "&AutoPlay", busy([] { StartAutomaticPlay(true, false); }), 1034);

    b.Top("menuexplore", "E&xplore");
    b.Add("menuShowDistribution", "&Distribution", [] { ClickmenuShowDistribution(); });
    b.Separator();
    b.Add("menuRecall", "&Recall", [] { ClickmenuRecall(1); });
    b.Add("menudeduce", "Ded&uce", [] { ClickmenuRecall(2); });
    // In Qt a doubled ampersand shows as a single one, so the item reads "Recall & Deduce" with c
    // as its access key.
    b.Add("menurecded", "Re&call && Deduce", [] { ClickmenuRecall(3); });
    b.Separator();
    b.Add("menudoctorhand", "Doctor Player &Hand", busy([] { DoctorHand(); }), 0, false, true);
    b.Separator();
    b.Add("menuswitch", "S&wap Cards", [] { ClickmenuSwitch(); }, 1022, false, false, "Corvane:menuSwitch_Click");

    b.Top("menuadmin", "Ad&min");
    b.Add("menuUpdater", "Check For &Updates", busy([] { ClickMenuUpdate(); }));
    b.Add("menuoldinstall", "Old Install Files", [] { clickmenuOldInstalls(); }, 0, true);
    b.Separator();
    b.Add("menudiag", "&Create Diagnostic File", busy([] { menudiag_Click(); }));
    b.Add("menuprefback", "Create &Preferences Backup", busy([] { PreferencesBackup(); }));
    b.Separator("dumspeechin", true);
    b.Add("menuspeechtrain", "Speech Recognition &Training", [] { clickmenuspeechtrain(); }, 0, true);
    b.Add("menuspreccheck", "Reinstate Speech Recognition Check", [] { menuspreccheck_Click(); }, 0, true);

    b.Top("menuHelp", "&Help", 1024);
    b.Add("menuShowTipsy", "&Tip Of The Day", [] { ShowTips(); });
    b.Separator();
    b.Add("menuHelpContents", "Help &Contents", [] { clickmenuHelpContents(); });
    b.Add("menuHelpTopics", "Help &Index", [] { ClickmenuHelpTopics(); });
    b.Separator();
    b.Add("menuuserguide", "&User Guide (Printable)", [] { ClickMenuUserGuide(); });
    b.Separator();
    b.Add("menuReadMe", "&Revision History", [] { ClickmenuReadMe(); });
    b.Add("menuReadPells", "ReadMe &File", [] { ClickmenuReadPells(); });
    b.Separator();
    b.Add("menuHomePage", "&Pellmoor Home Page", [] { ClickmenuHomePage(); });
    b.Add("menuemailsupp", "Send &Email To Pellmoor Games", [] { clickmenuemailPellmoor(); });
    b.Separator();
    b.Add("MenuAbout", "&About Corvane Duel", [] { ShowAboutBox(); }, 1016, false, false,
          "Corvane:menuAbout_Click");

    b.Top("menupopup", "Popup");
    // Several items here run the same handlers as items on the bar but have names of their own, so
    // each copy has to be greyed or shown separately. StartMenusEnabled lists both menuHint and
    // menupophint for this reason.
    b.Add("menuDiscard", "Discard", [] { menuDiscard_Click(); });
    b.Separator("discdummy");
    b.Add("menuPopPreferences", "Preferences...", [] { ClickmenuConfigure(); });
    b.Add("menuPopPlaying", "Music Status", [] { clickmenuMusicNowPlaying(); }, 0, true);
    b.Separator();
    b.Add("menupopexplain", "Explain Options", [] { ClickmenuAssist(); });
    b.Add("menupophint", "Suggest Hint", [] { ClickmenuHint(); });
    b.Separator();
    b.Add("menuPopChangePlayers", "Add/S&witch Player...", [] { ClickmenuPlayerChange(); });
    b.Add("menuPopChangeSkill", "Change Skill", [] { ClickmenuChangeSkill(); });
    b.Separator();
    b.Add("menuPopMeldDetails", "Points Details", [] { ShowPointsDetails(); });
    b.Add("menuPopRoundScoreboard", "Round Scores", [] { ClickmenuScoreRounds(); });
    b.Add("menuPopGameScoreboard", "Game Scores", [] { ClickmenuScoreboard(); });
    b.Separator();
    b.Add("menuPopHelp", "Help", [] { clickmenuHelpContents(); });
    b.Add("menupopquit", "Exit", [] { ClickmenuQuit(); });

    // This menu is built with the others but stays off the bar. Its Terminate item goes through
    // mPopExit_Click, which takes the tray icon away before ending the program.
    b.Top("mPopupSys", "&SysTray ");
    b.Add("mPopRestore", "&Restore", [] { RestoreFromTray(); });
    b.Separator();
    b.Add("mPopExit", "&Terminate", [] { mPopExit_Click(); });
    return b.rows;
}

// F1 on a highlighted item opens help at the item's topic, or at its menu's.
class HelpKey : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event type is tested first because the cast to QKeyEvent is valid only for key
        // events.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu)
            return false;
        // A row without a topic has no data, which reads as 0, and the menu's own topic is used.
        // On menuReplicate F1 opens 1022, taken from menuGame. On menuchangename both are 0, so
        // the key is passed on to the menu.
        qint32 topic = menu->activeAction() ? menu->activeAction()->data().toInt() : 0;
        if (topic == 0)
            topic = menu->menuAction()->data().toInt();
        if (topic > 0)
            shell::ShowHelp(topic);
        return topic > 0;
    }
};

// The drop-down handlers that run as each top-level menu opens.
void OnOpen(const QString& menu)
{
    // The names must be spelt as in MakeTable, capitals included, or the menu opens without a
    // refresh. mPopupSys has no branch because nothing in it changes.
    if (menu == "menuGame")
        ClickmenuGame();
    else if (menu == "menuOnline")
        CheckOnlineMenu();
    else if (menu == "menuPlayer")
        ClickmenuPlayer();
    else if (menu == "menuEdit")
        menuEdit_Click();
    else if (menu == "menuView")
        ClickmenuView();
    else if (menu == "menuAssistant")
        ClickmenuAssistant();
    else if (menu == "menuexplore")
        CheckExploreMenu();
    else if (menu == "menuadmin")
        menuadmin_Click();
    else if (menu == "menuHelp")
        ClickmenuHelp();
    else if (menu == "menupopup")
        menupopup_Click();
}

} // namespace

QString SiblingName(int target)
{
    return game::SiblingTitle(target);
}

// Targets run from 1 to 8; any other number gives an empty string and the array is not touched.
QString SiblingProgramFile(int target)
{
    return target >= 1 && target <= 8 ? QString::fromUtf8(game::kSiblingPrograms[target].ProgramFile) : QString();
}

// The same text is the row's name in the table and the key for later lookups, so both sides build
// it here. Target 3 gives "menuswitchto(3)".
QString SiblingItemName(int target)
{
    return QString("menuswitchto(%1)").arg(target);
}

QString PlayerItemName(int index)
{
    return QString("menuplayname(%1)").arg(index);
}

const std::vector<MenuEntry>& MenuTable()
{
    // The table is made at the first call and kept. It holds the starting state of each item;
    // later changes are made on the actions and never written back.
    static const std::vector<MenuEntry> table = MakeTable();
    return table;
}

// Builds the bar and the two pop-up menus for a window. Calling it again for the same window does
// nothing once items exist, and a null window is ignored. For a different window the old entries
// are dropped first.
void BuildMenus(QMainWindow* window)
{
    shell::Trap("Menus:BuildMenus", [window] {
        if (!window || (g_window == window && !g_items.isEmpty()))
            return;
        ForgetMenus();
        g_window = window;
        QMenuBar* bar = window->menuBar();
        // Item rows are added to the menu made last, so the table must begin with a Top row and
        // keep each item below its own menu.
        QMenu* current = nullptr;
        for (const MenuEntry& e : MenuTable()) {
            if (e.Parent.isEmpty()) {
                const bool popup = e.Name == "menupopup" || e.Name == "mPopupSys";
                // A pop-up menu gets the window as its parent and is not added to the bar, so it
                // shows only when code opens it.
                current = popup ? new QMenu(e.Caption, window) : bar->addMenu(e.Caption);
                current->setObjectName(e.Name);
                current->setToolTipsVisible(false);
                if (e.HelpTopic)
                    current->menuAction()->setData(e.HelpTopic);
                // The key filter is a child of the menu it watches, so Qt deletes the two
                // together.
                current->installEventFilter(new HelpKey(current));
                g_menus.insert(e.Name, current);
                // The menu's own action is filed among the items. This is what lets SetEnabled
                // grey a whole top-level menu by its name.
                g_items.insert(e.Name, current->menuAction());
                current->menuAction()->setProperty(kEnabledProperty, true);
                const QString name = e.Name;
                // The handler holds a copy of the name and has the menu as its context object, so
                // the connection ends when the menu is destroyed.
                QObject::connect(current, &QMenu::aboutToShow, current, [name] { OnOpen(name); });
                continue;
            }
            QAction* a = e.Caption == "-" ? current->addSeparator() : current->addAction(e.Caption);
            a->setObjectName(e.Name);
            a->setVisible(!e.DesignHidden);
            a->setEnabled(!e.DesignGreyed);
            // The starting state is written to the property as well, since IsEnabled reads the
            // property and would otherwise report a fresh item as disabled.
            a->setProperty(kEnabledProperty, !e.DesignGreyed);
            if (e.HelpTopic)
                a->setData(e.HelpTopic);
            if (e.Click) {
                // Inside the link's work only a leave acts at once; every other command waits for
                // that work to end.
                const online::PersonsCommand kind = e.Name == "menuonlinedisconnect" ? online::PersonsCommand::Leave
                                                    : e.Name == "MenuQuit" || e.Name == "menupopquit" || e.Name == "mPopExit"
                                                        ? online::PersonsCommand::Exit
                                                        : online::PersonsCommand::Other;
                // The handler is copied into the connection. It is passed to RunPersonsCommand and
                // not called here, so that the link code can choose the moment to run it.
                QObject::connect(a, &QAction::triggered, a, [click = e.Click, kind] { online::RunPersonsCommand(kind, click); });
            }
            g_items.insert(e.Name, a);
        }
        // The rows know nothing of decisions made before the bar existed, so those kept in Menus
        // are laid over the new items last.
        ApplyStartEntries();
    });
}

void ForgetMenus()
{
    if (g_window)
        g_window->menuBar()->clear();
    // Clearing the bar does not reach the pop-up menus, as they were never on it. deleteLater puts
    // their end off until control is back in the event loop, so a handler running from such a menu
    // can finish. They must be looked up before g_menus is emptied.
    for (const QString& popup : {QString("menupopup"), QString("mPopupSys")})
        if (QMenu* m = g_menus.value(popup))
            m->deleteLater();
    g_items.clear();
    g_menus.clear();
    g_window = nullptr;
}

// The window pointer turns null by itself when the window is destroyed, so the answer becomes
// false then even if ForgetMenus was not called.
bool MenusBuilt()
{
    return g_window && !g_items.isEmpty();
}

// An unknown name, or one whose action is gone, gives null. The setters below then do nothing and
// the readers return empty or false, so a misspelt name passes without notice. Capitals count: the
// exit item is "MenuQuit", not "menuQuit".
QAction* Item(const QString& name)
{
    return g_items.value(name).data();
}

QMenu* TopMenu(const QString& name)
{
    return g_menus.value(name).data();
}

// Writes the state twice, to the action and to the property. An action enabled or greyed by
// another route would leave the property behind and make IsEnabled answer wrongly.
void SetEnabled(const QString& name, bool enabled)
{
    if (QAction* a = Item(name)) {
        a->setEnabled(enabled);
        a->setProperty(kEnabledProperty, enabled);
    }
}

void SetVisible(const QString& name, bool visible)
{
    if (QAction* a = Item(name))
        a->setVisible(visible);
}

void SetCaption(const QString& name, const QString& caption)
{
    if (QAction* a = Item(name))
        a->setText(caption);
}

// The text comes back with its ampersands, so comparisons must include them, as the "&AutoPilot"
// tests do.
QString Caption(const QString& name)
{
    QAction* a = Item(name);
    return a ? a->text() : QString();
}

// This is the action's own flag and does not depend on the menu being open. ClickmenuGame relies
// on that, as it asks about menuTerminate before the menu appears.
bool IsVisible(const QString& name)
{
    QAction* a = Item(name);
    return a && a->isVisible();
}

// Answers from the property, so an item that is hidden but was last enabled gives true, where the
// action itself would say false.
bool IsEnabled(const QString& name)
{
    QAction* a = Item(name);
    return a && a->property(kEnabledProperty).toBool();
}

} // namespace commands
