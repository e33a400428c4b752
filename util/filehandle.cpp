#include "util/filehandle.h"

#include <unistd.h>

namespace tvxutil {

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
