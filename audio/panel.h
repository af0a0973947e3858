#pragma once
// The speech panel of the Preferences window: the window owns the controls, registers them
// here while it is open, and hands each of their events to one operation below. Every change
// goes straight into SpeechCurrent, so it is heard at once and Cancel undoes it.
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace audio {

struct SpeechPanelControls {
    QComboBox* spcheng = nullptr;       // "Speech Engine"
    QComboBox* spchmode = nullptr;      // "Mode"
    QWidget* spFrame[2] {};             // "Host", "Opponent"
    QScrollBar* spchspeed[2] {};
    QScrollBar* spchpitch[2] {};
    QScrollBar* spchvol[2] {};
    QComboBox* spchvoice[2] {};
    QLineEdit* spchtext[2] {};
    QCheckBox* optEnabled = nullptr;    // check box 71 "Enabled"
    QCheckBox* optInterrupt = nullptr;  // check box 43 "Stop  when interrupted"
    QPushButton* cmdApply = nullptr;
};

// The controls of the open Preferences window; all null while it is closed.
extern SpeechPanelControls SpeechPanel;

void InitConfigEngineList();
void InitSpeechConfig();
void SetSpeechSliders();
void SetSliderBounds(int speaker);
void ChangeSpeechEngine();
void InitVoiceName(int speaker);
void xspcheng();
void xspchmode();
void xspchdef(int speaker);
void xspchpitch(int speaker);
void xspchspeed(int speaker);
void xspchtest(int speaker);
void xspchvoice(int speaker);
void xspchvol(int speaker);

} // namespace audio
