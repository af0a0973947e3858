#include "platform/sound.h"

#include <QApplication>

namespace platform {
namespace {
quint32 g_waveVolume = 0xFFFFFFFFu;
}

int WaveOutDeviceCount()
{
    return 0;
}

void PlayDefaultSound()
{
    QApplication::beep();
}

void PlainBeep()
{
    QApplication::beep();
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
