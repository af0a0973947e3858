#pragma once
// Program-wide values of the menus and toolbar.
#include <QString>
#include <QtGlobal>

namespace commands {

// Whether each menu item that reading the preferences governs is shown. The preference store
// writes these; the menus carry them onto their items whenever a menu opens or is refreshed.
struct PrefMenuItems {
    bool menusaferestore = false;   // "&Restore Pre-"Safe Mode" Preferences"
    bool menuTerminate = false;     // "Ter&minate"
    bool menuenabletoolbar = true;  // "Hide &Toolbar"
    bool menuReturnTurn = true;     // "Undo &Previous Turn"
};

// What the start-up decided before the menu bar is built: it is applied as the bar is made.
struct StartEntries {
    bool SiblingShown[8] = {};       // 1 to 7: the Game menu's switch-to entries, in menu order
    bool dumdum111 = false;          // the separator above them
    bool menuspreccheck = false;     // "Reinstate Speech Recognition Check"
    bool dumspeechin = false;        // its separator
    bool ToolbarShown = false;
    bool StartCommandsEnabled = false;
    QString OldInstallCaption;       // "Manage Old Install Files (...)", empty while hidden
};

// The toolbar's mute buttons: not preferences, never saved. The one copy: the buttons write it,
// and sound, speech, music and recognition read it.
struct MuteState {
    qint16 MicrophoneMuted = 0;        // recognised speech is ignored while set
    qint16 AudioMuteFlags[2] = {0, 0}; // 0 music paused (by the toolbar or the music window), 1 speech muted
    qint16 SoundMuted = 0;             // no sound effect plays while set
};

struct MenusState {
    qint16 MenuBusy = 0;      // every menu command only rings the bell while set
    qint16 MenusDisabled = 0; // the menu bar is greyed
    qint16 SwitchTarget = 0;  // 0 none, 1..8 a sibling program, -1 Terminate from the tray menu
    QString SwitchPlayerName; // the player a sibling program is started for
    qint16 ToolbarRestoring = 0;  // the saved toolbar layout is being laid over the bar
    PrefMenuItems MenuItems;
    StartEntries Entries;
    MuteState Mutes;
};

extern MenusState Menus;

} // namespace commands
