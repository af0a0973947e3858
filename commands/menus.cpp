/*
 * Decides which menu items are enabled, shown and captioned, and carries out item clicks that need
 * work of their own. A drop-down handler runs as its menu opens: it refreshes items from the game,
 * link and preference state, and for the menus on the bar it stores a busy snapshot in
 * Menus.MenuBusy, which BellIfBusy reads when an item is clicked. The bulk switches grey or
 * restore whole groups at once. Entries chosen at start-up are kept in Menus.Entries and laid over
 * the bar by ApplyStartEntries.
 */
#include "commands/menus.h"

#include "audio/spoken.h"
#include "audio/speech.h"
#include "cards/showntable.h"
#include "cards/state.h"
#include "commands/assist.h"
#include "commands/diag.h"
#include "commands/gamecmds.h"
#include "commands/menutable.h"
#include "commands/state.h"
#include "commands/toolbar.h"
#include "game/backup.h"
#include "game/flow.h"
#include "game/rules.h"
#include "game/state.h"
#include "game/siblings.h"
#include "game/switch.h"
#include "online/commands.h"
#include "online/state.h"
#include "prefs/safemode.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "prefsdialog/state.h"
#include "scores/details.h"
#include "scores/restart.h"
#include "scores/state.h"
#include "shell/bell.h"
#include "scores/players.h"
#include "scores/playerlist.h"
#include "shell/error.h"
#include "shell/message.h"
#include "shell/splash.h"
#include "shell/state.h"
#include "shell/tips.h"
#include "shell/waits.h"
#include "shell/warning.h"
#include "shell/winmin.h"
#include "strategy/state.h"
#include "strategy/autoplay.h"
#include "table/services.h"
#include "table/state.h"
#include "window/mainform.h"
#include "window/mouseact.h"
#include "window/state.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QMenu>

