#pragma once
// The three speech engines the game can speak through:
// - the word library (espeak-ng), synthesised into samples and played on the sound mixer;
// - the voice control (speech-dispatcher), with its symbolic voices as modes;
// - the voice pair (Qt Text to Speech), two voice objects for the two speakers.
// Every end-of-speech notice reaches the UI thread queued, whatever thread the engine used.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <thread>

namespace platform {

// ---- The word library. Its units for pitch, tempo and volume run from 0 to 255.
bool WordLibraryLoad();                // the library starts and finds its language data
bool WordLibraryOpenVoice();           // the voice it speaks with is there
void WordLibraryPurge();               // drops what is being said
int WordLibraryVolume();               // the library's own volume in its units
void WordLibrarySet(int pitch, int tempo, int volume);
// 16-bit mono samples of the text at the current settings; rate gets the sample rate.
QByteArray WordLibrarySynthesise(const QString& text, int* rate);
// Starts speaking and returns; ended runs on the UI thread when the utterance has been heard
// or cut short. An empty text only ends the current utterance. False when nothing was started.
bool WordLibrarySpeak(const QString& text, std::function<void()> ended);

// ---- The voice control.
struct VoiceModeRanges {
    int pitch, pitchHigh, pitchLow;
    int speed, speedHigh, speedLow;
    int volume, volumeHigh, volumeLow;   // ten times the volume units, as the control reports them
};
bool VoiceControlOpen();               // connects to the speech service, starting it when needed
QStringList VoiceControlModes();       // its voices, in its order
int VoiceControlMode();                // 1-based; 0 before one is chosen
bool VoiceControlSetMode(int mode);
VoiceModeRanges VoiceControlRanges();
// Speaks text that may begin with "\vol=N\", "\pit=N\" and "\spd=N\" tags and carry "\emp\"
// emphasis tags. started and stopped run on the UI thread at the audio's start and end.
bool VoiceControlSpeak(const QString& taggedText);
// The service's markup for a line stripped of its leading settings tags: the text escaped, each
// "\emp\" tag made an emphasis element around the word after it, all inside a speak element.
QString VoiceControlMarkup(const QString& text);
void VoiceControlStop();
bool VoiceControlSpeaking();
void VoiceControlEvents(std::function<void()> started, std::function<void()> stopped);

// True while the speech service's trial line, started ahead, has not yet ended or run out of
// time: VoiceControlOpen() would wait for it.
bool VoiceControlProbeUnderWay();
// The time the speech service is given, from the trial line's start, to end that line before it
// counts as unusable; an answer that comes later does not count. The program gives it
// kVoiceControlProbeWait. Takes effect for a trial line not yet started (one per process).
inline constexpr std::chrono::milliseconds kVoiceControlProbeWait {8000};
void SetVoiceControlProbeWait(std::chrono::milliseconds wait);
// How the trial line went: the service spoke it, refused it or could not be reached, said in its
// log that it has no sound output (it then never ends a line), or let the time allowed run out.
enum class VoiceControlVerdict { Pending, Spoke, Refused, NoSoundOutput, TimedOut };
VoiceControlVerdict VoiceControlAnswer();
// Whether text the service added to its log says that it cannot be heard.
bool SpeechServiceLogSaysSilent(const QByteArray& logText);
// notice runs on the UI thread once the service's answer is in (at once when it already is).
// One notice is kept; a later call replaces it.
void VoiceControlWhenAnswered(std::function<void()> notice);

// Starts the slow opening of the engines on threads of their own: the word library's start and
// the search for the voice pair's engine on the returned thread, and the speech service's trial
// line (which may start its daemon and take seconds) on one that is not joined. Each is done
// once per process, so the calls that find the engines later find them ready, or wait only for
// the rest. The threads touch no game state; join the returned one before the engines are asked
// anything. With no sound output the engines are never asked, so nothing is started.
std::jthread WarmSpeechEngines(bool soundOutput);

// ---- The voice pair: voice 0 speaks for the host, voice 1 for the opponent.
bool VoicePairCreate();                // false when the engine cannot speak here
bool VoicePairCreated();
QStringList VoicePairVoices();         // every installed voice, in the engine's order
// Rate -10 to 10, volume 0 to 100; text may begin with a pitch element
// "<pitch absmiddle="N">" (N from -10 to 10) and carry <emph> elements.
bool VoicePairSpeak(int voice, int voiceIndex, int rate, int volume, const QString& markup);
void VoicePairPurge(int voice);
void VoicePairRelease();               // both voices let go of their voice at the end
void VoicePairEvents(std::function<void(int voice)> started, std::function<void(int voice)> ended);

} // namespace platform
