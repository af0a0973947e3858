#pragma once
// The commands that help the person decide, and the player and Preferences commands.
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace commands {

void ClickmenuAssist();            // explains the person's options
void ClickmenuHint();              // the hint for the person's move
void ClickmenuRecall(int mode);    // 1 recall, 2 deduce, 3 both
QString RecallText(int mode);      // the report of the card map as it stands
void ClickmenuShowDistribution();  // the card-distribution window
// Opens the Preferences window on the page its caller chose (PrefSection and PrefStartNode);
// only rings the bell while the menus are busy.
void ClickmenuConfigure();
// Where the Preferences window opens: centred over the main window and this many pixels lower.
inline constexpr int kConfigBelowCentre = 10;
void PlaceConfigWindow(QWidget& window);
void ClickmenuPlayerChange();      // add, remove and switch players
void ClickmenuChangeName();        // renames the current player
void ClickmenuChangeSkill();       // the computer's skill

// The table's pop-up menu and its Play item (menuDiscard) with the separator after it
// (discdummy); none before the menus are built.
QMenu* PopupMenu();
QAction* PopupPlayItem();      // menuDiscard
QAction* PopupPlaySeparator(); // discdummy

} // namespace commands
