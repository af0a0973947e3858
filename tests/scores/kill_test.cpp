// A real process saving the game file and the scoreboard over and over is killed at random
// moments; after every kill each file is whole: exactly one of the versions it was given.
// CI runs 20 kills; scripts/soak sets CORVANE_SAVE_KILLS for the long count.
#include "tests/support/fixture.h"

#include "scores/records.h"
#include "shell/state.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Version(char mark, int lines)
{
    QByteArray out;
    for (int i = 0; i < lines; ++i)
        out += QByteArray::number(i) + mark + "\r\n";
    return out;
}

TEST(SaveUnderKill, EveryKilledSaveLeavesTheFileWhole)
{
    testsupport::ResetProgramState();
    const int kills = qMax(1, qEnvironmentVariableIntValue("CORVANE_SAVE_KILLS") > 0
                                  ? qEnvironmentVariableIntValue("CORVANE_SAVE_KILLS") : 20);
    const QString folder = shell::App.DataFolder;
    const QString game = folder + "/casey.cvk";
    const QString board = folder + "/casey.cvs";
    // Large enough that a write takes a while: a kill lands in the middle of one.
    const QByteArray versions[2][2] = {{Version('a', 20000), Version('b', 25000)},
                                       {Version('c', 30000), Version('d', 15000)}};
    ASSERT_TRUE(scores::SaveWholeFile(game, versions[0][0]));
    ASSERT_TRUE(scores::SaveWholeFile(board, versions[1][0]));
    std::mt19937 pick(5);
    for (int k = 0; k < kills; ++k) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            ::alarm(testsupport::kHungMs / 1000); // a child the test never kills ends by itself
            bool told = false;
            for (unsigned i = 0;; ++i) {
                scores::SaveWholeFile(game, versions[0][i % 2]);
                scores::SaveWholeFile(board, versions[1][(i / 2) % 2]);
                if (!told) {
                    told = true;
                    (void)!::write(ready[1], "r", 1);
                }
            }
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::usleep(useconds_t(pick() % 4000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << k;
        QFile g(game), b(board);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        const QByteArray gotGame = g.readAll(), gotBoard = b.readAll();
        EXPECT_TRUE(gotGame == versions[0][0] || gotGame == versions[0][1]) << "kill " << k << ": " << gotGame.size();
        EXPECT_TRUE(gotBoard == versions[1][0] || gotBoard == versions[1][1]) << "kill " << k << ": " << gotBoard.size();
        if (HasFailure())
            return;
    }
}

} // namespace
