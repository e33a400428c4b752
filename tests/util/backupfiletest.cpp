// Backups that keep every earlier state: the first free name of NAME.bak, NAME.2.bak, ... is
// taken, whatever holds the names before it (an earlier backup, a link, a FIFO) stays as it was,
// and the backup has the original's permissions.
#include "util/backupfile.h"

#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using tvxtest::TestFolder;

const std::string kOriginal = "the original\n";

// What stands at a backup name before the backup is made.
enum class Held { File, LinkToVictim, LinkToTheOriginal, DanglingLink, Fifo };

struct BackupRow {
    const char* name;
    std::vector<std::pair<std::string, Held>> before; ///< backup names taken, and by what
    std::string kept;                                 ///< the name the backup takes
};

void PrintTo(const BackupRow& row, std::ostream* out) {
    *out << row.name;
}

class KeepBackup : public ::testing::TestWithParam<BackupRow> {
protected:
    TestFolder folder;
};

TEST_P(KeepBackup, TakesTheFirstFreeNameAndLeavesTheOthers) {
    folder.Write("score.musicxml", kOriginal);
    folder.Write("victim.txt", "a victim\n");
    const std::string path = folder.File("score.musicxml");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    for (const auto& [name, held] : GetParam().before) {
        const std::string at = folder.File(name);
        switch (held) {
        case Held::File:
            folder.Write(name, "an earlier backup\n");
            break;
        case Held::LinkToVictim:
            std::filesystem::create_symlink("victim.txt", at);
            break;
        case Held::LinkToTheOriginal:
            std::filesystem::create_symlink("score.musicxml", at);
            break;
        case Held::DanglingLink:
            std::filesystem::create_symlink("nothing.txt", at);
            break;
        case Held::Fifo:
            ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
            break;
        }
    }
    std::string kept, error;
    ASSERT_TRUE(tvxutil::KeepBackup(path, &kept, &error)) << error;
    EXPECT_EQ(kept, folder.File(GetParam().kept));
    EXPECT_EQ(folder.Read(GetParam().kept), kOriginal);
    struct stat info {};
    ASSERT_EQ(::lstat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "the original's permissions";
    EXPECT_EQ(folder.Read("score.musicxml"), kOriginal);
    EXPECT_EQ(folder.Read("victim.txt"), "a victim\n");
    for (const auto& [name, held] : GetParam().before) {
        EXPECT_EQ(std::filesystem::is_symlink(folder.File(name)), held != Held::File && held != Held::Fifo)
            << name;
        if (held == Held::File) {
            EXPECT_EQ(folder.Read(name), "an earlier backup\n");
        }
    }
    EXPECT_EQ(folder.Entries().size(), GetParam().before.size() + 3) << "no temporary file";
}

const BackupRow kBackupRows[] = {
    {"First", {}, "score.musicxml.bak"},
    {"AfterAnEarlierOne", {{"score.musicxml.bak", Held::File}}, "score.musicxml.2.bak"},
    {"AfterTwo",
     {{"score.musicxml.bak", Held::File}, {"score.musicxml.2.bak", Held::File}},
     "score.musicxml.3.bak"},
    {"PastALinkToAnotherFile", {{"score.musicxml.bak", Held::LinkToVictim}}, "score.musicxml.2.bak"},
    {"PastALinkToTheOriginal", {{"score.musicxml.bak", Held::LinkToTheOriginal}}, "score.musicxml.2.bak"},
    {"PastALinkToNothing", {{"score.musicxml.bak", Held::DanglingLink}}, "score.musicxml.2.bak"},
    {"PastAFifo", {{"score.musicxml.bak", Held::Fifo}}, "score.musicxml.2.bak"},
    {"IntoAGap", {{"score.musicxml.2.bak", Held::File}}, "score.musicxml.bak"},
};

INSTANTIATE_TEST_SUITE_P(Names, KeepBackup, ::testing::ValuesIn(kBackupRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeepBackupOf, NothingThereKeepsNothing) {
    TestFolder folder;
    std::string kept = "stale", error;
    EXPECT_TRUE(tvxutil::KeepBackup(folder.File("new.musicxml"), &kept, &error)) << error;
    EXPECT_TRUE(kept.empty());
    EXPECT_TRUE(folder.Entries().empty());
}

// A name whose backup name is longer than the file system allows is refused, naming it, and
// leaves nothing.
TEST(KeepBackupOf, ANameTooLongForItsBackupIsRefused) {
    TestFolder folder;
    const long nameMax = ::pathconf(folder.Path().c_str(), _PC_NAME_MAX);
    const std::string leaf(size_t(nameMax), 'x');
    folder.Write(leaf, kOriginal);
    std::string kept, error;
    EXPECT_FALSE(tvxutil::KeepBackup(folder.File(leaf), &kept, &error));
    EXPECT_NE(error.find(".bak: File name too long"), std::string::npos) << error;
    EXPECT_EQ(folder.Entries(), std::set<std::string>{leaf});
}

} // namespace
