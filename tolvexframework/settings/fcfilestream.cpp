#include "tolvexframework/settings/fcfilestream.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Appends the UTF-8 form of the record's name to out. false for a zero unit (a path cannot carry
// it) or an unpaired surrogate (the name has no UTF-8 form).
bool AppendNameAsUTF8(const uint16_t* units, int count, std::string* out) {
    for (int i = 0; i < count; ++i) {
        uint32_t cp = units[i];
        if (cp == 0) {
            return false;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                return false;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (cp < 0x80) {
            out->push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return true;
}

// The bytes of a string's text (low 8 bits of each unit), zero units included.
std::string BytesOf(FCString* text) {
    const char* bytes = text->GetCString();
    return std::string(bytes, text->GetLength());
}

// Syncs the folder that holds path, so that a rename into it survives a crash. Best effort: a
// folder that cannot be synced does not undo a replacement that is already in place.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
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
    FCString fullPath;
    if (mode == nullptr || !_MakeFullPath(&fullPath)) {
        return false;
    }
    const std::string path = BytesOf(&fullPath);
    if (path.find('\0') != std::string::npos) {
        return false; // a zero unit would name some other file
    }
    _file = fopen(path.c_str(), mode);
    return _file != nullptr;
}

bool FCFileStream::OpenReplace() {
    Close();
    FCString fullPath;
    if (!_MakeFullPath(&fullPath)) {
        return false;
    }
    std::string target = BytesOf(&fullPath);
    if (target.find('\0') != std::string::npos) {
        return false; // a zero unit would name some other file
    }
    // Replace the file a link points to, not the link.
    char resolved[PATH_MAX];
    if (realpath(target.c_str(), resolved) != nullptr) {
        target = resolved;
    }

    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0)) {
        // What opening the target for writing would refuse, the replacement refuses too.
        return false;
    }

    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    static unsigned serial = 0;
    int fd = -1;
    std::string temporary;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "." + leaf + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        // 0666 before the umask, as fopen creates a new file.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    if (exists) {
        // The new file takes the old one's permissions and, where allowed, its owner.
        fchmod(fd, old.st_mode & 07777);
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not permitted for this user: the file stays ours, as a rewrite in place would not.
        }
    }
    _file = fdopen(fd, "w");
    if (_file == nullptr) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    _replacing = true;
    _replaceTarget.SetCString(target.c_str(), -1);
    _replaceTemporary.SetCString(temporary.c_str(), -1);
    return true;
}

bool FCFileStream::CommitReplace() {
    if (_file == nullptr || !_replacing) {
        return false;
    }
    const std::string target = BytesOf(&_replaceTarget);
    const std::string temporary = BytesOf(&_replaceTemporary);
    // Every step is checked: a short write, a failed flush (a full disk shows here), a failed
    // sync or close each leave the old file in place.
    bool ok = ferror(_file) == 0;
    ok = fflush(_file) == 0 && ok;
    ok = fsync(fileno(_file)) == 0 && ok;
    ok = fclose(_file) == 0 && ok;
    _file = nullptr;
    _replacing = false;
    if (ok) {
        ok = rename(temporary.c_str(), target.c_str()) == 0;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(target);
    return true;
}

void FCFileStream::_DiscardReplacement() {
    const std::string temporary = BytesOf(&_replaceTemporary);
    unlink(temporary.c_str());
    _replacing = false;
}

bool FCFileStream::Close() {
    if (_file == nullptr) {
        return false;
    }
    fclose(_file);
    _file = nullptr;
    if (_replacing) {
        _DiscardReplacement();
    }
    return true;
}

bool FCFileStream::WriteBytes(const char* bytes, size_t count) {
    if (_file == nullptr || (bytes == nullptr && count > 0)) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    return fwrite(bytes, 1, count, _file) == count;
}

bool FCFileStream::_MakeFullPath(FCString* out) {
    if (out == nullptr) {
        return false;
    }
    FCString path;
    if (_folderPath.GetLength() > 0) {
        path.SetString(&_folderPath);
    } else {
        const char* folder = _MacPOSIXPathForTvxPathSpec(&_pathRecord);
        if (folder == nullptr || folder[0] == 0) {
            return false;
        }
        path.SetCString(folder, -1);
    }
    path.AssureEndingPathDelimiter();
    path.AppendString(&_fileName);
    out->SetString(&path);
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
    if (pathRecord->nameLength > maxName) {
        return nullptr;
    }
    std::string joined(reinterpret_cast<const char*>(parent));
    if (joined.back() != '/') {
        joined.push_back('/'); // the root folder already ends in one
    }
    std::string name;
    if (!AppendNameAsUTF8(pathRecord->name, pathRecord->nameLength, &name) || name.size() + 1 > 1024) {
        return nullptr;
    }
    joined += name;
    if (joined.size() + 1 > sizeof(s_path)) {
        return nullptr;
    }
    std::memcpy(s_path, joined.c_str(), joined.size() + 1);
    return s_path;
}
