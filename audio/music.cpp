#include "audio/music.h"

#include "audio/state.h"
#include "shell/error.h"
#include "shell/state.h"

namespace audio {

void StopMusic()
{
    shell::Trap("Sound:StopMusic", [] {
        Audio.Music.Playing = 0;
        Audio.Music.Paused = 0;
    });
}

void StartMusic(const QString& file)
{
    shell::Trap("Sound:StartMusic", [&] {
        auto& m = Audio.Music;
        m.File = file;
        // Without a music output nothing plays, and nothing is marked as playing.
        m.Playing = Audio.Devices.MidiDevicePresent == -1 && !file.isEmpty() ? -1 : 0;
    }, file);
}

void SwitchMusic(int mode)
{
    shell::Trap("Sound:SwitchMusic", [=] { Audio.Music.Mode = qint16(mode); }, mode);
}

void PauseMusic()
{
    shell::Trap("Sound:PauseMusic", [] {
        if (Audio.Music.Playing)
            Audio.Music.Paused = -1;
    });
}

void ResumeMusic()
{
    shell::Trap("Sound:ResumeMusic", [] { Audio.Music.Paused = 0; });
}

bool MusicIsPaused()
{
    return Audio.Music.Playing && Audio.Music.Paused;
}

QString MusicNowPlaying()
{
    return Audio.Music.Playing ? Audio.Music.File : QString();
}

qint32 MusicPlayed()
{
    // No player reports a position yet: a file counts as at its start.
    return 0;
}

void CloseMuteCheck()
{
    // The mixer is not watched yet, so there is no watch to stop.
    Audio.Music.MuteWatched = 0;
}

void InitMuteCheck()
{
    shell::Trap("Sounds:InitMuteCheck", [] { Audio.Music.MuteWatched = shell::App.SoundAvailable ? -1 : 0; });
}

void SyncCheckboxMuteValue()
{
    // With no mixer read, the mute state the program holds is the one in force.
    shell::Trap("Sounds:SyncCheckboxMuteValue", [] {});
}

void SyncSliderVolumeValue()
{
    shell::Trap("Sounds:SyncSliderVolumeValue", [] {});
}

} // namespace audio
