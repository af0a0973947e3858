#pragma once
// A named pipe standing where the program reads a file, and a watch on whether the program waits
// on it. Should the program still be opening the pipe once the test is taken as hung, a writer
// opens it (an open that succeeds only while a reader waits), the program's open returns, and the
// test fails instead of hanging.
#include "tests/support/fixture.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

// Puts a named pipe at `path` in place of whatever stood there; false when none could be made.
inline bool MakePipe(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    return ::mkfifo(name.constData(), 0600) == 0;
}

// Runs `body`; true when it was still waiting on the pipe at `path` once the test was taken as hung.
inline bool WaitedOnPipe(const QString& path, const std::function<void()>& body)
{
    const QByteArray name = QFile::encodeName(path);
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool waitedOn = false;
    std::thread unblock([&] {
        std::unique_lock<std::mutex> hold(m);
        if (cv.wait_for(hold, std::chrono::milliseconds(kHungMs), [&] { return done; }))
            return;
        // Taken as hung: every open the program makes of the pipe is let through (it may open the
        // pipe again after the first one returns) until the body is done.
        do {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                waitedOn = true;
                ::close(fd);
            }
        } while (!cv.wait_for(hold, std::chrono::milliseconds(10), [&] { return done; }));
    });
    body();
    {
        std::lock_guard<std::mutex> hold(m);
        done = true;
    }
    cv.notify_one();
    unblock.join();
    return waitedOn;
}

} // namespace testsupport
