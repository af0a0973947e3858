#pragma once
// For the tests that open the Preferences window through a command: each opening is closed with
// Cancel at once, and the page it showed is noted.
#include "prefsdialog/configform.h"
#include "prefsdialog/state.h"
#include "tests/support/fixture.h"

#include <QPushButton>
#include <functional>

namespace testsupport {

struct PrefsWindowCanceller {
    int opened = 0;            // how many times the window opened
    qint16 shownSection = -1;  // the section it showed at its last opening

    // Runs `body`, closing each Preferences window that opens meanwhile with its Cancel.
    void Run(const std::function<void()>& body)
    {
        WithModalDriver(
            [this](QWidget* w) {
                auto* form = dynamic_cast<prefsdialog::ConfigForm*>(w);
                if (!form)
                    return false;
                ++opened;
                shownSection = prefsdialog::PrefDialog.PrefSection;
                form->cmdCancel->click();
                return true;
            },
            body);
    }
};

} // namespace testsupport
