#include "platform/sound.h"
#include "shell/log.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdlib>

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {
namespace {
quint32 g_waveVolume = 0xFFFFFFFFu;
int g_warningSounds = 0;

// The audio part of SDL, started once and kept for the life of the process.
bool AudioDriverStarted()
{
    static const bool started = [] {
        // Qt handles the process's signals; SDL must not take them over.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            qCDebug(lcPlatform) << "no audio driver:" << SDL_GetError();
            return false;
        }
        std::atexit(SDL_Quit);
        qCDebug(lcPlatform) << "audio driver" << SDL_GetCurrentAudioDriver();
        return true;
    }();
    return started;
}

int SDLCALL SoundFontReadable(const char* path, void*)
{
    const QFileInfo file(QString::fromLocal8Bit(path));
    return file.isFile() && file.isReadable() ? 1 : 0;
}

// Opens the mixer on the audio output just long enough to see what it can decode; the soundfonts
// are those it would use once open (the environment's, or the system's default). The mixer loads
// its MIDI decoder only when asked for it before opening.
int AskMixerForMidi()
{
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        qCDebug(lcPlatform) << "mixer not opened:" << Mix_GetError();
        Mix_Quit();
        return 0;
    }
    QStringList decoders;
    for (int i = 0; i < Mix_GetNumMusicDecoders(); ++i)
        decoders << QString::fromLatin1(Mix_GetMusicDecoder(i));
    const bool soundFont = Mix_EachSoundFont(SoundFontReadable, nullptr) != 0;
    qCDebug(lcPlatform) << "music decoders" << decoders << "soundfont" << soundFont;
    Mix_CloseAudio();
    Mix_Quit();
    return MidiOutCountFrom(decoders, soundFont);
}
} // namespace

int WaveOutCountFrom(bool driverStarted, int listedDevices)
{
    return driverStarted && listedDevices > 0 ? listedDevices : 0;
}

int MidiOutCountFrom(const QStringList& musicDecoders, bool soundFontFound)
{
    return soundFontFound && musicDecoders.contains("MIDI", Qt::CaseInsensitive) ? 1 : 0;
}

int WaveOutDeviceCount()
{
    const bool started = AudioDriverStarted();
    return WaveOutCountFrom(started, started ? SDL_GetNumAudioDevices(0) : 0);
}

int MidiOutDeviceCount()
{
    // Music plays through the audio output; without one the mixer is not asked at all.
    static const int count = WaveOutDeviceCount() > 0 ? AskMixerForMidi() : 0;
    return count;
}

void PlayDefaultSound()
{
    ++g_warningSounds;
    QApplication::beep();
}

void PlainBeep()
{
    ++g_warningSounds;
    QApplication::beep();
}

int WarningSoundsGiven()
{
    return g_warningSounds;
}

bool SoundPlaying()
{
    return false;
}

quint32 GetWaveVolume()
{
    return g_waveVolume;
}

void SetWaveVolume(quint32 volume)
{
    g_waveVolume = volume;
}

} // namespace platform
