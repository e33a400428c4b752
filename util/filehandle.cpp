#include "util/filehandle.h"

#include <cerrno>

#include <unistd.h>

namespace tvxutil {

bool WriteAll(int fd, std::string_view bytes, int* errnum) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            *errnum = n < 0 ? errno : ENOSPC;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

bool FileHandle::Close() {
    if (fd_ < 0) {
        return true;
    }
    const int fd = Release();
    return ::close(fd) == 0;
}

} // namespace tvxutil
