// What a save keeps and whom it lets in: backups that keep every earlier state (numbered, never
// written through a link), the permissions of the file replaced on the output, its backup and the
// temporary file, names of the longest length, and a folder -o that would replace the inputs.
#include "tests/apps/mirrexrun.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using mirrextest::ReadFile;
using mirrextest::RunMirrex;

// Lead carries the data; Echo and Third take it, one run at a time.
std::string TrioScore() {
    return mirrextest::ScoreText({
        {"Lead", {{{4, "attack=\"-2\" dynamics=\"120\""}, {4, "dynamics=\"90\""}, {8, ""}}}},
        {"Echo", {{{4, ""}, {4, ""}, {8, ""}}}},
        {"Third", {{{4, ""}, {4, ""}, {8, ""}}}},
    });
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class Saves : public tvxtest::HostTest {
protected:
    mirrextest::RunResult SyncInPlace(const std::string& file, const std::string& source,
                                      const std::string& staves) {
        return RunMirrex({"sync", file, "--source", source, "--staves", staves, "--in-place", "--backup",
                          "--prefs-dir", scratch.Dir()});
    }
    mirrextest::Scratch scratch;
};

// Two runs with --backup: the first's backup, the original, stays NAME.bak and the second's is
// NAME.2.bak (the first run's result). Before, the second run wrote over NAME.bak and the
// original was gone.
TEST_F(Saves, EachBackupKeepsItsStateAndTheFirstIsTheOriginal) {
    const std::string score = scratch.Write("trio.musicxml", TrioScore());
    const mirrextest::RunResult first = SyncInPlace(score, "1", "2");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("mirrex: the replaced file is kept as " + score + ".bak"), std::string::npos)
        << first.err;
    const std::string afterFirst = ReadFile(score);
    const mirrextest::RunResult second = SyncInPlace(score, "2", "3");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find("kept as " + score + ".2.bak"), std::string::npos) << second.err;
    EXPECT_EQ(ReadFile(score + ".bak"), TrioScore());
    EXPECT_EQ(ReadFile(score + ".2.bak"), afterFirst);
    EXPECT_NE(ReadFile(score), afterFirst);
}

// A link at NAME.bak is never written through: neither the file it names (once overwritten with
// the score) nor the score itself when it names that (once the original was lost).
struct LinkRow {
    const char* name;
    const char* linkTo;
};

void PrintTo(const LinkRow& row, std::ostream* out) {
    *out << row.name;
}

class BackupNameIsALink : public Saves, public ::testing::WithParamInterface<LinkRow> {};

TEST_P(BackupNameIsALink, IsPassedOver) {
    const std::string score = scratch.Write("trio.musicxml", TrioScore());
    scratch.Write("victim.txt", "a victim\n");
    fs::create_symlink(GetParam().linkTo, score + ".bak");
    const mirrextest::RunResult run = SyncInPlace(score, "1", "2");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(score + ".bak"));
    EXPECT_EQ(ReadFile(scratch.Path("victim.txt")), "a victim\n");
    EXPECT_EQ(ReadFile(score + ".2.bak"), TrioScore()) << "the original";
}

const LinkRow kLinkRows[] = {
    {"ToAnotherFile", "victim.txt"},
    {"ToTheScoreItself", "trio.musicxml"},
};

