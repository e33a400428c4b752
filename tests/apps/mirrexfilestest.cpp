// Where mirrex reads and writes: many files at once into a folder (in worker processes, one file's
// failure leaving the others alone), standard input and output, files rewritten in place, the
// replaced file kept as NAME.bak; regular files only, names of any bytes, and memory running out.
#include "tests/apps/mirrexrun.h"
#include "tests/support/fixtures.h"
#include "tests/support/nonregularfiles.h"
#include "tests/support/performanceseed.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using mirrextest::RunMirrex;
using nlohmann::json;

// Lead carries the data; Echo takes it.
std::string DuoScore() {
    return mirrextest::ScoreText({
        {"Lead", {{{4, "attack=\"-2\" dynamics=\"120\""}, {4, "dynamics=\"90\""}, {8, ""}}}},
        {"Echo", {{{4, ""}, {4, ""}, {8, ""}}}},
    });
}

class Files : public tvxtest::HostTest {
protected:
    mirrextest::Scratch scratch;
};

// The corpus scores of more than one staff, with a performer's data laid over them, and one file
// that is no score: every good file is synced into the folder (or, when it has nothing to change,
// says why and is left out, as one file alone would be), the bad one is named, the status is the
// highest of the files', and no input changes.
TEST_F(Files, BatchIntoAFolderWritesEveryGoodFileAndNamesTheBadOne) {
    fs::create_directory(scratch.Path("in"));
    std::vector<std::string> inputs;
    std::map<std::string, std::string> original;
    for (const fs::directory_entry& folder : fs::directory_iterator(mirrextest::CorpusPath(""))) {
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
            tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(file.path().string());
            if (loaded.document == nullptr || loaded.document->StaffOrder().size() < 2) {
                continue;
            }
            tvxtest::SeedPerformance(*loaded.document);
            const std::string input = scratch.Path("in/" + folder.path().filename().string() + "_" +
                                                   file.path().filename().string());
            std::string error;
            ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, input, &error)) << error;
            inputs.push_back(input);
            original[input] = mirrextest::ReadFile(input);
        }
    }
    ASSERT_GT(inputs.size(), 20u);
    const std::string broken =
        scratch.Write("in/broken.musicxml", "<score-partwise><part-list></score-partwise>");
    inputs.insert(inputs.begin() + long(inputs.size() / 2), broken);

    std::vector<std::string> arguments = {"sync"};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    arguments.insert(arguments.end(), {"--source", "1", "--yes", "-o", scratch.Path("out/"), "-j", "4",
                                       "--prefs-dir", scratch.Dir()});
    const mirrextest::RunResult run = RunMirrex(arguments);
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("mirrex: " + broken + ":"), std::string::npos) << run.err;

    // A line per file in the order given, and the total.
    std::istringstream lines(run.out);
    std::string line;
    size_t synced = 0, unchanged = 0;
    for (const std::string& input : inputs) {
        ASSERT_TRUE(std::getline(lines, line)) << run.out;
        if (input == broken) {
            EXPECT_EQ(line, broken + ": failed (exit status 4)");
            EXPECT_FALSE(fs::exists(scratch.Path("out/broken.musicxml")));
            continue;
        }
        const std::string output = scratch.Path("out/" + fs::path(input).filename().string());
        EXPECT_EQ(line.rfind(input + ": ", 0), 0u) << line;
        EXPECT_EQ(mirrextest::ReadFile(input), original[input]) << input;
        if (line.find(": nothing written: ") != std::string::npos) {
            ++unchanged;
            EXPECT_FALSE(fs::exists(output)) << output;
            continue;
        }
        ++synced;
        EXPECT_NE(line.find(" changed, written to " + output), std::string::npos) << line;
        tvxhost::LoadResult written = tvxhost::LoadMusicXml(output);
        EXPECT_NE(written.document, nullptr) << written.error;
    }
    EXPECT_GT(synced, 20u);
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, std::to_string(inputs.size()) + " files: " + std::to_string(synced) + " synced, " +
                        std::to_string(unchanged) + " with nothing written, 0 refused, 1 failed");
}

