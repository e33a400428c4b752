// Replacing a file atomically: new files, replacements, links, refusals, and failures part-way
// that must leave the old file whole and no temporary file behind.
#include "util/atomicfile.h"

#include "tests/support/nonregularfiles.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using tvxtest::TestFolder;

const std::string kOld = "old contents\n";
const std::string kNew = "new contents, longer than the old\n";

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Open, write and commit in one go; the error of the step that failed.
bool Replace(const std::string& target, const std::string& bytes, std::string* error) {
    tvxutil::AtomicFile file(target);
    return file.Open(error) && file.Write(bytes, error) && file.Commit(error);
}

class AtomicFileTest : public ::testing::Test {
protected:
    TestFolder folder;
    const std::string target = folder.File("score.txt");
};

TEST_F(AtomicFileTest, NewFileGetsTheUsualPermissions) {
    const mode_t mask = ::umask(022);
    std::string error;
    const bool replaced = Replace(target, kNew, &error);
    ::umask(mask);
    ASSERT_TRUE(replaced) << error;
    EXPECT_EQ(folder.Read("score.txt"), kNew);
    EXPECT_EQ(ModeOf(target), 0644u);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.txt"});
}

TEST_F(AtomicFileTest, ReplacementKeepsThePermissionsAndTouchesTheTargetOnlyAtCommit) {
    folder.Write("score.txt", kOld);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    tvxutil::AtomicFile file(target);
    std::string error;
    ASSERT_TRUE(file.Open(&error)) << error;
    EXPECT_EQ(file.TempPath().rfind(folder.Path() + "/", 0), 0u) << "the temporary file is beside it";
    ASSERT_TRUE(file.Write(kNew, &error)) << error;
    EXPECT_EQ(folder.Read("score.txt"), kOld);
    ASSERT_TRUE(file.Commit(&error)) << error;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(folder.Read("score.txt"), kNew);
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.txt"});
}

