// Files that are no regular files, made in a test's folder: a folder, a FIFO, a socket and (as
// root) a character device with the null device's numbers, so that a program that wrongly writes
// into it harms nothing. With what a file is, to show that it was left as it was.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace tvxtest {

enum class NonRegularKind { Folder, Fifo, Socket, CharacterDevice };

inline constexpr NonRegularKind kNonRegularKinds[] = {
    NonRegularKind::Folder, NonRegularKind::Fifo, NonRegularKind::Socket, NonRegularKind::CharacterDevice};

/// A kind's row name ("Fifo") and its words in the programs' messages ("a FIFO").
struct NonRegularKindText {
    const char* name;
    const char* words;
};

inline NonRegularKindText TextOf(NonRegularKind kind) {
    switch (kind) {
    case NonRegularKind::Folder:
        return {"Folder", "a folder"};
    case NonRegularKind::Fifo:
        return {"Fifo", "a FIFO"};
    case NonRegularKind::Socket:
        return {"Socket", "a socket"};
    case NonRegularKind::CharacterDevice:
        return {"CharacterDevice", "a character device"};
    }
    return {"Unknown", ""};
}

inline std::string KindName(NonRegularKind kind) {
    return TextOf(kind).name;
}

inline std::string KindWords(NonRegularKind kind) {
    return TextOf(kind).words;
}

/// Makes a file of the kind at path. false with *why when this process cannot (a device needs root).
inline bool MakeNonRegularFile(NonRegularKind kind, const std::string& path, std::string* why) {
    switch (kind) {
    case NonRegularKind::Folder:
        return ::mkdir(path.c_str(), 0755) == 0 || (*why = std::strerror(errno), false);
    case NonRegularKind::Fifo:
        return ::mkfifo(path.c_str(), 0644) == 0 || (*why = std::strerror(errno), false);
    case NonRegularKind::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) {
            *why = "the socket's path is too long";
            return false;
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (!bound) {
            *why = std::strerror(errno);
        }
        if (fd >= 0) {
            ::close(fd);
        }
        return bound;
    }
    case NonRegularKind::CharacterDevice:
        if (::geteuid() != 0) {
            *why = "only root may make a device node";
            return false;
        }
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ||
               (*why = std::strerror(errno), false);
    }
    return false;
}

/// What a file is: its type, device numbers and inode, to tell that it was not replaced.
struct FileIdentity {
    unsigned mode = 0;
    unsigned long rdev = 0;
    unsigned long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity IdentityOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return {};
    }
    return FileIdentity{unsigned(info.st_mode), (unsigned long)info.st_rdev, (unsigned long)info.st_ino};
}

} // namespace tvxtest