// A worker per file: files with problems of their own each get their own status, the run the
// highest; --report json gives a report per file and the total.
TEST_F(Files, BatchStatusIsTheHighestOfTheFiles) {
    const std::string good = scratch.Write("good.musicxml", DuoScore());
    const std::string other = scratch.Write("other.musicxml", mirrextest::ScoreText({{"Solo", {{{4, ""}}}}}));
    const mirrextest::RunResult run = RunMirrex(
        {"sync", good, other, "--source", "Lead", "--report", "json", "--prefs-dir", scratch.Dir()});
    EXPECT_EQ(run.status, 3) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const json first = json::parse(line);
    EXPECT_EQ(first["file"], good);
    EXPECT_EQ(first["status"], 0);
    EXPECT_EQ(first["edit"], "Mirrex to 2 staves");
    ASSERT_TRUE(std::getline(lines, line));
    const json second = json::parse(line);
    EXPECT_EQ(second["status"], 3);
    EXPECT_NE(second["error"].get<std::string>().find("--source \"Lead\" names no line"), std::string::npos);
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(json::parse(line), json::parse(R"({"files":2,"synced":1,"nothingWritten":0,"refused":0,)"
                                             R"("failed":1,"status":3})"));
    EXPECT_NE(run.err.find("mirrex: --source \"Lead\" names no line of the staff list of " + other),
              std::string::npos)
        << run.err;
    // Alerts name their file when several run.
    EXPECT_NE(run.err.find(good + ": alert: Source Staff in Selection: "), std::string::npos) << run.err;
}

TEST_F(Files, StandardInputToStandardOutput) {
    const std::string reference = scratch.Path("reference.musicxml");
    const std::string input = scratch.Write("duo.musicxml", DuoScore());
    ASSERT_EQ(RunMirrex({"sync", input, "--source", "1", "--staves", "2", "-o", reference, "--prefs-dir",
                         scratch.Dir()})
                  .status,
              0);
    const mirrextest::RunResult run =
        RunMirrex({"sync", "-", "--source", "1", "--staves", "2", "-o", "-", "--prefs-dir", scratch.Dir()},
                  {}, DuoScore());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, mirrextest::ReadFile(reference));
    // The report goes to standard error, the score holding standard output.
    EXPECT_NE(run.err.find("Mirrex to Echo\nwritten: standard output\n"), std::string::npos) << run.err;

    const mirrextest::RunResult broken = RunMirrex({"dump", "-"}, {}, "<score-partwise>");
    EXPECT_EQ(broken.status, 4);
    EXPECT_NE(broken.err.find("mirrex: standard input"), std::string::npos) << broken.err;
}

// An archive read from standard input goes out as one.
TEST_F(Files, ArchiveThroughStandardInputStaysAnArchive) {
    const std::string archive = scratch.Path("duo.mxl");
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(DuoScore(), "duo.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, archive, nullptr));
    const mirrextest::RunResult run =
        RunMirrex({"sync", "-", "--source", "1", "--staves", "2", "-o", "-", "--prefs-dir", scratch.Dir()},
                  {}, mirrextest::ReadFile(archive));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 4), std::string("PK\x03\x04", 4));
    tvxhost::LoadResult synced = tvxhost::LoadMusicXmlBytes(run.out, "synced.mxl");
    ASSERT_NE(synced.document, nullptr) << synced.error;
}

struct BackupRow {
    const char* name;
    std::vector<std::string> where; ///< "IN" stands for the input's path, "OUT" for another file's
    bool outputExists;
};

void PrintTo(const BackupRow& row, std::ostream* out) {
    *out << row.name;
}

const BackupRow kBackupRows[] = {
    {"InPlace", {"--in-place", "--backup"}, false},
    {"OutputNamingTheInput", {"-o", "IN", "--backup"}, false},
    {"OutputReplacingAnotherFile", {"-o", "OUT", "--backup"}, true},
};

class Backup : public Files, public ::testing::WithParamInterface<BackupRow> {};

