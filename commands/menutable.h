#pragma once
// The whole menu tree in one table: every menu and item with its control name, caption, access
// key, design-time state, help topic and click. The menu bar, the two pop-up menus and every
// later change of an item go through the actions this table made, found by control name.
#include "game/siblings.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace commands {

inline constexpr int kSiblingCount = game::kSiblingEntries;
inline constexpr int kPlayerItems = 12;
inline constexpr int kPrefItems = 19;

QString SiblingName(int target);        // the program's display name
QString SiblingProgramFile(int target); // its program file in the program folder
QString SiblingItemName(int target);    // the menu item's control name

struct MenuEntry {
    QString Name;          // control name; separators carry a name of their own too
    QString Parent;        // the top-level menu's control name; empty for a top-level menu
    QString Caption;       // "&" marks the access key, "-" a separator
    bool DesignHidden = false;
    bool DesignGreyed = false;
    qint32 HelpTopic = 0;
    QString Location;      // the error location of its click
    std::function<void()> Click;
};

// The table, built once.
const std::vector<MenuEntry>& MenuTable();

// Builds the menu bar and the two hidden pop-up menus on the window from the table, in their
// design-time state, then lays the start-up's decisions (sibling items, speech items, old
// install files) over them. A second call does nothing while the window keeps its bar.
void BuildMenus(QMainWindow* window);
// The window's menus are gone.
void ForgetMenus();
bool MenusBuilt();

// The item or menu by control name; null while no menu bar is built.
QAction* Item(const QString& name);
QMenu* TopMenu(const QString& name);    // a top-level menu, pop-ups included

// Item changes that do nothing while no menu bar is built.
void SetEnabled(const QString& name, bool enabled);
void SetVisible(const QString& name, bool visible);
void SetCaption(const QString& name, const QString& caption);
QString Caption(const QString& name);
bool IsVisible(const QString& name);
bool IsEnabled(const QString& name);

// The player-name items, 1 to 12.
QString PlayerItemName(int index);

} // namespace commands
