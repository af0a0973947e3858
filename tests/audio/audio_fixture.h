#pragma once
// Sound tests run on the silent driver with a sound device present and effects on; each test
// starts with the mixer quiet.
#include "tests/support/fixture.h"

#include <QString>
#include <functional>
#include <initializer_list>

namespace testsupport {

// How long a wait in the sound tests may last before the test counts as hung. Every wait is for
// a condition; this limit only ends a test that would otherwise never end.
inline constexpr int kHungAfterMs = 300000;

// Pumps events until `done` answers true; false only after kHungAfterMs.
bool PumpUntilDone(const std::function<bool()>& done);

// The test run's own sound server, kept from the other tests so none of them mutes it, for as long
// as this lives: the voice pair plays only through a sound server. The server is named in the home's
// sound-client settings, not in the environment: the sound library's threads read the environment
// while they start, so changing it under them can crash them. The settings go when this does, so a
// later test's mixer is not this server's. A voice pair made by an earlier test of the process
// speaks only while the server is named: without it the engine's output fails under it.
class TestSoundServer {
public:
    TestSoundServer();
    // Names the server at `address` instead ("unix:<socket>"); an empty address names none.
    explicit TestSoundServer(const QString& address);
    ~TestSoundServer();
    TestSoundServer(const TestSoundServer&) = delete;
    TestSoundServer& operator=(const TestSoundServer&) = delete;
    // False when the pair cannot be made here.
    bool VoicePair();

private:
    QString settings_;
    QString address_;
    bool named_ = false;
};

class AudioTest : public ProgramTest {
protected:
    void SetUp() override;
    static QString Program(const QString& file);  // a file of the build's program folder
    static QString Home();                        // a scratch folder of this test binary
    static void WaitUntilMixerQuiet();
    // The speech engines found (numbers as the speech settings number them), with the voices that
    // detection leaves: three of the voice pair's, sorted by name, and one of the first engine's.
    static void Installed(std::initializer_list<int> engines);
};

} // namespace testsupport

using testsupport::AudioTest;
using testsupport::TestSoundServer;
