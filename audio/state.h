#pragma once
// Program-wide values of sound, music and speech.
#include <QString>
#include <QtGlobal>

namespace audio {

// Whether the machine has a music output (set at start).
struct DeviceState {
    qint16 MidiDevicePresent = 0; // -1 when music can be played
};

struct SoundsState {
    qint16 QuietAutoPlay = 0;    // automatic play runs "Quietly": no effects, no speech
    qint16 SpeechEngine = 0;     // 0 none, 1 the word library, 2 and 3 the two speech interfaces
    QString LastEffect;          // the last effect asked for
    qint32 EffectCount = 0;
};

// What the music player is asked to play.
struct MusicState {
    QString File;
    qint16 Playing = 0;
    qint16 Paused = 0;          // the file now playing is paused
    qint32 Length = 0;          // "MusicLength": the length of the file now playing in ms, 0 unknown
    qint16 Mode = 0;
    qint16 MuteWatched = 0;     // the mixer's mute and volume are being watched
};

// The speech engines' library state.
struct SpeechState {
    qint16 WinSpeechOpen = 0;   // the word library is open
};

// Spoken answers to the open dialog: the words its buttons answer to.
struct VoiceState {
    qint16 VoiceDialogOpen = 0;      // a dialog with voice-commanded buttons is open
    QString VoiceDialogButtons[4];   // the captions a recognised word may press, empty for none
    qint16 SpeechDialogOpen = 0;     // the program's message box listens for its button words
    qint16 SpokenMoveActive = 0;     // a card move ordered by a spoken command is being carried out
    qint16 SpeechRecAvailable = 0;   // spoken commands can be recognised
    qint16 SpeechRecListening = 0;   // the recogniser listens for the main window's commands
};

// The words speech recognition heard, shown on the status bar while one request draws them.
struct HeardState {
    QString SpokenCommandText;
    double SpokenCommandWidth = 0;  // pixels of the part already recognised
    qint16 SpeechRecIndicator = 0;  // 0 none, 1 listening, 2 recognised, 3 partly recognised
};

// The speaker line's controls in the mixer, by id; -1 while no mixer is watched.
struct MixerState {
    qint32 MixerMuteControl = -1;
    qint32 MixerVolumeControl = -1;
};

struct AudioState {
    qint16 SpeechMode = 0; // 0 off, 1 terse, 2 standard; negative while set aside
    DeviceState Devices;
    SoundsState Sounds;
    MusicState Music;
    SpeechState Speech;
    VoiceState Voice;
    HeardState Heard;
    MixerState Mixer;
};

extern AudioState Audio;

} // namespace audio
