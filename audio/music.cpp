/*
 * Plays one background track and picks the one that follows it. StartMusic opens and plays a file
 * and arms a timer; MusicTimer_Timer re-arms it with the time left and, at the end of the track,
 * calls SwitchMusic, which stops the music or starts the next file. The shared state is in
 * Audio.Music: MusicNowPlaying is empty when no track is on, and MusicPausePos is -999 unless the
 * music is paused. The device-level calls answer with text, which StartMusic compares with the
 * success word.
 */
#include "audio/music.h"

#include "audio/neighbours.h"
#include "audio/state.h"
#include "commands/state.h"
#include "platform/sound.h"
#include "prefs/state.h"
#include "shell/door.h"
#include "shell/error.h"
#include "shell/files.h"
#include "shell/log.h"
#include "shell/pointer.h"
#include "shell/waits.h"
#include "table/state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <memory>
#include <random>

namespace audio {
namespace {
constexpr char kSuccess[] = "Success";

QTimer& MusicTimer()
{
    // Made on first use, once the application exists; it lives as long as the application.
    static QTimer* timer = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(false);
        // Only a first value: StartMusic sets the interval again before it starts the timer.
        t->setInterval(1000);
        QObject::connect(t, &QTimer::timeout, t, [] { MusicTimer_Timer(); });
        return t;
    }();
    return *timer;
}

QString Answer(bool ok, const QString& error)
{
    return ok ? QString(kSuccess) : error;
}

void CheckMuteButtons()
{
    shell::Knock(Neighbours.CheckMuteButtons);
}

// Gives a position from 1 to count. The draw is at least 0 and below 1, so with 5 files 0.0 gives
// 1 and 0.99 gives 4.95, cut to 4, plus 1, which is 5.
int DrawPosition(int count)
{
    std::mt19937 draw(unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
    return 1 + int(std::uniform_real_distribution<double>(0.0, 1.0)(draw) * count);
}
} // namespace

QString OpenMultimedia(int slot, const QString& file)
{
    return shell::Trap("Music:OpenMultimedia", [&] {
        QString error;
        const bool ok = platform::MusicOpen(file, &error);
        // The length can be asked for only once the file is open. A slot outside 0 to 2 still
        // opens the file but records no length.
        if (ok && slot >= 0 && slot < 3)
            Audio.Music.MediaLength[slot] = GetTotalframes(kMusicAlias);
        return Answer(ok, error);
    }, slot, file);
}

QString CloseMultimedia(const QString& alias)
{
    return shell::Trap("Music:CloseMultimedia", [&] {
        platform::MusicClose();
        return QString(kSuccess);
    }, alias);
}

// Only the start position reaches the device; the end of the track is noticed by MusicTimer_Timer.
QString PlayMultimedia(const QString& alias, qint32 from, qint32 to)
{
    return shell::Trap("Music:PlayMultimedia", [&] {
        QString error;
        const bool ok = platform::MusicPlay(from, &error);
        return Answer(ok, error);
    }, alias, from, to);
}

QString PauseMultimedia(const QString& alias)
{
    return shell::Trap("Music:PauseMultimedia", [&] {
        QString error;
        const bool ok = platform::MusicPause(&error);
        return Answer(ok, error);
    }, alias);
}

QString StopMultimedia(const QString& alias)
{
    return shell::Trap("Music:StopMultimedia", [&] {
        QString error;
        const bool ok = platform::MusicStop(&error);
        if (ok)
            CheckMuteButtons();
        return Answer(ok, error);
    }, alias);
}

qint32 GetTotalframes(const QString& alias)
{
    return shell::Trap("Music:GetTotalframes", [] { return platform::MusicLength(); }, alias);
}

qint32 GetCurrentMultimediaPos(const QString& alias)
{
    return shell::Trap("Music:GetCurrentMultimediaPos", [] { return platform::MusicPosition(); }, alias);
}

void StartMusic(const QString& file)
{
    shell::Trap("Music:StartMusic", [&] {
        auto& m = Audio.Music;
        // A path that names no file becomes empty here, while MusicNowPlaying later keeps the path
        // as it was given.
        const QString shortPath = GetShortName(file);
        m.MusicPausePos = -999;
        if (prefs::Prefs.MusicOn) {
            shell::SetMousePointer(97);
            CloseMultimedia(kMusicAlias);
            // A file that cannot be opened or played leaves everything as it was.
            if (OpenMultimedia(0, shortPath) == kSuccess
                && PlayMultimedia(kMusicAlias, 0, m.MediaLength[0]) == kSuccess) {
                m.MusicNowPlaying = file;
                m.MusicLength = m.MediaLength[0];
                // A decoder that cannot tell the length is asked again each second.
                const int interval = m.MusicLength > 0 ? qMin(m.MusicLength, kMusicTimerLongest) : 1000;
                // A track of 30000 ms gets its own length, one of 200000 ms gets 65000, and later
                // ticks measure what is left.
                MusicTimer().setInterval(interval);
                MusicTimer().start();
                shell::Knock(Neighbours.ShowMusicPlaying, true);
                qCDebug(lcAudio) << "music" << file << "playing," << m.MusicLength << "ms";
            } else {
                qCDebug(lcAudio) << "music" << file << "not played";
            }
            shell::SetMousePointer(96);
        }
        commands::Menus.Mutes.AudioMuteFlags[0] = 0;
        CheckMuteButtons();
    }, file);
}

void StopMusic()
{
    shell::Trap("Music:StopMusic", [] {
        auto& m = Audio.Music;
        m.MusicPausePos = -999;
        // With no track on, a call only resets the pause position and refreshes the mute buttons.
        if (!m.MusicNowPlaying.isEmpty()) {
            StopMultimedia(kMusicAlias);
            MusicTimer().stop();
            m.MusicNowPlaying.clear();
            shell::Knock(Neighbours.ShowMusicPlaying, false);
            // The timer is stopped and the name cleared before events run, so whatever they call
            // finds no track playing.
            shell::GoDoEvents();
        }
        CheckMuteButtons();
    });
}

// The timer is left running. While the position stands still, each tick finds time remaining and
// does not move on to another track.
void PauseMusic()
{
    shell::Trap("Music:PauseMusic", [] {
        Audio.Music.MusicPausePos = MusicPlayed();
        PauseMultimedia(kMusicAlias);
        commands::Menus.Mutes.AudioMuteFlags[0] = -1;
        CheckMuteButtons();
    });
}

void ResumeMusic()
{
    shell::Trap("Music:ResumeMusic", [] {
        auto& m = Audio.Music;
        // The saved position has to be used before the next line resets it.
        PlayMultimedia(kMusicAlias, m.MusicPausePos, m.MusicLength);
        m.MusicPausePos = -999;
        commands::Menus.Mutes.AudioMuteFlags[0] = 0;
        CheckMuteButtons();
    });
}

void SwitchMusic(int method)
{
    shell::Trap("Music:SwitchMusic", [method] {
        auto& m = Audio.Music;
        const QString& music = prefs::Prefs.Music;
        // QDir takes an empty path as the working directory, so without a folder the list is left
        // empty instead.
        const QString folder = shell::FilePath(music);
        QStringList patterns = QString(kMusicPattern).split(';');
        const QStringList files = folder.isEmpty() ? QStringList()
            : QDir(folder).entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
        if (method == 0) {
            StopMusic();
            // StopMusic leaves the timer alone when no track is named, so it is stopped here for
            // that case too.
            MusicTimer().stop();
        } else if (files.size() < 2 || method == 1) {
            // With fewer than two files there is nothing to move on to, so cycling and random play
            // repeat the preferred track as well.
            StopMusic();
            StartMusic(music);
        } else {
            if (m.CurrentTrack.isEmpty())
                m.CurrentTrack = music;
            // Positions count from 1, and 0 means the current track is not in the folder. Cycling
            // then starts with the first file, and a random draw has nothing to avoid.
            int current = 0;
            for (int i = 0; i < files.size(); ++i)
                if (folder + "/" + files[i] == m.CurrentTrack)
                    current = i + 1;
            int next = 0;
            // With two files, random play simply alternates. In a folder of three, position 2 goes
            // to 3 and position 3 wraps to 1.
            if (files.size() == 2 || method == 2) {
                next = current >= files.size() ? 1 : current + 1;
            } else {
                // At least three files are left here, so a draw that differs from the current
                // position always exists.
                do
                    next = DrawPosition(int(files.size()));
                while (next == current);
            }
            m.CurrentTrack = folder + "/" + files[next - 1];
            StopMusic();
            StartMusic(m.CurrentTrack);
        }
        CheckMuteButtons();
    }, method);
}

bool MusicIsPaused()
{
    // The mark is -999 because 0 is a real position and -1 stands for an unknown one; pausing at
    // either still counts as paused.
    return Audio.Music.MusicPausePos != -999;
}

qint32 MusicPlayed()
{
    return GetCurrentMultimediaPos(kMusicAlias);
}

QString GetShortName(const QString& path)
{
    return QFileInfo(path).isFile() ? path : QString();
}

void MusicTimer_Timer()
{
    shell::Trap("Corvane:MusicTimer_Timer", [] {
        auto& m = Audio.Music;
        QTimer& timer = MusicTimer();
        if (m.MusicNowPlaying.isEmpty()) {
            timer.stop();
            return;
        }
        // An unknown position of -1 makes this the length plus 1, so a track of known length
        // counts as still playing.
        const qint32 remaining = m.MusicLength - MusicPlayed();
        if (m.MusicLength <= 0) {
            // The length is unknown: the track has ended once the device no longer plays it.
            if (!platform::MusicPlaying() && !MusicIsPaused())
                SwitchMusic(prefs::Prefs.MusicPlayMethod);
        } else if (remaining > 1) {
            // For a track of 150000 ms, the first tick at 65000 leaves 85000 and the interval
            // stays. The tick at 130000 leaves 20000, which becomes the interval, so the next one
            // falls at the end.
            if (remaining < kMusicTimerLongest)
                timer.setInterval(remaining);
        } else if (table::Display.FloatCard.Visible) {
            timer.setInterval(kMusicTimerRetry);
        } else {
            SwitchMusic(prefs::Prefs.MusicPlayMethod);
        }
    });
}

bool MusicTimerActive()
{
    return MusicTimer().isActive();
}

// Gives the interval last set even while the timer is stopped; MusicTimerActive tells whether it
// runs.
int MusicTimerInterval()
{
    return MusicTimer().interval();
}

} // namespace audio
