#pragma once
// Wave files written for the tests and the benchmarks: sound at the recogniser's rate to feed it in
// place of a microphone, and quiet music.
#include <QString>
#include <QtGlobal>
#include <vector>

namespace testsupport {

// 16-bit mono samples at the recogniser's rate; false when the file could not be written.
bool WriteRecognitionWav(const QString& path, const std::vector<qint16>& samples);

// A quiet wave track (8-bit mono at 8000 a second) of `seconds`, for music that must go on
// playing while a test runs.
bool WriteQuietTrack(const QString& path, int seconds);

} // namespace testsupport
