#include "platform/instance.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QLockFile>
#include <QThread>
#include <cerrno>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr qsizetype kWindowListLimit = 64 * 1024;

QByteArray WindowListText(const QList<TopWindow>& windows)
{
    QByteArray text;
    for (const TopWindow& w : windows) {
        QString title = w.Title;
        title.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
        text += QByteArray::number(w.Handle) + '\t' + (w.Visible ? "1" : "0") + '\t' + title.toUtf8() + '\n';
    }
    return text + '\n';
}

} // namespace

QList<TopWindow> ParseWindowList(const QByteArray& text)
{
    QList<TopWindow> windows;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 3)
            continue;
        bool ok = false;
        const qint32 handle = fields[0].toInt(&ok);
        if (!ok || handle == 0)
            continue;
        windows.append({handle, QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() + 2)),
                        fields[1] == "1"});
    }
    return windows;
}

namespace {

std::unique_ptr<QLockFile>& Lock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

QString& LockPath()
{
    static QString path;
    return path;
}

QLocalServer*& Server()
{
    static QLocalServer* server = nullptr;
    return server;
}

// A folder that only this user may enter: ours, a directory, no access for group or others.
bool IsPrivateFolder(const QString& path)
{
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    if (::lstat(p.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::mkdir(p.constData(), 0700);
    }
    return IsPrivateFolder(path);
}

// File name of the program a process runs; empty when the system does not tell.
QString ProgramNameOf(qint64 pid)
{
    char target[4096];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n <= 0)
        return QString();
    QByteArray path(target, int(n));
    // A program replaced on disk while it runs still is the same program.
    static const QByteArray deleted = " (deleted)";
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return QFileInfo(QFile::decodeName(path)).fileName();
}

// The lock names a process that is alive, is not this one, and runs this program.
bool IsLiveCopy(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host, app;
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0 || pid == qint64(::getpid()))
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    const QString name = ProgramNameOf(pid);
    // When the system hides what a live process runs, count it as a copy rather than risk two.
    return name.isEmpty() || name == ProgramNameOf(::getpid());
}

constexpr int kStartingCopyWaitMs = 200;

} // namespace

QString RuntimeFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && IsPrivateFolder(xdg))
        return xdg;
    const QString tmp = QDir::tempPath() + QString("/corvane-%1").arg(::getuid());
    if (MakePrivateFolder(tmp))
        return tmp;
    // Someone else owns the temp name: keep the lock in the user's own cache folder.
    const QString own = QDir::homePath() + "/.cache/corvane-runtime";
    MakePrivateFolder(own);
    return own;
}

LockOutcome TakeInstanceLock(const QString& name)
{
    if (Lock())
        return LockOutcome::Taken;
    const QString lockPath = RuntimeFolder() + "/" + name + ".lock";
    LockPath() = lockPath;
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Whether a lock is stale is decided from its holder below, never from the file's age.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        Lock() = std::move(lock);
        return LockOutcome::Taken;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return LockOutcome::Unavailable;
    if (IsLiveCopy(*lock))
        return LockOutcome::OtherCopy;
    // Removal fails while any live process keeps the system's lock on the file, so a copy that is
    // just starting and has not yet written its pid keeps its lock.
    if (lock->removeStaleLockFile() && lock->tryLock(0)) {
        Lock() = std::move(lock);
        return LockOutcome::Taken;
    }
    // A copy that is just starting writes its pid at once; give it a moment to show itself.
    const QDeadlineTimer deadline(kStartingCopyWaitMs);
    do {
        if (IsLiveCopy(*lock))
            return LockOutcome::OtherCopy;
        QThread::msleep(5);
    } while (!deadline.hasExpired());
    return LockOutcome::Unavailable;
}

void ReleaseInstanceLock()
{
    if (Lock()) {
        Lock()->unlock();
        Lock().reset();
    }
}

bool HoldsInstanceLock()
{
    return Lock() != nullptr;
}

QDateTime InstanceLockTime()
{
    if (!Lock())
        return QDateTime();
    return QFileInfo(LockPath()).lastModified();
}

bool ListenForWake(const QString& name, std::function<bool()> onWake)
{
    if (Server())
        return true;
    const QString path = RuntimeFolder() + "/" + name + ".sock";
    // Only the lock holder listens, so a leftover socket of a dead copy can go.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, onWake] {
        while (QLocalSocket* peer = server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer, onWake] {
                if (!peer->canReadLine()) {
                    if (peer->bytesAvailable() > 64)
                        peer->abort();
                    return;
                }
                const QByteArray line = peer->readLine(64);
                if (line == kWakeRequest) {
                    // Showing the window runs events: an asker that gave up meanwhile is gone.
                    const QPointer<QLocalSocket> alive(peer);
                    const bool woken = onWake && onWake();
                    if (!alive)
                        return;
                    peer->write(woken ? kWakeDone : kWakeNotReady);
                    peer->flush();
                } else if (line == kWindowsRequest) {
                    peer->write(WindowListText(OwnWindows()));
                    peer->flush();
                }
                peer->disconnectFromServer();
            });
        }
    });
    Server() = server;
    return true;
}

void StopListening()
{
    if (Server()) {
        Server()->close();
        delete Server();
        Server() = nullptr;
    }
}

QList<TopWindow> RequestRunningWindows(const QString& name, int timeoutMs)
{
    QList<TopWindow> windows;
    QLocalSocket socket;
    socket.connectToServer(RuntimeFolder() + "/" + name + ".sock");
    if (!socket.waitForConnected(timeoutMs))
        return windows;
    socket.write(kWindowsRequest);
    socket.flush();
    QByteArray answer;
    // The list ends with an empty line; a peer that talks on without end is cut off.
    while (!answer.endsWith("\n\n") && answer != "\n" && answer.size() < kWindowListLimit
           && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return ParseWindowList(answer);
}

QString SendWakeRequest(const QString& name, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(RuntimeFolder() + "/" + name + ".sock");
    if (!socket.waitForConnected(timeoutMs))
        return QString();
    socket.write(kWakeRequest);
    socket.flush(); // writes now; waitForBytesWritten would then have nothing left to wait for
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return QString::fromLatin1(answer).trimmed();
}

} // namespace platform
