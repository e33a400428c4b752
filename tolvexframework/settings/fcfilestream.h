// File streams: a file named inside a folder, the folder given either as a POSIX path or as the
// host's path record. The stream owns its C file handle; nothing is opened until OpenRead, OpenWrite
// or OpenReplace. Main thread only (the path-record conversion uses one process-wide buffer).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "kit/fsref.h"
#include "tolvexframework/core/fcbase.h"
#include "tolvexframework/core/fcstring.h"
#include "util/atomicfile.h"

/// Root of the stream classes. Adds nothing to __FCBase and keeps its class name.
class __FCBaseStream : public __FCBase {
public:
    __FCBaseStream() = default;
    ~__FCBaseStream() override = default;
};

/// A file inside a folder. OpenRead and OpenWrite are left to the derived kinds of stream.
///
/// Writing a file that must never be left half-written goes through OpenReplace and CommitReplace:
/// the text is written to a temporary file beside the target, and only a commit that wrote, flushed
/// and synced every byte renames it over the target. Closing or destroying the stream before the
/// commit throws the temporary file away and leaves the target as it was. The replacement is
/// tvxutil::AtomicFile's: a link's file is replaced and the link kept, a file the user may not
/// write is refused.
class FCFileStream : public __FCBaseStream {
public:
    /// Size of the process-wide buffer of _MacPOSIXPathForTvxPathSpec, terminator included.
    static constexpr int POSIX_PATH_BUFFER_SIZE = 1024;

    /// Copies the path record (null: an empty record) and the file name (null: empty). The folder path
    /// stays empty, so the folder is the one the record names. The file is closed.
    FCFileStream(const TvxPathSpec2012* pathRecord, FCString* fileName);

    /// The file fileName inside the POSIX folder folderPath (both copied; null means empty).
    FCFileStream(FCString* folderPath, FCString* fileName);

    /// Closes an open file; a replacement that was not committed is discarded.
    ~FCFileStream() override;

    /// Opens the file for reading. false when the path cannot be built or the file not opened.
    virtual bool OpenRead() = 0;
    /// Opens the file for writing, created or emptied. false as for OpenRead.
    virtual bool OpenWrite() = 0;

    /// Closes any open file, builds the full path and opens it with the C library in mode.
    /// false, and the stream closed, when the path cannot be built or fopen gives no file.
    bool OpenFile(const char* mode);

    /// Opens a new temporary file beside the target for writing; the target is not touched.
    /// false when the path cannot be built, the target exists but may not be written, or the
    /// temporary file cannot be created. A target that is a symbolic link is replaced through it.
    bool OpenReplace();

    /// Ends a write begun with OpenReplace: flushes, syncs and closes the temporary file and
    /// renames it over the target. true only when every step succeeded; otherwise the temporary
    /// file is removed and the target is as it was before OpenReplace. The stream is closed after
    /// either outcome. false when no replacement is open.
    bool CommitReplace();

    /// false when no file is open. Otherwise closes it (discarding an uncommitted replacement:
    /// the target keeps its old content) and answers true.
    bool Close();

    /// Whether a file (or a replacement) is open.
    bool IsOpen() const { return _file != nullptr || _replacement != nullptr; }

    /// Whether a read or write on the open file failed (the C library's error flag, or a failed
    /// write of the replacement). A reader that stops at such an error has seen only part of the
    /// file. false when no file is open.
    bool HasError() const;

    /// Writes count bytes. false when no file is open or fewer bytes were accepted.
    bool WriteBytes(const char* bytes, size_t count);

    /// Appends every byte from the read position of the file opened with OpenFile to its end to
    /// *bytes, in time linear in their number. false when bytes is null, no such file is open or a
    /// read fails; *bytes then holds what was read before the failure.
    bool ReadToEnd(std::string* bytes);

    /// The folder path followed by "/" (unless it ends with one), or, with no folder path, the
    /// path the record names followed by "/"; then the file name. false, out unchanged, when the
    /// record yields no path. out must not be null (false).
    bool _MakeFullPath(FCString* out);
    /// The full path as the file is opened: the low 8 bits of each unit of _MakeFullPath's. false,
    /// out unchanged, when that path cannot be built or holds a zero unit (it would name some other
    /// file). out must not be null (false).
    bool _MakeOpenPath(std::string* out);

    /// The POSIX path of the item the record names: the parent folder's path, "/", then the name as
    /// UTF-8. The result lives in one process-wide buffer that the next call overwrites. Null when
    /// record is null, the parent reference yields no path, the name is longer than the record holds,
    /// holds a zero unit or an unpaired surrogate, or the joined path does not fit the buffer:
    /// such a path is refused, never cut short.
    static const char* _MacPOSIXPathForTvxPathSpec(const TvxPathSpec2012* pathRecord);

protected:
    /// The file opened with OpenFile, or null (also while a replacement is open).
    FILE* _GetFile() const { return _file; }

private:
    TvxPathSpec2012 _pathRecord;
    FCString _folderPath;
    FCString _fileName;
    FILE* _file = nullptr;
    // While a replacement is open: its temporary file beside the target.
    std::unique_ptr<tvxutil::AtomicFile> _replacement;
};
