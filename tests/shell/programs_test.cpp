#include "online/state.h"
#include "platform/process.h"
#include "shell/programs.h"
#include "tests/support/fixture.h"

#include <QCoreApplication>
#include <QThread>
#include <unistd.h>

namespace {

using testsupport::ProgramTest;

TEST_F(ProgramTest, RunProgWaitResults)
{
    EXPECT_EQ(shell::RunProgWait("/bin/sh", {"-c", "exit 3"}, true), 3);
    EXPECT_EQ(shell::RunProgWait("/no/such/program", {}, false), 0);
    EXPECT_EQ(shell::RunProgWait("/no/such/program", {}, true), -1);
    // A blank in an argument stays one argument: nothing is split by a shell.
    EXPECT_EQ(shell::RunProgWait("/bin/sh", {"-c", "[ \"$1\" = 'a folder/with blanks' ] && exit 5", "sh",
                                             "a folder/with blanks"}, true), 5);
}

TEST_F(ProgramTest, RunProgWaitWithoutWaitReportsStillRunningAndCanBeEnded)
{
    const platform::StartResult r = platform::StartProgram("/bin/sleep", {"30"}, false);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, platform::kStillActive);
    online::Link.ForumSessionOpen = -1;
    online::Link.HelperLinkOpen = -1;
    EXPECT_EQ(shell::EndShelledProcess(r.pid), -1);
    EXPECT_EQ(online::Link.ForumSessionOpen, 0);
    EXPECT_EQ(online::Link.HelperLinkOpen, 0);
    EXPECT_EQ(::kill(pid_t(r.pid), 0), -1); // gone
}

TEST_F(ProgramTest, EndShelledProcessLeavesOthersAlone)
{
    online::Link.ForumSessionOpen = -1;
    online::Link.HelperLinkOpen = -1;
    EXPECT_EQ(shell::EndShelledProcess(0), 0);
    EXPECT_EQ(online::Link.ForumSessionOpen, -1); // id 0 changes nothing

    // A process this program did not start is never ended, whatever id is passed.
    EXPECT_EQ(shell::EndShelledProcess(::getpid()), 0);
    EXPECT_EQ(online::Link.ForumSessionOpen, 0);

    // A child that ended with exit code 0 is left alone.
    const platform::StartResult done = platform::StartProgram("/bin/true", {}, false);
    ASSERT_TRUE(done.started);
    for (int i = 0; i < 200 && platform::ChildExitCode(done.pid) == platform::kStillActive; ++i)
        QThread::msleep(5);
    EXPECT_EQ(shell::EndShelledProcess(done.pid), 0);
}

} // namespace
