#include "apps/mirrex/batchrun.h"

#include "apps/mirrex/application.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/progressbar.h"
#include "apps/mirrex/scorefiles.h"
#include "apps/mirrex/syncreport.h"
#include "util/signalcleanup.h"
#include "util/utf.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirrex {

namespace {

using json = nlohmann::ordered_json;

// One file's worker while it runs, and what it handed back.
struct Worker {
    pid_t pid = -1;
    int out = -1;          ///< its report
    int err = -1;          ///< its alerts and warnings
    int childSlot = -1;    ///< its registration with SignalCleanup
    void* table = nullptr; ///< the table its temporary files are registered in, shared with it
    std::string report;
    std::string messages;
    // As waitpid filled it in, to be read with the WIF macros; RunBatch sets -1 when no process
    // could be started.
    int waitStatus = 0;
    bool done = false;
};

// Workers at a time that the open-file limit allows: each holds two pipes here while it runs, and
// some descriptors stay for this process's own files.
size_t WorkersTheLimitAllows() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return SIZE_MAX;
    }
    size_t open = 0;
    std::error_code failure;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", failure);
         !failure && it != std::filesystem::directory_iterator(); it.increment(failure)) {
        ++open;
    }
    constexpr size_t kKept = 32;
    const size_t free = size_t(limit.rlim_cur) > open + kKept ? size_t(limit.rlim_cur) - open - kKept : 0;
    return std::max<size_t>(1, free / 2);
}

// Whether a failure to start a worker is one that passes once a running worker has ended.
bool OutOfSlots(int code) {
    return code == EMFILE || code == ENFILE || code == EAGAIN || code == ENOMEM;
}

// In the worker: run the file as a single sync would, report as JSON, end without running this
// process's exit handlers (they belong to the process that forked it).
[[noreturn]] void RunWorker(const SyncRequest& request) {
    int status = kExitFile;
    try {
        StartApplication();
        const SyncOutcome outcome = RunSync(request);
        status = outcome.status;
        std::cout << JsonReport(outcome) << '\n';
    } catch (const std::bad_alloc&) {
        // What the file needed is unwound: enough is free again to say so.
        SyncOutcome outcome;
        outcome.file = request.file;
        outcome.status = status = kExitFile;
        outcome.error = ScoreLabel(request.file) + ": out of memory: this machine cannot hold the score and "
                                                   "what the sync needs for it";
        std::cout << JsonReport(outcome) << '\n';
    }
    std::cout.flush();
    std::cerr.flush();
    StopApplication();
    std::fflush(nullptr);
    _exit(status);
}

// Starts the file's worker. false with *code the cause (*error in words) when it cannot start.
bool Spawn(const SyncRequest& request, std::vector<Worker>& workers, size_t index, int* code,
           std::string* error) {
    const auto failed = [&](int cause) {
        *code = cause;
        *error = std::string("cannot start a worker: ") + std::strerror(cause);
        return false;
    };
    int out[2], err[2];
    if (pipe(out) != 0) {
        return failed(errno);
    }
    if (pipe(err) != 0) {
        const int cause = errno;
        close(out[0]);
        close(out[1]);
        return failed(cause);
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    void* table = tvxutil::SignalCleanup::MakeSharedTable();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        const int cause = errno;
        for (int fd : {out[0], out[1], err[0], err[1]}) {
            close(fd);
        }
        tvxutil::SignalCleanup::FreeSharedTable(table);
        return failed(cause);
    }
    if (pid == 0) {
        // A worker ends with this process, also when it is killed: it must not write on alone.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(kExitFile);
        }
        // Its temporary files are registered where this process finds them, should it be killed.
        tvxutil::SignalCleanup::UseTable(table);
        // The other workers' pipes are theirs; the file's own input is no business of a worker.
        for (const Worker& other : workers) {
            for (int fd : {other.out, other.err}) {
                if (fd >= 0) {
                    close(fd);
                }
            }
        }
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            close(null);
        }
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]}) {
            close(fd);
        }
        RunWorker(request);
    }
    close(out[1]);
    close(err[1]);
    Worker& worker = workers[index];
    worker.pid = pid;
    worker.out = out[0];
    worker.err = err[0];
    worker.table = table;
    worker.childSlot = tvxutil::SignalCleanup::RegisterChild(pid, table);
    return true;
}