TEST_F(AtomicFileTest, LinkIsFollowedAndStays) {
    folder.Write("real.txt", kOld);
    ASSERT_EQ(::chmod(folder.File("real.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("real.txt", target);
    std::string error;
    ASSERT_TRUE(Replace(target, kNew, &error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(target));
    EXPECT_EQ(folder.Read("real.txt"), kNew);
    EXPECT_EQ(ModeOf(folder.File("real.txt")), 0600u);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"real.txt", "score.txt"}));
}

// A file its user may not write is refused, although its folder would let the rename replace it.
// Under root, which may write anything, the replacement runs as an unprivileged user in a child.
TEST_F(AtomicFileTest, ReadOnlyTargetIsRefusedAndKept) {
    folder.Write("score.txt", kOld);
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    auto refused = [&] {
        std::string error;
        return !Replace(target, kNew, &error) && error == "cannot write " + target + ": Permission denied";
    };
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(!dropped ? 2 : refused() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the replacement was not refused; 2: no user to run as";
    } else {
        EXPECT_TRUE(refused());
    }
    EXPECT_EQ(folder.Read("score.txt"), kOld);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.txt"});
}

// A target that is no regular file is refused, before anything is written, and left as it is: as
// root, a save over a device would otherwise replace the device node with a file.
class NonRegularTarget : public AtomicFileTest,
                         public ::testing::WithParamInterface<tvxtest::NonRegularKind> {};

TEST_P(NonRegularTarget, IsRefusedAndLeftAsItIs) {
    std::string why;
    if (!tvxtest::MakeNonRegularFile(GetParam(), target, &why)) {
        GTEST_SKIP() << why;
    }
    const tvxtest::FileIdentity before = tvxtest::IdentityOf(target);
    const std::string reason = "cannot write " + target + ": it is " + tvxtest::KindWords(GetParam()) +
                               ", not a regular file; it was left as it is";
    std::string error;
    EXPECT_FALSE(tvxutil::AtomicFile::CheckTarget(target, &error));
    EXPECT_EQ(error, reason);
    error.clear();
    EXPECT_FALSE(Replace(target, kNew, &error));
    EXPECT_EQ(error, reason);
    EXPECT_EQ(tvxtest::IdentityOf(target), before);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.txt"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularTarget, ::testing::ValuesIn(tvxtest::kNonRegularKinds),
                         [](const auto& info) { return tvxtest::KindName(info.param); });

// A target that becomes a FIFO while the replacement is open is left too, not renamed over.
TEST_F(AtomicFileTest, TargetThatBecomesAFifoBeforeTheCommitIsLeft) {
    folder.Write("score.txt", kOld);
    tvxutil::AtomicFile file(target);
    std::string error;
    ASSERT_TRUE(file.Open(&error)) << error;
    ASSERT_TRUE(file.Write(kNew, &error)) << error;
    ASSERT_EQ(::unlink(target.c_str()), 0);
    ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    EXPECT_FALSE(file.Commit(&error));
    EXPECT_EQ(error, "cannot write " + target + ": it is a FIFO, not a regular file; it was left as it is");
    EXPECT_TRUE(std::filesystem::is_fifo(target));
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.txt"});
}

// The committed file stays readable as this replacement wrote it, whoever replaces the target next.
TEST_F(AtomicFileTest, CommittedFileIsTheOneWrittenAfterAnotherWriter) {
    tvxutil::AtomicFile file(target);
    std::string error;
    ASSERT_TRUE(file.Open(&error) && file.Write(kNew, &error) && file.Commit(&error)) << error;
    const tvxutil::FileHandle committed = file.TakeCommitted();
    ASSERT_TRUE(committed.IsOpen());
    EXPECT_FALSE(file.TakeCommitted().IsOpen()) << "taken once";
    ASSERT_TRUE(Replace(target, kOld, &error)) << error;
    std::string read(kNew.size() + 8, '\0');
    const ssize_t n = ::pread(committed.Fd(), read.data(), read.size(), 0);
    ASSERT_GE(n, 0);
    read.resize(size_t(n));
    EXPECT_EQ(read, kNew);
    EXPECT_EQ(folder.Read("score.txt"), kOld);
}

TEST_F(AtomicFileTest, MissingFolderNamesTheTarget) {
    const std::string inside = folder.File("absent/score.txt");
    std::string error;
    EXPECT_FALSE(Replace(inside, kNew, &error));
    EXPECT_EQ(error, "cannot create a temporary file beside " + inside + ": No such file or directory");
    EXPECT_FALSE(folder.Exists("absent"));
}

TEST_F(AtomicFileTest, DiscardOrDestructionKeepsTheOldFile) {
    folder.Write("score.txt", kOld);
    {
        tvxutil::AtomicFile file(target);
        ASSERT_TRUE(file.Open(nullptr));
        ASSERT_TRUE(file.Write("half a li", nullptr));
        file.Discard();
        EXPECT_FALSE(file.IsOpen());
        std::string error;
        EXPECT_FALSE(file.Commit(&error));
        EXPECT_EQ(error, "nothing to commit for " + target);
    }
    {
        tvxutil::AtomicFile file(target);
        ASSERT_TRUE(file.Open(nullptr));
        ASSERT_TRUE(file.Write("half a li", nullptr));
    } // destroyed mid-write
    EXPECT_EQ(folder.Read("score.txt"), kOld);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.txt"});
}

// A write that fails part-way (a full disk, here a file size limit) cannot be committed, even when
// later writes would succeed; the old file stays whole and the temporary file goes.
TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFileWhole) {
    folder.Write("score.txt", kOld);
    tvxutil::AtomicFile file(target);
    std::string error;
    ASSERT_TRUE(file.Open(&error)) << error;
    {
        tvxtest::FileSizeLimit limit(8);
        ASSERT_TRUE(limit.Applied());
        EXPECT_FALSE(file.Write(kNew, &error));
        EXPECT_EQ(error, "cannot write " + target + ": File too large");
    }
    EXPECT_FALSE(file.Write("more", &error));
    EXPECT_FALSE(file.Commit(&error));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(folder.Read("score.txt"), kOld);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.txt"});
}

// Another library may fill the temporary file by path, also by renaming a file of its own over it,
// as an archive library does; the commit flushes and moves what is there.
TEST_F(AtomicFileTest, TemporaryFileFilledByPathIsCommitted) {
    folder.Write("score.txt", kOld);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    tvxutil::AtomicFile file(target);
    std::string error;
    ASSERT_TRUE(file.Open(&error)) << error;
    ASSERT_TRUE(file.CloseTemp(&error)) << error;
    folder.Write("other.tmp", kNew);
    ASSERT_EQ(::chmod(folder.File("other.tmp").c_str(), 0600), 0);
    ASSERT_EQ(::rename(folder.File("other.tmp").c_str(), file.TempPath().c_str()), 0);
    ASSERT_TRUE(file.Commit(&error)) << error;
    EXPECT_EQ(folder.Read("score.txt"), kNew);
    EXPECT_EQ(ModeOf(target), 0640u) << "the target's permissions, not the other writer's";
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.txt"});
}

