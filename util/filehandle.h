// An open file descriptor with one owner, closed when the owner goes. Move-only; any thread, one
// at a time. Also the one loop that writes all of some bytes to a descriptor.
#pragma once

#include <string_view>

namespace tvxutil {

/// Writes all of bytes to fd, again after a partial write or an interruption. false with the
/// error number in *errnum (ENOSPC for a write that wrote nothing) when a write fails.
bool WriteAll(int fd, std::string_view bytes, int* errnum);

class FileHandle {
public:
    FileHandle() = default;
    /// Takes ownership of fd (-1 for none).
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() { Close(); }
    FileHandle(FileHandle&& other) noexcept : fd_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    /// The descriptor, still owned; -1 when none.
    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    /// Gives the descriptor up without closing it; the handle is empty afterwards.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    /// Closes the descriptor, if any. false when close reported an error.
    bool Close();

private:
    int fd_ = -1;
};

} // namespace tvxutil
