/*
 * Speaks lines through one of three engines and starts wave effects by the same route, waiting for
 * one sound before starting the next. SpeakOut decides whether a line may be heard and picks the
 * engine; all kinds of sound meet in SoundPlay, which calls WaitForQuiet and then the starter for
 * that kind. SoundKindPlaying records what the next wait must watch. The speaking flags are raised
 * when a line starts and lowered by the engines' notices, by ShutSpeechUp or by a failed start.
 */
#include "audio/speech.h"

#include "audio/mixer.h"
#include "audio/neighbours.h"
#include "audio/sounds.h"
#include "audio/state.h"
#include "commands/state.h"
#include "prefs/state.h"
#include "game/state.h"
#include "platform/clock.h"
#include "platform/speech.h"
#include "shell/bell.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/log.h"
#include "shell/state.h"
#include "shell/waits.h"
#include "strategy/state.h"
#include "window/state.h"

#include <QThread>

namespace audio {
namespace {
constexpr qint16 kTrue = -1;

void CountVoicesSpeaking()
{
    auto& s = Audio.Speech;
    // The count is worked out anew from both flags, not stepped up and down. StartVoicePair and
    // the engine's own start notice both mark the same voice, and it must count once.
    s.MS5Speaking = qint16((s.MS5VoiceSpeaking[0] ? 1 : 0) + (s.MS5VoiceSpeaking[1] ? 1 : 0));
}

void SetVoiceSpeaking(int voice, bool speaking)
{
    // The number can come from an engine notice and indexes a table of two, so any other value is
    // ignored.
    if (voice < 0 || voice > 1)
        return;
    Audio.Speech.MS5VoiceSpeaking[voice] = speaking ? kTrue : 0;
    CountVoicesSpeaking();
}

// The engines' notices reach these handlers from the first line on; they are handed over again
// with every line, so whoever listened in between gives them back.
void ConnectEngineNotices()
{
    platform::VoiceControlEvents([] { TTS4_AudioStart(); }, [] { TTS4_AudioStop(); });
    platform::VoicePairEvents([](int v) { TTS5_StartStream(v); }, [](int v) { TTS5_EndStream(v); });
}

bool StartWordLibrary(int speaker, const QString& text)
{
    const auto& c = Audio.SpeechCurrent;
    auto& s = Audio.Speech;
    platform::WordLibrarySet(c.Pitch[speaker], c.Speed[speaker], c.Volume[speaker]);
    Audio.Sounds.SoundKindPlaying = kWordLibraryPlaying;
    // Raised before the call, because the end notice could come at any moment after it. A flag
    // raised later would then stay up.
    s.WSSpeaking = kTrue;
    return platform::WordLibrarySpeak(text, [] { WSSpeechEnded(); });
}

bool StartVoiceControl(int speaker, const QString& text)
{
    const auto& c = Audio.SpeechCurrent;
    auto& s = Audio.Speech;
    const int position = c.VoiceNumber[speaker];
    // Voice positions count from 1. On false, SoundPlay clears the flags, so nothing is waited
    // for.
    if (position < 1 || position > s.MS4VoiceCount)
        return false;
    // The table holds mode numbers from 0 and the engine takes them from 1. The mode is set only
    // when it differs from the current one.
    const int mode = s.MS4VoiceModes[position] + 1;
    if (platform::VoiceControlMode() != mode && !platform::VoiceControlSetMode(mode))
        return false;
    Audio.Sounds.SoundKindPlaying = kVoiceControlPlaying;
    s.MS4Speaking = kTrue;
    // Volume is kept at a tenth of the engine's scale, as SetMS4DefPSV divides it, so it is
    // multiplied back here: 50 is sent as 500. Pitch and speed go as stored.
    const QString prefix = "\\vol=" + QString::number(c.Volume[speaker] * 10) + "\\\\pit="
                           + QString::number(c.Pitch[speaker]) + "\\\\spd=" + QString::number(c.Speed[speaker]) + "\\";
    return platform::VoiceControlSpeak(prefix + text);
}

bool StartVoicePair(int speaker, const QString& text)
{
    const auto& c = Audio.SpeechCurrent;
    Audio.Sounds.SoundKindPlaying = kVoicePairPlaying;
    SetVoiceSpeaking(speaker, true);
    // The pitch travels inside the text, while speed and volume are passed as arguments of their
    // own.
    const QString markup = VoicePairMarkup(c.Pitch[speaker], text);
    return platform::VoicePairSpeak(speaker, c.VoiceNumber[speaker], c.Speed[speaker], c.Volume[speaker], markup);
}
} // namespace

QString VoicePairMarkup(int pitch, const QString& text)
{
    // Markup left open by a line (an emphasis without its end) is closed before the pitch element
    // that wraps the whole line is.
    QString markup = "<pitch absmiddle=\"" + QString::number(pitch) + "\">" + text;
    // Two openings and one end leave a count of 1, so one end is added. More ends than openings
    // give a negative count and add nothing.
    for (qsizetype open = text.count("<emph>") - text.count("</emph>"); open > 0; --open)
        markup += "</emph>";
    return markup + "</pitch>";
}

void SpeakOut(int speaker, const QString& text)
{
    shell::Trap("Speech:SpeakOut", [&] {
        const bool none = text.startsWith("<none>");
        const bool noDevice = !shell::App.SoundAvailable;
        const bool mixerOff = SoundIsOff();
        const bool speechMuted = commands::Menus.Mutes.AudioMuteFlags[1] != 0;
        const bool hidden = window::Main.StartHiddenMode != 0;
        if (none || noDevice || mixerOff || speechMuted || hidden)
            return;
        const bool quietAutoPlay = strategy::Auto.AutoPlayActive && Audio.Sounds.QuietAutoPlay;
        // Mode 0 and the negative modes mean speech is off.
        if (!text.isEmpty() && Audio.SpeechCurrent.Mode > 0 && !quietAutoPlay) {
            if (strategy::Auto.TutorialUnderbarMode > 0 && strategy::Auto.TutorialActive)
                shell::Knock(Neighbours.DescribeScenarioTrack, 4);
            switch (Audio.SpeechCurrent.Engine) {
            case kWordLibrary: WSSpeak(speaker, text); break;
            case kVoiceControl: MS4Speak(speaker, text); break;
            case kVoicePair: MS5Speak(speaker, text); break;
            default: break;
            }
        }
        // A line set for one message box is never spoken by a later one.
        shell::App.DialogSpeechText.clear();
    }, speaker, text);
}

void WSSpeak(int speaker, const QString& text)
{
    shell::Trap("Speech:WSSpeak", [&] {
        CheckWSEngineOpen();
        if (Audio.Speech.SpeechEnginesPresent[kWordLibrary])
            SoundPlay(kWordLibraryPlaying, speaker, text);
    }, speaker, text);
}

void MS4Speak(int speaker, const QString& text)
{
    SoundPlay(kVoiceControlPlaying, speaker, text);
}

void MS5Speak(int speaker, const QString& text)
{
    SoundPlay(kVoicePairPlaying, speaker, text);
}

void SoundPlay(int kind, int speaker, const QString& text)
{
    auto& mustWait = game::Deal.MustWait;
    // The old value is kept and put back at the end, not simply cleared, because this call may run
    // inside another action that had set it.
    const qint16 keptMustWait = mustWait;
    mustWait = kTrue;
    const bool started = shell::Trap("Speech:SoundPlay", [&] {
        ConnectEngineNotices();
        // This must come before the new kind is recorded, since it reads SoundKindPlaying to learn
        // which sound to wait for.
        WaitForQuiet();
        // Any speaker other than 1 uses the first voice.
        const int who = speaker == 1 ? 1 : 0;
        switch (kind) {
        case kWavePlaying:
            Audio.Sounds.SoundKindPlaying = kWavePlaying;
            // For a wave the text is the file's name.
            PlayEffect(text);
            return true;
        case kWordLibraryPlaying: return StartWordLibrary(who, text);
        case kVoiceControlPlaying: return StartVoiceControl(who, text);
        case kVoicePairPlaying: return StartVoicePair(who, text);
        default: return false;
        }
    }, kind, speaker, text);
    if (kind != kWavePlaying)
        qCDebug(lcAudio) << "speech engine" << kind << "speaker" << speaker << text << (started ? "started" : "not started");
    if (!started) {
        // Nothing was started: nothing is waited for either.
        auto& s = Audio.Speech;
        // The starters raise their flag before they know whether the engine takes the line. Left
        // up after a failure, it could hold the next sound until the time limit.
        if (kind == kWordLibraryPlaying)
            s.WSSpeaking = 0;
        else if (kind == kVoiceControlPlaying)
            s.MS4Speaking = 0;
        else if (kind == kVoicePairPlaying)
            SetVoiceSpeaking(speaker == 1 ? 1 : 0, false);
        Audio.Sounds.SoundKindPlaying = kNothingPlaying;
    }
    mustWait = keptMustWait;
}

void WaitForQuiet()
{
    shell::Trap("Speech:WaitForQuiet", [] {
        // With nothing playing there is nothing to wait for: the one pass only lets a window show
        // what just changed, and without one nothing is pumped.
        if (Audio.Sounds.SoundKindPlaying == kNothingPlaying) {
            shell::GoDoEventsForWindow();
            return;
        }
        const qint64 start = platform::TickCount();
        for (;;) {
            // Events run before the flags are looked at, so that an engine's end notice can
            // arrive; the loop makes at least one pass.
            shell::GoDoEvents();
            bool quiet = true;
            auto& s = Audio.Speech;
            switch (Audio.Sounds.SoundKindPlaying) {
            case kWavePlaying: quiet = SilenceExists(); break;
            case kWordLibraryPlaying: quiet = !s.WSSpeaking; break;
            case kVoiceControlPlaying:
                // The engine is asked as well, so a stop notice that never came does not keep the
                // flag up.
                if (s.MS4Speaking && !IsMS4Speaking())
                    s.MS4Speaking = 0;
                quiet = !s.MS4Speaking;
                break;
            // Both voices must have finished.
            case kVoicePairPlaying: quiet = s.MS5Speaking == 0; break;
            default: break;
            }
            // A session's end waiting for the action in hand, asked before the wait or during it,
            // is not held up by a line still being said (its own "Disconnecting" among them): the
            // next sound starts over it.
            if (quiet || platform::TickCount() - start > kQuietWaitMs || shell::LeaveHurries())
                break;
            QThread::msleep(2); // the output plays on by itself meanwhile
        }
    });
    // Cleared after a timeout or a hurried leave too, so the same sound is not waited for twice.
    Audio.Sounds.SoundKindPlaying = kNothingPlaying;
}

bool IsMS4Speaking()
{
    try {
        return platform::VoiceControlSpeaking();
    } catch (...) {
        // An engine that fails to answer counts as silent, which lets the wait end.
        return false;
    }
}

void ShutSpeechUp()
{
    try {
        // With the interrupt preference off, the line is left to finish.
        if (!prefs::Prefs.SpeechInterrupt)
            return;
        auto& s = Audio.Speech;
        switch (Audio.SpeechCurrent.Engine) {
        case kWordLibrary:
            // No end notice is passed with the empty line, so the flag is lowered by hand.
            // SoundKindPlaying stays as it is; the next wait finds the flag down and goes on after
            // one pass.
            s.WSSpeaking = 0;
            platform::WordLibrarySpeak(QString(), nullptr);
            break;
        case kVoiceControl:
            s.MS4Speaking = 0;
            platform::VoiceControlStop();
            break;
        case kVoicePair:
            SetVoiceSpeaking(0, false);
            SetVoiceSpeaking(1, false);
            platform::VoicePairPurge(0);
            platform::VoicePairPurge(1);
            break;
        default:
            break;
        }
    } catch (...) {
        // Cutting speech short is a courtesy: a failure leaves the utterance running.
    }
}

// StartWordLibrary hands this over as the end notice. Lowering the flag is what releases
// WaitForQuiet.
void WSSpeechEnded()
{
    shell::Trap("Icons:VScroll1_Change", [] {
        Audio.Speech.WSSpeaking = 0;
        shell::RestoreOrigVolume();
    });
}

void TTS4_AudioStart()
{
    Audio.Speech.MS4Speaking = kTrue;
}

void TTS4_AudioStop()
{
    // Normally this ends the wait; the direct question in WaitForQuiet is the second way out.
    Audio.Speech.MS4Speaking = 0;
}

void TTS5_StartStream(int voice)
{
    shell::Trap(voice == 0 ? "Corvane:TTS5a_StartStream" : "Corvane:TTS5b_StartStream",
                [voice] { SetVoiceSpeaking(voice, true); });
}

void TTS5_EndStream(int voice)
{
    // If the other voice is still speaking, the count falls from 2 to 1 and the wait goes on.
    shell::Trap(voice == 0 ? "Corvane:TTS5a_EndStream" : "Corvane:TTS5b_EndStream",
                [voice] { SetVoiceSpeaking(voice, false); });
}

} // namespace audio
