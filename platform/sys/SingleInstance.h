// One running program per user: a lock file in the user's runtime folder ($XDG_RUNTIME_DIR,
// else the temporary folder), held while the object lives. A crashed holder leaves no stale lock:
// the lock of a process that is gone is taken over.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this object holds the lock (no other instance of `name` runs).
    bool IsFirst() const { return first_; }
    QString LockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool first_ = false;
};
