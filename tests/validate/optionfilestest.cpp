// tolvex-validate option-files: a short seeded pass through the tool's load and store, and the
// command line it refuses.
#include "validate/subcommands.h"

#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The subcommand as main hands it over: its name first.
int RunOptionFiles(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "option-files");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    return tvxvalidate::RunOptionFiles(static_cast<int>(argv.size()), argv.data());
}

TEST(OptionFiles, SeededFilesKeepEveryOtherLineAndReadBack) {
    tvxtest::TestFolder folder;
    ::testing::internal::CaptureStdout();
    const int status = RunOptionFiles({"--count", "60", "--seed", "1", "--dir", folder.Path()});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "option files 60, ok 60, failed 0\n");
    EXPECT_TRUE(folder.Entries().empty()) << "passed cases leave nothing behind";
}

struct UsageRow {
    const char* name;
    std::vector<std::string> arguments;
};

class OptionFilesUsageTest : public ::testing::TestWithParam<UsageRow> {};

TEST_P(OptionFilesUsageTest, IsAUsageError) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunOptionFiles(GetParam().arguments), 3);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Run 'tolvex-validate option-files --help'"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OptionFilesUsageTest,
    ::testing::Values(UsageRow{"NoCount", {"--seed", "1"}}, UsageRow{"NoSeed", {"--count", "1"}},
                      UsageRow{"CountNotANumber", {"--count", "ten", "--seed", "1"}},
                      UsageRow{"NegativeSeed", {"--count", "1", "--seed", "-1"}},
                      UsageRow{"SeedPastTheLargest", {"--count", "1", "--seed", "18446744073709551616"}},
                      UsageRow{"ValueMissing", {"--count", "1", "--seed"}},
                      UsageRow{"UnknownOption", {"--count", "1", "--seed", "1", "--fast"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
