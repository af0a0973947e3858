#pragma once
// Sound tests run on the silent driver with a sound device present and effects on; each test
// starts with the mixer quiet.
#include "tests/support/fixture.h"

#include <QString>

namespace testsupport {

class AudioTest : public ProgramTest {
protected:
    void SetUp() override;
    static QString Program(const QString& file);  // a file of the build's program folder
    static QString Home();                        // a scratch folder of this test binary
    static void WaitUntilMixerQuiet();
};

} // namespace testsupport

using testsupport::AudioTest;
