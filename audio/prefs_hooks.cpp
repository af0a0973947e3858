#include "audio/prefs_hooks.h"

#include <QDir>
#include <QStandardPaths>

namespace audio {

[[gnu::weak]] QString FindAMidi()
{
    // There is no system media folder here; the user's music folder is the one place to look.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (folder.isEmpty())
        return QString();
    for (const char* pattern : {"*.mid", "*.wma"}) {
        const QStringList found = QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
        if (!found.isEmpty())
            return folder + "/" + found.first();
    }
    return QString();
}

[[gnu::weak]] void StopMusic() {}
[[gnu::weak]] void StartMusic(const QString&) {}
[[gnu::weak]] void SwitchMusic(int) {}
// No speech engine or recognition is present yet: nothing to close, read, write or start.
[[gnu::weak]] void CheckWSEngineClosed() {}
[[gnu::weak]] void ReadSpeechRegistry() {}
[[gnu::weak]] void WriteSpeechRegistry() {}
[[gnu::weak]] void InitListen(int) {}
[[gnu::weak]] void CloseMuteCheck() {}

} // namespace audio
