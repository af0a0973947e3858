// Test binaries of the services and above: a fresh temporary home, offscreen, the silent sound
// driver, and a QApplication.
#include "tests/support/home.h"

#include "platform/speech.h"
#include "platform/stdbox.h"

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_LEAK__)
#define CORVANE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define CORVANE_LEAK_CHECKED 1
#endif
#endif
#ifdef CORVANE_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    // The child of a "threadsafe" death test runs this program again: it takes its parent's home,
    // as a forked child would, so the parent reads what it left there; the parent removes it.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        deathTestChild = deathTestChild || std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test");
    const QString home = deathTestChild ? QString() : testsupport::MakeTestHome();
    if (!deathTestChild && home.isEmpty())
        return 2;
    if (!::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // No test talks to a desktop's message bus. Without an address of one, the toolkit's
    // accessibility bridge on a real display has the bus library start a bus, forking the process
    // first; under the address checker such a fork can hang for good, when another thread holds the
    // checker's allocator at that moment, and the program under test never shows its window. An
    // address that cannot be reached fails at once, with no fork; the programs a test starts inherit it.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-tests-have-no-message-bus", 1);
    // A machine without a sound card still has the one device of the silent driver.
    if (!::getenv("SDL_AUDIODRIVER"))
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Whether the speech service counts is its own answer here, never the machine's speed: its
    // trial line is given as long as a hung test would be. The program's limit is tested apart.
    platform::SetVoiceControlProbeWait(std::chrono::minutes(10));
    ::testing::InitGoogleTest(&argc, argv);
    if (!deathTestChild)
        testsupport::CleanHomeBeforeEachTest(home);
    int result = 0;
    {
        QApplication app(argc, argv);
        // As in the program: closing the last box must not end every event loop that follows.
        QApplication::setQuitOnLastWindowClosed(false);
        result = RUN_ALL_TESTS();
        // The speech service's trial line, if still under way, is let finish first: ended under it,
        // the service would be started again by the line's connection as this process ends.
        if (platform::VoiceControlProbeUnderWay())
            platform::VoiceControlOpen();
        testsupport::RemoveTestHome(home);
    }
    // The process ends as the program's does, once the application is gone, without the libraries'
    // own endings at exit: the toolkit's audio output ends its sound-server connection there
    // without its loop's lock, and a message from the server arriving in that moment would crash
    // the process. The leak check that would run at exit runs here instead.
#ifdef CORVANE_LEAK_CHECKED
    __lsan_do_leak_check();
#endif
    platform::EndProcessNow(result);
}
