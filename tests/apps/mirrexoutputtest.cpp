// Standard output that fails is an error: every command's output to a full disk or a closed
// descriptor ends with status 4 and the cause (the workbench's help and version too), and a reader that goes
// away (SIGPIPE) leaves no temporary file behind. Before, all of these but `sync -o -` ended with status 0.
#include "tests/apps/mirrexrun.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct OutputRow {
    const char* name;
    std::vector<std::string> arguments; ///< SCORE: the example quartet; DIR: the test's folder
    mirrextest::StandardOut out;
    const char* reason;
    const char* program = "mirrex"; ///< or "mirrex-workbench"
};

void PrintTo(const OutputRow& row, std::ostream* out) {
    *out << row.name;
}

class FailedStandardOutput : public ::testing::TestWithParam<OutputRow> {
protected:
    mirrextest::Scratch scratch;
};

TEST_P(FailedStandardOutput, EndsWithStatus4AndTheCause) {
    const std::string score =
        scratch.Write("quartet.musicxml", mirrextest::ReadFile(mirrextest::ExamplePath()));
    scratch.Write("copy.musicxml", mirrextest::ReadFile(mirrextest::ExamplePath()));
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments) {
        arguments.push_back(argument == "SCORE"  ? score
                            : argument == "COPY" ? scratch.Path("copy.musicxml")
                            : argument == "DIR"  ? scratch.Dir()
                                                 : argument);
    }
    mirrextest::RunSetup setup;
    setup.out = GetParam().out;
    const std::string program = GetParam().program;
    if (program != "mirrex") {
        setup.program = WORKBENCH_PATH;
    }
    const mirrextest::RunResult run = mirrextest::RunMirrexWith(arguments, setup);
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find(program + ": standard output: " + GetParam().reason), std::string::npos)
        << run.err;
}

using mirrextest::StandardOut;

const OutputRow kOutputRows[] = {
    {"Dump", {"dump", "SCORE"}, StandardOut::FullDisk, "No space left on device"},
    {"DumpJson", {"dump", "SCORE", "--json"}, StandardOut::FullDisk, "No space left on device"},
    {"StavesClosed", {"staves", "SCORE"}, StandardOut::Closed, "Bad file descriptor"},
    {"PreviewReport",
     {"sync", "SCORE", "--source", "1", "--report", "json", "--prefs-dir", "DIR"},
     StandardOut::FullDisk,
     "No space left on device"},
    {"ScoreToStandardOutput",
     {"sync", "SCORE", "--source", "1", "-o", "-", "--prefs-dir", "DIR"},
     StandardOut::FullDisk,
     "No space left on device"},
    {"BatchLines",
     {"sync", "SCORE", "COPY", "--source", "1", "--prefs-dir", "DIR"},
     StandardOut::FullDisk,
     "No space left on device"},
    {"Help", {"sync", "--help"}, StandardOut::Closed, "Bad file descriptor"},
    {"WorkbenchVersion", {"--version"}, StandardOut::FullDisk, "No space left on device", "mirrex-workbench"},
    {"WorkbenchHelp", {"--help"}, StandardOut::Closed, "Bad file descriptor", "mirrex-workbench"},
};

INSTANTIATE_TEST_SUITE_P(Mirrex, FailedStandardOutput, ::testing::ValuesIn(kOutputRows),
                         [](const auto& info) { return std::string(info.param.name); });

// `sync -o - | head -c 10`: the reader goes before the score is out; mirrex ends by SIGPIPE, as a
// program in a pipeline does, and its temporary folder goes too. Before, it stayed in $TMPDIR.
TEST(BrokenPipe, LeavesNoTemporaryFolder) {
    mirrextest::Scratch scratch;
    const std::string score =
        scratch.Write("quartet.musicxml", mirrextest::ReadFile(mirrextest::ExamplePath()));
    fs::create_directory(scratch.Path("tmp"));
    mirrextest::RunSetup setup;
    setup.out = mirrextest::StandardOut::BrokenPipe;
    setup.environment = {{"TMPDIR", scratch.Path("tmp")}};
    const mirrextest::RunResult run = mirrextest::RunMirrexWith(
        {"sync", score, "--source", "1", "-o", "-", "--prefs-dir", scratch.Dir()}, setup);
    EXPECT_EQ(run.signal, SIGPIPE) << "status " << run.status << ": " << run.err;
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch.Path("tmp"))) {
        if (entry.path().filename().string().rfind("mirrex-", 0) == 0 || entry.is_regular_file()) {
            left.push_back(entry.path().string());
        }
    }
    EXPECT_TRUE(left.empty()) << left.front();
}

} // namespace
