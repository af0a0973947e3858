#include "tests/support/readonly.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The first call moves the calling thread into a mount namespace of its own, with every mount
// private, so no read-only mount of a test ever reaches the rest of the machine.
bool OwnMountNamespace(QString& why)
{
    static int state = 0; // 0 not tried, 1 done, -1 failed
    static QString reason;
    if (state == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            reason = QString("unshare: ") + std::strerror(errno);
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            reason = QString("private mounts: ") + std::strerror(errno);
        state = reason.isEmpty() ? 1 : -1;
    }
    why = reason;
    return state == 1;
}

} // namespace

ReadOnlyPath::ReadOnlyPath(const QString& path) : path_(path)
{
    const QByteArray p = path.toLocal8Bit();
    struct stat st{};
    if (::stat(p.constData(), &st) != 0) {
        why_ = "no such path: " + path;
        return;
    }
    if (::geteuid() != 0) {
        oldMode_ = st.st_mode & 07777;
        ok_ = ::chmod(p.constData(), oldMode_ & ~0222u) == 0;
        if (!ok_)
            why_ = QString("chmod: ") + std::strerror(errno);
        return;
    }
    if (!OwnMountNamespace(why_))
        return;
    if (::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0) {
        why_ = QString("bind mount: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
    if (::mount(nullptr, p.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        why_ = QString("read-only remount: ") + std::strerror(errno);
        return;
    }
    ok_ = true;
}

ReadOnlyPath::~ReadOnlyPath()
{
    const QByteArray p = path_.toLocal8Bit();
    if (mounted_)
        ::umount2(p.constData(), MNT_DETACH);
    else if (ok_)
        ::chmod(p.constData(), oldMode_);
}

} // namespace testsupport