// A worker whose pipes both ended: what it left registered is removed (a worker killed in the
// middle of a save leaves its temporary file), then it is reaped. Its registration ends while it is
// still a zombie, so that its process ID cannot have become another's.
void Reap(Worker& worker) {
    siginfo_t info{};
    while (waitid(P_PID, id_t(worker.pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    tvxutil::SignalCleanup::RemoveAllIn(worker.table);
    tvxutil::SignalCleanup::UnregisterChild(worker.childSlot);
    worker.childSlot = -1;
    while (waitpid(worker.pid, &worker.waitStatus, 0) < 0 && errno == EINTR) {
    }
    tvxutil::SignalCleanup::FreeSharedTable(worker.table);
    worker.table = nullptr;
    worker.done = true;
}

// Reads what the running workers wrote; a worker whose pipes both ended is waited for.
void Collect(std::vector<Worker>& workers) {
    std::vector<pollfd> fds;
    std::vector<std::pair<size_t, bool>> owners; // worker, is its report pipe
    for (size_t i = 0; i < workers.size(); ++i) {
        for (const bool isOut : {true, false}) {
            const int fd = isOut ? workers[i].out : workers[i].err;
            if (fd >= 0) {
                fds.push_back(pollfd{fd, POLLIN, 0});
                owners.emplace_back(i, isOut);
            }
        }
    }
    if (fds.empty()) {
        return;
    }
    if (poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
        return; // interrupted: the caller polls again
    }
    char buffer[1 << 16];
    for (size_t k = 0; k < fds.size(); ++k) {
        if (fds[k].revents == 0) {
            continue;
        }
        Worker& worker = workers[owners[k].first];
        int& fd = owners[k].second ? worker.out : worker.err;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            (owners[k].second ? worker.report : worker.messages).append(buffer, size_t(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            close(fd);
            fd = -1;
        }
    }
    for (Worker& worker : workers) {
        if (worker.pid > 0 && !worker.done && worker.out < 0 && worker.err < 0) {
            Reap(worker);
        }
    }
}

std::string TextOf(const json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The summary of a worker's report, a staff each.
std::vector<tvxhostapp::StaffSummary> StavesOf(const json& report) {
    std::vector<tvxhostapp::StaffSummary> staves;
    if (!report.contains("summary") || !report["summary"].is_array()) {
        return staves;
    }
    for (const json& staff : report["summary"]) {
        tvxhostapp::StaffSummary summary;
        summary.staff = staff.value("staff", int16_t(0));
        summary.name = TextOf(staff.value("name", json()));
        summary.notes = staff.value("notes", 0);
        summary.matched = staff.value("matched", 0);
        summary.changed = staff.value("changed", 0);
        summary.flattened = staff.value("flattened", 0);
        staves.push_back(summary);
    }
    return staves;
}

// The line a file gets, from the report its worker handed back.
std::string FileLine(const std::string& file, const json& report, int status) {
    const std::string name = ScoreLabel(file);
    switch (status) {
    case kExitOk: {
        const size_t changed = report["changes"].size();
        const std::string output = TextOf(report["output"]);
        std::string line =
            name + ": " + std::to_string(changed) + (changed == 1 ? " note" : " notes") + " changed, " +
            (output.empty() ? std::string("not saved (no -o)")
                            : "written to " + (output == "-" ? std::string("standard output") : output));
        // A staff that took a source note without data where it had its own is said per file.
        for (const tvxhostapp::StaffSummary& staff : StavesOf(report)) {
            if (staff.flattened > 0) {
                line += "; " + tvxhostapp::FlattenedLine(staff);
            }
        }
        return line;
    }
    case kExitNothingWritten:
        return name + ": nothing written: " + TextOf(report["reason"]);
    case kExitRefused: {
        std::string title;
        for (const json& alert : report["alerts"]) {
            if (!alert["question"].get<bool>() || alert["answer"] != "Yes") {
                title = TextOf(alert["title"]);
                break;
            }
        }
        return name + ": nothing written: refused" + (title.empty() ? std::string() : " (" + title + ")");
    }
    default:
        return name + ": failed (exit status " + std::to_string(status) + ")";
    }
}

} // namespace

int RunBatch(const BatchRequest& request) {
    const size_t count = request.files.size();
    std::vector<Worker> workers(count);
    ProgressBar bar(count > 1);
    size_t started = 0, printed = 0, finished = 0, running = 0;
    int highest = kExitOk;
    size_t synced = 0, unchanged = 0, refused = 0, failed = 0;
    bar.DrawCount(0, count, "files");
    // More workers than descriptors would fail files for want of a pipe: the rest wait their turn.
    const size_t jobs = std::min(size_t(std::max(1, request.jobs)), WorkersTheLimitAllows());
    while (printed < count) {
        while (started < count && running < jobs) {
            std::string error;
            int code = 0;
            if (!Spawn(request.files[started], workers, started, &code, &error)) {
                if (running > 0 && OutOfSlots(code)) {
                    break; // again once a running worker has ended
                }
                // Without a worker the file fails, like one whose worker died.
                workers[started].done = true;
                workers[started].waitStatus = -1;
                workers[started].messages = "mirrex: " + ScoreLabel(request.files[started].file) + ": " +
                                            tvxutil::EscapeBadUtf8(error) + '\n';
            } else {
                ++running;
            }
            ++started;
        }
        Collect(workers);
        size_t doneNow = 0;
        for (size_t i = 0; i < started; ++i) {
            doneNow += workers[i].done ? 1 : 0;
        }
        running = started - doneNow;
        if (doneNow != finished) {
            finished = doneNow;
            bar.DrawCount(finished, count, "files");
        }
        // Lines go out in the order the files were given, each as soon as those before it are out.
        while (printed < count && workers[printed].done) {
            Worker& worker = workers[printed];
            const SyncRequest& file = request.files[printed];
            json report = json::parse(worker.report, nullptr, false);
            int status = kExitFile;
            std::string error;
            if (worker.waitStatus >= 0 && WIFEXITED(worker.waitStatus) && report.is_object()) {
                status = WEXITSTATUS(worker.waitStatus);
                error = TextOf(report["error"]);
            } else if (worker.waitStatus >= 0 && WIFSIGNALED(worker.waitStatus)) {
                error = ScoreLabel(file.file) + ": the worker syncing it stopped with signal " +
                        std::to_string(WTERMSIG(worker.waitStatus)) + "; its output was not replaced";
            } else if (worker.waitStatus >= 0) {
                error = ScoreLabel(file.file) + ": the worker syncing it ended without a report";
            }
            if (!report.is_object()) {
                report = json::object();
            }
            bar.Clear();
            std::cerr << worker.messages;
            if (!error.empty()) {
                std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error) << '\n';
            }
            std::cerr.flush();
            if (request.report == ReportForm::Json) {
                report["file"] = tvxutil::EscapeBadUtf8(file.file);
                report["status"] = status;
                std::cout << report.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
            } else {
                std::cout << FileLine(file.file, report, status) << '\n';
                if (request.report == ReportForm::Summary) {
                    for (const tvxhostapp::StaffSummary& staff : StavesOf(report)) {
                        std::cout << "  "
                                  << tvxhostapp::SummaryLine(staff.staff, staff.name, staff.notes,
                                                             staff.matched, staff.changed)
                                  << '\n';
                    }
                }
            }
            std::cout.flush();
            bar.DrawCount(finished, count, "files");
            highest = std::max(highest, status);
            synced += status == kExitOk ? 1 : 0;
            unchanged += status == kExitNothingWritten ? 1 : 0;
            refused += status == kExitRefused ? 1 : 0;
            failed += status > kExitRefused ? 1 : 0;
            worker.report.clear();
            worker.messages.clear();
            ++printed;
        }
    }
    bar.Clear();
    if (request.report == ReportForm::Json) {
        std::cout << json{{"files", count},     {"synced", synced}, {"nothingWritten", unchanged},
                          {"refused", refused}, {"failed", failed}, {"status", highest}}
                         .dump()
                  << '\n';
    } else {
        std::cout << count << " files: " << synced << " synced, " << unchanged << " with nothing written, "
                  << refused << " refused, " << failed << " failed\n";
    }
    return highest;
}

} // namespace mirrex
