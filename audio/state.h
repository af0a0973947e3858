#pragma once
// Program-wide values of sound, music and speech.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace audio {

inline constexpr int kSpeakers = 3;        // 0 host, 1 opponent, 2 never filled
inline constexpr int kVoiceListSlots = 101; // positions 1 to 100
inline constexpr int kSpeechCodeSlots = 61; // situation slots 0 to 60

// Speech engines: 0 none, 1 the word library, 2 the voice control, 3 the voice pair.
inline constexpr qint16 kNoEngine = 0;
inline constexpr qint16 kWordLibrary = 1;
inline constexpr qint16 kVoiceControl = 2;
inline constexpr qint16 kVoicePair = 3;

// What the last sound or utterance started was.
inline constexpr qint16 kNothingPlaying = 0;
inline constexpr qint16 kWavePlaying = 1;
inline constexpr qint16 kWordLibraryPlaying = 2;
inline constexpr qint16 kVoiceControlPlaying = 3;
inline constexpr qint16 kVoicePairPlaying = 4;

// Whether the machine has a music output (set at start).
struct DeviceState {
    qint16 MidiDevicePresent = 0; // -1 when music can be played
};

// One speaker's voice and its engine's limits, for the host (0) and the opponent (1).
struct SpeechSettings {
    qint32 Speed[kSpeakers] {};
    qint32 Pitch[kSpeakers] {};
    qint32 Volume[kSpeakers] {};
    qint32 SpeedMax[kSpeakers] {};
    qint32 SpeedDefault[kSpeakers] {};
    qint32 SpeedMin[kSpeakers] {};
    qint32 VolumeMax[kSpeakers] {};
    qint32 VolumeDefault[kSpeakers] {};
    qint32 VolumeMin[kSpeakers] {};
    qint32 PitchMax[kSpeakers] {};
    qint32 PitchDefault[kSpeakers] {};
    qint32 PitchMin[kSpeakers] {};
    QString VoiceName[kSpeakers];
    qint16 VoiceNumber[kSpeakers] {};  // -999 when none is stored
    qint16 Engine = kNoEngine;         // in SpeechCurrent: the player's engine, SpeechEngine
    qint16 Mode = 0;                   // in SpeechCurrent: SpeechMode; 1 terse, 2 standard, below 1 silent
};

struct SoundsState {
    qint16 QuietAutoPlay = 0;    // automatic play runs "Quietly": no effects, no speech
    qint16 SoundKindPlaying = kNothingPlaying;
    qint16 EffectWait = 0;       // the effect being started is played to its end first
    QString LastEffect;          // the wave file last handed to the wave player
    QByteArray SilenceImage;     // "Sounds/Silent.wav", read once
    qint16 SilenceState = 0;     // 0 not read yet, 1 read, 2 the probe failed and is not used
};

// The music track: one at a time, under one device.
struct MusicState {
    qint32 MediaLength[3] {};
    QString MusicNowPlaying;     // full path of the track playing; empty when none
    qint32 MusicLength = 0;      // ms
    qint32 MusicPausePos = -999; // -999 when not paused
    QString CurrentTrack;        // the file last chosen by cycle or random play
    qint16 MuteWatched = 0;      // the mixer's mute and volume are being watched
};

// The speakers' mute and volume as the mixer last reported them.
struct MixerState {
    qint16 MixerOpen = 0;
    qint32 MixerMuteControl = 0;
    qint32 MixerVolumeControl = 0;
    qint16 MixerMuted = 0;       // -1 when the mute control last read non-zero
    qint16 MixerVolumeZero = 0;  // -1 when the volume last read 0
};

