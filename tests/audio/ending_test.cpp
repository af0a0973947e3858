// The test programs end as the program does: once the tests have run and the application is gone,
// the process ends without the libraries' own endings at exit. Among those, the toolkit's audio
// output ends its sound-server connection without its loop's lock, and a message from the server
// arriving in that moment crashed the process now and then (the voice pair's tests, while other
// clients changed the server). An ending registered at exit, as a library registers its own, stands
// for them here: in a test process of its own, it must not run, and the tests' result is the
// process's exit code.
#include "tests/audio/audio_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdlib>

namespace {

constexpr int kEndingAtExitRan = 7;

TEST(ProcessEnding, DISABLED_AnEndingRegisteredAtExit)
{
    std::atexit([] { std::_Exit(kEndingAtExitRan); });
}

TEST(ProcessEnding, DISABLED_AFailingTestWithAnEndingRegisteredAtExit)
{
    std::atexit([] { std::_Exit(kEndingAtExitRan); });
    ADD_FAILURE() << "fails on purpose";
}

TEST(ProcessEnding, ATestProcessEndsWithItsResultWithoutTheLibrariesEndingsAtExit)
{
    struct Row {
        const char* test;
        int exitCode;
        const char* summary;
    };
    const Row rows[] = {
        {"DISABLED_AnEndingRegisteredAtExit", 0, "[  PASSED  ] 1 test."},
        {"DISABLED_AFailingTestWithAnEndingRegisteredAtExit", 1, "[  FAILED  ] 1 test,"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.test);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString("--gtest_filter=ProcessEnding.") + r.test, "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(child.waitForFinished(testsupport::kHungAfterMs));
        const QByteArray out = child.readAllStandardOutput();
        EXPECT_TRUE(out.contains(r.summary)) << out.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), r.exitCode) << (child.exitCode() == kEndingAtExitRan ? "the ending at exit ran" : "");
    }
}

} // namespace
