#include "util/atomicfile.h"

#include "util/filehandle.h"
#include "util/filelock.h"
#include "util/regularfile.h"
#include "util/signalcleanup.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvxutil {

namespace {

void SetReason(std::string* error, const std::string& what, const std::string& path, int code) {
    if (error != nullptr) {
        *error = what + " " + path + ": " + std::strerror(code);
    }
}

/// Flushes a file or folder to disk by its path: what another writer put at the path (an archive
/// library writes a file of its own and renames it there) reaches the disk before the rename.
bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

std::string NotRegularReason(const std::string& path, const char* kind) {
    return "cannot write " + path + ": it is " + std::string(kind) +
           ", not a regular file; it was left as it is";
}

// The file a link names, so that it is the one replaced and the link stays a link; any other path
// as it is (a link that names nothing too: the replacement then takes its place).
std::string Resolved(const std::string& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
    }
    return target;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

AtomicFile::AtomicFile(std::string target, Mode mode) : target_(std::move(target)), mode_(mode) {}

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::CheckTarget(const std::string& target, std::string* error) {
    const std::string resolved = Resolved(target);
    struct stat info {};
    if (::stat(resolved.c_str(), &info) != 0) {
        return true; // a new name
    }
    if (const char* kind = NotRegularKind(info.st_mode)) {
        if (error != nullptr) {
            *error = NotRegularReason(resolved, kind);
        }
        return false;
    }
    // The rename needs only the folder's permission; a file its user may not write stays.
    if (::access(resolved.c_str(), W_OK) != 0) {
        SetReason(error, "cannot write", resolved, errno);
        return false;
    }
    return true;
}

void AtomicFile::KeepPermissions(unsigned mode, unsigned uid, unsigned gid) {
    ownPermissions_ = true;
    keepOwner_ = true;
    permissions_ = mode & 07777;
    uid_ = uid;
    gid_ = gid;
}

void AtomicFile::ExpectUnchanged(const FileStamp& stamp) {
    expectUnchanged_ = true;
    expected_ = stamp;
}

std::string AtomicFile::TempNameFor(const std::string& leaf, long pid, unsigned serial, size_t nameMax) {
    const std::string suffix = ".tmp-" + std::to_string(pid) + "-" + std::to_string(serial);
    const size_t room = nameMax > suffix.size() + 1 ? nameMax - suffix.size() - 1 : 0;
    size_t cut = std::min(leaf.size(), room);
    while (cut > 0 && cut < leaf.size() && (static_cast<unsigned char>(leaf[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a character
    }
    return "." + leaf.substr(0, cut) + suffix;
}

bool AtomicFile::Open(std::string* error) {
    if (IsOpen()) {
        if (error != nullptr) {
            *error = "a replacement of " + target_ + " is already open";
        }
        return false;
    }
    committed_.Close();
    committedStamp_ = FileStamp();
    nameTaken_ = false;
    targetChanged_ = false;
    bool hadTarget = false;
    struct stat info {};
    if (mode_ == Mode::kNewOnly) {
        // Anything at the name, a link that names nothing too, is kept as it is.
        if (::lstat(target_.c_str(), &info) == 0) {
            nameTaken_ = true;
            if (error != nullptr) {
                *error = "cannot write " + target_ + ": the name is taken; it was left as it is";
            }
            return false;
        }
        if (errno != ENOENT) {
            SetReason(error, "cannot write", target_, errno);
            return false;
        }
    } else {
        target_ = Resolved(target_);
        if (!CheckTarget(target_, error)) {
            return false;
        }
        hadTarget = ::stat(target_.c_str(), &info) == 0;
        if (hadTarget && !ownPermissions_) {
            permissions_ = info.st_mode & 07777;
            uid_ = info.st_uid;
            gid_ = info.st_gid;
            keepOwner_ = true;
        }
    }
    const bool known = hadTarget || ownPermissions_;

    // A hidden name beside the target, made unique by the process and a counter. It has the
    // permissions the target will have before any content is in it; a new target's are those of
    // any newly created file (0666 before the umask).
    static std::atomic<unsigned> serial{0};
    const size_t slash = target_.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    const long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder + TempNameFor(leaf, long(::getpid()), serial.fetch_add(1) + 1,
                                                nameMax > 0 ? size_t(nameMax) : size_t(NAME_MAX));
        // Registered before it exists, so that no moment leaves it unregistered; a signal before
        // the file is there finds nothing to remove.
        const int slot = SignalCleanup::Register(name, false);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              known ? mode_t(permissions_ & 0777) : mode_t(0666));
        if (fd < 0) {
            SignalCleanup::Unregister(slot);
        } else {
            tempSlot_ = slot;
            if (known) {
                // The owner first: a change of owner may clear the set-ID bits the mode then sets.
                if (keepOwner_ && ::fchown(fd, uid_, gid_) != 0) {
                    // Not permitted for this user: the file stays ours, as the committed one will.
                }
                ::fchmod(fd, mode_t(permissions_));
            } else if (::fstat(fd, &info) == 0) {
                permissions_ = info.st_mode & 07777;
            }
            fd_ = fd;
            written_ = 0;
            writingBack_ = 0;
            temp_ = std::move(name);
            failed_ = false;
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    SetReason(error, "cannot create a temporary file beside", target_, errno);
    return false;
}

bool AtomicFile::Write(std::string_view bytes, std::string* error) {
    if (fd_ < 0 || failed_) {
        if (error != nullptr) {
            *error = "no replacement of " + target_ + " is open for writing";
        }
        return false;
    }
    int errnum = 0;
    if (!WriteAll(fd_, bytes, &errnum)) {
        failed_ = true;
        SetReason(error, "cannot write", target_, errnum);
        return false;
    }
    written_ += bytes.size();
    // The disk starts on each megabyte while the next is made, so that the flush before the
    // rename waits only for the last. Only a hint: a failure here is found by that flush.
    constexpr unsigned long long kWritebackStep = 1 << 20;
    if (written_ - writingBack_ >= kWritebackStep) {
        ::sync_file_range(fd_, static_cast<off_t>(writingBack_), static_cast<off_t>(written_ - writingBack_),
                          SYNC_FILE_RANGE_WRITE);
        writingBack_ = written_;
    }
    return true;
}

bool AtomicFile::CloseTemp(std::string* error) {
    if (fd_ < 0) {
        return true;
    }
    const int fd = fd_;
    fd_ = -1;
    const bool synced = ::fsync(fd) == 0;
    const int code = errno;
    if (::close(fd) != 0 || !synced) {
        failed_ = true;
        SetReason(error, "cannot write", target_, synced ? errno : code);
        return false;
    }
    return true;
}

bool AtomicFile::Rename(std::string* error) {
    if (mode_ == Mode::kNewOnly) {
        // A name taken since Open stays as it is: the rename must not replace, nor a link be
        // followed. Where the file system has no such rename, a hard link does the same.
        int code = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0
                       ? 0
                       : errno;
        if (code == EINVAL || code == ENOSYS || code == ENOTSUP) {
            code = ::link(temp_.c_str(), target_.c_str()) == 0 ? 0 : errno;
            if (code == 0) {
                ::unlink(temp_.c_str());
            }
        }
        if (code == EEXIST) {
            nameTaken_ = true;
            if (error != nullptr) {
                *error = "cannot write " + target_ + ": the name was taken meanwhile; it was left as it is";
            }
            return false;
        }
        if (code != 0) {
            SetReason(error, "cannot write", target_, code);
            return false;
        }
        return true;
    }
    FileLock lock;
    if (expectUnchanged_) {
        // Held over the check and the rename: a second writer that waits here finds the target
        // replaced when its turn comes.
        std::string why;
        const bool locked = lock.Lock(target_, FileLock::kDefaultWaitMs, &why);
        if (!locked && FileStamp::OfPath(target_).known) {
            if (error != nullptr) {
                *error = "cannot write " + why;
            }
            return false;
        }
        if (!locked || lock.Stamp() != expected_) {
            targetChanged_ = true;
            if (error != nullptr) {
                const std::string when = ModifiedClock(lock.Stamp());
                *error = !locked ? target_ + ": removed since it was read; nothing was written there"
                                 : target_ + ": changed on disk since it was read" +
                                       (when.empty() ? std::string() : " (at " + when + ")") +
                                       "; it was left as it is";
            }
            return false;
        }
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        SetReason(error, "cannot replace", target_, errno);
        return false;
    }
    return true;
}

bool AtomicFile::Commit(std::string* error) {
    if (!IsOpen()) {
        if (error != nullptr) {
            *error = "nothing to commit for " + target_;
        }
        return false;
    }
    nameTaken_ = false;
    targetChanged_ = false;
    bool ok = CloseTemp(error);
    if (ok && failed_) {
        if (error != nullptr) {
            *error = "cannot write " + target_ + ": an earlier write failed";
        }
        ok = false;
    }
    // Opened by path, so also what another writer put there; kept open, it is the file committed
    // after the rename, whoever replaces the target later.
    FileHandle written(ok ? ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC) : -1);
    if (ok && (!written.IsOpen() || ::fsync(written.Fd()) != 0)) {
        SetReason(error, "cannot write", target_, errno);
        ok = false;
    }
    // Again on what is there now: another writer's file put at the temporary path has its own.
    if (ok && keepOwner_ && ::fchown(written.Fd(), uid_, gid_) != 0) {
        // Not permitted for this user: the new file stays ours, as a rewrite in place would not.
    }
    if (ok && ::fchmod(written.Fd(), mode_t(permissions_)) != 0) {
        SetReason(error, "cannot set the permissions of", target_, errno);
        ok = false;
    }
    // A target that became a device or FIFO since Open is refused as Open would have.
    struct stat now {};
    const char* kind = ok && mode_ == Mode::kReplace && ::stat(target_.c_str(), &now) == 0
                           ? NotRegularKind(now.st_mode)
                           : nullptr;
    if (kind != nullptr) {
        if (error != nullptr) {
            *error = NotRegularReason(target_, kind);
        }
        ok = false;
    }
    if (ok && !Rename(error)) {
        ok = false;
    }
    if (!ok) {
        const bool taken = nameTaken_;
        const bool changed = targetChanged_;
        Discard();
        nameTaken_ = taken;
        targetChanged_ = changed;
        return false;
    }
    temp_.clear();
    SignalCleanup::Unregister(tempSlot_);
    tempSlot_ = -1;
    committedStamp_ = FileStamp::OfOpenFile(written.Fd());
    committed_ = std::move(written);
    // Until the folder is on disk a crash may bring the old file back, never a part of either.
    SyncPath(FolderOf(target_), O_RDONLY | O_DIRECTORY);
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    SignalCleanup::Unregister(tempSlot_);
    tempSlot_ = -1;
    failed_ = false;
}

} // namespace tvxutil
