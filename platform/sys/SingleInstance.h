// One running program per user: a lock file in the user's private runtime folder (see
// RuntimeFolder.h), held while the object lives. A crashed holder leaves no stale lock: the lock
// of a process that is gone is taken over. Where no private folder can be had, no lock is taken
// and Refused() tells why.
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
    bool IsFirst() const { return m_first; }
    QString LockPath() const { return m_path; }
    // Why no lock could be taken (the runtime folder was refused); empty otherwise.
    QString Refused() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    bool m_first = false;
};
