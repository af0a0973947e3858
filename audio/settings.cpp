#include "audio/settings.h"

#include "audio/engines.h"
#include "audio/state.h"
#include "platform/speech.h"
#include "prefs/state.h"
#include "prefs/store.h"
#include "shell/error.h"

#include <cmath>

namespace audio {
namespace {
constexpr qint16 kNoVoice = -999;
constexpr qint32 kSkip = -9999;

// Speed defaults of the voice control are read as given and put on the program's scale, which
// runs a fifth faster; halves go to the even neighbour.
qint32 ScaledSpeed(int speed)
{
    return qint32(std::nearbyint(speed * 1.2));
}
} // namespace

void ReadSpeechRegistry()
{
    // Every read asks the store afresh whether the player's section exists yet. The store
    // decided that when the reading began and moves a legacy player by that decision at its
    // end, so the reads here must not change it.
    const qint16 legacy = prefs::Prefs.LegacySectionActive;
    shell::Trap("Speech:ReadSpeechRegistry", [] {
        auto& d = Audio.SpeechDefaults;
        const auto& s = Audio.Speech;
        const QString& player = prefs::Prefs.PlayerName;
        d.Engine = prefs::IniReadInteger(player, "SpeechEngine", -1);
        d.Mode = prefs::IniReadInteger(player, "SpeechModeType", 2);
        if (EngineChoiceAwaitsService(d.Engine))
            AwaitEngineCheck();
        // A player who chose the speech service keeps that choice, and every value stored with
        // it, until the service says it cannot speak: a slow service only keeps this run silent.
        // Falling back here would be saved as the player's own new choice.
        const bool keepService = d.Engine == kVoiceControl && VoiceControlUndecided();
        if (!s.SpeechEnginesPresent[0] && !keepService) {
            d.Engine = kNoEngine;
            d.Mode = 0;
        } else {
            // An engine that is not installed, or a value no engine has, falls back on the best.
            // Engine 0 is looked up as "any engine", so a player saved without speech keeps it.
            const bool known = d.Engine >= kNoEngine && d.Engine <= kVoicePair;
            if (d.Engine != -1 && (!known || (!s.SpeechEnginesPresent[d.Engine] && !keepService)))
                d.Engine = -1;
            if (d.Engine == -1) {
                d.Engine = s.BestSpeechEngine;
                d.Mode = 2;
                d.VoiceNumber[0] = kNoVoice;
            } else {
                d.VoiceNumber[0] = prefs::IniReadInteger(player, "SpeechHostNum", kNoVoice);
                d.VoiceName[0] = prefs::IniReadString(player, "SpeechHostName", "");
                d.VoiceNumber[1] = prefs::IniReadInteger(player, "SpeechOppNum", kNoVoice);
                d.VoiceName[1] = prefs::IniReadString(player, "SpeechOppName", "");
                if (d.Engine == kVoicePair) {
                    for (int speaker = 0; speaker < 2; ++speaker)
                        for (int i = 1; i <= s.MS5VoiceCount; ++i)
                            if (s.MS5VoiceNames[i] == d.VoiceName[speaker])
                                d.VoiceNumber[speaker] = s.MS5VoiceNumbers[i];
                }
            }
            // Without the service's voice list there is no default voice to take.
            if (d.VoiceNumber[0] == kNoVoice && !keepService)
                SetSpchNameDefaults();
            SetSpchPSVDefaults();
            d.Speed[0] = prefs::IniReadInteger(player, "SpeechHostSpeed", qint16(d.SpeedDefault[0]));
            d.Pitch[0] = prefs::IniReadInteger(player, "SpeechHostPitch", qint16(d.PitchDefault[0]));
            d.Volume[0] = prefs::IniReadLong(player, "SpeechHostVol", d.VolumeDefault[0]);
            d.Speed[1] = prefs::IniReadInteger(player, "SpeechOppSpeed", qint16(d.SpeedDefault[1]));
            d.Pitch[1] = prefs::IniReadInteger(player, "SpeechOppPitch", qint16(d.PitchDefault[1]));
            d.Volume[1] = prefs::IniReadLong(player, "SpeechOppVol", d.VolumeDefault[1]);
        }
        // A player still in the legacy store is moved into the registry by the store's full save
        // at the end of the reading, speech values included. Writing them here first would make
        // the section exist early, and the store would then skip that move and lose the rest.
        Audio.SpeechCurrent = d;
    });
    prefs::Prefs.LegacySectionActive = legacy;
}

void WriteSpeechRegistry()
{
    shell::Trap("Speech:WriteSpeechRegistry", [] {
        const auto& c = Audio.SpeechCurrent;
        const QString& player = prefs::Prefs.PlayerName;
        prefs::IniWrite(player, "SpeechEngine", c.Engine, kSkip);
        prefs::IniWrite(player, "SpeechModeType", c.Mode, kSkip);
        prefs::IniWrite(player, "SpeechHostSpeed", c.Speed[0], kSkip);
        prefs::IniWrite(player, "SpeechHostPitch", c.Pitch[0], kSkip);
        prefs::IniWrite(player, "SpeechHostVol", c.Volume[0], kSkip);
        prefs::IniWrite(player, "SpeechOppSpeed", c.Speed[1], kSkip);
        prefs::IniWrite(player, "SpeechOppPitch", c.Pitch[1], kSkip);
        prefs::IniWrite(player, "SpeechOppVol", c.Volume[1], kSkip);
        prefs::IniWriteString(player, "SpeechHostName", c.VoiceName[0], "");
        prefs::IniWriteString(player, "SpeechOppName", c.VoiceName[1], "");
        prefs::IniWrite(player, "SpeechHostNum", c.VoiceNumber[0], kSkip);
        prefs::IniWrite(player, "SpeechOppNum", c.VoiceNumber[1], kSkip);
    });
}

void HoldSpeechData()
{
    Audio.SpeechHeld = Audio.SpeechCurrent;
}

void RecoverSpeechConfig()
{
    Audio.SpeechCurrent = Audio.SpeechHeld;
}

void SetSpchNameDefaults()
{
    switch (Audio.SpeechDefaults.Engine) {
    case kWordLibrary: SetWSDefNames(); break;
    case kVoiceControl: SetMS4DefNames(); break;
    case kVoicePair: SetMS5DefNames(); break;
    default: break;
    }
}

void SetSpchPSVDefaults()
{
    switch (Audio.SpeechDefaults.Engine) {
    case kWordLibrary:
        CheckWSEngineOpen();
        SetWSDefPSV(0);
        SetWSDefPSV(1);
        break;
    case kVoiceControl:
        SetMS4DefPSV(0);
        SetMS4DefPSV(1);
        break;
    case kVoicePair:
        SetMS5DefPSV(0);
        SetMS5DefPSV(1);
        break;
    default:
        break;
    }
}

void SetWSDefNames()
{
    auto& d = Audio.SpeechDefaults;
    for (int speaker = 0; speaker < 2; ++speaker) {
        d.VoiceName[speaker] = "Standard Voice";
        d.VoiceNumber[speaker] = 0;
    }
}

void SetMS4DefNames()
{
    auto& d = Audio.SpeechDefaults;
    const auto& s = Audio.Speech;
    const int host = s.MS4VoiceCount >= 2 ? 2 : 1;
    d.VoiceName[0] = s.MS4VoiceNames[host];
    d.VoiceNumber[0] = qint16(host);
    d.VoiceName[1] = s.MS4VoiceNames[1];
    d.VoiceNumber[1] = 1;
}

void SetMS5DefNames()
{
    auto& d = Audio.SpeechDefaults;
    const auto& s = Audio.Speech;
    const int opponent = s.MS5VoiceCount >= 2 ? 2 : 1;
    d.VoiceName[0] = s.MS5VoiceNames[1];
    d.VoiceNumber[0] = s.MS5VoiceNumbers[1];
    d.VoiceName[1] = s.MS5VoiceNames[opponent];
    d.VoiceNumber[1] = s.MS5VoiceNumbers[opponent];
}

void SetWSDefPSV(int speaker)
{
    auto& d = Audio.SpeechDefaults;
    d.SpeedMin[speaker] = 0;
    d.SpeedDefault[speaker] = speaker == 0 ? 255 : 215;
    d.SpeedMax[speaker] = 255;
    d.PitchMin[speaker] = 0;
    d.PitchDefault[speaker] = speaker == 0 ? 55 : 204;
    d.PitchMax[speaker] = 255;
    d.VolumeMin[speaker] = 0;
    d.VolumeDefault[speaker] = Audio.Speech.WSStartVolume;
    d.VolumeMax[speaker] = 255;
}

void SetMS4DefPSV(int speaker)
{
    shell::Trap("Speech:SetMS4DefPSV", [speaker] {
        auto& d = Audio.SpeechDefaults;
        const int position = d.VoiceNumber[speaker];
        if (position >= 1 && position <= Audio.Speech.MS4VoiceCount)
            platform::VoiceControlSetMode(Audio.Speech.MS4VoiceModes[position] + 1);
        const platform::VoiceModeRanges r = platform::VoiceControlRanges();
        d.PitchMin[speaker] = r.pitchLow;
        d.PitchDefault[speaker] = r.pitch;
        d.PitchMax[speaker] = r.pitchHigh;
        d.SpeedMin[speaker] = r.speedLow;
        d.SpeedDefault[speaker] = ScaledSpeed(r.speed);
        d.SpeedMax[speaker] = r.speedHigh;
        d.VolumeMin[speaker] = r.volumeLow / 10;
        d.VolumeDefault[speaker] = r.volume / 10;
        d.VolumeMax[speaker] = r.volumeHigh / 10;
    }, speaker);
}

void SetMS5DefPSV(int speaker)
{
    auto& d = Audio.SpeechDefaults;
    d.SpeedMin[speaker] = -10;
    d.SpeedDefault[speaker] = 2;
    d.SpeedMax[speaker] = 10;
    d.PitchMin[speaker] = -10;
    d.PitchDefault[speaker] = 0;
    d.PitchMax[speaker] = 10;
    d.VolumeMin[speaker] = 0;
    d.VolumeDefault[speaker] = 100;
    d.VolumeMax[speaker] = 100;
}

void ResetPSV(int speaker)
{
    auto& d = Audio.SpeechDefaults;
    d.Pitch[speaker] = d.PitchDefault[speaker];
    d.Speed[speaker] = d.SpeedDefault[speaker];
    d.Volume[speaker] = d.VolumeDefault[speaker];
}

} // namespace audio