INSTANTIATE_TEST_SUITE_P(Saves, BackupNameIsALink, ::testing::ValuesIn(kLinkRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A score and its backup synced in place together: each original is kept, whichever worker runs
// first. Before, one of the two was lost, depending on timing.
TEST_F(Saves, AScoreAndItsBackupInOneBatchKeepBothOriginals) {
    const std::string score = scratch.Write("trio.musicxml", TrioScore());
    const std::string older = mirrextest::ScoreText({
        {"Lead", {{{4, "dynamics=\"70\""}, {4, ""}, {8, ""}}}},
        {"Echo", {{{4, ""}, {4, ""}, {8, ""}}}},
    });
    const std::string backup = scratch.Write("trio.musicxml.bak", older);
    const mirrextest::RunResult run =
        RunMirrex({"sync", score, backup, "--source", "1", "--staves", "2", "--in-place", "--backup", "-j",
                   "2", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(score + ".2.bak"), TrioScore());
    EXPECT_EQ(ReadFile(backup + ".bak"), older);
}

// The output, its backup and the temporary file take the replaced file's permissions: a private
// score stays private. Before, the backup was 0644. A new output takes the umask's. (That the
// temporary file has them from its first moment, not only at the rename, is util's test.)
TEST_F(Saves, PermissionsOfTheReplacedFileAreKept) {
    const std::string score = scratch.Write("trio.musicxml", TrioScore());
    ASSERT_EQ(::chmod(score.c_str(), 0600), 0);
    ASSERT_EQ(SyncInPlace(score, "1", "2").status, 0);
    EXPECT_EQ(ModeOf(score), 0600u);
    EXPECT_EQ(ModeOf(score + ".bak"), 0600u);

    const mode_t mask = ::umask(022);
    const mirrextest::RunResult fresh =
        RunMirrex({"sync", score, "--source", "1", "--staves", "3", "-o", scratch.Path("new.musicxml"),
                   "--prefs-dir", scratch.Dir()});
    ::umask(mask);
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_EQ(ModeOf(scratch.Path("new.musicxml")), 0644u);

    // Killed mid-save, the process leaves its temporary file: it is as private as the score.
    const pid_t child = mirrextest::StartMirrexStoppingAtRename(
        {"sync", score, "--source", "1", "--staves", "3", "--in-place", "--prefs-dir", scratch.Dir()},
        "trio.musicxml");
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "mirrex did not reach the rename of its save";
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    size_t temporary = 0;
    for (const std::string& name : Entries(scratch.Dir())) {
        if (name.find(".tmp-") != std::string::npos) {
            ++temporary;
            EXPECT_EQ(ModeOf(scratch.Path(name)), 0600u) << name;
        }
    }
    EXPECT_EQ(temporary, 1u);
}

// A name of the longest length the folder allows is written and rewritten in place; its backup
// name would be longer still, which is refused before anything is replaced. Before, names of 243
// to 255 bytes could not be written at all.
TEST_F(Saves, LongestNamesAreWritten) {
    const long nameMax = ::pathconf(scratch.Dir().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 20);
    const std::string longest = scratch.Path(std::string(size_t(nameMax) - 9, 'n') + ".musicxml");
    const std::string score = scratch.Write("trio.musicxml", TrioScore());
    const mirrextest::RunResult written = RunMirrex(
        {"sync", score, "--source", "1", "--staves", "2", "-o", longest, "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(written.status, 0) << written.err;
    const std::string kept = ReadFile(longest);
    const mirrextest::RunResult backup = SyncInPlace(longest, "1", "3");
    EXPECT_EQ(backup.status, 4) << backup.err;
    EXPECT_NE(backup.err.find(".bak: File name too long"), std::string::npos) << backup.err;
    EXPECT_EQ(ReadFile(longest), kept);
    const mirrextest::RunResult inPlace = RunMirrex(
        {"sync", longest, "--source", "1", "--staves", "3", "--in-place", "--prefs-dir", scratch.Dir()});
    EXPECT_EQ(inPlace.status, 0) << inPlace.err;
    EXPECT_NE(ReadFile(longest), kept);
    EXPECT_EQ(Entries(scratch.Dir()).size(), 2u) << "the score and the longest name, nothing beside";
}

// -o naming the folder the inputs are in would replace them, with no backup and no question: it is
// refused, and --in-place is the way to ask for that. Before, the inputs were replaced.
struct OwnFolderRow {
    const char* name;
    const char* output; ///< "DIR" stands for the inputs' folder
};

void PrintTo(const OwnFolderRow& row, std::ostream* out) {
    *out << row.name;
}

class OutputFolderOfTheInputs : public Saves, public ::testing::WithParamInterface<OwnFolderRow> {};

TEST_P(OutputFolderOfTheInputs, IsRefused) {
    const std::string a = scratch.Write("a.musicxml", TrioScore());
    const std::string b = scratch.Write("b.musicxml", TrioScore());
    std::string output = GetParam().output;
    if (output.rfind("DIR", 0) == 0) {
        output = scratch.Dir() + output.substr(3);
    }
    mirrextest::RunSetup setup;
    setup.folder = scratch.Dir();
    const mirrextest::RunResult run = mirrextest::RunMirrexWith(
        {"sync", "a.musicxml", "b.musicxml", "--source", "1", "-o", output, "--prefs-dir", scratch.Dir()},
        setup);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(
        run.err.find("-o names the folder of a.musicxml, so its output would replace it; give --in-place"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFile(a), TrioScore());
    EXPECT_EQ(ReadFile(b), TrioScore());
}

const OwnFolderRow kOwnFolderRows[] = {
    {"Dot", "./"},
    {"AbsolutePath", "DIR"},
    {"ThroughADotInThePath", "DIR/./"},
};

INSTANTIATE_TEST_SUITE_P(Saves, OutputFolderOfTheInputs, ::testing::ValuesIn(kOwnFolderRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program changes the score while mirrex syncs it in place (here while mirrex is stopped
// at the rename of the option file, which it stores as the dialog closes, after the score is read
// and before it is saved): the save leaves the other program's file as it is and ends with status
// 4, unless --force. Before, the other program's change was silently lost.
struct ChangedRow {
    const char* name;
    bool force;
    int status;
};

void PrintTo(const ChangedRow& row, std::ostream* out) {
    *out << row.name;
}

class ChangedOnDisk : public Saves, public ::testing::WithParamInterface<ChangedRow> {};

TEST_P(ChangedOnDisk, IsNotWrittenOverUnasked) {
    const std::string score = scratch.Write("trio.musicxml", TrioScore());
    fs::create_directory(scratch.Path("prefs"));
    scratch.Write("prefs/qxpluginprefs.txt", "");
    std::vector<std::string> arguments = {
        "sync", score, "--source", "1", "--staves", "2", "--in-place", "--prefs-dir", scratch.Path("prefs")};
    if (GetParam().force) {
        arguments.push_back("--force");
    }
    const std::string messages = scratch.Path("messages.txt");
    const pid_t child = mirrextest::StartMirrexStoppingAtRename(arguments, "qxpluginprefs.txt", messages);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "mirrex did not reach the rename of its save";
    const std::string theirs = mirrextest::ScoreText({{"Lead", {{{16, "dynamics=\"50\""}}}}});
    mirrextest::WriteFile(score, theirs);
    ASSERT_EQ(::kill(child, SIGCONT), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), GetParam().status);
    if (GetParam().force) {
        EXPECT_NE(ReadFile(score).find("attack=\"-2\" dynamics=\"120\"><pitch"), std::string::npos);
    } else {
        EXPECT_EQ(ReadFile(score), theirs);
        EXPECT_NE(ReadFile(messages).find("mirrex: " + score + ": changed on disk since it was read (at "),
                  std::string::npos)
            << ReadFile(messages);
        EXPECT_NE(ReadFile(messages).find("; it was left as it is; --force writes over it\n"),
                  std::string::npos);
    }
    EXPECT_EQ(Entries(scratch.Dir()), (std::set<std::string>{"messages.txt", "prefs", "trio.musicxml"}))
        << "no temporary file";
}

const ChangedRow kChangedRows[] = {
    {"IsLeftAsItIs", false, 4},
    {"ForceWritesOverIt", true, 0},
};

INSTANTIATE_TEST_SUITE_P(Saves, ChangedOnDisk, ::testing::ValuesIn(kChangedRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Two runs in place on one score: the one that saves second read the file before the first saved,
// so its save is refused and the first one's edit stays. Before, the second silently discarded it.
TEST_F(Saves, OfTwoRunsOnOneScoreTheLaterSaveIsRefused) {
    const std::string score = scratch.Write("trio.musicxml", TrioScore());
    fs::create_directory(scratch.Path("prefs"));
    scratch.Write("prefs/qxpluginprefs.txt", "");
    const pid_t later = mirrextest::StartMirrexStoppingAtRename(
        {"sync", score, "--source", "1", "--staves", "2", "--in-place", "--prefs-dir", scratch.Path("prefs")},
        "qxpluginprefs.txt");
    int status = 0;
    ASSERT_EQ(::waitpid(later, &status, WUNTRACED), later);
    ASSERT_TRUE(WIFSTOPPED(status));
    const mirrextest::RunResult earlier = RunMirrex(
        {"sync", score, "--source", "1", "--staves", "3", "--in-place", "--prefs-dir", scratch.Dir()});
    EXPECT_EQ(earlier.status, 0) << earlier.err;
    const std::string earliersEdit = ReadFile(score);
    ASSERT_EQ(::kill(later, SIGCONT), 0);
    ASSERT_EQ(::waitpid(later, &status, 0), later);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4);
    EXPECT_EQ(ReadFile(score), earliersEdit);
}

} // namespace
