// An advisory lock over a file that its writers replace by renaming a new file over it (atomicfile.h):
// a writer takes the lock before it reads the file and holds it until its replacement is in place,
// so that no two writers work from the same old file and one of them drops the other's change.
//
// The lock is the file's own (flock), and a replaced file is another file: having the lock, the
// locker checks that the path still names the file it locked, else it locks the new one. A
// program that does not take the lock is not held back by it. Where the file system has no locks
// (some network file systems), the lock counts as held without locking anything.
//
// One object per lock, owned by its user; not shared between threads. The lock ends with the
// object, or with the process.
#pragma once

#include "util/filehandle.h"
#include "util/filestamp.h"

#include <string>

namespace tvxutil {

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { Unlock(); }
    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept = default;

    /// Locks the regular file at path (a link followed), waiting at most waitMs milliseconds for
    /// another holder. false, with nothing held, when there is no such file ("PATH: No such file or
    /// directory"), it is no regular file, or the lock did not come in time ("PATH: another program
    /// holds its lock (waited 10 s)"). Locking a second time unlocks first.
    bool Lock(const std::string& path, int waitMs, std::string* error);
    /// Ends the lock; nothing happens when none is held.
    void Unlock();
    bool IsHeld() const { return file_.IsOpen(); }
    /// The locked file as it was when the lock was had.
    const FileStamp& Stamp() const { return stamp_; }

    /// How long Lock waits by default: long enough for any save, short enough that a program that
    /// hangs with the lock does not hang its waiters for good.
    static constexpr int kDefaultWaitMs = 10000;

private:
    FileHandle file_;
    FileStamp stamp_;
};

} // namespace tvxutil
