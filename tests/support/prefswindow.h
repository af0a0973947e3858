#pragma once
// For the tests that open the Preferences window: through a command, each opening closed with
// Cancel at once and the page it showed noted; or shown section by section as a person clicks.
#include "prefsdialog/configform.h"
#include "prefsdialog/state.h"
#include "tests/support/fixture.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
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

// Shows a section of the open Preferences window as the person does, clicking its entry on the
// left; its panel must then show.
inline void ShowSection(prefsdialog::ConfigForm* f, int section)
{
    QTest::mouseClick(f->Option2[section], Qt::LeftButton, {}, QPoint(8, f->Option2[section]->height() / 2));
    ASSERT_TRUE(f->Panel[section]->isVisible()) << section;
}

} // namespace testsupport
