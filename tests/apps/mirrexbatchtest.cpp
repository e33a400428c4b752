// A batch's workers and their parent: -j held to the descriptors the process may open, a signal to
// the parent stopping the workers before it ends, workers ending with a parent that was killed,
// and the temporary file of a worker that was killed removed by its parent.
#include "tests/apps/mirrexrun.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string DuoScore() {
    return mirrextest::ScoreText({
        {"Lead", {{{4, "attack=\"-2\" dynamics=\"120\""}, {4, "dynamics=\"90\""}, {8, ""}}}},
        {"Echo", {{{4, ""}, {4, ""}, {8, ""}}}},
    });
}

// 60 files at -j 1000 under a limit of 64 open files: every file is synced, the rest of the
// workers waiting for a slot. Before, most files failed with "Too many open files".
TEST(Batch, JobsAreHeldToTheOpenFileLimit) {
    mirrextest::Scratch scratch;
    std::vector<std::string> arguments = {"sync"};
    for (int i = 0; i < 60; ++i) {
        arguments.push_back(scratch.Write("in" + std::to_string(i) + ".musicxml", DuoScore()));
    }
    fs::create_directory(scratch.Path("out"));
    arguments.insert(arguments.end(), {"--source", "1", "--staves", "2", "-o", scratch.Path("out/"), "-j",
                                       "1000", "--prefs-dir", scratch.Dir()});
    mirrextest::RunSetup setup;
    setup.openFileLimit = 64;
    const mirrextest::RunResult run = mirrextest::RunMirrexWith(arguments, setup);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("60 files: 60 synced"), std::string::npos) << run.out;
}

// The worker processes a batch's parent has now.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    std::vector<pid_t> children;
    for (pid_t pid = 0; in >> pid;) {
        children.push_back(pid);
    }
    return children;
}

// The state letter of a process: 'T' stopped, 'Z' ended but not reaped; 0 when it is gone.
char StateOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line) || line.rfind(')') == std::string::npos) {
        return 0;
    }
    return line[line.rfind(')') + 2];
}

bool Gone(pid_t pid) {
    const char state = StateOf(pid);
    return state == 0 || state == 'Z' || state == 'X';
}

// Waits up to 20 s for what is asked; answers whether it came.
template <typename Condition> bool WaitFor(Condition condition) {
    for (int i = 0; i < 2000; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

enum class Blow { TerminateTheParent, KillTheParent, KillAWorker };

struct BatchSignalRow {
    const char* name;
    Blow blow;
};

void PrintTo(const BatchSignalRow& row, std::ostream* out) {
    *out << row.name;
}

class SignalDuringABatch : public ::testing::TestWithParam<BatchSignalRow> {
protected:
    mirrextest::Scratch scratch;
};

// Two workers each stopped at the rename of their save, then the blow. Whatever it is, no worker
// goes on alone, no temporary file is left, and no output is half there.
TEST_P(SignalDuringABatch, LeavesNoWorkerAndNoTemporaryFile) {
    const std::string a = scratch.Write("a.musicxml", DuoScore());
    const std::string b = scratch.Write("b.musicxml", DuoScore());
    const std::string out = scratch.Path("out");
    fs::create_directory(out);
    const pid_t parent =
        mirrextest::StartMirrexStoppingAtRename({"sync", a, b, "--source", "1", "--staves", "2", "-o",
                                                 out + "/", "-j", "2", "--prefs-dir", scratch.Dir()},
                                                ".musicxml");
    ASSERT_GT(parent, 0);
    std::vector<pid_t> workers;
    ASSERT_TRUE(WaitFor([&] {
        workers = ChildrenOf(parent);
        return workers.size() == 2 && StateOf(workers[0]) == 'T' && StateOf(workers[1]) == 'T';
    })) << "the workers did not reach their renames";
    const auto temporaryFiles = [&] {
        size_t count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            count += entry.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(temporaryFiles(), 2u);
    int status = 0;
    switch (GetParam().blow) {
    case Blow::TerminateTheParent:
        ASSERT_EQ(::kill(parent, SIGTERM), 0);
        ASSERT_EQ(::waitpid(parent, &status, 0), parent);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        for (const pid_t worker : workers) {
            EXPECT_TRUE(Gone(worker)) << "the parent ended before its worker " << worker;
        }
        EXPECT_TRUE(fs::is_empty(out));
        break;
    case Blow::KillTheParent:
        ASSERT_EQ(::kill(parent, SIGKILL), 0);
        ASSERT_EQ(::waitpid(parent, &status, 0), parent);
        // Stopped, a worker acts on the signal its parent's death sent once it goes on.
        for (const pid_t worker : workers) {
            ::kill(worker, SIGCONT);
        }
        EXPECT_TRUE(WaitFor([&] { return Gone(workers[0]) && Gone(workers[1]); }))
            << "a worker outlived its parent";
        EXPECT_TRUE(fs::is_empty(out));
        break;
    case Blow::KillAWorker: {
        ASSERT_EQ(::kill(workers[0], SIGKILL), 0);
        ASSERT_TRUE(WaitFor([&] { return temporaryFiles() == 1; })) << "the killed worker's file stayed";
        ASSERT_EQ(::kill(workers[1], SIGCONT), 0);
        ASSERT_EQ(::waitpid(parent, &status, 0), parent);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 4);
        EXPECT_EQ(temporaryFiles(), 0u);
        EXPECT_EQ(fs::exists(out + "/a.musicxml") + fs::exists(out + "/b.musicxml"), 1)
            << "the other was written";
        break;
    }
    }
    EXPECT_EQ(mirrextest::ReadFile(a), DuoScore());
}

const BatchSignalRow kBatchSignalRows[] = {
    {"TerminateTheParent", Blow::TerminateTheParent},
    {"KillTheParent", Blow::KillTheParent},
    {"KillAWorker", Blow::KillAWorker},
};

INSTANTIATE_TEST_SUITE_P(Batch, SignalDuringABatch, ::testing::ValuesIn(kBatchSignalRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
