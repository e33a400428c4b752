// Where the commands that change scores (sync, import, shape) write them and how they report: -o,
// --in-place, --backup and --force, --report and --units; the checks the parser cannot make (options that
// contradict each other, what standard input and output allow) and each file's output (none, the
// file itself, the file -o names, or a file of the input's name in the folder -o names).
//
// Main thread only.
#pragma once

#include "apps/mirrex/syncreport.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace mirrex {

struct OutputOptions {
    std::string output; ///< -o as given; empty: nothing is written
    bool inPlace = false;
    bool backup = false;
    bool force = false;          ///< write over an input that changed on disk since it was read
    std::string report = "text"; ///< text, json or summary
    std::string unitsText = "file";
    Units units = Units::File; ///< read from unitsText by Check

    /// Adds -o, --in-place, --backup and --force. `shaped` is what the help calls the score written ("synced
    /// score"); `severalFiles` whether the command takes several (then -o may name a folder for them).
    void AddFiles(CLI::App* command, const std::string& shaped, bool severalFiles);
    /// Adds --report and --units.
    void AddReport(CLI::App* command);

    /// What the parser cannot check for these files: -o with --in-place, standard input among
    /// several files or under --in-place, -o - for several, --backup with nothing replaced, the
    /// units. `command` names the command in messages. False with *error.
    bool Check(const std::vector<std::string>& files, const std::string& command, std::string* error);

    /// Each file's output, in the order of the files. Returns an exit status: 0, or kExitUsage or
    /// kExitFile with *error (a folder that cannot be made, two files written to one place, a
    /// folder that is an input's own, whose output would replace the input unasked).
    int ChooseOutputs(const std::vector<std::string>& files, std::vector<std::string>* outputs,
                      std::string* error) const;

    /// The output goes to standard output, so the report goes to standard error.
    bool ToStandardOutput() const { return output == "-"; }

    /// Ends one file's run as every such command does: its error, or why nothing was written, on
    /// standard error; then, when the run came to an end (written, nothing to write, refused), its
    /// report as --report asks, `json` or `text` (told whether a summary is asked for), on
    /// standard output or, when the score goes there, on standard error. Returns `status`.
    int Report(int status, const std::string& error, const std::string& nothingWritten,
               const std::function<std::string()>& json,
               const std::function<void(std::ostream& out, bool summary)>& text) const;
};

} // namespace mirrex
