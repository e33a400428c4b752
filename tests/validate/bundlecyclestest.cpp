// `tolvex-validate bundle-cycles` as the validator suite runs it: one line of figures on standard
// output, exit 0 only when every cycle passed, each failed cycle named on standard error, and the
// statuses of a bundle or score that is not there and of a count that is no count.
#include "tests/support/programrun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct CyclesRow {
    const char* name;
    std::vector<std::string> arguments; ///< after "bundle-cycles"
    int status;
    const char* out; ///< standard output, whole
    const char* err; ///< a line standard error holds; "" for nothing asked
};

void PrintTo(const CyclesRow& row, std::ostream* out) {
    *out << row.name;
}

const CyclesRow kRows[] = {
    {"EveryCyclePasses",
     {"--bundle", QXMIRREX_BUNDLE_PATH, "--cycles", "3"},
     0,
     "cycles 3, ok 3, failed 0\n",
     ""},
    {"ABundleWithoutADialogFailsEachCycle",
     {"--bundle", TVX_TESTBUNDLE_MENUS, "--cycles", "2"},
     1,
     "cycles 2, ok 0, failed 2\n",
     "cycle 2: " TVX_TESTBUNDLE_MENUS ": the menu item showed no dialog\n"},
    {"NoBundleThere",
     {"--bundle", "/nonexistent/qxmirrex.so", "--cycles", "1"},
     4,
     "",
     "tolvex-validate: /nonexistent/qxmirrex.so: no plug-in bundle there\n"},
    {"NoScoreThere",
     {"--bundle", QXMIRREX_BUNDLE_PATH, "--cycles", "1", "--score", "/nonexistent/score.musicxml"},
     4,
     "",
     "/nonexistent/score.musicxml"},
    {"NoCycles", {"--bundle", QXMIRREX_BUNDLE_PATH, "--cycles", "0"}, 3, "", "--cycles"},
};

class BundleCycles : public ::testing::TestWithParam<CyclesRow> {};

TEST_P(BundleCycles, FiguresStatusAndFailures) {
    const CyclesRow& row = GetParam();
    std::vector<std::string> arguments{"bundle-cycles"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const tvxtest::ProgramRun run = tvxtest::RunProgram(TVX_VALIDATE_PROGRAM, arguments);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_EQ(run.out, row.out);
    EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Validate, BundleCycles, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
