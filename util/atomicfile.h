// Replacing a file so that it is never seen half-written: the new content goes to a temporary file
// in the target's folder, which is flushed to disk and renamed over the target only once it is
// complete; the folder is flushed after the rename. Until then, and after any failure, the target
// is exactly as it was and the temporary file is removed again.
//
// A target that is a symbolic link stands for the file it names: that file is replaced and the
// link stays a link. A target its user may not write is refused, although the rename would need
// only the folder's permission. The replacement takes the old file's permissions (and, where
// allowed, its owner); a new file gets the permissions a newly created file would.
//
// Only a regular file is replaced: a target that exists as a device, FIFO, socket or folder is
// refused and left as it is (regularfile.h). While the replacement is open its temporary file is
// registered with SignalCleanup, so an interrupted program removes it.
//
// One object per replacement, owned by its user; not shared between threads. Failures answer false
// with a reason naming the file and the cause when error is not null.
#pragma once

#include "util/filehandle.h"

#include <string>
#include <string_view>

namespace tvxutil {

class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    /// Discards a replacement that was not committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Whether target may be replaced: it names nothing yet, or (a link followed) a regular file
    /// its user may write. false with the reason ("cannot write PATH: it is a FIFO, not a regular
    /// file; it was left as it is"). Open applies the same rule; this is for callers that must
    /// know before they do anything else.
    static bool CheckTarget(const std::string& target, std::string* error);

    /// Creates the temporary file beside the target (a link's target resolved). false when the
    /// target fails CheckTarget, the folder is missing or may not be written, or a replacement is
    /// already open; the target is not touched.
    bool Open(std::string* error);
    /// Whether Open succeeded and neither Commit nor Discard has ended the replacement since.
    bool IsOpen() const { return !temp_.empty(); }
    /// The file that will be replaced: the target given, or the file its link names.
    const std::string& Target() const { return target_; }
    /// The temporary file's path while the replacement is open, else empty.
    const std::string& TempPath() const { return temp_; }
    /// Whether a write or the closing of the temporary file failed since Open.
    bool HasFailed() const { return failed_; }

    /// Appends bytes to the temporary file. false when it is not open for writing or a write fails
    /// (a full disk, a size limit); a replacement that failed a write cannot be committed.
    bool Write(std::string_view bytes, std::string* error);
    /// Closes the temporary file, so that another library may fill it by path before Commit
    /// (also by writing a file of its own and renaming it over the temporary path).
    bool CloseTemp(std::string* error);
    /// Flushes the temporary file to disk (by path, so also what another writer put there), gives
    /// it the target's permissions, renames it over the target and flushes the folder. false, with
    /// the target as it was and the temporary file removed, when any step fails, nothing is open or
    /// the target has become something other than a regular file since Open.
    bool Commit(std::string* error);
    /// After a Commit, the file committed, open for reading: the bytes this replacement put there,
    /// also when another writer has replaced the target since. Empty before a commit and once taken.
    FileHandle TakeCommitted() { return std::move(committed_); }
    /// Removes the temporary file; the target stays as it was. Nothing happens when nothing is open.
    void Discard();

private:
    std::string target_;
    std::string temp_;
    int tempSlot_ = -1;
    FileHandle committed_;
    int fd_ = -1;
    unsigned long long written_ = 0;     ///< bytes written since Open
    unsigned long long writingBack_ = 0; ///< bytes whose writeback to disk has been started
    bool failed_ = false;
    bool hadTarget_ = false;
    unsigned mode_ = 0;
    unsigned uid_ = 0;
    unsigned gid_ = 0;
};

} // namespace tvxutil