TEST_F(AtomicFileTest, SecondOpenIsRefused) {
    tvxutil::AtomicFile file(target);
    ASSERT_TRUE(file.Open(nullptr));
    std::string error;
    EXPECT_FALSE(file.Open(&error));
    EXPECT_EQ(error, "a replacement of " + target + " is already open");
    ASSERT_TRUE(file.Write(kNew, nullptr));
    ASSERT_TRUE(file.Commit(nullptr));
    EXPECT_EQ(folder.Read("score.txt"), kNew);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.txt"});
}

// The temporary file holds the new content before the commit: it is never open to more users than
// the target (a 0600 score once had a 0644 temporary file, left so after kill -9). A new file's
// temporary one has the umask's permissions, as the file will.
struct TempModeRow {
    const char* name;
    mode_t target; ///< 0: no target yet
    mode_t temporary;
};

void PrintTo(const TempModeRow& row, std::ostream* out) {
    *out << row.name;
}

class TemporaryFileMode : public AtomicFileTest, public ::testing::WithParamInterface<TempModeRow> {};

TEST_P(TemporaryFileMode, IsTheTargetsFromTheStart) {
    const mode_t mask = ::umask(022);
    if (GetParam().target != 0) {
        folder.Write("score.txt", kOld);
        ASSERT_EQ(::chmod(target.c_str(), GetParam().target), 0);
    }
    tvxutil::AtomicFile file(target);
    std::string error;
    const bool opened = file.Open(&error);
    ::umask(mask);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(ModeOf(file.TempPath()), GetParam().temporary);
    ASSERT_TRUE(file.Write(kNew, &error) && file.Commit(&error)) << error;
    EXPECT_EQ(ModeOf(target), GetParam().temporary);
}

const TempModeRow kTempModeRows[] = {
    {"Private", 0600, 0600},
    {"GroupReadable", 0640, 0640},
    {"WiderThanTheUmask", 0666, 0666},
    {"NewFile", 0, 0644},
};

