#pragma once
// Sound files at the recogniser's rate (16-bit mono), for the tests to feed it in place of a
// microphone.
#include "platform/recognition.h"
#include "shell/state.h"
#include "tests/support/wavfile.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace testsupport {

// A fifth of a second of quiet.
inline QString QuietSound()
{
    const QString path = shell::App.DataFolder + "/quiet.wav";
    EXPECT_TRUE(WriteRecognitionWav(path, std::vector<qint16>(platform::kRecognitionRate / 5, 0)));
    return path;
}

} // namespace testsupport
