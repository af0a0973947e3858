#include "audio/musicfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace audio {
namespace {
// Where a system keeps the sample media it shares with every user, below each of its data
// folders.
constexpr char kSharedSamples[] = "example-content";

quint32 BigEndian(const QByteArray& bytes, int at, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// A standard MIDI file's header, with the musical timing that music files use, and its first
// track where the header says it begins.
bool MidiFile(QFile& f, const QByteArray& head)
{
    if (head.size() < 14 || !head.startsWith("MThd"))
        return false;
    const quint32 headerLength = BigEndian(head, 4, 4);
    const quint32 division = BigEndian(head, 12, 2);
    if (headerLength < 6 || division == 0 || (division & 0x8000))
        return false;
    return f.seek(8 + qint64(headerLength)) && f.read(4) == "MTrk";
}

// An MP3 stream: its first frame header, after the tag that may come before it. The header has
// the sync bits, a known version, layer III, a bit rate other than the invalid one and a known
// sample rate.
bool Mp3File(QFile& f, const QByteArray& head)
{
    qint64 frameAt = 0;
    if (head.size() >= 10 && head.startsWith("ID3")) {
        // The tag's size is kept in seven bits a byte; a footer adds ten bytes more.
        qint64 size = 0;
        for (int i = 6; i < 10; ++i)
            size = size << 7 | (quint8(head[i]) & 0x7F);
        frameAt = 10 + size + ((quint8(head[5]) & 0x10) ? 10 : 0);
    }
    if (!f.seek(frameAt))
        return false;
    const QByteArray h = f.read(4);
    if (h.size() < 4)
        return false;
    const auto b = [&h](int i) { return quint8(h[i]); };
    return b(0) == 0xFF && (b(1) & 0xE0) == 0xE0 && ((b(1) >> 3) & 3) != 1 && ((b(1) >> 1) & 3) == 1
           && (b(2) >> 4) != 15 && ((b(2) >> 2) & 3) != 3;
}

// The mixer takes a music file's kind from its content, not its name: a file is playable when
// its content is a MIDI file, an MP3 stream or a wave file, whatever it is called.
bool Playable(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(14);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return true;
    return MidiFile(f, head) || Mp3File(f, head);
}

// The first file of the folder that matches the pattern and can be played, in the order of
// their names; with subfolders, those are searched too, each after the files above it.
QString FirstPlayable(const QString& folder, const QString& pattern, bool subfolders)
{
    if (folder.isEmpty())
        return QString();
    const QDir dir(folder);
    for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString path = dir.filePath(name);
        if (Playable(path))
            return path;
    }
    if (!subfolders)
        return QString();
    const auto subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subs) {
        const QString found = FirstPlayable(dir.filePath(sub), pattern, true);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}
} // namespace

QString FindAMidi()
{
    // The person's own music folder first, then the sample music the system shares. A MIDI file
    // anywhere there comes before any other kind; a name the mixer cannot play (a WMA
    // file, or a file whose content is not what its name says) is never taken.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    const QString ownData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QStringList shared;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (data != ownData)
            shared << data + "/" + kSharedSamples;
    for (const char* pattern : {"*.mid", "*.mp3"}) {
        QString found = FirstPlayable(own, pattern, false);
        for (qsizetype i = 0; found.isEmpty() && i < shared.size(); ++i)
            found = FirstPlayable(shared[i], pattern, true);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace audio
