#include "tolvexframework/settings/fcfilestream.h"

#include "util/regularfile.h"
#include "util/utf.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// Appends the UTF-8 form of the record's name to out. false for a zero unit (a path cannot carry
// it) or an unpaired surrogate (the name has no UTF-8 form).
bool AppendNameAsUTF8(const uint16_t* units, int count, std::string* out) {
    std::u16string name(static_cast<size_t>(count), u'\0');
    for (int i = 0; i < count; ++i) {
        if (units[i] == 0) {
            return false;
        }
        name[static_cast<size_t>(i)] = static_cast<char16_t>(units[i]);
    }
    return tvxutil::Utf16ToUtf8(name, tvxutil::BadInput::Refuse, out);
}

// The open(2) flags of an fopen mode ("r", "w+", "ab", ...); false for a mode fopen would refuse.
bool FlagsOfMode(const char* mode, int* flags) {
    int access = 0;
    switch (mode[0]) {
    case 'r':
        access = O_RDONLY;
        break;
    case 'w':
        access = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case 'a':
        access = O_WRONLY | O_CREAT | O_APPEND;
        break;
    default:
        return false;
    }
    for (const char* c = mode + 1; *c != '\0'; ++c) {
        if (*c == '+') {
            access = (access & ~O_ACCMODE) | O_RDWR;
        } else if (*c == 'x') {
            access |= O_EXCL;
        }
    }
    *flags = access;
    return true;
}

} // namespace

FCFileStream::FCFileStream(const TvxPathSpec2012* pathRecord, FCString* fileName) : _pathRecord{} {
    if (pathRecord != nullptr) {
        _pathRecord = *pathRecord;
    }
    _fileName.SetString(fileName);
}

FCFileStream::FCFileStream(FCString* folderPath, FCString* fileName) : _pathRecord{} {
    _folderPath.SetString(folderPath);
    _fileName.SetString(fileName);
}

FCFileStream::~FCFileStream() {
    Close();
}

bool FCFileStream::OpenFile(const char* mode) {
    Close();
    std::string path;
    if (mode == nullptr || !_MakeOpenPath(&path)) {
        return false;
    }
    int flags = 0;
    if (!FlagsOfMode(mode, &flags)) {
        return false;
    }
    // A FIFO or a device (a link to one too) would block the open or read without end: the
    // option file is shared with every plug-in, and anyone may have put such a thing there. It is
    // opened only as a regular file and without waiting (util/regularfile.h); a device or FIFO is
    // not truncated by the open.
    tvxutil::RegularOpen opened = tvxutil::OpenRegular(path, flags);
    if (!opened.file.IsOpen()) {
        return false;
    }
    _file = ::fdopen(opened.file.Fd(), mode);
    if (_file != nullptr) {
        opened.file.Release(); // the stream owns the descriptor now
    }
    return _file != nullptr;
}

bool FCFileStream::OpenReplace() {
    Close();
    std::string target;
    if (!_MakeOpenPath(&target)) {
        return false;
    }
    auto replacement = std::make_unique<tvxutil::AtomicFile>(target);
    if (!replacement->Open(nullptr)) {
        return false;
    }
    _replacement = std::move(replacement);
    return true;
}

bool FCFileStream::CommitReplace() {
    if (_replacement == nullptr) {
        return false;
    }
    // The result is taken before the reset, which closes the stream whether or not the commit
    // succeeded.
    const bool committed = _replacement->Commit(nullptr);
    _replacement.reset();
    return committed;
}

bool FCFileStream::Close() {
    if (_replacement != nullptr) {
        _replacement.reset(); // discards what was not committed
        return true;
    }
    if (_file == nullptr) {
        return false;
    }
    fclose(_file);
    _file = nullptr;
    return true;
}

bool FCFileStream::HasError() const {
    if (_replacement != nullptr) {
        return _replacement->HasFailed();
    }
    // The flag belongs to the open handle, so ask before Close; afterwards the answer is false.
    return _file != nullptr && ferror(_file) != 0;
}

