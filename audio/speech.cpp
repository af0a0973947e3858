#include "audio/speech.h"

#include "audio/state.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "shell/error.h"
#include "shell/waits.h"

namespace audio {

void SpeakOut(int speaker, const QString& text)
{
    Q_UNUSED(speaker);
    // Nothing to say, speech off, or no engine: silence.
    if (text.isEmpty() || text.startsWith("<none>") || Audio.SpeechMode < 1)
        return;
}

QString GetRandomText(int situation)
{
    Q_UNUSED(situation);
    return QString();
}

void ShutSpeechUp() {}

void ResetSpeechActions() {}

void WaitForQuiet()
{
    shell::Trap("Speech:WaitForQuiet", [] {
        const qint64 start = platform::TickCount();
        while (platform::SoundPlaying() && platform::TickCount() - start <= kQuietWaitMs)
            shell::GoDoEvents();
    });
}

void CheckWSEngineClosed()
{
    try {
        if (!Audio.Speech.WinSpeechOpen)
            return;
        WaitForQuiet();
        Audio.Speech.WinSpeechOpen = 0;
    } catch (...) {
        // Failures in closing the library are ignored.
    }
}

void ReadSpeechRegistry()
{
    shell::Trap("Speech:ReadSpeechRegistry", [] {
        // No engine is installed: the settings in force stay as they are.
    });
}

void WriteSpeechRegistry()
{
    shell::Trap("Speech:WriteSpeechRegistry", [] {
        // No engine is installed: there are no settings of an engine to keep.
    });
}

void InitListen(int mode)
{
    shell::Trap("Listen:InitListen", [] {
        // No recogniser is installed: there is nothing to start listening with.
    }, mode);
}

void CheckEngines()
{
    shell::Trap("Speech:CheckEngines", [] { Audio.Sounds.SpeechEngine = 0; });
}

void CheckSpeechRec()
{
    shell::Trap("Speech:CheckSpeechRec", [] {
        Audio.Voice.SpeechRecAvailable = 0;
        Audio.Voice.SpeechRecListening = 0;
    });
}

} // namespace audio
