#pragma once
// Program-wide values of the menus and toolbar.
#include <QString>
#include <QtGlobal>

namespace commands {

// Whether each menu item that reading the preferences governs is shown.
struct PrefMenuItems {
    bool menusaferestore = false;   // "&Restore Pre-"Safe Mode" Preferences"
    bool menuTerminate = false;     // "Ter&minate"
    bool menuenabletoolbar = true;  // "Hide &Toolbar"
    bool menuReturnTurn = true;     // "Undo &Previous Turn"
};

// The entries that the start-up shows or hides, kept until the menu bar exists to show them.
struct StartEntries {
    bool SiblingShown[8] = {};       // 1 to 7: the Game menu's switch-to entries
    bool dumdum111 = false;          // the separator above them
    bool menuspreccheck = false;     // "Reinstate Speech Recognition Check"
    bool dumspeechin = false;        // its separator
    bool ToolbarShown = false;
    bool StartCommandsEnabled = false;
};

struct MenusState {
    qint16 MenuBusy = 0;    // every menu command only rings the bell while set
    qint16 MenusDisabled = 0; // the menu bar is greyed
    qint16 SwitchTarget = 0; // 0 none, 1..8 a sibling program, -1 Terminate from the tray menu
    QString SwitchPlayerName; // the player handed to the sibling program
    PrefMenuItems MenuItems;
    StartEntries Entries;
};

extern MenusState Menus;

} // namespace commands
