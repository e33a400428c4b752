// A subcommand's command line, read by the rules every host program keeps (mirrex's): an empty
// option value ("--score=", "--bundle ''") is refused before the parser could take the next word
// for it (hostapp/optionvalues.h), --help prints the subcommand's options to standard output, and
// anything else wrong is a usage error that names it, on standard error.
//
// Main thread, as the subcommands run.
#pragma once

#include <CLI/CLI.hpp>

namespace tvxvalidate {

/// Parses argv (argv[0] the subcommand's name) into app. true to go on; false with *status to end
/// with: kPassed after --help, kUsage after the error was printed.
bool ParseCommandLine(CLI::App& app, int argc, char** argv, int* status);

} // namespace tvxvalidate
