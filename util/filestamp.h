// What tells one state of a file from another without reading it: the file (device and inode),
// its size and the time of its last change of content. A file replaced by a rename is another
// file; one rewritten in place has another size or time. Two writes within one tick of the file
// system's clock that leave the size as it was cannot be told apart: the stamp is what editors
// compare, not a digest.
//
// Plain values; the functions are safe on any thread.
#pragma once

#include <cstdint>
#include <string>

namespace tvxutil {

struct FileStamp {
    bool known = false; ///< false: no file was stamped (none there, or it could not be asked)
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0; ///< the last change of content, in nanoseconds since the epoch

    /// The file open at fd; not known when fstat fails.
    static FileStamp OfOpenFile(int fd);
    /// The file at path, a link followed; not known when there is none.
    static FileStamp OfPath(const std::string& path);

    /// The same file, whatever its state.
    bool SameFile(const FileStamp& other) const {
        return known && other.known && device == other.device && inode == other.inode;
    }
    /// The same file in the same state.
    bool operator==(const FileStamp& other) const {
        return SameFile(other) && size == other.size && modifiedNs == other.modifiedNs;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

/// The stamp's time of change in the user's local time ("14:02:07"), for messages; empty when
/// not known.
std::string ModifiedClock(const FileStamp& stamp);

} // namespace tvxutil
