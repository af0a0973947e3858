// The game-record file keeps the games recorded before when a new one cannot be written whole.
#include "tests/game/game_fixture.h"

#include "game/rules.h"
#include "game/state.h"
#include "scores/entry.h"
#include "shell/error.h"
#include "shell/state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using gametest::GameTest;

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(GameTest, AGameThatCannotBeRecordedWholeKeepsTheRecordAndIsReported)
{
    const QString record = game::GameRecordFile();
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("52,1234,3,11000,57,40\n52,5678,3,11001,61,50\n-1,-1,0,0,0,0\n");
    f.close();
    const QByteArray before = ReadAll(record);

    // A disk with room for less than the whole new file: the child tries to record a game.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{rlim_t(before.size() + 10), rlim_t(before.size() + 10)};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            ::_exit(21);
        scores::AddGameToScoreboard(3, 62, 45);
        ::_exit(shell::App.FaultCount == 1 && shell::App.LastFaultNumber == shell::kErrFileIO ? 0 : 20);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "20: the failed write went unreported; 21: no limit could be set";
    EXPECT_EQ(ReadAll(record), before);
    // No temporary file is left beside the record.
    const QStringList beside = QDir(QFileInfo(record).absolutePath()).entryList({"*Corvane Duel*"}, QDir::Files);
    EXPECT_EQ(beside, QStringList({QFileInfo(record).fileName()}));

    // With room on the disk the new game is added before the end line.
    scores::AddGameToScoreboard(3, 62, 45);
    const QList<QByteArray> lines = ReadAll(record).split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[2].endsWith(",62,45")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "-1,-1,0,0,0,0");
    QFile::remove(record);
}

} // namespace
