#include "util/filestamp.h"

#include <ctime>
#include <sys/stat.h>

namespace tvxutil {

namespace {

FileStamp FromStat(const struct stat& info) {
    FileStamp stamp;
    stamp.known = true;
    stamp.device = uint64_t(info.st_dev);
    stamp.inode = uint64_t(info.st_ino);
    stamp.size = uint64_t(info.st_size);
    stamp.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + int64_t(info.st_mtim.tv_nsec);
    return stamp;
}

} // namespace

FileStamp FileStamp::OfOpenFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? FromStat(info) : FileStamp();
}

FileStamp FileStamp::OfPath(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? FromStat(info) : FileStamp();
}

std::string ModifiedClock(const FileStamp& stamp) {
    if (!stamp.known) {
        return std::string();
    }
    const std::time_t seconds = std::time_t(stamp.modifiedNs / 1000000000);
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) {
        return std::string();
    }
    char text[16];
    return std::strftime(text, sizeof text, "%H:%M:%S", &local) > 0 ? std::string(text) : std::string();
}

} // namespace tvxutil
