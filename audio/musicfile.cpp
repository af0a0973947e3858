#include "audio/musicfile.h"

#include <QDir>
#include <QStandardPaths>

namespace audio {

QString FindAMidi()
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

} // namespace audio
