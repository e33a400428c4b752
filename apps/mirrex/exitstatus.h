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

} // namespace mirrex
