#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include "aboutbox/about_library.h"

namespace tamsor {
namespace {

// An instance takes its lock a moment before it listens.
constexpr int kConnectPatienceMs = 2000;
constexpr int kConnectRetryMs = 50;

// Qt makes sure that this folder belongs to the user alone.
QString InRuntimeFolder(const QString& fileName) {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + '/' + fileName;
}

}  // namespace

bool Obx_CheckForMutex(const QString& name, std::unique_ptr<QLockFile>& handle, bool create) {
    auto lock = std::make_unique<QLockFile>(InRuntimeFolder(name + ".lock"));
    // A lock is stale when its process has gone, never because of its age.
    lock->setStaleLockTime(0);
    const bool taken = lock->tryLock();
    const bool existed = lock->error() == QLockFile::LockFailedError;
    handle = taken && create ? std::move(lock) : nullptr;
    return existed;
}

std::unique_ptr<QLocalSocket> Obx_FindTheExistingInstance(const QString& name) {
    if (name.isEmpty()) {
        return nullptr;
    }
    auto socket = std::make_unique<QLocalSocket>();
    for (const QDeadlineTimer deadline(kConnectPatienceMs); !deadline.hasExpired();) {
        socket->connectToServer(InstanceSocketPath(name));
        if (socket->waitForConnected(kConnectPatienceMs)) {
            return IsPeerSameUser(*socket) ? std::move(socket) : nullptr;
        }
        QThread::msleep(kConnectRetryMs);
    }
    return nullptr;
}

QString InstanceSocketPath(const QString& name) {
    return InRuntimeFolder(name + ".socket");
}

bool IsPeerSameUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

}  // namespace tamsor
