// tolvex-validate's command line by mirrex's rules: an empty option value is a usage error naming
// the option, for every subcommand, and figures or help that do not reach standard output end with
// status 4 and the cause. Before, "--score=" took the next word for its value and a full disk
// ended with status 0.
#include "tests/support/programrun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct CommandLineRow {
    const char* name;
    std::vector<std::string> arguments;
    bool fullDisk; ///< standard output on /dev/full
    int status;
    const char* err; ///< a part of standard error
};

void PrintTo(const CommandLineRow& row, std::ostream* out) {
    *out << row.name;
}

const CommandLineRow kRows[] = {
    {"EmptyAfterEquals",
     {"bundle-cycles", "--bundle", QXMIRREX_BUNDLE_PATH, "--score=", "--cycles", "1"},
     false,
     3,
     "tolvex-validate bundle-cycles: --score=: the value after = is empty"},
    {"EmptyWord",
     {"undo-redo", "--score", "score.musicxml", "--bundle", ""},
     false,
     3,
     "tolvex-validate undo-redo: --bundle \"\": the value is empty"},
    {"EmptyFolder",
     {"option-files", "--count", "1", "--seed", "1", "--dir", ""},
     false,
     3,
     "tolvex-validate option-files: --dir \"\": the value is empty"},
    {"UsageToAFullDisk", {"--help"}, true, 4, "tolvex-validate: standard output: No space left on device"},
    {"SubcommandHelpToAFullDisk",
     {"undo-redo", "--help"},
     true,
     4,
     "tolvex-validate: standard output: No space left on device"},
    {"FiguresToAFullDisk",
     {"option-files", "--count", "2", "--seed", "1"},
     true,
     4,
     "tolvex-validate: standard output: No space left on device"},
};

class ValidateCommandLine : public ::testing::TestWithParam<CommandLineRow> {};

TEST_P(ValidateCommandLine, StatusAndMessage) {
    const CommandLineRow& row = GetParam();
    tvxtest::ProgramSetup setup;
    setup.fullDisk = row.fullDisk;
    const tvxtest::ProgramRun run = tvxtest::RunProgram(TVX_VALIDATE_PROGRAM, row.arguments, setup);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Validate, ValidateCommandLine, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
