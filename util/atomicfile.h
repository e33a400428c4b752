// Replacing a file so that it is never seen half-written: the new content goes to a temporary file
// in the target's folder, which is flushed to disk and renamed over the target only once it is
// complete; the folder is flushed after the rename. Until then, and after any failure, the target
// is exactly as it was and the temporary file is removed again.
//
// A target that is a symbolic link stands for the file it names: that file is replaced and the
// link stays a link. A target its user may not write is refused, although the rename would need
// only the folder's permission. The replacement takes the old file's permissions (and, where
// allowed, its owner), the temporary file too from the moment it is made, so that the new content
// is never open to more users than the old; a new file gets the permissions a newly created file
// would (the umask's), unless KeepPermissions names others.
//
// A new file only (Mode::kNewOnly) never replaces anything: a name taken by anything, a link
// included, is refused, and the commit does not take a name that was taken meanwhile.
//
// Only a regular file is replaced: a target that exists as a device, FIFO, socket or folder is
// refused and left as it is (regularfile.h). While the replacement is open its temporary file is
// registered with SignalCleanup, so an interrupted program removes it. The temporary name is the
// target's, cut short where needed, so that targets with names of the longest length the file
// system allows can be written.
//
// One object per replacement, owned by its user; not shared between threads. Failures answer false
// with a reason naming the file and the cause when error is not null.
#pragma once

#include "util/filehandle.h"
#include "util/filestamp.h"

#include <string>
#include <string_view>

namespace tvxutil {

class AtomicFile {
public:
    enum class Mode {
        kReplace, ///< the target is replaced, or made when there is none
        kNewOnly, ///< the target must be a free name; nothing is ever replaced
    };

    explicit AtomicFile(std::string target, Mode mode = Mode::kReplace);
    /// Discards a replacement that was not committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Whether target may be replaced: it names nothing yet, or (a link followed) a regular file
    /// its user may write. false with the reason ("cannot write PATH: it is a FIFO, not a regular
    /// file; it was left as it is"). Open applies the same rule; this is for callers that must
    /// know before they do anything else.
    static bool CheckTarget(const std::string& target, std::string* error);

    /// The file committed gets these permission bits and, where allowed, this owner, instead of
    /// the old file's or a new file's; its temporary file has them from the start. Call before Open.
    void KeepPermissions(unsigned mode, unsigned uid, unsigned gid);
    /// The commit replaces the target only while it is the file in the state stamped (as it was
    /// read): a target replaced, rewritten or removed since is left as it is, the commit fails and
    /// TargetChanged answers true. The check and the rename hold the target's lock (filelock.h),
    /// so that two writers that check at once do not both replace it. Call before Commit.
    void ExpectUnchanged(const FileStamp& stamp);

    /// Creates the temporary file beside the target (a link's target resolved). false when the
    /// target fails CheckTarget (for a new file only: when its name is taken), the folder is
    /// missing or may not be written, or a replacement is already open; the target is not touched.
    bool Open(std::string* error);
    /// Whether Open succeeded and neither Commit nor Discard has ended the replacement since.
    bool IsOpen() const { return !temp_.empty(); }
    /// The file that will be replaced: the target given, or the file its link names.
    const std::string& Target() const { return target_; }
    /// The temporary file's path while the replacement is open, else empty.
    const std::string& TempPath() const { return temp_; }
    /// Whether a write or the closing of the temporary file failed since Open.
    bool HasFailed() const { return failed_; }
    /// Whether the last Open or Commit failed because the name of a new file only was taken.
    bool NameTaken() const { return nameTaken_; }
    /// Whether the last Commit failed because the target changed since the stamp ExpectUnchanged
    /// was given.
    bool TargetChanged() const { return targetChanged_; }

    /// Appends bytes to the temporary file. false when it is not open for writing or a write fails
    /// (a full disk, a size limit); a replacement that failed a write cannot be committed.
    bool Write(std::string_view bytes, std::string* error);
    /// Closes the temporary file, so that another library may fill it by path before Commit
    /// (also by writing a file of its own and renaming it over the temporary path).
    bool CloseTemp(std::string* error);
    /// Flushes the temporary file to disk (by path, so also what another writer put there), gives
    /// it the target's permissions, renames it over the target and flushes the folder. false, with
    /// the target as it was and the temporary file removed, when any step fails, nothing is open,
    /// the target has become something other than a regular file since Open, it changed since
    /// the stamp ExpectUnchanged was given, or (a new file only) its name was taken meanwhile.
    bool Commit(std::string* error);
    /// After a Commit, the file committed, open for reading: the bytes this replacement put there,
    /// also when another writer has replaced the target since. Empty before a commit and once taken.
    FileHandle TakeCommitted() { return std::move(committed_); }
    /// The committed file's stamp after a Commit (what a later ExpectUnchanged compares); not
    /// known before.
    const FileStamp& CommittedStamp() const { return committedStamp_; }
    /// Removes the temporary file; the target stays as it was. Nothing happens when nothing is open.
    void Discard();

    /// The temporary name for a target in a folder whose names hold at most nameMax bytes: the
    /// target's name (cut short, never inside a UTF-8 character, when the whole would not fit)
    /// hidden by a dot, then ".tmp-PID-SERIAL". For the tests.
    static std::string TempNameFor(const std::string& leaf, long pid, unsigned serial, size_t nameMax);

private:
    bool Rename(std::string* error);

    std::string target_;
    Mode mode_ = Mode::kReplace;
    std::string temp_;
    int tempSlot_ = -1;
    FileHandle committed_;
    FileStamp committedStamp_;
    FileStamp expected_;
    bool expectUnchanged_ = false;
    int fd_ = -1;
    unsigned long long written_ = 0;     ///< bytes written since Open
    unsigned long long writingBack_ = 0; ///< bytes whose writeback to disk has been started
    bool failed_ = false;
    bool nameTaken_ = false;
    bool targetChanged_ = false;
    bool ownPermissions_ = false; ///< permissions given by KeepPermissions
    bool keepOwner_ = false;      ///< the owner below is set on the file, where allowed
    unsigned permissions_ = 0;
    unsigned uid_ = 0;
    unsigned gid_ = 0;
};

} // namespace tvxutil
