#include "online/state.h"
#include "platform/process.h"
#include "shell/programs.h"
#include "tests/support/fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <functional>
#include <signal.h>
#include <unistd.h>
#include <vector>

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
    const platform::StartResult r = platform::StartProgram("/bin/sleep", {"3600"}, false);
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
    ASSERT_TRUE(testsupport::WaitUntil([&] { return platform::ChildExitCode(done.pid) != platform::kStillActive; }));
    EXPECT_EQ(shell::EndShelledProcess(done.pid), 0);
}

// Runs the event loop, deferred deletes included, until `done` holds; false when the deadline passed.

TEST_F(ProgramTest, ProgramsThatEndOnTheirOwnAreFreed)
{
    ASSERT_TRUE(testsupport::PumpUntil([] { return platform::ChildrenHeld() == 0; })); // earlier tests' children
    struct Row { const char* program; QStringList arguments; };
    const Row rows[] = {
        {"/bin/true", {}},
        {"/bin/false", {}},
        {"/bin/sh", {"-c", "exit 7"}},
    };
    std::vector<qint64> pids;
    for (const Row& r : rows) {
        const platform::StartResult started = platform::StartProgram(r.program, r.arguments, false);
        ASSERT_TRUE(started.started) << r.program;
        pids.push_back(started.pid);
    }
    EXPECT_EQ(platform::ChildrenHeld(), 3);
    EXPECT_TRUE(testsupport::PumpUntil([] { return platform::ChildrenHeld() == 0; }));
    for (qint64 pid : pids) {
        EXPECT_EQ(platform::ChildExitCode(pid), -1) << pid; // no longer ours
        EXPECT_FALSE(platform::EndChild(pid)) << pid;
    }
}

// Makes the system hand out `pid` to the next process, where the pid namespace lets us steer it.
bool SteerNextPid(qint64 pid)
{
    QFile last("/proc/sys/kernel/ns_last_pid");
    return last.open(QIODevice::WriteOnly) && last.write(QByteArray::number(pid - 1)) > 0 && last.flush();
}

TEST_F(ProgramTest, AChildWhosePidIsReusedIsFreedAndTheNewOneKept)
{
    ASSERT_TRUE(testsupport::PumpUntil([] { return platform::ChildrenHeld() == 0; }));
    qint64 reused = 0;
    // Another process may take the pid first: try again with a fresh one.
    for (int attempt = 0; attempt < 20 && !reused; ++attempt) {
        const platform::StartResult first = platform::StartProgram("/bin/true", {}, false);
        ASSERT_TRUE(first.started);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return platform::ChildExitCode(first.pid) != platform::kStillActive; }));
        if (!SteerNextPid(first.pid))
            GTEST_SKIP() << "this system does not let a test choose the next pid";
        // Asleep for longer than the test can take: it is ended by the test.
        const platform::StartResult second = platform::StartProgram("/bin/sleep", {"3600"}, false);
        ASSERT_TRUE(second.started);
        if (second.pid == first.pid)
            reused = second.pid;
        else
            EXPECT_TRUE(platform::EndChild(second.pid));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return platform::ChildrenHeld() == (reused ? 1 : 0); }));
    }
    ASSERT_NE(reused, 0);
    EXPECT_EQ(platform::ChildrenHeld(), 1);                        // the ended one is freed
    EXPECT_EQ(platform::ChildExitCode(reused), platform::kStillActive); // the pid names the sleeper
    EXPECT_TRUE(platform::EndChild(reused));
    EXPECT_EQ(::kill(pid_t(reused), 0), -1);
    EXPECT_TRUE(testsupport::PumpUntil([] { return platform::ChildrenHeld() == 0; }));
}

} // namespace
