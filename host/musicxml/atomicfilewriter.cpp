#include "host/musicxml/atomicfilewriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tvxhost::musicxml {

namespace {

std::string Reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

/// Flushes a file to disk by its path: what another writer put there (an archive library writes
/// the temporary file by path, then replaces it with its own) reaches the disk before the rename.
bool SyncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty() && !committed_)
        ::unlink(temp_.c_str());
}

bool AtomicFileWriter::Open(std::string* error) {
    // A link is followed, so that the file it names is the one replaced and the link stays a link.
    struct stat link;
    if (::lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* real = ::realpath(target_.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        }
    }
    // The rename needs only the folder's permission; a file its user may not write stays as it is.
    if (::access(target_.c_str(), F_OK) == 0 && ::access(target_.c_str(), W_OK) != 0) {
        *error = Reason("cannot write", target_);
        return false;
    }
    std::string pattern = target_ + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        *error = Reason("cannot create a temporary file beside", target_);
        return false;
    }
    fd_ = fd;
    temp_ = name.data();
    return true;
}

bool AtomicFileWriter::Write(std::string_view bytes, std::string* error) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = Reason("cannot write", temp_);
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

bool AtomicFileWriter::CloseTemp(std::string* error) {
    if (fd_ < 0)
        return true;
    int fd = fd_;
    fd_ = -1;
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        *error = Reason("cannot write", temp_);
        return false;
    }
    return true;
}

bool AtomicFileWriter::Commit(std::string* error) {
    if (temp_.empty()) {
        *error = "nothing to commit for " + target_;
        return false;
    }
    if (!CloseTemp(error))
        return false;
    if (!SyncPath(temp_, O_RDONLY)) {
        *error = Reason("cannot write", temp_);
        return false;
    }
    mode_t mode;
    struct stat existing;
    if (::stat(target_.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::chmod(temp_.c_str(), mode) != 0) {
        *error = Reason("cannot set the permissions of", temp_);
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        *error = Reason("cannot replace", target_);
        return false;
    }
    committed_ = true;
    // Until the folder is on disk a crash may bring the old file back, never a part of either.
    const size_t slash = target_.find_last_of('/');
    SyncPath(slash == std::string::npos ? std::string(".") : target_.substr(0, slash + 1),
             O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace tvxhost::musicxml