namespace commands {
namespace {

// While PlayerName holds this marker, OnlineMenusEnable returns at once and changes no item,
// whether asked to enable or to grey.
constexpr char kFinishing[] = "!!!Finishing!!!";
// The prefix is 11 characters long with its opening quote. menuplayname_Click cuts the name out of
// the caption by that length, so a change here must be matched there.
constexpr char kSwitchToPrefix[] = "Switch To \"";

// The nine top-level menus of the bar, in bar order.
const char* const kTopMenus[] = {"menuGame",  "menuPlayer",    "menuEdit",    "menuView", "menuadmin",
                                 "menuOnline", "menuAssistant", "menuexplore", "menuHelp"};

// This list is used to grey the Online items together. Giving them back is left to
// CheckOnlineMenu, which decides item by item from the state of the link.
const char* const kOnlineItems[] = {"menuonlinechat",   "menuOnlineSeek",   "menuonlinedirecthost",
                                    "menuonlinedirectguest", "menuonlinedisconnect", "menuonlinestatus",
                                    "menuAutopilot",    "menuOnlinePrefs",  "menuolprefpanel"};

// The two pop-up menus are not in kTopMenus, so they keep their state when the bar is greyed.
void SetTopMenusEnabled(bool enabled)
{
    for (const char* name : kTopMenus)
        SetEnabled(name, enabled);
}

bool Connected()
{
    return online::Link.OnlineConnected != 0;
}

// The snapshot is taken as the menu opens and is not refreshed at the click. An item guarded by
// BellIfBusy is therefore judged by how things stood when the user opened the menu.
void CommonBusyRule()
{
    audio::ResetSpeechActions();
    Menus.MenuBusy = BusyNow() ? -1 : 0;
}

} // namespace

bool BusyNow()
{
    return shell::App.InDoEvents || game::Deal.MustWait || strategy::Auto.AutoPlayActive;
}

// A pending cut leaves Help usable whatever else is set. Otherwise automatic play blocks Help when
// AutoPlayMode is set, while a plain wait blocks it when no automatic play runs. For example,
// AutoStep has AutoPlayActive set and AutoPlayMode 0, so the result is false even with MustWait
// set, where BusyNow would give true.
bool HelpBusyNow()
{
    if (game::Deal.CutState != 0)
        return false;
    const bool autoPlay = strategy::Auto.AutoPlayActive != 0;
    return (game::Deal.MustWait && !autoPlay) || (autoPlay && strategy::Auto.AutoPlayMode);
}

bool BellIfBusy()
{
    if (!Menus.MenuBusy)
        return false;
    shell::SoundBell();
    return true;
}

// ---- Bulk switches.

void StartMenusEnabled(bool enabled)
{
    shell::Trap("Menus:StartMenusEnabled", [enabled] {
        // The wish is recorded before the link is tested, so Menus.Entries holds the last value
        // asked for even when a connection keeps the items untouched.
        Menus.Entries.StartCommandsEnabled = enabled;
        if (Connected())
            return;
        const bool cutPending = game::Deal.CutState != 0;
        // The three items below are greyed just when the start commands go off during a cut. With
        // enabled false and CutState 0, changeable is still true and they stay usable.
        const bool changeable = enabled || !cutPending;
        for (const char* name : {"menuAutoPlay", "menuPlayerChange", "menuPopChangePlayers"})
            SetEnabled(name, changeable);
        for (const char* name :
             {"menuReturnTurn", "menuRestartRound", "menuDeal", "menuRestartgame", "menuReplicate", "menuAssist",
              "menuHint", "menuswitch", "menuShowDistribution", "menuRecall", "menudeduce", "menurecded",
              "menuClearScoreboard", "menuSaveScoreboard", "menuautostep", "menudoctorhand", "menuPopChangeSkill",
              "menupophint", "menupopexplain", "menuReviewTricks", "menuScoreTurns"})
            SetEnabled(name, enabled);
        // CheckOnlineMenu does more than enable: it also takes a new busy snapshot, and it leaves
        // the Online items as they are while a cut is pending.
        if (enabled) {
            CheckOnlineMenu();
        } else {
            for (const char* name : kOnlineItems)
                SetEnabled(name, false);
        }
        // Automatic play greys the whole toolbar for its spell and gives it back at its end: a
        // deal it plays leaves the start buttons grey, as a press on them does nothing meanwhile.
        CheckStartToolButtons(enabled && !strategy::Auto.AutoPlayActive);
    }, enabled);
}

void DisableMenus()
{
    shell::Trap("Menus:DisableMenus", [] {
        Menus.MenusDisabled = -1;
        SetTopMenusEnabled(false);
        SetAllToolButtonsEnabled(false);
    });
}

void EnableHelpMenu()
{
    shell::Trap("Menus:EnableHelpMenu", [] { SetEnabled("menuHelp", true); });
}

void EnableMenus()
{
    shell::Trap("Menus:EnableMenus", [] {
        // Once access is closed nothing is given back here, so menus greyed by DisableMenus stay
        // grey.
        if (shell::App.AccessClosed)
            return;
        // Online, the top-level menus stay as the link set them; with every card laid out on
        // the table they stay grey until the cards are gathered again.
        if (!Connected() && !cards::Services.CardsShownOnTable) {
            Menus.MenusDisabled = 0;
            SetTopMenusEnabled(true);
        }
        // The toolbar comes back even where the top-level menus were left grey. CheckOnlineButtons
        // follows the bulk switch, as the other order would let the switch overwrite what it sets.
        SetAllToolButtonsEnabled(true);
        CheckOnlineButtons();
    });
}

void OnlineMenusEnable(bool enabled)
{
    shell::Trap("Menus:OnlineMenusEnable", [enabled] {
        if (prefs::Prefs.PlayerName == kFinishing || shell::App.AccessClosed)
            return;
        for (const char* name :
             {"menuReturnTurn", "menuRestartRound", "menuRestartgame", "menuDeal", "menuReplicate", "menuPlayer",
              "menututorial", "menuadmin", "menuPopChangePlayers", "menuPopChangeSkill", "menuPopPreferences",
              "menuexplore", "menuSaveScoreboard", "menuEdit", "menuautostep", "menuAutoPlay"})
            SetEnabled(name, enabled);
        // The sibling program items are switched with the rest, because choosing one leaves this
        // program by way of ClickmenuQuit.
        for (const int target : game::kSiblingEntryTargets)
            SetEnabled(SiblingItemName(target), enabled);
        OnlineToolButtons(enabled);
        CheckOnlineButtons();
    }, enabled);
}

void CheckGameMenu()
{
    shell::Trap("Menus:CheckGameMenu", [] {
        // A redeal is offered while the sequence code is zero or below, and a replica needs an
        // earlier game, so it starts with game 2. The separator nonesuch6 goes when both items are
        // hidden, as in game 1 with a code above zero.
        const bool deal = prefs::Prefs.TournamentSequenceCode <= 0;
        const bool replicate = game::Deal.GameNumber > 1;
        SetVisible("menuDeal", deal);
        SetVisible("menuReplicate", replicate);
        SetVisible("nonesuch6", deal || replicate);
    });
}

void SetPlayerMenu()
{
    shell::Trap("Menus:SetPlayerMenu", [] {
        const QString& player = prefs::Prefs.PlayerName;
        // Only files whose names pass the name check, as the player window lists them: an item
        // makes its name the current player, whose file and section that name then names.
        const QStringList names = scores::PlayerList();
        // Each item keeps the slot of its name in the list, and the current player's slot is
        // hidden, not closed up. With the names A, B and C and B playing, items 1 and 3 are shown
        // and shown ends at 2. Names past the first kPlayerItems get no item.
        int shown = 0;
        for (int k = 0; k < kPlayerItems; ++k) {
            const QString item = PlayerItemName(k + 1);
            if (k >= names.size()) {
                SetVisible(item, false);
                continue;
            }
            const QString& name = names[k];
            if (name == player) {
                SetVisible(item, false);
                continue;
            }
            SetCaption(item, kSwitchToPrefix + name + "\"");
            SetVisible(item, true);
            ++shown;
        }
        // The separator below the names would stand alone when no other player is listed, so it is
        // hidden at a count of 0.
        SetVisible("none123", shown > 0);
        SetCaption("menuchangename", "Change Name for \"" + player + "\"");
    });
}

void EnableDoctorHandMenu(bool enabled)
{
    SetEnabled("menudoctorhand", enabled);
}

void EnableSwapCardsMenu(bool enabled)
{
    SetEnabled("menuswitch", enabled);
}

// ---- Drop-down handlers.

void ClickmenuGame()
{
    shell::Trap("Menus:ClickmenuGame", [] {
        const auto& d = game::Deal;
        // The preference items are laid out first because the Exit caption further down depends on
        // whether menuTerminate is visible.
        ApplyPrefItems();
        SetEnabled("menuRestartRound", !Connected() && !table::Services.WaitingForStart);
        // In round 1 the click goes straight to the replay, so the caption names the round. Later
        // it ends in dots, as menuRestartRound_Click then opens a window.
        SetCaption("menuRestartRound",
                   d.RoundNumber == 1 ? "Restart Round " + QString::number(d.RoundNumber) : "Restart Round...");
        SetCaption("menuRestartgame", "Restart Game " + QString::number(d.GameNumber));
        SetCaption("menuDeal", "Redeal Fresh Game " + QString::number(d.GameNumber));
        // With GameNumber 4 the caption reads "Replicate Game 3 As Game 4". In game 1 it would
        // name a game 0, but CheckGameMenu hides the item there.
        SetCaption("menuReplicate", "Replicate Game " + QString::number(d.GameNumber - 1) + " As Game " +
                                        QString::number(d.GameNumber));
        SetCaption("MenuQuit", IsVisible("menuTerminate") ? "E&xit (Sleep)" : "E&xit");
        CommonBusyRule();
    });
}

// Works by subtraction: the items are first enabled, then greyed again by the state of the link,
// so the order of the steps matters. It runs as the Online menu opens and also from
// StartMenusEnabled. During a cut it takes the busy snapshot and leaves the items alone.
void CheckOnlineMenu()
{
    shell::Trap("Menus:CheckOnlineMenu", [] {
        CommonBusyRule();
        if (game::Deal.CutState != 0)
            return;
        const auto& link = online::Link;
        const bool connected = Connected();
        for (const char* name : {"menuonlinechat", "menuOnlineSeek", "menuonlinedirecthost", "menuonlinedirectguest",
                                 "menuonlinedisconnect", "menuonlinestatus", "menuAutopilot", "menuOnlinePrefs"})
            SetEnabled(name, true);
        SetEnabled("menuOnlinePrefs", !connected);
        SetEnabled("menuolprefpanel", true);
        // Either word of the wait: waiting for the partner's move, or a send under way.
        const bool waiting = link.GameLink.OpponentMoveWait || link.GameLink.SendInProgress;
        if (connected && waiting)
            SetEnabled("menuAutopilot", false);
        if (connected) {
            // The caption doubles as the on/off mark. "&AutoPilot" means it is off, so at
            // PlayStatus 5 it cannot be switched on, while "&AutoPilot Off" stays available unless
            // the wait above greyed it.
            if (Caption("menuAutopilot") == "&AutoPilot" && game::Deal.PlayStatus == 5)
                SetEnabled("menuAutopilot", false);
        } else {
            for (const char* name : {"menuAutopilot", "menuonlinechat", "menuonlinedisconnect"})
                SetEnabled(name, false);
        }
        // A waiting host and a live link both rule out starting another connection. A host that
        // waits without a link has just had Disconnect greyed by the branch above, so it is
        // enabled again at the end.
        if (link.GameLink.HostWaiting || connected) {
            if (link.GameLink.HostWaiting) {
                SetEnabled("menuonlinechat", false);
            } else {
                SetEnabled("menuOnlinePrefs", false);
                SetEnabled("menuolprefpanel", false);
            }
            for (const char* name : {"menuonlinedirecthost", "menuonlinedirectguest", "menuOnlineSeek"})
                SetEnabled(name, false);
            SetEnabled("menuonlinedisconnect", true);
        }
    });
}

void ClickmenuPlayer()
{
    shell::Trap("Menus:ClickmenuPlayer", [] {
        const auto& d = game::Deal;
        ApplyPrefItems();
        // While connected, the item is named for the loop and its caption shows whether a click
        // would stop it. If the item is greyed or there is no link, it takes its ordinary name.
        if (IsEnabled("menuAutoPlay") && Connected())
            SetCaption("menuAutoPlay", strategy::Auto.AutoPlayActive ? "Stop AutoLoop" : "AutoLoop");
        else
            SetCaption("menuAutoPlay", "&AutoPlay");
        // Undo needs a saved turn from before the current trick. With PreviousBackupTurn 4 and
        // TrickNumber 5 the item is enabled; with both at 4 it is greyed.
        SetEnabled("menuReturnTurn",
                   d.PreviousBackupTurn > 0 && game::SavingTurns() && d.PreviousBackupTurn < d.TrickNumber);
        CommonBusyRule();
    });
}

void menuEdit_Click()
{
    shell::Trap("Corvane:menuEdit_Click", [] {
        SetCaption("menuregreset", "Reset Preferences for " + prefs::Prefs.PlayerName);
        ClickmenuEdit();
    });
}

void ClickmenuEdit()
{
    shell::Trap("Menus:ClickmenuEdit", [] {
        const auto& d = game::Deal;
        ApplyPrefItems();
        CommonBusyRule();
        // A swap is offered before either side has points in the round, with equally many live
        // cards in both hands and no link.
        SetEnabled("menuswitch", d.OpponentRoundPoints + d.PlayerRoundPoints == 0 &&
                                     d.PlayerLiveCount == d.OpponentLiveCount && !Connected());
    });
}

void ClickmenuView()
{
    shell::Trap("Menus:ClickmenuView", [] {
        ApplyPrefItems();
        SetEnabled("menuRulesBonuses",
                   (game::RulesActive() || game::ScoresActive()) && !prefs::Prefs.NoRulesPanel);
        // During a cut the item keeps the state StartMenusEnabled gave it; otherwise at least two
        // cards must have been played.
        if (game::Deal.CutState == 0)
            SetEnabled("menuReviewTricks", game::Deal.PlayedCount >= 2);
        if (prefs::Prefs.EnableToolbar)
            SetCaption("menuenabletoolbar", ToolbarVisible() ? "Hide &Toolbar" : "Show &Toolbar");
        CommonBusyRule();
    });
}

void ClickmenuAssistant()
{
    shell::Trap("Menus:ClickmenuAssistant", [] { CommonBusyRule(); });
}

// Refreshes the items that need a dealt hand. menudoctorhand is left out because
// EnableDoctorHandMenu and StartMenusEnabled decide it.
void CheckExploreMenu()
{
    shell::Trap("Menus:CheckExploreMenu", [] {
        CommonBusyRule();
        const bool on = !game::Deal.DealPending;
        for (const char* name : {"menuswitch", "menuRecall", "menudeduce", "menurecded", "menuShowDistribution"})
            SetEnabled(name, on);
    });
}

void menuadmin_Click()
{
    shell::Trap("Corvane:menuadmin_Click", [] {
        CommonBusyRule();
        if (game::Deal.CutState <= 0)
            SetEnabled("menuUpdater", true);
    });
}

void ClickmenuHelp()
{
    shell::Trap("Menus:ClickmenuHelp", [] {
        audio::ResetSpeechActions();
        // Help takes its own snapshot in place of CommonBusyRule, so that it stays usable in the
        // stepping forms of automatic play.
        Menus.MenuBusy = HelpBusyNow() ? -1 : 0;
    });
}

// No busy snapshot is taken here, since DoPopupMenu does not open the menu under any of the
// conditions BusyNow tests.
void menupopup_Click()
{
    shell::Trap("Corvane:menupopup_Click", [] {
        audio::ResetSpeechActions();
        if (!game::Deal.MustWait)
            shell::ErrorMessage(0);
    });
}

// ---- Start-up's decisions.

void ShowSiblingEntry(int index)
{
    shell::Trap("Menus:ShowSiblingEntry", [index] {
        // Entries count from 1, so 0 is refused as well as anything above kSiblingCount.
        // SiblingEntryShown answers false for the same values and raises nothing.
        if (index < 1 || index > kSiblingCount)
            CV_RAISE(shell::kErrSubscript, "Subscript out of range");
        // The choice is stored first and applied after. Before the bar is built the second step
        // finds no items and does nothing, and BuildMenus applies the stored choice later.
        Menus.Entries.SiblingShown[index] = true;
        Menus.Entries.dumdum111 = true;
        ApplyStartEntries();
    }, index);
}

bool SiblingEntryShown(int index)
{
    return index >= 1 && index <= kSiblingCount && Menus.Entries.SiblingShown[index];
}

void ShowSpeechRecCheckEntry()
{
    shell::Trap("Menus:ShowSpeechRecCheckEntry", [] {
        Menus.Entries.menuspreccheck = true;
        Menus.Entries.dumspeechin = true;
        ApplyStartEntries();
    });
}

// Acts on the bar alone: unlike the check entry, nothing is stored in Menus.Entries, so a call has
// no effect until the bar is built. The separator stays if either entry needs it.
void ShowSpeechTrainEntry(bool shown)
{
    SetVisible("menuspeechtrain", shown);
    SetVisible("dumspeechin", shown || Menus.Entries.dumspeechin);
}

void ApplyStartEntries()
{
    const auto& e = Menus.Entries;
    // The flags are kept by place in the menu and the items are named by target number, so each
    // place is translated before its item is looked up.
    for (int i = 1; i <= kSiblingCount; ++i)
        SetVisible(SiblingItemName(game::SiblingTargetOfEntry(i)), e.SiblingShown[i]);
    SetVisible("dumdum111", e.dumdum111);
    SetVisible("menuspreccheck", e.menuspreccheck);
    SetVisible("dumspeechin", e.dumspeechin || IsVisible("menuspeechtrain"));
    // An empty caption stands for no old install files: the item is hidden and its text left as it
    // was.
    if (!e.OldInstallCaption.isEmpty())
        SetCaption("menuoldinstall", e.OldInstallCaption);
    SetVisible("menuoldinstall", !e.OldInstallCaption.isEmpty());
    ApplyPrefItems();
}

void ApplyPrefItems()
{
    const auto& m = Menus.MenuItems;
    SetVisible("menusaferestore", m.menusaferestore);
    SetVisible("menuTerminate", m.menuTerminate);
    SetVisible("menuenabletoolbar", m.menuenabletoolbar);
    SetVisible("menuReturnTurn", m.menuReturnTurn);
}

// ---- Item clicks.

void menuRestartRound_Click()
{
    if (BellIfBusy())
        return;
    if (game::Deal.RoundNumber == 1) {
        ClickmenuRestartRound(false);
        return;
    }
    scores::Board.ReturnTurnRequest = 2;
    scores::ShowRestart();
}

// Reads the name back from the item's caption. For item 2 captioned Switch To "Ann", mid(11, 99)
// gives Ann" and chopped(1) gives Ann. SetPlayerMenu must therefore have captioned the item first.
void menuplayname_Click(int index)
{
    if (BellIfBusy())
        return;
    // The caption is "Switch To " and the name in double quotes: the name starts at the 12th
    // character and the closing quote is dropped.
    const QString name = Caption(PlayerItemName(index)).mid(11, 99).chopped(1);
    // The name is handed over through PendingPlayerName, so it must be set before ChangePlayers
    // runs.
    window::Main.PendingPlayerName = name;
    game::ChangePlayers(100);
    // The new player's menu entries and toolbar, laid out as that player left them.
    SetPlayerMenu();
    LoadToolBar();
    if (ToolbarVisible())
        RecoverBar();
}

void menupref_Click(int index)
{
    if (game::Deal.MustWait)
        return;
    // Turns an item's place in the Preferences menu into a page number. The order must match
    // kPrefPages in the menu table, or a caption would open another item's page.
    static constexpr qint16 kSections[kPrefItems] = {5, 2, 3, 1, 4, 9, 10, 19, 17, 7, 15, 12, 11, 16, 13, 14, 0, 6, 8};
    if (index < 0 || index >= kPrefItems)
        CV_RAISE(shell::kErrSubscript, "Subscript out of range");
    OpenPrefPage(kSections[index]);
}

// The section indexes ConfigNodeTable without a check here, so callers must pass a known page.
// Both fields are set before the preferences window is asked for.
void OpenPrefPage(int section)
{
    auto& p = prefsdialog::PrefDialog;
    p.PrefSection = qint16(section);
    p.PrefStartNode = p.ConfigNodeTable[section];
    ClickmenuConfigure();
}

// The caption is flipped together with the play mode, and CheckOnlineMenu reads that caption as
// the state. Changing one without the other would grey the wrong case.
void menuAutopilot_Click()
{
    SetCaption("menuAutopilot", Caption("menuAutopilot") == "&AutoPilot" ? "&AutoPilot Off" : "&AutoPilot");
    strategy::OnlineAutoLoop(!strategy::Auto.AutoPlayMode);
}

// The two flags pick the form: true and false give AutoPlay, false and false AutoStep, false and
// true the tutorial. They are set before EnactAutoPlay starts the play, and HelpBusyNow reads
// AutoPlayMode while it runs.
void StartAutomaticPlay(bool autoPlayMode, bool tutorial)
{
    auto& a = strategy::Auto;
    a.AutoPlayMode = autoPlayMode ? -1 : 0;
    a.TutorialActive = tutorial ? -1 : 0;
    // AutoStep can be taken back: the game as it stood is kept first.
    if (!autoPlayMode && !tutorial)
        game::WriteBackup(3);
    strategy::EnactAutoPlay(true);
}

// A switch is an exit with a target: the target and the player's name are stored first, then the
// ordinary quit command is run.
void SiblingSwitch_Click(int target)
{
    Menus.SwitchTarget = qint16(target);
    Menus.SwitchPlayerName = prefs::Prefs.PlayerName;
    ClickmenuQuit();
}

void mPopExit_Click()
{
    shell::RemoveTrayIcon();
    shell::GoDoEvents();
    // The value -1 matches no sibling program, whose numbers run from 1 to 8, so a target left by
    // an earlier switch is not kept.
    Menus.SwitchTarget = -1;
    ClickmenuTerminate();
}

void menuspreccheck_Click()
{
    constexpr char kCaption[] = "Speech System Recognition";
    const qint16 answer = shell::ShowMessage("Do you wish to reinstate Speech Recognition detection on this system?",
                                             3, "Yes", "No", "", "", 1, kCaption);
    if (answer != 1)
        return;
    // The value is reset both in memory and in the stored preferences. The message promises the
    // change for the next run, and it is the stored copy that outlasts this one.
    window::Main.CheckSprec = 0;
    prefs::IniWrite(prefs::kProduct, "CheckSprec", 0, 99);
    shell::ShowMessage("Detection is reinstated for when you next run this program.", 3, "OK", "", "", "", 1,
                       kCaption);
}

void menuDiscard_Click()
{
    auto& d = game::Deal;
    if (d.MustWait)
        return;
    // The wait flag is raised for the length of the play, so a second click that arrives meanwhile
    // is turned away by the test above.
    d.MustWait = -1;
    ClickmenuDiscard();
    game::ClearMustWait();
}

void menudiag_Click()
{
    shell::App.DiagFilePath = shell::App.DataFolder + "/corvdiag.txt";
    ClickmenuDiag(false);
}

void PreferencesBackup()
{
    prefs::ExportReg(4);
}

void ShowPointsDetails()
{
    scores::ShowRoundDetails();
}

void RefreshDisplay()
{
    table::ClearDisplay(1);
    table::RedrawDisplay();
}

void DoctorHand()
{
    cards::ShowCardsOnTable(true, 1);
}

void ShowTips()
{
    shell::clickmenuShowTips();
}

void ShowAboutBox()
{
    shell::ShowAbout();
}

void RestoreFromTray()
{
    window::RaiseMain();
}

// An empty caption means that no hand card can be played from the menu: the item and its separator
// are hidden, so the menu starts at Preferences.
void PreparemenuPopup(const QString& playCaption)
{
    SetCaption("menuDiscard", playCaption.isEmpty() ? "Discard" : playCaption);
    SetVisible("menuDiscard", !playCaption.isEmpty());
    SetVisible("discdummy", !playCaption.isEmpty());
}

void DoPopupMenu()
{
    shell::Trap("Corvane:DoPopupMenu", [] {
        if (shell::App.InDoEvents || game::Deal.MustWait || strategy::Auto.AutoPlayActive)
            return;
        // TopMenu gives null until the bar is built, and then nothing opens. Otherwise exec does
        // not return until the menu has closed.
        if (QMenu* menu = TopMenu("menupopup"))
            menu->exec(QCursor::pos());
    });
}

} // namespace commands
