#pragma once
// Program-wide values of the menus and toolbar.
#include <QtGlobal>

namespace commands {

struct MenusState {
    qint16 MenuBusy = 0;    // every menu command only rings the bell while set
    qint16 SwitchTarget = 0; // 0 none, 1..8 a sibling program, -1 Terminate from the tray menu
};

extern MenusState Menus;

} // namespace commands
