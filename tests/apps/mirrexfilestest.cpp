// Where mirrex reads and writes: many files at once into a folder (in worker processes, one file's
// failure leaving the others alone), standard input and output, files rewritten in place, and the
// replaced file kept as NAME.bak.
#include "tests/apps/mirrexrun.h"
#include "tests/support/fixtures.h"
#include "tests/support/performanceseed.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <sstream>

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

} // namespace
