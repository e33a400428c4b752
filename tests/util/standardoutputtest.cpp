// Standard output that tells when it fails: a full disk and a closed descriptor, each in a child
// process whose standard output is set up so, and a program started with it closed does not
// print into the next file it opens.
#include "util/standardoutput.h"

#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>

namespace {

struct OutputRow {
    const char* name;
    const char* device; ///< opened as standard output; null: closed
    const char* reason;
};

void PrintTo(const OutputRow& row, std::ostream* out) {
    *out << row.name;
}

class FailedOutput : public ::testing::TestWithParam<OutputRow> {
protected:
    tvxtest::TestFolder folder;
};

TEST_P(FailedOutput, IsReportedWithItsCause) {
    const std::string message = folder.File("message.txt");
    const std::string opened = folder.File("opened.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (GetParam().device != nullptr) {
            const int fd = ::open(GetParam().device, O_WRONLY);
            ::dup2(fd, STDOUT_FILENO);
            ::close(fd);
        } else {
            ::close(STDOUT_FILENO);
        }
        tvxutil::StandardOutput::Install();
        // A file opened now must not take standard output's number.
        const int fd = ::open(opened.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (int i = 0; i < 10000; ++i) {
            std::cout << "a line of a long report\n";
        }
        std::string error;
        const bool finished = tvxutil::StandardOutput::Finish(&error);
        std::ofstream(message) << (finished ? std::string("finished") : error);
        ::_exit(fd == STDOUT_FILENO ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a file opened later took standard output's number";
    EXPECT_EQ(folder.Read("message.txt"), std::string("standard output: ") + GetParam().reason);
    EXPECT_EQ(folder.Read("opened.txt"), "");
}

const OutputRow kOutputRows[] = {
    {"FullDisk", "/dev/full", "No space left on device"},
    {"Closed", nullptr, "Bad file descriptor"},
};

INSTANTIATE_TEST_SUITE_P(Outputs, FailedOutput, ::testing::ValuesIn(kOutputRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
