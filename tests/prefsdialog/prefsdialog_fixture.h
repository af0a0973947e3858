#pragma once
// The Preferences window driven as a person drives it: its boxes clicked with Qt Test mouse
// events, Apply, OK and Cancel pressed, and the preferences read back. The expected preference
// names and values are written out in the tests, row by row; this is what they share.
#include "prefs/state.h"
#include "prefsdialog/configform.h"
#include "tests/support/fixture.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>
#include <string>

class QLineEdit;
class QWidget;

namespace window {
class MainForm;
}

namespace prefsdialogtest {

using prefsdialog::ConfigForm;

// A start where every box can be clicked: the option-button navigator, the toolbar on its
// left side (so "Disable card drag and drop" is enabled), player names on the score sheet, full
// honours, rotating trumps with no-trump rounds, box dealing, overplay, the custom back, music
// with a file, and every device present.
void EveryBoxClickable();

// Opens the window (with `open`, the plain opening unless told) and runs `steps` on it once it
// shows; `steps` must close it. A window, or a box over it, still open at a hung test's limit fails
// the test and is hidden, which ends its modal wait, so that one fault cannot hold up the tests
// after it.
void WithWindow(const std::function<void(ConfigForm*)>& steps, const std::function<void()>& open = {});

// Clicks a section's or a group's entry in the tree, as the person does.
void ClickNode(ConfigForm* f, const QString& text);

void ClickBox(ConfigForm* f, int box);

// A panel as the person reads it: each frame and control lies whole inside the frame or panel
// that holds it, no two of them cover one another, and each label's and button's whole text
// fits its place.
void ExpectLaidOut(QWidget* panel, const std::string& where);

// Types `text` over what the box held, as the person does.
void TypeInto(QLineEdit* box, const QString& text);

// The faults reported while a body runs, by their locations.
QStringList ReportedWhile(const std::function<void()>& body);

struct BoxRow {
    int Box;
    int Section;          // the panel that holds it; -1 below the navigator
    const char* Name;     // the preference it shows
    qint16 prefs::PrefsState::*Member;
    qint16 Before;        // stored before the opening
    qint16 AfterApply;    // stored after a click and Apply
    qint16 AfterCancel;   // stored after a click and Cancel
    bool ByCode = false;  // on a frame never shown, or enabled only with a speech engine
};

// Every box that shows a preference. Box 54 ("With frame") and 74 ("Button Navigator") take
// effect at once, so Cancel keeps their change.
extern const std::span<const BoxRow> kBoxRows;

// Turns the row's box the other way, by a click where the person can click it.
void FlipBox(ConfigForm* f, const BoxRow& row);

class PrefsWindow : public testsupport::ProgramTest {
protected:
    void SetUp() override;
    // The main window as a returning person's start loads it, once its start has settled on the
    // start button and its status line; unloaded again when the last copy goes. Empty when the
    // start never got there.
    static std::shared_ptr<window::MainForm> MainWindowWaitingForStart();
};

} // namespace prefsdialogtest
