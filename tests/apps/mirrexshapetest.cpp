// mirrex shape from the outside: each operation of the shaping library's table run on its corpus
// score through the command line (staves and @N measures as the user names them), the file it
// writes read back to the values the table gives; its exit statuses and messages; humanizing
// made again from the seed the report prints; the report as sync's; the file options as sync's.
#include "tests/apps/mirrexrun.h"
#include "tests/support/fixtures.h"
#include "tests/support/shapecases.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace {

using mirrextest::RunMirrex;
using nlohmann::json;

class ShapeCommand : public tvxtest::HostTest {
protected:
    mirrextest::Scratch scratch;
};

class ShapeTableOnTheCommandLine : public ShapeCommand,
                                   public ::testing::WithParamInterface<tvxtest::ShapeCase> {};

TEST_P(ShapeTableOnTheCommandLine, WritesTheValuesOfTheRow) {
    const tvxtest::ShapeCase& row = GetParam();
    const std::string output = scratch.Path("shaped.musicxml");
    const mirrextest::RunResult run =
        RunMirrex({"shape", tvxtest::ShapeCaseScore(row), "--staves",
                   std::to_string(row.firstSlot) + "-" + std::to_string(row.lastSlot), "--measures",
                   "@" + std::to_string(row.firstMeasure) + "-@" + std::to_string(row.lastMeasure),
                   std::string("--") + row.field, row.op, "-o", output, "--report", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = json::parse(run.out);
    EXPECT_TRUE(report["written"].get<bool>());
    EXPECT_EQ(report["held"].size(), row.held);
    EXPECT_EQ(run.err.find("held to what the host can carry") != std::string::npos, row.held > 0) << run.err;
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(output);
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    EXPECT_EQ(tvxtest::WrittenValues(*loaded.document, row), row.written);
}

INSTANTIATE_TEST_SUITE_P(Operations, ShapeTableOnTheCommandLine, ::testing::ValuesIn(tvxtest::ShapeCases()),
                         [](const auto& info) { return tvxtest::ShapeCaseName(info.param); });

struct StatusRow {
    const char* name;
    std::vector<std::string> arguments; ///< after "shape QUARTET"; "DIR" stands for the scratch folder
    int status;
    std::string stderrHas;
};

void PrintTo(const StatusRow& row, std::ostream* out) {
    *out << row.name;
}

const StatusRow kStatusRows[] = {
    {"NothingToShape", {}, 3, "give what to shape: --velocity, --start or --end"},
    {"AnOperationOfNoGrammar", {"--velocity", "*110"}, 3, "--velocity *110: "},
    {"MillisecondsOfVelocity", {"--velocity", "+10ms"}, 3, "--velocity +10ms: "},
    {"HumanizeOfNoNumbers", {"--humanize", "loose"}, 3, "--humanize loose: give MS[,VEL]"},
    {"HumanizeOfNothing", {"--humanize", "0,0"}, 3, "both deviations are 0"},
    {"SeedWithoutHumanize", {"--velocity", "=80", "--seed", "3"}, 3, "--seed seeds --humanize"},
    {"StavesThatNameNoLine", {"--velocity", "=80", "--staves", "Tuba"}, 3, "--staves \"Tuba\" names no line"},
    {"AMeasureTheScoreLacks", {"--velocity", "=80", "--measures", "9"}, 3, "no measure numbered \"9\""},
    {"OutputAndInPlaceBoth",
     {"--velocity", "=80", "-o", "DIR/out.musicxml", "--in-place"},
     3,
     "-o and --in-place both say where to write"},
    {"BackupWithoutAnOutput", {"--velocity", "=80", "--backup"}, 3, "--backup keeps a file"},
    {"OutputFolderMissing",
     {"--velocity", "=80", "-o", "DIR/nowhere/out.musicxml"},
     4,
     "the folder DIR/nowhere of -o does not exist"},
    {"EveryNoteAlreadySo",
     {"--velocity", "*100%"},
     1,
     "mirrex: nothing was written: every note already has these values"},
    {"NoNotesInTheRegion",
     {"--velocity", "=80", "--from", "1:4.5", "--to", "1:4.5"},
     1,
     "mirrex: nothing was written: no notes to shape"},
};

class ShapeStatuses : public ShapeCommand, public ::testing::WithParamInterface<StatusRow> {};

TEST_P(ShapeStatuses, AreThoseOfTheRow) {
    std::vector<std::string> arguments = {"shape", mirrextest::ExamplePath()};
    for (std::string argument : GetParam().arguments) {
        if (argument.rfind("DIR", 0) == 0) {
            argument.replace(0, 3, scratch.Dir());
        }
        arguments.push_back(argument);
    }
    std::string has = GetParam().stderrHas;
    if (const size_t at = has.find("DIR"); at != std::string::npos) {
        has.replace(at, 3, scratch.Dir());
    }
    const mirrextest::RunResult run = RunMirrex(arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_NE(run.err.find(has), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Dir())) << "nothing is written";
    if (run.status == 1) {
        EXPECT_NE(run.out.find("summary:\n  staff 1 (Violin I): "), std::string::npos) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ShapeStatuses, ::testing::ValuesIn(kStatusRows),
                         [](const ::testing::TestParamInfo<StatusRow>& info) { return info.param.name; });

// The report is sync's: the edit, where it went, the table of changed notes in the file's units
// (the host's on request), a line per staff.
TEST_F(ShapeCommand, ReportsAsSyncDoes) {
    const mirrextest::RunResult run = RunMirrex({"shape", mirrextest::ExamplePath(), "--staves", "Violin I",
                                                 "--measures", "1", "--velocity", "ramp:60..120"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Ramp velocity, 4 notes\n"
                       "score not saved (no -o)\n"
                       "4 notes changed\n"
                       "(dynamics in percent; attack and release in divisions of a quarter note, as the file "
                       "writes them)\n"
                       "staff measure beat   grace pitch  dynamics          attack          release\n"
                       "1     1       1      -     E5     112 -> 60         -1              0\n"
                       "1     1       2      -     F5     96 -> 80          0               -1\n"
                       "1     1       3      -     G5     120 -> 100        1               0\n"
                       "1     1       4      -     E5     104 -> 120        0               2\n"
                       "summary:\n"
                       "  staff 1 (Violin I): 4 notes in the region, 4 changed\n");
    const mirrextest::RunResult host =
        RunMirrex({"shape", mirrextest::ExamplePath(), "--staves", "1", "--measures", "1", "--start", "-20ms",
                   "--units", "host", "--report", "text"});
    ASSERT_EQ(host.status, 0) << host.err;
    EXPECT_NE(host.out.find("1     1       0     0      -     0    11              -256 -> -297    0\n"),
              std::string::npos)
        << host.out;
}

// Humanizing without --seed draws a seed of its own and prints it: given back, it makes the same
// file again.
TEST_F(ShapeCommand, HumanizingIsMadeAgainFromThePrintedSeed) {
    const std::string first = scratch.Path("first.musicxml");
    const mirrextest::RunResult run = RunMirrex(
        {"shape", mirrextest::ExamplePath(), "--humanize", "15,6", "-o", first, "--report", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = json::parse(run.out);
    ASSERT_TRUE(report["seed"].is_number()) << run.out;
    // A note may draw no deviation at all, so the count is the seed's.
    EXPECT_EQ(report["edit"].get<std::string>().rfind("Humanize velocity, start and end, ", 0), 0u)
        << run.out;
    const std::string again = scratch.Path("again.musicxml");
    const mirrextest::RunResult repeat =
        RunMirrex({"shape", mirrextest::ExamplePath(), "--humanize", "15,6", "--seed",
                   std::to_string(report["seed"].get<uint64_t>()), "-o", again});
    ASSERT_EQ(repeat.status, 0) << repeat.err;
    EXPECT_NE(repeat.out.find("humanized with --seed " + std::to_string(report["seed"].get<uint64_t>())),
              std::string::npos)
        << repeat.out;
    EXPECT_EQ(mirrextest::ReadFile(again), mirrextest::ReadFile(first));
}

// The files as sync writes them: in place with the old file kept, standard input to standard
// output with the report on standard error; the score changes in the shaped notes' tags only.
TEST_F(ShapeCommand, WritesItsFilesAsSyncDoes) {
    const std::string original = mirrextest::ReadFile(mirrextest::ExamplePath());
    const std::string score = scratch.Write("quartet.musicxml", original);
    const mirrextest::RunResult inPlace = RunMirrex(
        {"shape", score, "--staves", "2", "--measures", "2-3", "--end", "=-0.5", "--in-place", "--backup"});
    ASSERT_EQ(inPlace.status, 0) << inPlace.err;
    EXPECT_EQ(mirrextest::ReadFile(score + ".bak"), original);
    std::istringstream a(original), b(mirrextest::ReadFile(score));
    std::string lineA, lineB;
    size_t differing = 0;
    while (std::getline(a, lineA) && std::getline(b, lineB)) {
        if (lineA != lineB) {
            ++differing;
            EXPECT_NE(lineB.find("release=\"-0.5\""), std::string::npos) << lineB;
        }
    }
    EXPECT_GT(differing, 0u);

    const mirrextest::RunResult piped =
        RunMirrex({"shape", "-", "-o", "-", "--velocity", "=90"}, {}, original);
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out.rfind("<?xml", 0), 0u);
    EXPECT_NE(piped.err.find("written: standard output\n42 notes changed\n"), std::string::npos) << piped.err;
}

} // namespace
