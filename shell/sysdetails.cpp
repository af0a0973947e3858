/*
 * Asks the system about sound, music and screen, and leaves the answers as flags and scales in the
 * shared App, Audio and Display objects. The start log stands apart: it needs only App.DataFolder,
 * which must be set before the first Logit.
 */
#include "shell/sysdetails.h"

#include "audio/state.h"
#include "platform/sound.h"
#include "shell/bell.h"
#include "shell/error.h"
#include "shell/state.h"
#include "table/state.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <cmath>

namespace shell {


int TwipsPerPixelFor(double dotsPerInch)
{
    // Written as a negation so that NaN also falls back to 15.
    if (!(dotsPerInch > 0))
        return 15;
    // An inch is 1440 twips: 96 dots give 15, 120 give 12, 144 give 10.
    return int(std::lround(1440.0 / dotsPerInch));
}

QString DescribeSystem()
{
    // The name comes from /etc/os-release, the kernel and machine from uname.
    return QSysInfo::prettyProductName() + ", " + QSysInfo::kernelType() + " " + QSysInfo::kernelVersion()
           + " (" + QSysInfo::currentCpuArchitecture() + ")";
}

void GetSysDetails()
{
    Trap("General:GetSysDetails", [] {
        if (platform::WaveOutDeviceCount() > 0) {
            App.SoundAvailable = -1;
            SaveOrigVolume();
        } else {
            App.SoundAvailable = 0;
        }
        audio::Audio.Devices.MidiDevicePresent = platform::MidiOutDeviceCount() > 0 ? -1 : 0;
        auto& d = table::Display;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            d.TwipsPerPixelX = qint16(TwipsPerPixelFor(screen->logicalDotsPerInchX()));
            d.TwipsPerPixelY = qint16(TwipsPerPixelFor(screen->logicalDotsPerInchY()));
        }
        // Without a primary screen this scales the twips already in Display; 12 twips give 0.8.
        App.ScreenScaleX = float(d.TwipsPerPixelX) / 15.0f;
        App.ScreenScaleY = float(d.TwipsPerPixelY) / 15.0f;
        App.SystemDescription = DescribeSystem();
    });
}

QString StartLogPath()
{
    return App.DataFolder + "/" + kStartLogFile;
}

void Logit(const QString& text)
{
    // An exception while logging ends here, so it cannot stop the start.
    try {
        // Opened and closed per line, so each line is on disk before the start goes on.
        QFile log(StartLogPath());
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        log.write((text + "\r\n").toLocal8Bit());
        log.close();
    } catch (...) {
    }
}

} // namespace shell
