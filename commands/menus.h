#pragma once
// The state of the menu bar as a whole.

namespace commands {

// Greys the menu bar, as every ending does before it closes the windows.
void DisableMenus();
// The menu bar usable again after DisableMenus.
void EnableMenus();

// ---- What the start-up and the ending ask of the menus and toolbar. The menu bar, the toolbar,
// the update check and the player commands come with the menus' own work; until then each of
// these does the least the start-up and the ending rely on, as its comment says.

inline constexpr int kSiblingCount = 7;

void SetPlayerMenu();                // the Player menu names the current player
void DownloadAdmin(int mode);        // mode 1: the download area is there for the update check
void ShowSiblingEntry(int index);    // the Game menu's switch-to entry of a sibling program, 1 to 7
bool SiblingEntryShown(int index);
void LoadToolBar();
void ShowToolbar();
void RecoverBar();                   // the toolbar's layout after the window was shown
void StartMenusEnabled(bool enabled);
void ClickmenuQuit();                // the Exit command
void ClickmenuTerminate();           // the Exit command that never sleeps
void ClickMenuUpdate();              // the update check
void ClickmenuChangeName();          // renames the current player
void ClickmenuHomePage();            // the maker's home page in the browser
void ShowSpeechRecCheckEntry();      // Admin: "Reinstate Speech Recognition Check" and its separator

} // namespace commands