// The file replaced is kept whole as NAME.bak; the synced one takes its place.
TEST_P(Backup, KeepsTheReplacedFile) {
    const std::string input = scratch.Write("duo.musicxml", DuoScore());
    const std::string other = scratch.Path("other.musicxml");
    if (GetParam().outputExists) {
        mirrextest::WriteFile(other, "an older take");
    }
    std::vector<std::string> arguments = {"sync",     input, "--source",    "1",
                                          "--staves", "2",   "--prefs-dir", scratch.Dir()};
    std::string target = input;
    for (const std::string& argument : GetParam().where) {
        target = argument == "OUT" ? other : target;
        arguments.push_back(argument == "IN" ? input : argument == "OUT" ? other : argument);
    }
    const std::string kept = GetParam().outputExists ? "an older take" : DuoScore();
    const mirrextest::RunResult run = RunMirrex(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(mirrextest::ReadFile(target + ".bak"), kept);
    EXPECT_NE(mirrextest::ReadFile(target), kept);
    // Echo's first quarter took the lead's values.
    const std::string written = mirrextest::ReadFile(target);
    EXPECT_NE(written.find("attack=\"-2\" dynamics=\"120\""),
              written.rfind("attack=\"-2\" dynamics=\"120\""));
}

INSTANTIATE_TEST_SUITE_P(Files, Backup, ::testing::ValuesIn(kBackupRows),
                         [](const ::testing::TestParamInfo<BackupRow>& info) { return info.param.name; });

// Without --backup nothing beside the file is left; a run that writes nothing replaces nothing.
TEST_F(Files, InPlaceWithoutBackupOrChangeLeavesNoCopy) {
    const std::string input = scratch.Write("duo.musicxml", DuoScore());
    EXPECT_EQ(RunMirrex({"sync", input, "--source", "1", "--staves", "2", "--in-place", "--prefs-dir",
                         scratch.Dir()})
                  .status,
              0);
    EXPECT_FALSE(fs::exists(input + ".bak"));
    const std::string synced = mirrextest::ReadFile(input);
    const mirrextest::RunResult again = RunMirrex({"sync", input, "--source", "1", "--staves", "2",
                                                   "--in-place", "--backup", "--prefs-dir", scratch.Dir()});
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_FALSE(fs::exists(input + ".bak"));
    EXPECT_EQ(mirrextest::ReadFile(input), synced);
}

// One file and -o naming a folder: the output takes the input's name inside it.
TEST_F(Files, OneFileIntoAFolder) {
    const std::string input = scratch.Write("duo.musicxml", DuoScore());
    fs::create_directory(scratch.Path("out"));
    const mirrextest::RunResult run = RunMirrex({"sync", input, "--source", "1", "--staves", "2", "-o",
                                                 scratch.Path("out"), "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(scratch.Path("out/duo.musicxml")));
}

// Two inputs of one name cannot both go into one folder.
TEST_F(Files, TwoFilesOfOneNameIntoOneFolderAreRefused) {
    fs::create_directories(scratch.Path("a"));
    fs::create_directories(scratch.Path("b"));
    const std::string a = scratch.Write("a/duo.musicxml", DuoScore());
    const std::string b = scratch.Write("b/duo.musicxml", DuoScore());
    const mirrextest::RunResult run =
        RunMirrex({"sync", a, b, "--source", "1", "-o", scratch.Path("out/"), "--prefs-dir", scratch.Dir()});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("two of the files would be written here"), std::string::npos) << run.err;
}

// Outputs are regular files or new names, inputs regular files or "-": a FIFO, socket, device or
// folder given as one is refused with status 4, named with what it is, and left as it was; no
// backup or temporary file is made beside it. (As root, -o /dev/null once replaced the device.)
struct NonRegularFileRow {
    const char* name;
    std::vector<std::string>
        arguments;      ///< "SCORE" the quartet's copy, "FILE" the file that is no regular file
    const char* file;   ///< the file that is no regular file's name
    const char* reason; ///< "read" or "write"
    bool folderToo;     ///< the row applies to a folder (sync -o DIR writes into it)
};

using NonRegularFileCase = std::tuple<NonRegularFileRow, tvxtest::NonRegularKind>;

void PrintTo(const NonRegularFileRow& row, std::ostream* out) {
    *out << row.name;
}

const NonRegularFileRow kNonRegularFileRows[] = {
    {"SyncOutput",
     {"sync", "SCORE", "--source", "1", "--staves", "2", "-o", "FILE"},
     "out.musicxml",
     "write",
     false},
    {"SyncOutputWithBackup",
     {"sync", "SCORE", "--source", "1", "--staves", "2", "-o", "FILE", "--backup"},
     "out.musicxml",
     "write",
     false},
    // The output is checked first: before the tool runs, nothing is read.
    {"SyncInPlace", {"sync", "FILE", "--source", "1", "--in-place"}, "in.musicxml", "write", true},
    {"RenderOutput", {"render", "SCORE", "-o", "FILE"}, "out.mid", "write", true},
    {"DumpInput", {"dump", "FILE"}, "in.musicxml", "read", true},
};

// Each row with every kind it applies to.
std::vector<NonRegularFileCase> NonRegularFileCases() {
    std::vector<NonRegularFileCase> cases;
    for (const NonRegularFileRow& row : kNonRegularFileRows) {
        for (const tvxtest::NonRegularKind kind : tvxtest::kNonRegularKinds) {
            if (kind != tvxtest::NonRegularKind::Folder || row.folderToo) {
                cases.emplace_back(row, kind);
            }
        }
    }
    return cases;
}

class NonRegularFiles : public Files, public ::testing::WithParamInterface<NonRegularFileCase> {};

TEST_P(NonRegularFiles, AreRefusedAndLeftAsTheyWere) {
    const auto& [row, kind] = GetParam();
    const std::string score =
        scratch.Write("score.musicxml", mirrextest::ReadFile(mirrextest::ExamplePath()));
    const std::string file = scratch.Path(row.file);
    std::string why;
    if (!tvxtest::MakeNonRegularFile(kind, file, &why)) {
        GTEST_SKIP() << why;
    }
    const tvxtest::FileIdentity before = tvxtest::IdentityOf(file);
    std::vector<std::string> arguments;
    for (const std::string& argument : row.arguments) {
        arguments.push_back(argument == "SCORE" ? score : argument == "FILE" ? file : argument);
    }
    arguments.insert(arguments.end(), {"--prefs-dir", scratch.Dir()});
    if (row.arguments.front() == "render" || row.arguments.front() == "dump") {
        arguments.resize(arguments.size() - 2);
    }
    const mirrextest::RunResult run = RunMirrex(arguments);
    EXPECT_EQ(run.status, 4) << run.err;
    const std::string reason =
        std::string(row.reason) == "read"
            ? file + ": cannot read: it is " + tvxtest::KindWords(kind) + ", not a regular file"
            : "cannot write " + file + ": it is " + tvxtest::KindWords(kind) +
                  ", not a regular file; it was left as it is";
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    EXPECT_EQ(tvxtest::IdentityOf(file), before);
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.Dir())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"score.musicxml", row.file})) << "no backup, no temporary file";
}

