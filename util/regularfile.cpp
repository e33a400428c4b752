#include "util/regularfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tvxutil {

namespace {

std::string Why(const std::string& path, const char* what, int code) {
    return path + ": " + what + ": " + std::strerror(code);
}

// Appends what fd holds from where it stands, until its end or more than limit bytes in all. Read
// through a chunk of its own, so that a buffer sized for the whole file grows only when there
// really is more (at the end of a file, a read that finds nothing would otherwise double it).
bool ReadToEnd(int fd, const std::string& label, uint64_t limit, std::string* bytes, std::string* error) {
    constexpr size_t kChunk = size_t(1) << 16;
    std::unique_ptr<char[]> chunk;
    for (;;) {
        if (bytes->size() > limit) {
            *error = label + ": more than the limit of " + SizeText(limit);
            return false;
        }
        // Never more than one byte past the limit: enough to tell that it is passed.
        const size_t room = size_t(std::min<uint64_t>(kChunk, limit - bytes->size() + 1));
        if (!chunk) {
            chunk = std::make_unique<char[]>(kChunk);
        }
        const ssize_t n = ::read(fd, chunk.get(), room);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = Why(label, "cannot read", errno);
            return false;
        }
        if (n == 0) {
            return true;
        }
        bytes->append(chunk.get(), size_t(n));
    }
}

} // namespace

const char* NotRegularKind(unsigned mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
        return nullptr;
    case S_IFDIR:
        return "a folder";
    case S_IFCHR:
        return "a character device";
    case S_IFBLK:
        return "a block device";
    case S_IFIFO:
        return "a FIFO";
    case S_IFSOCK:
        return "a socket";
    default:
        return "a special file";
    }
}

std::string SizeText(uint64_t bytes) {
    constexpr uint64_t kKiB = 1024;
    if (bytes >= kKiB * kKiB * kKiB && bytes % (kKiB * kKiB * kKiB) == 0) {
        return std::to_string(bytes / (kKiB * kKiB * kKiB)) + " GiB";
    }
    if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0) {
        return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

RegularOpen OpenRegular(const std::string& path, int flags, unsigned createMode) {
    RegularOpen result;
    FileHandle opened(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode_t(createMode)));
    struct stat info {};
    if (!opened.IsOpen()) {
        result.errnum = errno;
        result.kind = ::stat(path.c_str(), &info) == 0 ? NotRegularKind(info.st_mode) : nullptr;
        return result;
    }
    if (::fstat(opened.Fd(), &info) != 0) {
        result.errnum = errno;
        return result;
    }
    if ((result.kind = NotRegularKind(info.st_mode)) != nullptr) {
        return result;
    }
    const int status = ::fcntl(opened.Fd(), F_GETFL);
    if (status < 0 || ::fcntl(opened.Fd(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        result.errnum = errno;
        return result;
    }
    result.size = uint64_t(info.st_size);
    result.file = std::move(opened);
    return result;
}

bool OpenRegularFile(const std::string& path, FileHandle* file, uint64_t* size, std::string* error) {
    RegularOpen opened = OpenRegular(path, O_RDONLY);
    if (opened.kind != nullptr) {
        *error = path + ": cannot read: it is " + opened.kind + ", not a regular file";
        return false;
    }
    if (!opened.file.IsOpen()) {
        *error = Why(path, "cannot open", opened.errnum);
        return false;
    }
    *size = opened.size;
    *file = std::move(opened.file);
    return true;
}

bool ReadRegularFile(const std::string& path, uint64_t limit, std::string* bytes, std::string* error,
                     FileStamp* stamp) {
    FileHandle file;
    uint64_t size = 0;
    if (!OpenRegularFile(path, &file, &size, error)) {
        return false;
    }
    if (stamp != nullptr) {
        *stamp = FileStamp::OfOpenFile(file.Fd());
    }
    if (size > limit) {
        *error = path + ": " + std::to_string(size) + " bytes, more than the limit of " + SizeText(limit);
        return false;
    }
    // One buffer of the file's size, read in one go: growing it chunk by chunk would copy a large
    // score several times and hold twice its size at the peak. A file that grows is read on.
    bytes->clear();
    bytes->reserve(size_t(size) + 1);
    bytes->resize(size_t(size));
    size_t got = 0;
    while (got < bytes->size()) {
        const ssize_t n = ::read(file.Fd(), bytes->data() + got, bytes->size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = Why(path, "cannot read", errno);
            return false;
        }
        if (n == 0) {
            break; // the file shrank
        }
        got += size_t(n);
    }
    bytes->resize(got);
    if (got == size && !ReadToEnd(file.Fd(), path, limit, bytes, error)) {
        return false;
    }
    return true;
}

bool ReadPieces(int fd, const std::string& label, const std::function<bool(std::string_view)>& take,
                std::string* error) {
    std::string buffer(size_t(1) << 20, '\0');
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = Why(label, "cannot read", errno);
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (!take(std::string_view(buffer.data(), size_t(n)))) {
            return false;
        }
        offset += n;
    }
}

bool ReadStream(int fd, const std::string& label, uint64_t limit, std::string* bytes, std::string* error) {
    bytes->clear();
    return ReadToEnd(fd, label, limit, bytes, error);
}

} // namespace tvxutil
