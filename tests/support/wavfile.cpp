/*
 * Writes small uncompressed mono wave files for tests. Both public functions prepare the sample
 * bytes and pass them to one writer, which puts a 44-byte header before them.
 */
#include "tests/support/wavfile.h"

#include "platform/recognition.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>

namespace testsupport {

namespace {

// A PCM wave file of one channel: its header, then `data` as it is stored.
bool WriteMonoWav(const QString& path, quint32 rate, quint16 bits, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QDataStream w(&f);
    w.setByteOrder(QDataStream::LittleEndian);
    const quint32 bytes = quint32(data.size());
    const quint16 frame = bits / 8;
    f.write("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    w << quint32(36 + bytes);
    f.write("WAVEfmt ");
    w << quint32(16) << quint16(1) << quint16(1) << rate << rate * frame << frame << bits;
    f.write("data");
    w << bytes;
    f.write(data);
    return f.error() == QFileDevice::NoError;
}

} // namespace

bool WriteRecognitionWav(const QString& path, const std::vector<qint16>& samples)
{
    const QByteArray data(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2));
    return WriteMonoWav(path, platform::kRecognitionRate, 16, data);
}

bool WriteQuietTrack(const QString& path, int seconds)
{
    constexpr quint32 rate = 8000;
    // Eight-bit PCM is unsigned, so silence is the midpoint 0x80, not 0; 3 seconds give 24000
    // bytes.
    return WriteMonoWav(path, rate, 8, QByteArray(qsizetype(rate) * seconds, char(0x80)));
}

} // namespace testsupport