INSTANTIATE_TEST_SUITE_P(Files, NonRegularFiles, ::testing::ValuesIn(NonRegularFileCases()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    tvxtest::KindName(std::get<1>(info.param));
                         });

// A device that never ends is not read on forever.
TEST_F(Files, DumpOfADeviceIsRefused) {
    const mirrextest::RunResult run = RunMirrex({"dump", "/dev/zero"});
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(run.err, "mirrex: /dev/zero: cannot read: it is a character device, not a regular file\n");
}

// File names are bytes. Reports and messages show a byte that is not UTF-8 as \xNN, the JSON report
// too, so each names the very file; the files themselves keep their names.
TEST_F(Files, NamesThatAreNotUtf8AreShownByteForByte) {
    // Named by bytes: the scratch folder's own helpers go through Qt's strings.
    const auto path = [this](const std::string& name) { return scratch.Dir() + "/" + name; };
    const std::string input = path("in\xFE.musicxml");
    mirrextest::WriteFile(input, DuoScore());
    const std::string output = path("out\xFF.musicxml");
    const std::string shownInput = path("in\\xfe.musicxml");
    const std::string shownOutput = path("out\\xff.musicxml");
    const std::vector<std::string> sync = {"sync",     input, "--source",    "1",
                                           "--staves", "2",   "--prefs-dir", scratch.Dir()};

    std::vector<std::string> arguments = sync;
    arguments.insert(arguments.end(), {"-o", output, "--report", "json"});
    mirrextest::RunResult run = mirrextest::RunMirrexAsIs(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(output));
    const json report = json::parse(run.out);
    EXPECT_EQ(report["file"], shownInput);
    EXPECT_EQ(report["output"], shownOutput);

    arguments = sync;
    arguments.insert(arguments.end(), {"-o", output});
    run = mirrextest::RunMirrexAsIs(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("written: " + shownOutput + "\n"), std::string::npos) << run.out;

    // A failure names the file the same way.
    run = mirrextest::RunMirrexAsIs({"dump", path("gone\xFF.musicxml")});
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err,
              "mirrex: " + path("gone\\xff.musicxml") + ": cannot open: No such file or directory\n");

    // Several files: each line and each JSON report.
    const std::string other = scratch.Write("other.musicxml", DuoScore());
    fs::create_directory(path("out\xFF"));
    arguments = {"sync", input, other,           "--source",    "1",          "--staves",
                 "2",    "-o",  path("out\xFF"), "--prefs-dir", scratch.Dir()};
    run = mirrextest::RunMirrexAsIs(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(shownInput + ": 2 notes changed, written to " + path("out\\xff/in\\xfe.musicxml")),
              std::string::npos)
        << run.out;
    arguments.insert(arguments.end(), {"--report", "json"});
    run = mirrextest::RunMirrexAsIs(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const json first = json::parse(run.out.substr(0, run.out.find('\n')));
    EXPECT_EQ(first["file"], shownInput);
    EXPECT_EQ(first["output"], path("out\\xff/in\\xfe.musicxml"));
    EXPECT_TRUE(fs::exists(path("out\xFF/in\xFE.musicxml")));
}

