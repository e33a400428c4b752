// The exit statuses of mirrex, shared by every command. With several files the status is the
// highest of the files'.
#pragma once

namespace mirrex {

enum ExitStatus : int {
    kExitOk = 0,             ///< the edit was committed and the output saved (or nothing to save)
    kExitNothingWritten = 1, ///< nothing to change; the reason is printed and the edit cancelled
    kExitRefused = 2,        ///< an alert refused the action or a question was answered No
    kExitUsage =
        3, ///< unknown command or option, no such staff line or measure number, region outside the score
    kExitFile = 4, ///< a file or folder could not be read or written
};

/// The statuses in words, for the help.
inline constexpr char kExitStatusHelp[] =
    "Exit status: 0 synced and saved, 1 nothing written (the reason is printed), 2 refused by an alert or a "
    "No, 3 usage error, 4 a file could not be read or written; with several files the highest of theirs.";

} // namespace mirrex
