#pragma once
// The Preferences window's buttons and panels: OK, Apply and Cancel, and the handlers of the
// screen, card, card-back, colour, sound, music, speech, game and online controls.
#include <QtGlobal>

class QWidget;

namespace prefsdialog {

class ConfigForm;

// The notice the main window's status bar carries while the Colors section is in front.
inline constexpr char kColourTestNotice[] = "This is a color test";
// Puts that notice on the status bar in the error colours.
void ShowColourTestNotice();

// True while code sets the window's controls: the handlers then ignore their events.
bool Filling();
// Raises the filling flag for its life and puts the old value back on every way out.
class FillingGuard {
public:
    FillingGuard();
    ~FillingGuard();
    FillingGuard(const FillingGuard&) = delete;
    FillingGuard& operator=(const FillingGuard&) = delete;

private:
    qint16 kept_;
};

void EnableApply();
void PlaceConfig(QWidget* form);
void ConnectPanels(ConfigForm* f);
void ShowDevicePanels(ConfigForm* f);

void cmdApply_Click();
void cmdOK_Click();
void cmdCancel_Click();

// Panels.
void optColor_Click(int index);
void CheckScoreCommand();
void CheckHiliteCommand();
void SetTextBackColors();
void optCardBack_Click(int index);
void LoadCardDesignConfig();
void LoadCardLangConfig();
void LoadStandardControl();
void ShowStandardBack(int n);
void optSound_Click(int index);
void optMusic_Click(int index);
void InitSoundPanel();
void SetSkillControl();
void SetAnimateSpeedControl();
void OnlineOptionsLoad();
void OnlineOptionsApply();
void SpeechTest(int speaker);
void SpeechDefaults(int speaker);

} // namespace prefsdialog