// Memory that runs out is a clear error with status 4, not an abort. The child's heap is held to
// 128 MiB and given a score file of 200 MiB (within the size limit, so it is read). Under
// AddressSanitizer an allocation that fails ends the process in the sanitizer's own report
// (operator new never throws there), so the test needs a build without it.
TEST_F(Files, OutOfMemoryIsAClearError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports a failed allocation itself instead of throwing std::bad_alloc";
#else
    const std::string big = scratch.Write("big.musicxml", "<score-partwise>");
    ASSERT_EQ(::truncate(big.c_str(), off_t(200) << 20), 0);
    const mirrextest::RunResult run = mirrextest::RunMirrexAsIs({"dump", big}, {}, uint64_t(128) << 20);
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("mirrex: out of memory"), std::string::npos) << run.err;
#endif
}

// A signal during a save: mirrex ends with the signal's status and leaves no temporary file; the
// target stays as it was. The save is stopped at its last moment, just before the rename, by a
// preloaded rename (tests/support/stopatrename), so the signal always lands mid-save.
struct SignalRow {
    const char* name;
    int signal;
    const char* output;
    bool overAnOldFile; ///< the output exists and --backup keeps it first
};

void PrintTo(const SignalRow& row, std::ostream* out) {
    *out << row.name;
}

class SignalDuringASave : public Files, public ::testing::WithParamInterface<SignalRow> {};

TEST_P(SignalDuringASave, LeavesNoTemporaryFile) {
    const SignalRow& row = GetParam();
    const std::string input = scratch.Write("duo.musicxml", DuoScore());
    const std::string output = scratch.Path(row.output);
    if (row.overAnOldFile) {
        mirrextest::WriteFile(output, "an older take");
    }
    std::vector<std::string> words = {"sync", input, "--source", "1",           "--staves",
                                      "2",    "-o",  output,     "--prefs-dir", scratch.Dir()};
    if (row.overAnOldFile) {
        words.push_back("--backup");
    }
    const pid_t child = mirrextest::StartMirrexStoppingAtRename(words, row.output);
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "mirrex did not reach the rename of its save";
    const auto temporaryFiles = [this] {
        size_t count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(scratch.Dir())) {
            count += entry.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(temporaryFiles(), 1u) << "stopped mid-save";
    ASSERT_EQ(::kill(child, row.signal), 0);
    ASSERT_EQ(::kill(child, SIGCONT), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), row.signal);
    EXPECT_EQ(temporaryFiles(), 0u);
    if (row.overAnOldFile) {
        EXPECT_EQ(mirrextest::ReadFile(output), "an older take");
        EXPECT_EQ(mirrextest::ReadFile(output + ".bak"), "an older take");
    } else {
        EXPECT_FALSE(fs::exists(output));
    }
}

const SignalRow kSignalRows[] = {
    {"Terminate", SIGTERM, "out.musicxml", false},
    {"InterruptAnArchive", SIGINT, "out.mxl", false},
    {"HangUpOverAnOldFileKeptAsBackup", SIGHUP, "out.musicxml", true},
};

INSTANTIATE_TEST_SUITE_P(Files, SignalDuringASave, ::testing::ValuesIn(kSignalRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
