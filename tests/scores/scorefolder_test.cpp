// The folder the score files are kept in, named by the environment with any number of trailing
// slashes: every one is dropped and nothing of the name itself.
#include "platform/folders.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

TEST(ScoreFolder, TrailingSlashesOfTheNamedFolderAreDroppedAndNothingMore)
{
    struct Row {
        const char* dataHome;
        QString want;
    };
    const Row rows[] = {
        {"/srv/bea/scores/", "/srv/bea/scores"},
        {"/srv/bea/scores///", "/srv/bea/scores"},
        {"/srv/bea/s", "/srv/bea/s"},
    };
    const bool had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    for (const Row& r : rows) {
        qputenv("XDG_DATA_HOME", r.dataHome);
        EXPECT_EQ(platform::SpecialFolder(platform::CSIDL_APPDATA), r.want) << r.dataHome;
    }
    if (had)
        qputenv("XDG_DATA_HOME", old);
    else
        qunsetenv("XDG_DATA_HOME");
}

} // namespace
