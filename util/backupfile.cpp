#include "util/backupfile.h"

#include "util/atomicfile.h"
#include "util/regularfile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tvxutil {

std::string BackupName(const std::string& path, int n) {
    return n <= 1 ? path + ".bak" : path + "." + std::to_string(n) + ".bak";
}

bool KeepBackup(const std::string& path, std::string* kept, std::string* error) {
    kept->clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) {
        return true; // nothing is replaced
    }
    FileHandle in;
    uint64_t size = 0;
    if (!OpenRegularFile(path, &in, &size, error)) {
        *error += " (to keep it as a backup)";
        return false;
    }
    if (::fstat(in.Fd(), &info) != 0) {
        *error = path + ": cannot read: " + std::string(std::strerror(errno));
        return false;
    }
    // Bounded only so that a folder of a hundred thousand backups ends the search.
    constexpr int kMostBackups = 100000;
    for (int n = 1; n <= kMostBackups; ++n) {
        AtomicFile backup(BackupName(path, n), AtomicFile::Mode::kNewOnly);
        backup.KeepPermissions(info.st_mode, info.st_uid, info.st_gid);
        const bool written =
            backup.Open(error) &&
            ReadPieces(
                in.Fd(), path, [&](std::string_view piece) { return backup.Write(piece, error); }, error) &&
            backup.Commit(error);
        if (written) {
            *kept = backup.Target();
            return true;
        }
        if (!backup.NameTaken()) {
            return false;
        }
    }
    *error = "cannot keep a backup of " + path + ": its " + std::to_string(kMostBackups) +
             " backup names are all taken";
    return false;
}

} // namespace tvxutil
