#pragma once
// Sound files at the recogniser's rate (16-bit mono), for the tests to feed it in place of a
// microphone.
#include "platform/recognition.h"
#include "shell/state.h"

#include <QDataStream>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace testsupport {

inline bool WriteRecognitionWav(const QString& path, const std::vector<qint16>& samples)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QDataStream w(&f);
    w.setByteOrder(QDataStream::LittleEndian);
    const quint32 bytes = quint32(samples.size() * 2);
    f.write("RIFF");
    w << quint32(36 + bytes);
    f.write("WAVEfmt ");
    w << quint32(16) << quint16(1) << quint16(1) << quint32(platform::kRecognitionRate)
      << quint32(platform::kRecognitionRate * 2) << quint16(2) << quint16(16);
    f.write("data");
    w << bytes;
    f.write(reinterpret_cast<const char*>(samples.data()), bytes);
    return f.error() == QFileDevice::NoError;
}

// A quiet wave track (8-bit mono at 8000 a second) of `seconds`, for music that must go on
// playing while a test runs.
inline bool WriteQuietTrack(const QString& path, int seconds)
{
    constexpr quint32 rate = 8000;
    const quint32 bytes = rate * quint32(seconds);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QDataStream w(&f);
    w.setByteOrder(QDataStream::LittleEndian);
    f.write("RIFF");
    w << quint32(36 + bytes);
    f.write("WAVEfmt ");
    w << quint32(16) << quint16(1) << quint16(1) << rate << rate << quint16(1) << quint16(8);
    f.write("data");
    w << bytes;
    f.write(QByteArray(bytes, char(0x80)));
    return f.error() == QFileDevice::NoError;
}

// A fifth of a second of quiet.
inline QString QuietSound()
{
    const QString path = shell::App.DataFolder + "/quiet.wav";
    EXPECT_TRUE(WriteRecognitionWav(path, std::vector<qint16>(platform::kRecognitionRate / 5, 0)));
    return path;
}

} // namespace testsupport
