#pragma once
// Helpers of the card tests: a fresh card state over the generated designs, and a driver that
// closes every box a card operation opens and keeps what the boxes said.
#include "cards/services.h"
#include "cards/sheetload.h"
#include "cards/state.h"
#include "prefs/state.h"
#include "shell/message.h"
#include "shell/state.h"
#include "table/state.h"
#include "tests/support/fixture.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace cardtest {

// What the boxes opened during a call showed: their captions and texts.
struct Boxes {
    QStringList captions;
    QStringList texts;
    QStringList defaults; // each box's default button, the one Enter presses ("" for none)
    bool Said(const QString& part) const
    {
        for (const QString& t : texts)
            if (t.contains(part))
                return true;
        return false;
    }
};

inline Boxes CloseBoxes(const std::function<void()>& body)
{
    Boxes seen;
    testsupport::WithModalDriver([&](QWidget* w) {
        seen.captions << w->windowTitle();
        if (auto* box = qobject_cast<shell::Dialog*>(w)) {
            for (QLabel* l : box->Label1)
                if (l)
                    seen.texts << l->text();
            QString preset;
            for (QPushButton* b : box->Command1)
                if (b && b->isVisible() && b->isDefault())
                    preset = b->text();
            seen.defaults << preset;
            QTest::mouseClick(box->Command1[0], Qt::LeftButton);
            return true;
        }
        if (auto* mb = qobject_cast<QMessageBox*>(w)) {
            seen.texts << mb->text();
            mb->accept();
            return true;
        }
        w->close();
        return true;
    }, body);
    return seen;
}

class CardTest : public testsupport::ProgramTest {
protected:
    void SetUp() override
    {
        testsupport::ProgramTest::SetUp();
        table::Display.SheetLoad.CardSheetBuilt = -1; // as after the start-up build: each build sets the size
        cards::Services.CardWidth = 72;
        cards::Services.CardHeight = 96;
        prefs::Prefs.DesignHasAllSizes = -1;
        prefs::Prefs.CardDeckDesign = "Standard";
        prefs::Prefs.CardBackDesign = "Standard";
        prefs::Prefs.CardLang = "Anglo-American (A/K/Q/J)";
        prefs::Prefs.CardPicture = 1;
        prefs::Prefs.TrueCorners = -1;
        prefs::Prefs.CardReloadFlag = 0;
    }
};

inline QString ScreensFolder()
{
    const QString folder = testsupport::BuildFolder() + "/screens";
    QDir().mkpath(folder);
    return folder;
}

} // namespace cardtest
