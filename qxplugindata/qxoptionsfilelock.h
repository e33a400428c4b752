// The option file's advisory lock (util/filelock.h), held by a plug-in from before it reads the
// file until its rewrite is in place. The plug-ins that share the file each rewrite all of it, so
// two that read it at once and write it back one after the other would drop the first one's
// change; with the lock the second reads what the first wrote. Held while the object lives.
// Main thread only.
#pragma once

#include "util/filelock.h"

class QXOptionsFileLock {
public:
    /// Locks the option file the streams of CreateQXOptionsStreamObject(prefs) name, waiting for
    /// another holder at most tvxutil::FileLock::kDefaultWaitMs.
    explicit QXOptionsFileLock(bool prefs);
    QXOptionsFileLock(const QXOptionsFileLock&) = delete;
    QXOptionsFileLock& operator=(const QXOptionsFileLock&) = delete;

    /// false when the path cannot be built, there is no file (nothing to rewrite), or another
    /// program held the lock for longer than the wait: the caller then leaves the file alone.
    bool IsHeld() const { return _lock.IsHeld(); }

private:
    tvxutil::FileLock _lock;
};
