// Test binaries of the rules alone: a fresh temporary home and no application object at all, so
// a rule that reached for a window or the event loop would fail here.
#include "tests/support/home.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QString home = testsupport::MakeTestHome();
    if (home.isEmpty())
        return 2;
    // As for every test binary: the silent sound driver, whatever the machine has.
    if (!::getenv("SDL_AUDIODRIVER"))
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::CleanHomeBeforeEachTest(home);
    const int result = RUN_ALL_TESTS();
    testsupport::RemoveTestHome(home);
    return result;
}
