#pragma once
// The commands that help the person decide and that open the Preferences window.

class QAction;
class QMenu;

namespace commands {

// Opens the Preferences window on the page its caller chose (PrefSection and PrefStartNode);
// only rings the bell while the menus are busy.
void ClickmenuConfigure();

// ---- What the table's mouse handlers ask of the menus. The menu bar and its commands come with
// the menus' own work; until then each of these does the least the mouse relies on, as its
// comment says.

// Explain Options: the explanation of what the person can do now.
void ClickmenuAssist();
// Suggest Hint: the hint of the computer's play, which may take the stock card or play a card.
void ClickmenuHint();
// Mode 1 lays the tricks taken so far out in the trick area (TrickReviewActive), mode 2 puts the
// trick area back.
void ClickmenuReviewTricks(int mode);
// Toggles the rules panel between the rules and the bonuses.
void ClickmenuRulesBonuses();
// The table's pop-up menu; its first item plays the pressed card, with the separator after it.
QMenu* PopupMenu();
QAction* PopupPlayItem();      // menuDiscard
QAction* PopupPlaySeparator(); // discdummy

} // namespace commands
