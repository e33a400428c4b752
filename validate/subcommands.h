// The subcommands of tolvex-validate, each in a file of its own and a row of main.cpp's table.
// A subcommand checks one behaviour over many cases, prints a line per failed case and ends with
// a line of its figures that closes with "N failed"; it answers the process's exit status.
//
// Each runs on the main thread; argv[0] is the subcommand's name, as a program's is its own.
#pragma once

namespace tvxvalidate {

/// Exit statuses of every subcommand (kFile also when standard output failed).
inline constexpr int kPassed = 0; ///< every case passed
inline constexpr int kFailed = 1; ///< a case failed; the lines before the figures say which
inline constexpr int kUsage = 3;  ///< the command line is wrong
inline constexpr int kFile = 4;   ///< a score, the bundle or a folder could not be read or written

struct Subcommand {
    const char* name;
    const char* summary;
    int (*run)(int argc, char** argv);
};

/// bundle-cycles --bundle PATH --cycles N [--score FILE] (bundlecycles.cpp)
int RunBundleCycles(int argc, char** argv);

/// undo-redo --score FILE --seed S --runs N [--bundle PATH] (undoredo.cpp)
int RunUndoRedo(int argc, char** argv);

/// option-files --count N --seed S [--dir D] (optionfiles.cpp)
int RunOptionFiles(int argc, char** argv);

} // namespace tvxvalidate
