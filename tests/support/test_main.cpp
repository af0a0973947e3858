// Every test binary runs in a fresh temporary home, offscreen, so no test touches a real user's files.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/corvane-test-XXXXXX";
    const char* home = ::mkdtemp(pattern);
    if (!home)
        return 2;
    const QString h = QString::fromLocal8Bit(home);
    for (const char* sub : {"/data", "/config", "/runtime", "/Documents"})
        QDir().mkpath(h + sub);
    ::chmod((h + "/runtime").toLocal8Bit().constData(), 0700);
    ::setenv("HOME", home, 1);
    ::setenv("XDG_DATA_HOME", (h + "/data").toLocal8Bit().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (h + "/config").toLocal8Bit().constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (h + "/runtime").toLocal8Bit().constData(), 1);
    if (!::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // As in the program: closing the last box must not end every event loop that follows.
    QApplication::setQuitOnLastWindowClosed(false);
    const int result = RUN_ALL_TESTS();
    if (!::getenv("CORVANE_KEEP_TEST_HOME"))
        QDir(h).removeRecursively();
    return result;
}