bool FCFileStream::WriteBytes(const char* bytes, size_t count) {
    if (!IsOpen() || (bytes == nullptr && count > 0)) {
        return false;
    }
    // Nothing to write counts as success, even with null bytes, but only on an open stream.
    if (count == 0) {
        return true;
    }
    if (_replacement != nullptr) {
        return _replacement->Write(std::string_view(bytes, count), nullptr);
    }
    return fwrite(bytes, 1, count, _file) == count;
}

bool FCFileStream::ReadToEnd(std::string* bytes) {
    if (bytes == nullptr || _file == nullptr) {
        return false;
    }
    // A regular file's size is known: the buffer is sized once instead of regrown.
    struct stat info {};
    const long position = ftell(_file);
    if (fstat(fileno(_file), &info) == 0 && S_ISREG(info.st_mode) && position >= 0 &&
        info.st_size > position) {
        bytes->reserve(bytes->size() + static_cast<size_t>(info.st_size - position));
    }
    for (;;) {
        const size_t old = bytes->size();
        const size_t room = bytes->capacity() - old;
        if (room == 0) {
            // Full (or never sized): a small piece shows whether the end is reached before the
            // buffer is grown, which it then is geometrically.
            char piece[4096];
            const size_t read = fread(piece, 1, sizeof piece, _file);
            bytes->append(piece, read);
            if (read < sizeof piece) {
                break;
            }
            continue;
        }
        bytes->resize(old + room);
        const size_t read = fread(bytes->data() + old, 1, room, _file);
        bytes->resize(old + read);
        if (read < room) {
            break;
        }
    }
    return ferror(_file) == 0;
}

bool FCFileStream::_MakeFullPath(FCString* out) {
    if (out == nullptr) {
        return false;
    }
    // Built in a local so that out changes only on success.
    FCString path;
    if (_folderPath.GetLength() > 0) {
        path.SetString(&_folderPath);
    } else {
        // The result points into the shared buffer, so it is copied into path before another
        // conversion can overwrite it.
        const char* folder = _MacPOSIXPathForTvxPathSpec(&_pathRecord);
        if (folder == nullptr || folder[0] == 0) {
            return false;
        }
        path.SetCString(folder, -1);
    }
    // Both "/tmp" and "/tmp/" give "/tmp/a.txt" for the file name "a.txt".
    path.AssureEndingPathDelimiter();
    path.AppendString(&_fileName);
    out->SetString(&path);
    return true;
}

bool FCFileStream::_MakeOpenPath(std::string* out) {
    FCString fullPath;
    if (out == nullptr || !_MakeFullPath(&fullPath)) {
        return false;
    }
    std::string path(fullPath.GetCString(), static_cast<size_t>(fullPath.GetLength()));
    if (path.find('\0') != std::string::npos) {
        return false; // a zero unit would name some other file
    }
    *out = std::move(path);
    return true;
}

const char* FCFileStream::_MacPOSIXPathForTvxPathSpec(const TvxPathSpec2012* pathRecord) {
    static char s_path[POSIX_PATH_BUFFER_SIZE];
    if (pathRecord == nullptr) {
        return nullptr;
    }
    uint8_t parent[1024];
    if (FSRefMakePath(&pathRecord->parentRef, parent, sizeof(parent)) != noErr) {
        return nullptr;
    }
    const int maxName = static_cast<int>(sizeof(pathRecord->name) / sizeof(pathRecord->name[0]));
    // Checked before the conversion, which reads nameLength units and would otherwise run past the
    // array.
    if (pathRecord->nameLength > maxName) {
        return nullptr;
    }
    std::string joined(reinterpret_cast<const char*>(parent));
    if (joined.back() != '/') {
        joined.push_back('/'); // the root folder already ends in one
    }
    std::string name;
    // The unit count does not bound the byte count, since one UTF-16 unit can take three bytes in
    // UTF-8. With the terminator counted, 1023 bytes pass and 1024 are refused.
    if (!AppendNameAsUTF8(pathRecord->name, pathRecord->nameLength, &name) || name.size() + 1 > 1024) {
        return nullptr;
    }
    joined += name;
    if (joined.size() + 1 > sizeof(s_path)) {
        return nullptr;
    }
    // Copied only after every check, so a refused record leaves the buffer's earlier path intact.
    // The extra byte is the terminator.
    std::memcpy(s_path, joined.c_str(), joined.size() + 1);
    return s_path;
}
