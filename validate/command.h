// The subcommands of tolvex-validate. Each one adds itself, with its options, to the command line
// and runs when it was the one given; main.cpp lists the factories, so a new subcommand is a file
// of its own, its factory declared here and one line in main.cpp's table.
//
// Ownership: main owns the commands for the whole run. Main thread only.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>

namespace tvxvalidate {

/// The exit statuses every subcommand answers with.
enum ExitStatus : int {
    kExitPassed = 0, ///< every case passed
    kExitFailed = 1, ///< at least one case failed; each failure is named on standard error
    kExitUsage = 3,  ///< unknown subcommand or option, or a value out of range
    kExitFile = 4,   ///< an input (a bundle, a score) could not be read
};

class Command {
public:
    virtual ~Command() = default;
    /// Adds the subcommand to the program's command line; answers it.
    virtual CLI::App* Add(CLI::App& program) = 0;
    /// Runs after the command line was parsed. Prints its figures on standard output as one line,
    /// each failed case on standard error; answers the exit status.
    virtual int Run() = 0;
};

/// `bundle-cycles --bundle PATH --cycles N [--score FILE]` (bundlecycles.cpp)
std::unique_ptr<Command> MakeBundleCyclesCommand();

} // namespace tvxvalidate
