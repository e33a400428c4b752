#include "util/filelock.h"

#include "util/regularfile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tvxutil {

bool FileLock::Lock(const std::string& path, int waitMs, std::string* error) {
    Unlock();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    const auto fail = [&](const std::string& why) {
        file_.Close();
        if (error != nullptr) {
            *error = path + ": " + why;
        }
        return false;
    };
    for (;;) {
        // A FIFO in the file's place does not hold the open.
        RegularOpen opened = OpenRegular(path, O_RDONLY);
        if (opened.kind != nullptr) {
            return fail(std::string("it is ") + opened.kind + ", not a regular file");
        }
        if (!opened.file.IsOpen()) {
            return fail(std::strerror(opened.errnum));
        }
        FileHandle file = std::move(opened.file);
        for (;;) {
            if (::flock(file.Fd(), LOCK_EX | LOCK_NB) == 0) {
                break;
            }
            const int code = errno;
            if (code == EINTR) {
                continue;
            }
            if (code != EWOULDBLOCK) {
                // No locks here: nothing to wait for, nothing to hold.
                file_ = std::move(file);
                stamp_ = FileStamp::OfOpenFile(file_.Fd());
                return true;
            }
            if (Clock::now() >= deadline) {
                return fail("another program holds its lock (waited " +
                            (waitMs >= 1000 ? std::to_string(waitMs / 1000) + " s)"
                                            : std::to_string(waitMs) + " ms)"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The holder before us may have renamed a new file into the path: lock that one instead.
        const FileStamp locked = FileStamp::OfOpenFile(file.Fd());
        if (locked.SameFile(FileStamp::OfPath(path))) {
            file_ = std::move(file);
            stamp_ = locked;
            return true;
        }
        if (Clock::now() >= deadline) {
            return fail("it keeps being replaced by another program");
        }
    }
}

void FileLock::Unlock() {
    file_.Close(); // closing the last descriptor of the open file ends its flock
    stamp_ = FileStamp();
}

} // namespace tvxutil
