// The toolkit's audio output ends its sound-server connection from the window's thread without
// its loop's lock, while the loop's thread may be handling a message from the server: at exit
// that crashed the process now and then. The program's own connection-ending calls take the lock.
#include "platform/pulselock.h"
#include "tests/support/fixture.h"

#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <unistd.h>

namespace {

// The kernel's word for a thread: 'S' while it sleeps, as one waiting for a lock does.
char ThreadState(pid_t tid)
{
    QFile stat(QString("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() ? line[close + 2] : '?';
}

// Runs on the loop's thread, holding the loop's lock, until the window's thread either finishes
// its call or is seen asleep waiting for that lock.
struct HeldLoop {
    pid_t caller = gettid();
    std::atomic<bool> entered {false};
    std::atomic<bool> calling {false};
    std::atomic<bool> returned {false};
    std::atomic<bool> returnedWhileHeld {false};
    std::atomic<bool> done {false};

    static void Hold(pa_mainloop_api* api, pa_defer_event* e, void* self)
    {
        api->defer_enable(e, 0);
        auto* h = static_cast<HeldLoop*>(self);
        h->entered = true;
        testsupport::WaitUntil([h] { return h->returned || (h->calling && ThreadState(h->caller) == 'S'); });
        h->returnedWhileHeld = h->returned.load();
        h->done = true;
    }
};

TEST(SoundServerLock, TheProgramsOwnConnectionEndingsAreTheOnesCalled)
{
    EXPECT_TRUE(platform::SoundServerEndingsLocked());
}

// The ending calls, made from another thread without the lock, wait for the loop's thread to
// leave what it is handling; a caller that holds the lock already goes straight through.
TEST(SoundServerLock, AConnectionIsEndedOnlyWhileItsLoopIsBetweenMessages)
{
    using Call = void (*)(pa_context*);
    const struct {
        const char* name;
        Call call;
    } calls[] = {{"disconnect", &pa_context_disconnect}, {"unref", &pa_context_unref}};
    for (const auto& row : calls) {
        SCOPED_TRACE(row.name);
        pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
        ASSERT_NE(loop, nullptr);
        ASSERT_EQ(pa_threaded_mainloop_start(loop), 0);
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        HeldLoop held;
        pa_threaded_mainloop_lock(loop);
        pa_context* context = pa_context_new(api, "corvane lock test");
        ASSERT_NE(context, nullptr);
        pa_context_ref(context);  // the unref row ends one of two references
        pa_defer_event* event = api->defer_new(api, &HeldLoop::Hold, &held);
        pa_threaded_mainloop_unlock(loop);

        ASSERT_TRUE(testsupport::WaitUntil([&] { return held.entered.load(); }));
        held.calling = true;
        row.call(context);
        held.returned = true;
        ASSERT_TRUE(testsupport::WaitUntil([&] { return held.done.load(); }));
        EXPECT_FALSE(held.returnedWhileHeld) << "the call ran while the loop's thread was handling an event";

        pa_threaded_mainloop_lock(loop);
        api->defer_free(event);
        if (row.call != &pa_context_unref)
            pa_context_unref(context);
        pa_context_unref(context);  // under the lock already: taken again, not waited for
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }
}

}  // namespace
