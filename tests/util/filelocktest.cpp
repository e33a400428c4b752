// The lock over a file that is replaced by renames: writers that each read, change and replace the
// file under it lose none of each other's changes, and a lock held elsewhere is waited for only
// as long as asked.
#include "util/filelock.h"

#include "util/atomicfile.h"
#include "util/regularfile.h"

#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using tvxtest::TestFolder;

// One read, change and replacement of a counter, under the lock when asked.
bool Increment(const std::string& path, bool locked) {
    tvxutil::FileLock lock;
    if (locked && !lock.Lock(path, 10000, nullptr)) {
        return false;
    }
    std::string text, error;
    if (!tvxutil::ReadRegularFile(path, 1 << 20, &text, &error)) {
        return false;
    }
    tvxutil::AtomicFile file(path);
    return file.Open(&error) && file.Write(std::to_string(std::stoi(text) + 1), &error) &&
           file.Commit(&error);
}

// Four processes of 50 increments each: the count is 200 with the lock.
TEST(FileLock, WritersUnderItLoseNoChange) {
    TestFolder folder;
    folder.Write("count.txt", "0");
    const std::string path = folder.File("count.txt");
    constexpr int kWriters = 4, kRounds = 50;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int i = 0; i < kRounds && ok; ++i) {
                ok = Increment(path, true);
            }
            ::_exit(ok ? 0 : 1);
        }
        writers.push_back(child);
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(folder.Read("count.txt"), std::to_string(kWriters * kRounds));
}

// Held by another process, the lock is not had within a short wait, and is had once released.
TEST(FileLock, HeldElsewhereIsWaitedForAsLongAsAsked) {
    TestFolder folder;
    folder.Write("prefs.txt", "A=1\n");
    const std::string path = folder.File("prefs.txt");
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(release[1]); // the end the test closes to let go
        tvxutil::FileLock lock;
        const char state = lock.Lock(path, 1000, nullptr) ? 'y' : 'n';
        char never;
        if (::write(ready[1], &state, 1) != 1 || ::read(release[0], &never, 1) < 0) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, 'y');
    tvxutil::FileLock lock;
    std::string error;
    EXPECT_FALSE(lock.Lock(path, 100, &error));
    EXPECT_EQ(error, path + ": another program holds its lock (waited 100 ms)");
    EXPECT_FALSE(lock.IsHeld());
    ::close(release[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(lock.Lock(path, 1000, &error)) << error;
    EXPECT_TRUE(lock.Stamp().SameFile(tvxutil::FileStamp::OfPath(path)));
}

TEST(FileLock, NoFileIsNoLock) {
    TestFolder folder;
    tvxutil::FileLock lock;
    std::string error;
    EXPECT_FALSE(lock.Lock(folder.File("absent.txt"), 100, &error));
    EXPECT_EQ(error, folder.File("absent.txt") + ": No such file or directory");
    EXPECT_TRUE(folder.Entries().empty()) << "locking makes no file";
}

} // namespace
