// Running a built program as a user's shell would, from a test: its arguments, offscreen, its
// standard output and error read whole, its exit status; waits for it to end.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tvxtest {

struct ProgramRun {
    int status = -1; ///< -1 when it did not end by itself with a status
    std::string out;
    std::string err;
};

/// How RunProgram starts a program beyond its arguments.
struct ProgramSetup {
    std::string folder;                                           ///< its working folder; empty: the test's
    std::string input;                                            ///< what it reads on standard input
    std::vector<std::pair<std::string, std::string>> environment; ///< set, beside QT_QPA_PLATFORM=offscreen
    std::vector<std::string> unset;                               ///< removed from its environment
    bool fullDisk = false; ///< standard output on /dev/full, where every write fails (out stays empty)
    int timeoutMs = 120000;
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramSetup& setup = {});

} // namespace tvxtest