// The engines found at start and their voice lists.
struct SpeechState {
    bool SpeechEnginesPresent[4] {};  // 0 any, then one per engine
    qint16 BestSpeechEngine = kNoEngine;
    bool VoiceControlPending = false; // the speech service's answer was not in at the engine search
    // The speech service counts as absent only because its trial line ran out of time: no answer
    // came, so the service may well be there next time.
    bool VoiceControlUnanswered = false;
    qint16 WinSpeechOpen = 0;         // the word library is open
    qint32 WSHandle = 0;              // -1 after a failed open
    qint16 WSStartVolume = 0;         // the word library's own volume, its default
    qint16 MS4VoiceCount = 0;
    QString MS4VoiceNames[kVoiceListSlots];
    qint16 MS4VoiceModes[kVoiceListSlots] {}; // 0-based mode of the voice control
    qint16 MS5VoiceCount = 0;
    QString MS5VoiceNames[kVoiceListSlots];
    qint16 MS5VoiceNumbers[kVoiceListSlots] {}; // 0-based place in the engine's own voice list
    qint16 WSSpeaking = 0;
    qint16 MS4Speaking = 0;
    // The voice pair speaks with two voices that may overlap: each voice's own flag, and
    // MS5Speaking the number of them speaking, so one voice ending never silences the other.
    qint16 MS5VoiceSpeaking[2] {};
    qint16 MS5Speaking = 0;
    qint16 SpeechPanelLoading = 0;    // -1 while the speech panel is filled from code
    qint16 LastSpeechCode[kSpeechCodeSlots] {};
};

// Spoken answers to the open dialog: the words its buttons answer to.
struct VoiceState {
    qint16 VoiceDialogOpen = 0;      // a dialog with voice-commanded buttons is open
    QString VoiceDialogButtons[4];   // the captions a recognised word may press, empty for none
    qint16 SpeechDialogOpen = 0;     // the program's message box listens for its button words
    qint16 SpokenPlayActive = 0;     // a spoken play is pressing and releasing its card
};

// Spoken-command word classes.
inline constexpr qint16 kNotACommandWord = 0;
inline constexpr qint16 kPlayWord = 1;
inline constexpr qint16 kRankWord = 2;
inline constexpr qint16 kSuitWord = 3;
inline constexpr qint16 kGameCommandWord = 100;
inline constexpr qint16 kJunkWord = 900;
inline constexpr qint16 kConfirmWord = 999;
inline constexpr qint16 kTakeBackWord = -1;
inline constexpr qint16 kForgetWord = -999;
// SpeechInputState: a command being collected, or complete and waiting for "OK".
inline constexpr qint16 kCollecting = 3;
inline constexpr qint16 kComplete = 1;
inline constexpr int kSpokenWordSlots = 51; // the 50-word buffer, 1-based

struct SpokenCommand {
    QString CommandWord;
    QString RankWord;
    QString SuitWord;
    qint16 CommandClass = 0;
};

// Listening for spoken commands and the command being built from the words heard.
struct ListenState {
    qint16 SpeechRecAvailable = 0;   // recognition can run on this machine (set at start-up)
    qint16 SpeechRecListening = 0;   // the recogniser runs with its grammar loaded
    QString SpokenWord;              // the value of the latest phrase heard
    QString SpokenPhrase;            // its text
    QStringList PendingWords;        // phrases said after it in the same breath: value, text, ...
    qint16 SpeechInputState = kCollecting;
    qint16 SavedInputState = kCollecting;
    QString SpokenWords[kSpokenWordSlots];
    qint16 SpokenWordTypes[kSpokenWordSlots] {};
    qint16 SpokenWordCount = 0;
    qint16 RejectedWordMark = 0;
    SpokenCommand SpokenCommands[kSpokenWordSlots]; // entry 0 stays empty and clears the others
    qint16 SpokenCommandCount = 0;
};

// The words speech recognition heard, shown on the status bar while one request draws them.
struct HeardState {
    QString SpokenCommandText;
    double SpokenCommandWidth = 0;  // pixels of the part already recognised
    qint16 SpeechRecIndicator = 0;  // 0 none, 1 listening, 2 recognised, 3 partly recognised
};

struct AudioState {
    SpeechSettings SpeechCurrent;    // in force; its Engine and Mode are SpeechEngine and SpeechMode
    SpeechSettings SpeechHeld;       // as the Preferences window opened or was last applied
    SpeechSettings SpeechDefaults;   // the working copy defaults are built in
    DeviceState Devices;
    SoundsState Sounds;
    MusicState Music;
    MixerState Mixer;
    SpeechState Speech;
    VoiceState Voice;
    HeardState Heard;
    ListenState Listen;
};

extern AudioState Audio;

} // namespace audio