INSTANTIATE_TEST_SUITE_P(Modes, TemporaryFileMode, ::testing::ValuesIn(kTempModeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A name of the longest length a folder allows is written: the temporary name is cut short (never
// inside a character) so that it fits too. Names of 243 to 255 bytes once could not be saved.
TEST_F(AtomicFileTest, LongestNameIsWritten) {
    const long nameMax = ::pathconf(folder.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 20);
    const std::string leaf = std::string(size_t(nameMax) - 9, 'x') + ".musicxml";
    std::string error;
    ASSERT_TRUE(Replace(folder.File(leaf), kOld, &error)) << error;
    ASSERT_TRUE(Replace(folder.File(leaf), kNew, &error)) << error;
    EXPECT_EQ(folder.Read(leaf), kNew);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{leaf});
}

struct TempNameRow {
    const char* name;
    std::string leaf;
    size_t nameMax;
    std::string expected;
};

void PrintTo(const TempNameRow& row, std::ostream* out) {
    *out << row.name;
}

class TemporaryName : public ::testing::TestWithParam<TempNameRow> {};

TEST_P(TemporaryName, FitsTheFolder) {
    const std::string name = tvxutil::AtomicFile::TempNameFor(GetParam().leaf, 4242, 7, GetParam().nameMax);
    EXPECT_EQ(name, GetParam().expected);
    EXPECT_LE(name.size(), GetParam().nameMax);
}

const TempNameRow kTempNameRows[] = {
    {"Whole", "score.musicxml", 255, ".score.musicxml.tmp-4242-7"},
    {"CutToFit", std::string(250, 'a'), 30, "." + std::string(18, 'a') + ".tmp-4242-7"},
    // "é" is two bytes: the cut goes before it, not between them.
    {"NotInsideACharacter", std::string(16, 'a') + "\xc3\xa9z", 29,
     "." + std::string(16, 'a') + ".tmp-4242-7"},
};

INSTANTIATE_TEST_SUITE_P(Names, TemporaryName, ::testing::ValuesIn(kTempNameRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A new file only never replaces anything at its name, a link (also one that names nothing) or
// a file taken by another program between Open and Commit; what is there stays as it was.
struct NewOnlyRow {
    const char* name;
    bool takenBeforeOpen;
    bool link; ///< the name is a link to victim.txt
};

void PrintTo(const NewOnlyRow& row, std::ostream* out) {
    *out << row.name;
}

class NewFileOnly : public AtomicFileTest, public ::testing::WithParamInterface<NewOnlyRow> {};

TEST_P(NewFileOnly, LeavesATakenNameAsItIs) {
    const NewOnlyRow& row = GetParam();
    folder.Write("victim.txt", kOld);
    const auto take = [&] {
        if (row.link) {
            std::filesystem::create_symlink("victim.txt", target);
        } else {
            folder.Write("score.txt", "someone else's\n");
        }
    };
    if (row.takenBeforeOpen) {
        take();
    }
    tvxutil::AtomicFile file(target, tvxutil::AtomicFile::Mode::kNewOnly);
    std::string error;
    bool written = file.Open(&error) && file.Write(kNew, &error);
    if (!row.takenBeforeOpen) {
        ASSERT_TRUE(written) << error;
        take();
        written = file.Commit(&error);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(file.NameTaken()) << error;
    EXPECT_EQ(folder.Read("victim.txt"), kOld);
    EXPECT_EQ(std::filesystem::is_symlink(target), row.link);
    if (!row.link) {
        EXPECT_EQ(folder.Read("score.txt"), "someone else's\n");
    }
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"score.txt", "victim.txt"}));
}

const NewOnlyRow kNewOnlyRows[] = {
    {"File", true, false},
    {"Link", true, true},
    {"FileTakenMeanwhile", false, false},
    {"LinkMadeMeanwhile", false, true},
};

INSTANTIATE_TEST_SUITE_P(Taken, NewFileOnly, ::testing::ValuesIn(kNewOnlyRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A replacement that expects the target as it was read leaves a target that another program
// replaced, rewrote or removed since as it is, so that the other program's change is not lost;
// one that is as it was is replaced, and the committed file's stamp is the next expectation.
struct UnchangedRow {
    const char* name;
    const char* change; ///< "none", "replaced", "rewritten", "removed"
    bool committed;
};

void PrintTo(const UnchangedRow& row, std::ostream* out) {
    *out << row.name;
}

class ExpectUnchanged : public AtomicFileTest, public ::testing::WithParamInterface<UnchangedRow> {};

TEST_P(ExpectUnchanged, ReplacesOnlyTheFileAsItWasRead) {
    const UnchangedRow& row = GetParam();
    folder.Write("score.txt", kOld);
    const tvxutil::FileStamp read = tvxutil::FileStamp::OfPath(target);
    const std::string change = row.change;
    if (change == "replaced") {
        std::string error;
        ASSERT_TRUE(Replace(target, "another program's\n", &error)) << error;
    } else if (change == "rewritten") {
        folder.Write("score.txt", "another program's, longer\n");
    } else if (change == "removed") {
        ASSERT_EQ(::unlink(target.c_str()), 0);
    }
    tvxutil::AtomicFile file(target);
    file.ExpectUnchanged(read);
    std::string error;
    ASSERT_TRUE(file.Open(&error) && file.Write(kNew, &error)) << error;
    EXPECT_EQ(file.Commit(&error), row.committed) << error;
    EXPECT_EQ(file.TargetChanged(), !row.committed);
    if (row.committed) {
        EXPECT_EQ(folder.Read("score.txt"), kNew);
        EXPECT_EQ(file.CommittedStamp(), tvxutil::FileStamp::OfPath(target));
    } else {
        EXPECT_EQ(error.find(target + ": "), 0u) << error;
        EXPECT_NE(folder.Read("score.txt"), kNew);
    }
    EXPECT_LE(folder.Entries().size(), 1u) << "no temporary file";
}

const UnchangedRow kUnchangedRows[] = {
    {"AsItWasRead", "none", true},
    {"ReplacedByAnotherProgram", "replaced", false},
    {"RewrittenInPlace", "rewritten", false},
    {"Removed", "removed", false},
};

INSTANTIATE_TEST_SUITE_P(Changes, ExpectUnchanged, ::testing::ValuesIn(kUnchangedRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Permissions given for a new file (a backup takes its original's) are its from the start.
TEST_F(AtomicFileTest, KeptPermissionsAreTheNewFilesFromTheStart) {
    tvxutil::AtomicFile file(target, tvxutil::AtomicFile::Mode::kNewOnly);
    file.KeepPermissions(0600, ::getuid(), ::getgid());
    std::string error;
    ASSERT_TRUE(file.Open(&error)) << error;
    EXPECT_EQ(ModeOf(file.TempPath()), 0600u);
    ASSERT_TRUE(file.Write(kNew, &error) && file.Commit(&error)) << error;
    EXPECT_EQ(ModeOf(target), 0600u);
}

} // namespace
