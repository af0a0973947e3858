#include "platform/pulselock.h"

#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

// Never destroyed: the toolkit ends its connection from its own library's finalisers, which run
// after this program's statics are gone.
struct Records {
    std::mutex mutex;
    std::map<const pa_mainloop_api*, pa_threaded_mainloop*> loopOfApi;
    std::map<const pa_context*, pa_threaded_mainloop*> loopOfContext;
};

Records& TheRecords()
{
    static Records* const records = new Records;
    return *records;
}

// The client library's own definition. It is loaded whenever one of these is called.
template <typename F>
F Real(const char* name)
{
    static void* const library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_NOLOAD);
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

void Remember(const pa_context* c, const pa_mainloop_api* api)
{
    if (!c)
        return;
    Records& r = TheRecords();
    std::lock_guard lock(r.mutex);
    const auto loop = r.loopOfApi.find(api);
    if (loop == r.loopOfApi.end())
        r.loopOfContext.erase(c);  // an address used before, now on a loop without a thread
    else
        r.loopOfContext[c] = loop->second;
}

// The loop to lock around a call on c: none when c runs on no threaded loop or the caller is that
// loop's thread, which holds the lock already. The lock is recursive, so a caller that holds it
// already takes it again at no risk.
pa_threaded_mainloop* LoopToLock(const pa_context* c)
{
    Records& r = TheRecords();
    std::lock_guard lock(r.mutex);
    const auto loop = r.loopOfContext.find(c);
    if (loop == r.loopOfContext.end() || pa_threaded_mainloop_in_thread(loop->second))
        return nullptr;
    return loop->second;
}

template <typename F>
void UnderItsLoopsLock(const pa_context* c, F&& call)
{
    pa_threaded_mainloop* loop = LoopToLock(c);
    if (loop)
        pa_threaded_mainloop_lock(loop);
    call();
    if (loop)
        pa_threaded_mainloop_unlock(loop);
}

}  // namespace

extern "C" {

pa_mainloop_api* pa_threaded_mainloop_get_api(pa_threaded_mainloop* m)
{
    static const auto real = Real<pa_mainloop_api* (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_get_api");
    pa_mainloop_api* api = real(m);
    Records& r = TheRecords();
    std::lock_guard lock(r.mutex);
    r.loopOfApi[api] = m;
    return api;
}

void pa_threaded_mainloop_free(pa_threaded_mainloop* m)
{
    static const auto real = Real<void (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_free");
    {
        Records& r = TheRecords();
        std::lock_guard lock(r.mutex);
        std::erase_if(r.loopOfApi, [m](const auto& e) { return e.second == m; });
        std::erase_if(r.loopOfContext, [m](const auto& e) { return e.second == m; });
    }
    real(m);
}

pa_context* pa_context_new(pa_mainloop_api* api, const char* name)
{
    static const auto real = Real<pa_context* (*)(pa_mainloop_api*, const char*)>("pa_context_new");
    pa_context* c = real(api, name);
    Remember(c, api);
    return c;
}

pa_context* pa_context_new_with_proplist(pa_mainloop_api* api, const char* name, const pa_proplist* p)
{
    static const auto real =
        Real<pa_context* (*)(pa_mainloop_api*, const char*, const pa_proplist*)>("pa_context_new_with_proplist");
    pa_context* c = real(api, name, p);
    Remember(c, api);
    return c;
}

void pa_context_disconnect(pa_context* c)
{
    static const auto real = Real<void (*)(pa_context*)>("pa_context_disconnect");
    UnderItsLoopsLock(c, [&] { real(c); });
}

void pa_context_unref(pa_context* c)
{
    static const auto real = Real<void (*)(pa_context*)>("pa_context_unref");
    UnderItsLoopsLock(c, [&] { real(c); });
}

}  // extern "C"

namespace platform {

bool SoundServerEndingsLocked()
{
    return dlsym(RTLD_DEFAULT, "pa_context_disconnect") == reinterpret_cast<void*>(&pa_context_disconnect)
        && dlsym(RTLD_DEFAULT, "pa_context_unref") == reinterpret_cast<void*>(&pa_context_unref);
}

}  // namespace platform
