// A signal during a save: the process ends with the signal's status and leaves no temporary file
// or folder behind. The child stops itself at a known point of the save (its temporary file
// written, not committed) and waits there, so the signal always comes mid-save.
#include "util/signalcleanup.h"

#include "util/atomicfile.h"

#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tvxtest::TestFolder;

struct SignalRow {
    const char* name;
    int signal;
};

class SignalDuringASave : public ::testing::TestWithParam<SignalRow> {
protected:
    TestFolder folder;
};

TEST_P(SignalDuringASave, RemovesTheTemporaryFilesAndEndsByTheSignal) {
    folder.Write("score.txt", "old\n");
    const std::string target = folder.File("score.txt");
    const std::string scratch = folder.File("scratch");
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        tvxutil::SignalCleanup::Install();
        tvxutil::AtomicFile file(target);
        const bool saving = file.Open(nullptr) && file.Write("new, not committed\n", nullptr);
        // A temporary folder with a file in it, as a save to standard output makes.
        const bool folderMade = ::mkdir(scratch.c_str(), 0700) == 0;
        tvxutil::ScopedTempPath keptFolder(scratch, true);
        tvxutil::ScopedTempPath keptFile(scratch + "/score.musicxml", false);
        folder.Write("scratch/score.musicxml", "copy\n");
        const char state = saving && folderMade ? 'y' : 'n';
        if (::write(ready[1], &state, 1) != 1) {
            ::_exit(3);
        }
        char never;
        ::read(hold[0], &never, 1); // the parent never writes: the signal ends the wait
        ::_exit(2);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(state, 'y');
    EXPECT_EQ(folder.Entries().size(), 3u) << "the target, the temporary file and the scratch folder";
    ASSERT_EQ(::kill(child, GetParam().signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(hold[1]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), GetParam().signal);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.txt"});
    EXPECT_EQ(folder.Read("score.txt"), "old\n");
}

const SignalRow kSignalRows[] = {
    {"Terminate", SIGTERM},
    {"Interrupt", SIGINT},
    {"HangUp", SIGHUP},
    // A reader of standard output that went away (mirrex sync -o - | head -c 10).
    {"BrokenPipe", SIGPIPE},
};

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringASave, ::testing::ValuesIn(kSignalRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the replacement is committed or discarded, nothing of it stays registered: a later signal
// removes nothing, whatever has taken the old temporary name's place since.
TEST(SignalCleanup, EndedReplacementsAreNotRemoved) {
    TestFolder folder;
    const std::string target = folder.File("score.txt");
    std::string temp;
    {
        tvxutil::AtomicFile file(target);
        ASSERT_TRUE(file.Open(nullptr) && file.Write("new\n", nullptr));
        temp = file.TempPath();
        ASSERT_TRUE(file.Commit(nullptr));
    }
    folder.Write(temp.substr(temp.find_last_of('/') + 1), "someone else's\n");
    tvxutil::SignalCleanup::RemoveAll();
    EXPECT_EQ(folder.Read("score.txt"), "new\n");
    EXPECT_EQ(folder.Entries().size(), 2u);
}

// A worker forked by a program: its temporary file registered in a table it shares with the
// program. Reports its ready state on `ready`, then waits for ever (blocking SIGTERM when asked,
// as a worker stuck where the signal cannot end it).
pid_t StartWorker(void* table, const std::string& path, bool blockTerm, int ready) {
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    tvxutil::SignalCleanup::UseTable(table);
    if (blockTerm) {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        ::sigprocmask(SIG_BLOCK, &term, nullptr);
    }
    tvxutil::AtomicFile file(path);
    const char state = file.Open(nullptr) && file.Write("new, not committed\n", nullptr) ? 'y' : 'n';
    if (::write(ready, &state, 1) != 1) {
        ::_exit(3);
    }
    for (;;) {
        ::pause();
    }
}

// A signal to the program reaches its workers, and the program ends only once they have: a worker
// that ends by it removes its own temporary file; one that does not is killed, and the program
// removes what it left. Before, the workers wrote on after their program had gone.
struct WorkerRow {
    const char* name;
    bool blocksTerm;
};

class SignalToTheProgram : public ::testing::TestWithParam<WorkerRow> {
protected:
    TestFolder folder;
};

TEST_P(SignalToTheProgram, StopsItsWorkersAndTheirFilesGo) {
    folder.Write("score.txt", "old\n");
    const std::string target = folder.File("score.txt");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        ::close(ready[0]);
        tvxutil::SignalCleanup::Install();
        void* table = tvxutil::SignalCleanup::MakeSharedTable();
        int started[2];
        if (::pipe(started) != 0) {
            ::_exit(3);
        }
        const pid_t worker = StartWorker(table, target, GetParam().blocksTerm, started[1]);
        tvxutil::SignalCleanup::RegisterChild(worker, table);
        char workerState = 0;
        if (::read(started[0], &workerState, 1) != 1 || ::write(ready[1], &workerState, 1) != 1 ||
            ::write(ready[1], &worker, sizeof worker) != sizeof worker) {
            ::_exit(3);
        }
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char state = 0;
    pid_t worker = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ASSERT_EQ(::read(ready[0], &worker, sizeof worker), ssize_t(sizeof worker));
    EXPECT_EQ(state, 'y');
    EXPECT_EQ(folder.Entries().size(), 2u) << "the target and the worker's temporary file";
    ASSERT_EQ(::kill(program, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_NE(::kill(worker, 0), 0) << "the worker has ended";
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"score.txt"});
    EXPECT_EQ(folder.Read("score.txt"), "old\n");
    ::close(ready[0]);
}

const WorkerRow kWorkerRows[] = {
    {"EndsByTheSignal", false},
    {"IsKilled", true},
};

INSTANTIATE_TEST_SUITE_P(Workers, SignalToTheProgram, ::testing::ValuesIn(kWorkerRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A worker killed outright leaves its temporary file; the program that shares its table removes it.
TEST(SignalCleanup, WhatAKilledWorkerLeftIsRemovedByItsProgram) {
    TestFolder folder;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    void* table = tvxutil::SignalCleanup::MakeSharedTable();
    ASSERT_NE(table, nullptr);
    const pid_t worker = StartWorker(table, folder.File("score.txt"), false, ready[1]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    EXPECT_EQ(folder.Entries().size(), 1u);
    ASSERT_EQ(::kill(worker, SIGKILL), 0);
    ASSERT_EQ(::waitpid(worker, nullptr, 0), worker);
    EXPECT_EQ(folder.Entries().size(), 1u) << "SIGKILL cannot be caught";
    tvxutil::SignalCleanup::RemoveAllIn(table);
    EXPECT_TRUE(folder.Entries().empty());
    tvxutil::SignalCleanup::FreeSharedTable(table);
    ::close(ready[0]);
    ::close(ready[1]);
}

} // namespace
