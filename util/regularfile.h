// The rule for the files programs read and write: regular files only. A device, FIFO, socket or
// folder given as a file is refused before anything is read from it or written over it, so that a
// read never blocks on a pipe nobody writes or runs on forever from a device, and a save never
// replaces a device with a file. Reads take at most the caller's limit of bytes; standard input,
// which programs read as "-", is the one stream they accept.
//
// Pure functions over the file system, safe on any thread. Failures answer false with *error
// naming the file and the cause.
#pragma once

#include "util/filehandle.h"
#include "util/filestamp.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tvxutil {

/// A file that is no regular file, in words ("a folder", "a character device", "a block device",
/// "a FIFO", "a socket", "a special file") for the st_mode given; null for a regular file.
const char* NotRegularKind(unsigned mode);

/// A size in the words of a limit: "256 MiB", "64 KiB", else "N bytes".
std::string SizeText(uint64_t bytes);

/// What OpenRegular found at a path.
struct RegularOpen {
    FileHandle file;            ///< open, and blocking, when the path is a regular file that opened
    int errnum = 0;             ///< why it could not be opened (errno); 0 when it opened
    const char* kind = nullptr; ///< what it is when it is no regular file ("a FIFO"); null otherwise
    uint64_t size = 0;          ///< the file's size as it was opened
};

/// Opens path with flags (O_RDONLY, O_RDWR | O_CREAT, ...; close-on-exec, and no controlling
/// terminal) when it is a regular file, without ever waiting: a FIFO in its place would hold the
/// open until someone opens its other end. The kind is taken from what was opened, so nothing can
/// be swapped in between a check and the open (a socket, which cannot be opened, is named by its
/// kind too); a FIFO or device opened so is closed at once, before anything is read or written.
RegularOpen OpenRegular(const std::string& path, int flags, unsigned createMode = 0666);

/// Opens the regular file at path (a link is followed) for reading and answers its size. Opening
/// never blocks, also on a FIFO. false, with nothing open, when the file cannot be opened or is no
/// regular file ("PATH: cannot read: it is a FIFO, not a regular file").
bool OpenRegularFile(const std::string& path, FileHandle* file, uint64_t* size, std::string* error);

/// Reads the whole regular file at path into *bytes. false when it cannot be opened or read, is no
/// regular file, or holds more than limit bytes ("PATH: N bytes, more than the limit of 256 MiB"):
/// a file larger than the limit is refused by its size, before any of it is read. *stamp (when
/// given) is the file's as it was opened: a change while it is read makes a later stamp differ.
bool ReadRegularFile(const std::string& path, uint64_t limit, std::string* bytes, std::string* error,
                     FileStamp* stamp = nullptr);

/// Reads fd (standard input, a pipe) to its end into *bytes; label names it in messages. false
/// when a read fails or more than limit bytes come ("LABEL: more than the limit of 256 MiB"): then
/// no more than limit + 1 bytes were read.
bool ReadStream(int fd, const std::string& label, uint64_t limit, std::string* bytes, std::string* error);

/// Reads the open file fd from its start to its end, a piece of at most 1 MiB at a time, and hands
/// each piece to take, in order; the descriptor's own position is left as it was (reads by
/// offset). false when a read fails ("LABEL: cannot read: REASON") or take answers false (*error
/// then as take left it).
bool ReadPieces(int fd, const std::string& label, const std::function<bool(std::string_view)>& take,
                std::string* error);

} // namespace tvxutil
