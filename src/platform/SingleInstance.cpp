#include "SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace platform {

namespace {
QString lockFolder(const QString& folder)
{
    if (!folder.isEmpty())
        return folder;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}
} // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder)
{
    // The user id is in the name too, for the case of a shared fallback folder.
    path_ = QDir(lockFolder(folder)).filePath(QStringLiteral("%1-%2.lock").arg(name).arg(::getuid()));
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0);   // only a dead owner's lock is stale
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock()
{
    return lock_->isLocked() || lock_->tryLock(0);
}

void SingleInstance::unlock()
{
    lock_->unlock();
}

} // namespace platform
