// The commands of mirrex. Each one adds its subcommand with its options to the command line and
// runs when it was the one given; main.cpp lists them, so a new command registers with one line
// there and its factory here.
//
// Ownership: main owns the commands for the whole run. Main thread only.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>

namespace mirrex {

class Command {
public:
    virtual ~Command() = default;
    /// Adds the command to the program's command line; answers its subcommand.
    virtual CLI::App* Add(CLI::App& program) = 0;
    /// Runs the command after its command line was parsed. Returns the exit status; errors go to
    /// standard error, naming the file or option. A command that shows the tool's dialog starts
    /// the Qt application itself (application.h).
    virtual int Run() = 0;
};

std::unique_ptr<Command> MakeSyncCommand();   ///< `mirrex sync FILE...` (synccommand.cpp)
std::unique_ptr<Command> MakeShapeCommand();  ///< `mirrex shape FILE` (shapecommand.cpp)
std::unique_ptr<Command> MakeDumpCommand();   ///< `mirrex dump FILE` (dumpcommand.cpp)
std::unique_ptr<Command> MakeStavesCommand(); ///< `mirrex staves FILE` (stavescommand.cpp)
std::unique_ptr<Command> MakeRenderCommand(); ///< `mirrex render FILE -o OUT` (rendercommand.cpp)
std::unique_ptr<Command> MakeDemoCommand();   ///< `mirrex demo` (democommand.cpp)
std::unique_ptr<Command> MakeImportCommand(); ///< `mirrex import SCORE TAKE` (importcommand.cpp)

} // namespace mirrex
