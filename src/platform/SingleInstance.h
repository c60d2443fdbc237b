#pragma once
// One running copy per user: a lock file in the user's runtime folder. A
// lock left by a copy that died is taken over.

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

class SingleInstance {
public:
    // folder: where the lock lives; empty: the user's runtime folder.
    explicit SingleInstance(const QString& name, const QString& folder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this copy now holds the lock (or already did).
    bool tryLock();
    // True when another copy holds the lock.
    bool alreadyRunning() { return !tryLock(); }
    void unlock();

    QString lockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace platform
