/*
 * Keeps the Preferences window's speech controls and the speech settings in step, in both
 * directions. InitConfigEngineList, InitSpeechConfig and SetSpeechSliders carry the settings to
 * the controls; the handlers whose names begin with x carry a change back into Audio.SpeechCurrent
 * and enable Apply. Filling a control can raise the same event as a person's action, so the
 * filling code sets SpeechPanelLoading to -1 and the change handlers return while it stands. A new
 * voice, or an engine other than the held one, is worked out in Audio.SpeechDefaults and then
 * copied whole into SpeechCurrent.
 */
#include "audio/panel.h"

#include "audio/engines.h"
#include "audio/speech.h"
#include "audio/state.h"
#include "shell/error.h"
#include "shell/pointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

namespace audio {

SpeechPanelControls SpeechPanel;

namespace {
// These names are both the entries shown and the keys ChangeSpeechEngine compares the selected
// text with.
const char kVoicePairName[] = "Paired Voices";
const char kVoiceControlName[] = "Speech Service";
const char kWordLibraryName[] = "WinSpeech";

bool EngineInstalled()
{
    // Entry 0 stands for any engine at all; the other entries answer for one engine each.
    return Audio.Speech.SpeechEnginesPresent[0];
}

// The player chose the speech service, which has not answered yet: the choice is shown and kept
// as it is, not replaced by an engine the player never picked.
bool ServiceChoiceAwaitsAnswer()
{
    return Audio.SpeechCurrent.Engine == kVoiceControl && VoiceControlUndecided();
}

// The flag is a plain value, not a counter: whoever sets it to 0 ends the loading state for its
// callers too.
bool Loading()
{
    return Audio.Speech.SpeechPanelLoading == -1;
}

void EnableApply()
{
    if (SpeechPanel.cmdApply)
        SpeechPanel.cmdApply->setEnabled(true);
}

void EnableInterruptBox()
{
    // Mode packs two settings. Its size is the mode list's position plus one (1 terse, 2 standard)
    // and its sign says whether speech is on, so -2 is speech off with the standard mode
    // remembered.
    if (SpeechPanel.optInterrupt)
        SpeechPanel.optInterrupt->setEnabled(Audio.SpeechCurrent.Mode > 0);
}

// An engine without a name gives an empty string, which matches no entry, so the lookup in
// InitConfigEngineList ends in its fallback.
QString EngineEntry(int engine)
{
    switch (engine) {
    case kVoicePair: return kVoicePairName;
    case kVoiceControl: return kVoiceControlName;
    case kWordLibrary: return kWordLibraryName;
    default: return QString();
    }
}

qint32 Clamped(qint32 value, qint32 low, qint32 high)
{
    // The upper limit is tested first, so limits that cross still give a defined result. With -10
    // to 10, 215 becomes 10.
    return value > high ? high : (value < low ? low : value);
}

void SetBounds(QScrollBar* bar, qint32 low, qint32 high)
{
    if (!bar)
        return;
    // The order the scroll bars were set in: the minimum out of the way first, so that a new
    // maximum below the old minimum is taken as given.
    bar->setMinimum(-9999);
    // Moving a limit can pull the bar's position along and so raise a change event;
    // SetSpeechSliders holds the loading flag up around this.
    bar->setMaximum(int(high));
    bar->setMinimum(int(low));
    // A page is a twentieth of the range: -10 to 10 gives 1, and 0 to 255 gives 12.75, rounded to
    // 13.
    bar->setPageStep(int(std::nearbyint((bar->maximum() - bar->minimum()) / 20.0)));
}

// The value passes through 16 bits, so only -32768 to 32767 arrives unchanged. SetSpeechSliders
// has clamped it to the engine's limits before.
void SetValue(QScrollBar* bar, qint32 value)
{
    if (bar)
        bar->setValue(int(qint16(value)));
}

// The position counts from 0, and -1 means no list or no selection. The voice tables of the two
// voice engines count from 1, so callers add one.
int SelectedVoice(int speaker)
{
    QComboBox* list = SpeechPanel.spchvoice[speaker];
    return list ? list->currentIndex() : -1;
}
} // namespace

void InitConfigEngineList()
{
    shell::Trap("Config:InitConfigEngineList", [] {
        // The panel offers every engine found, the speech service's too.
        AwaitEngineCheck();
        QComboBox* list = SpeechPanel.spcheng;
        if (!EngineInstalled() || !list)
            return;
        const auto& s = Audio.Speech;
        // Adding entries moves the list's selection; the handler must not take that as a choice.
        Audio.Speech.SpeechPanelLoading = -1;
        list->clear();
        for (int engine : {kVoicePair, kVoiceControl, kWordLibrary})
            if (s.SpeechEnginesPresent[engine] || (engine == kVoiceControl && ServiceChoiceAwaitsAnswer()))
                list->addItem(EngineEntry(engine));
        Audio.Speech.SpeechPanelLoading = 0;
        // The flag is down again, so moving the selection may reach ChangeSpeechEngine. The entry
        // names the engine already in use, so no settings are replaced there.
        const int index = list->findText(EngineEntry(Audio.SpeechCurrent.Engine));
        if (index >= 0) {
            list->setCurrentIndex(index);
        } else {
            // Engine 0 while engines exist: the first entry is taken as if the person chose it.
            list->setCurrentIndex(0);
            // A freshly filled list usually stands at entry 0 already, and then the line above
            // raises no event. The direct call makes the choice count either way.
            ChangeSpeechEngine();
        }
    });
}

void InitSpeechConfig()
{
    shell::Trap("Config:InitSpeechConfig", [] {
        auto& s = Audio.Speech;
        auto& c = Audio.SpeechCurrent;
        const bool installed = EngineInstalled();
        if (installed) {
            s.SpeechPanelLoading = -1;
            switch (c.Engine) {
            case kWordLibrary: LoadWSConfig(); break;
            case kVoiceControl: LoadMS4Config(); break;
            case kVoicePair: LoadMS5Config(); break;
            default: break;
            }
            s.SpeechPanelLoading = 0;
        }
        if (QComboBox* mode = SpeechPanel.spchmode) {
            // Clearing the list drops its selection to -1. Without the flag xspchmode would store
            // that as Mode 0, and the player's mode would be lost before it is shown below.
            s.SpeechPanelLoading = -1;
            mode->clear();
            if (installed)
                mode->addItems({"Terse Mode", "Standard Mode"});
            s.SpeechPanelLoading = 0;
        }
        if (!installed) {
            for (QWidget* frame : SpeechPanel.spFrame)
                if (frame)
                    frame->hide();
        }
        if (installed) {
            if (SpeechPanel.optEnabled)
                SpeechPanel.optEnabled->setChecked(c.Mode > 0);
            if (SpeechPanel.spchmode) {
                s.SpeechPanelLoading = -1;
                // Undoes the packing of Mode: 2 and -2 both select entry 1, 1 and -1 select entry
                // 0, and 0 selects nothing.
                SpeechPanel.spchmode->setCurrentIndex(c.Mode == 0 ? -1 : std::abs(c.Mode) - 1);
                s.SpeechPanelLoading = 0;
            }
        } else {
            // Without an engine speech is switched off with the standard mode remembered. While
            // the chosen service may still answer, the player's mode is left as it was.
            if (!ServiceChoiceAwaitsAnswer())
                c.Mode = -2;
            if (SpeechPanel.optEnabled)
                SpeechPanel.optEnabled->setChecked(false);
        }
        EnableInterruptBox();
    });
}

void SetSpeechSliders()
{
    shell::Trap("Config:SetSpeechSliders", [] {
        if (!EngineInstalled())
            return;
        auto& s = Audio.Speech;
        auto& c = Audio.SpeechCurrent;
        // Without the flag each moved bar would write its value back through its handler and
        // enable Apply, though nobody changed anything.
        s.SpeechPanelLoading = -1;
        if (c.Speed[0] != -999) {
            for (int speaker = 0; speaker < 2; ++speaker) {
                // The limits go first because a scroll bar cuts a new value to the range it has at
                // that moment.
                SetSliderBounds(speaker);
                // The stored values are clamped too, not just the bars, so the engine is given
                // what the panel shows.
                c.Speed[speaker] = Clamped(c.Speed[speaker], c.SpeedMin[speaker], c.SpeedMax[speaker]);
                c.Pitch[speaker] = Clamped(c.Pitch[speaker], c.PitchMin[speaker], c.PitchMax[speaker]);
                c.Volume[speaker] = Clamped(c.Volume[speaker], c.VolumeMin[speaker], c.VolumeMax[speaker]);
                SetValue(SpeechPanel.spchspeed[speaker], c.Speed[speaker]);
                SetValue(SpeechPanel.spchpitch[speaker], c.Pitch[speaker]);
                SetValue(SpeechPanel.spchvol[speaker], c.Volume[speaker]);
            }
        }
        s.SpeechPanelLoading = 0;
    });
}

void SetSliderBounds(int speaker)
{
    shell::Trap("Config:SetSliderBounds", [speaker] {
        const auto& c = Audio.SpeechCurrent;
        // With no engine chosen the bars keep the ranges they had.
        if (c.Engine == kNoEngine)
            return;
        SetBounds(SpeechPanel.spchspeed[speaker], c.SpeedMin[speaker], c.SpeedMax[speaker]);
        SetBounds(SpeechPanel.spchvol[speaker], c.VolumeMin[speaker], c.VolumeMax[speaker]);
        SetBounds(SpeechPanel.spchpitch[speaker], c.PitchMin[speaker], c.PitchMax[speaker]);
    }, speaker);
}

void ChangeSpeechEngine()
{
    shell::Trap("Config:ChangeSpeechEngine", [] {
        auto& c = Audio.SpeechCurrent;
        const qint16 before = c.Engine;
        const QString chosen = SpeechPanel.spcheng ? SpeechPanel.spcheng->currentText() : QString();
        if (chosen == kWordLibraryName)
            c.Engine = kWordLibrary;
        else if (chosen == kVoiceControlName)
            c.Engine = kVoiceControl;
        else if (chosen == kVoicePairName)
            c.Engine = kVoicePair;
        // Choosing the same engine again must not throw away the voices and slider values set for
        // it.
        if (c.Engine != before) {
            // Going back to the engine in the held copy brings back all its held settings instead
            // of the engine's defaults.
            if (c.Engine == Audio.SpeechHeld.Engine) {
                c = Audio.SpeechHeld;
            } else {
                auto& d = Audio.SpeechDefaults;
                d.Engine = c.Engine;
                // The order matters: the voice comes first, because the voice control's limits are
                // read for the voice number in SpeechDefaults. Then come the limits and defaults,
                // and ResetPSV copies those defaults into the values.
                SetSpchNameDefaults();
                SetSpchPSVDefaults();
                ResetPSV(0);
                ResetPSV(1);
                c = d;
            }
            SetSpeechSliders();
            InitSpeechConfig();
        }
        EnableApply();
    });
}

void InitVoiceName(int speaker)
{
    shell::Trap("Config:InitVoiceName", [speaker] {
        auto& c = Audio.SpeechCurrent;
        auto& d = Audio.SpeechDefaults;
        const auto& s = Audio.Speech;
        QComboBox* list = SpeechPanel.spchvoice[speaker];
        c.VoiceName[speaker] = list ? list->currentText() : QString();
        // SpeechDefaults takes over the whole current record, so that copying it back at the end
        // changes this speaker's voice, limits and values and leaves the other speaker alone.
        d = c;
        const int index = SelectedVoice(speaker);
        switch (c.Engine) {
        case kWordLibrary:
            d.VoiceNumber[speaker] = qint16(index);
            SetWSDefPSV(speaker);
            break;
        case kVoiceControl:
            // The number is stored before the limits are fetched, since SetMS4DefPSV selects the
            // voice by it. List entry 0 is voice 1.
            d.VoiceNumber[speaker] = qint16(index + 1);
            SetMS4DefPSV(speaker);
            break;
        case kVoicePair:
            // The number comes from a table that counts from 1: list entry 1 takes
            // MS5VoiceNumbers[2]. With nothing selected the position is 0 and the old number
            // stays.
            if (index + 1 >= 1 && index + 1 <= s.MS5VoiceCount)
                d.VoiceNumber[speaker] = s.MS5VoiceNumbers[index + 1];
            SetMS5DefPSV(speaker);
            break;
        default:
            break;
        }
        ResetPSV(speaker);
        c = d;
        SetSpeechSliders();
    }, speaker);
}

void xspcheng()
{
    if (!Loading())
        ChangeSpeechEngine();
}

void xspchmode()
{
    shell::Trap("Config:spchmode_Click", [] {
        if (Loading() || !SpeechPanel.spchmode)
            return;
        const int mode = SpeechPanel.spchmode->currentIndex() + 1;
        const bool enabled = SpeechPanel.optEnabled && SpeechPanel.optEnabled->isChecked();
        // With nothing selected the mode is 0, whether the box is checked or not. The interrupt
        // box is updated afterwards because it reads this value.
        Audio.SpeechCurrent.Mode = qint16(enabled ? mode : -mode);
        EnableInterruptBox();
        EnableApply();
    });
}

void xspchdef(int speaker)
{
    // Taking the selected voice over again puts this speaker's speed, pitch and volume back to
    // their defaults.
    InitVoiceName(speaker);
    EnableApply();
}

void xspchvoice(int speaker)
{
    // InitVoiceName resets the speaker's speed, pitch and volume, so a selection moved by filling
    // the list must not get that far.
    if (Loading())
        return;
    InitVoiceName(speaker);
    EnableApply();
}

void xspchspeed(int speaker)
{
    if (Loading() || !SpeechPanel.spchspeed[speaker])
        return;
    // No clamp is needed here: the bar cannot leave the limits that SetSliderBounds gave it.
    Audio.SpeechCurrent.Speed[speaker] = SpeechPanel.spchspeed[speaker]->value();
    EnableApply();
}

void xspchpitch(int speaker)
{
    if (Loading() || !SpeechPanel.spchpitch[speaker])
        return;
    Audio.SpeechCurrent.Pitch[speaker] = SpeechPanel.spchpitch[speaker]->value();
    EnableApply();
}

void xspchvol(int speaker)
{
    if (Loading() || !SpeechPanel.spchvol[speaker])
        return;
    Audio.SpeechCurrent.Volume[speaker] = SpeechPanel.spchvol[speaker]->value();
    EnableApply();
}

void xspchtest(int speaker)
{
    shell::Trap("Config:spchtest_Click", [speaker] {
        shell::SetMousePointer(97);
        const auto& s = Audio.Speech;
        const auto& c = Audio.SpeechCurrent;
        const QString sentence = SpeechPanel.spchtext[speaker] ? SpeechPanel.spchtext[speaker]->text() : QString();
        // The engines are called directly, not through SpeakOut, so the test does not depend on
        // the mode or the speech mute.
        switch (c.Engine) {
        case kWordLibrary:
            WSSpeak(speaker, sentence + " for WinSpeech");
            break;
        case kVoiceControl: {
            const int position = SelectedVoice(speaker) + 1;
            const QString name = position >= 1 && position <= s.MS4VoiceCount ? s.MS4VoiceNames[position] : QString();
            MS4Speak(speaker, sentence + " for " + name);
            break;
        }
        case kVoicePair: {
            QString name;
            // VoiceNumber holds the number from the voice table, not a list position, so the name
            // is found by searching. Without a match it stays empty.
            for (int i = 1; i <= s.MS5VoiceCount; ++i)
                if (s.MS5VoiceNumbers[i] == c.VoiceNumber[speaker])
                    name = s.MS5VoiceNames[i];
            MS5Speak(speaker, sentence + " for " + name);
            break;
        }
        default:
            break;
        }
        shell::SetMousePointer(96);
    }, speaker);
}

} // namespace audio
