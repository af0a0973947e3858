#pragma once
// The program's own windows that a person closes with their Cancel button, for WindowsSeen.
#include "prefsdialog/configform.h"
#include "scores/switchform.h"

#include <QPushButton>
#include <QString>

namespace testsupport {

// Closes the player window or the Preferences window with its Cancel and says how it is noted:
// its caption, the Preferences window's without the player it goes on to name. A null text for
// any other window.
inline QString CancelProgramWindow(QWidget* w)
{
    if (auto* config = dynamic_cast<prefsdialog::ConfigForm*>(w)) {
        const QString caption = config->windowTitle().section(" for ", 0, 0);
        config->cmdCancel->click();
        return caption;
    }
    if (auto* players = dynamic_cast<scores::SwitchForm*>(w)) {
        const QString caption = players->windowTitle();
        players->cmdCancel->click();
        return caption;
    }
    return {};
}

} // namespace testsupport
