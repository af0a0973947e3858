#pragma once
// The menus' state (which items are enabled, shown and captioned how, and the busy snapshot)
// and the menu items' own click work.

#include <QString>

namespace commands {

// ---- Bulk switches other subsystems call at fixed points.
void StartMenusEnabled(bool enabled);
void DisableMenus();
void EnableHelpMenu();   // AutoStep keeps Help usable while the other menus are off
void EnableMenus();
void OnlineMenusEnable(bool enabled);
void CheckGameMenu();
void SetPlayerMenu();
void EnableDoctorHandMenu(bool enabled);
void EnableSwapCardsMenu(bool enabled);

// ---- The drop-down handlers, run as each menu opens.
void ClickmenuGame();
void CheckOnlineMenu();
void ClickmenuPlayer();
void menuEdit_Click();      // re-captions the reset item, then ClickmenuEdit
void ClickmenuEdit();
void ClickmenuView();
void ClickmenuAssistant();
void CheckExploreMenu();
void menuadmin_Click();
void ClickmenuHelp();
void menupopup_Click();

// The busy snapshot as the Help menu takes it, and as every other menu does.
bool BusyNow();
bool HelpBusyNow();
// True (after the error bell) while MenuBusy is set.
bool BellIfBusy();

// ---- Start-up's decisions, kept until the bar exists and laid over it as it is built.
void ShowSiblingEntry(int index);    // 1 to 7, in menu order
bool SiblingEntryShown(int index);
void ShowSpeechRecCheckEntry();      // Admin: "Reinstate Speech Recognition Check"
void ShowSpeechTrainEntry(bool shown); // Admin: "Speech Recognition &Training", while listening
void ApplyStartEntries();
// The items whose visibility the preferences decide.
void ApplyPrefItems();

// ---- Item clicks with work of their own.
void menuRestartRound_Click();
void menuplayname_Click(int index);
void menupref_Click(int index);
void OpenPrefPage(int section);
void menuAutopilot_Click();
void StartAutomaticPlay(bool autoPlayMode, bool tutorial);
void SiblingSwitch_Click(int target);
void mPopExit_Click();
void menuspreccheck_Click();
void menuDiscard_Click();
void menudiag_Click();
void PreferencesBackup();
void ShowPointsDetails();
void RefreshDisplay();
void DoctorHand();
void ShowTips();
void ShowAboutBox();
void RestoreFromTray();

// The pop-up menu's first item over a hand card, and the table's pop-up at the pointer.
void PreparemenuPopup(const QString& playCaption);
void DoPopupMenu();

} // namespace commands
