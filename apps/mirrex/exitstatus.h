// The exit statuses of mirrex, shared by every command. With several files the status is the
// highest of the files'.
#pragma once

namespace mirrex {

enum ExitStatus : int {
    kExitOk = 0,             ///< the edit was committed and the output saved (a preview saves nothing)
    kExitNothingWritten = 1, ///< nothing to change; the reason is printed and the edit cancelled
    kExitRefused = 2,        ///< an alert refused the action or a question was answered No
    kExitUsage =
        3, ///< unknown command or option, no such staff line or measure number, region outside the score
    kExitFile = 4, ///< a file or folder could not be read or written
};

/// The statuses in words, for the help: the program's, and each command's own.
inline constexpr char kExitStatusHelp[] =
    "Exit status: 0 done; 1 nothing written (sync, shape, import and demo); 2 refused by an alert or a No "
    "(sync "
    "and demo); 3 usage error; 4 a file could not be read or written. Each command's --help names its own.";
inline constexpr char kSyncExitHelp[] =
    "Exit status: 0 synced and saved, or synced (not saved) for a preview without -o or --in-place; 1 "
    "nothing written (the reason is printed); 2 refused by an alert or a No; 3 usage error (-o naming the "
    "inputs' own folder too); 4 a file could not be read or written, the input changed on disk since it "
    "was read (--force writes over it), or standard output failed. With several files the highest of "
    "theirs.";
inline constexpr char kShapeExitHelp[] =
    "Exit status: 0 shaped and saved, or shaped (not saved) for a preview without -o or --in-place; 1 "
    "nothing written (the reason is printed); 3 usage error; 4 a file could not be read or written, the "
    "input changed on disk since it was read (--force writes over it), or standard output failed.";
inline constexpr char kImportExitHelp[] =
    "Exit status: 0 imported and saved, or imported (not saved) for a preview without -o or --in-place; 1 "
    "nothing written: no note matched, the take does not play the pass asked for, or every matched note "
    "holds its values already (the reason is printed); 3 usage error; 4 the score, the MIDI file (its fault "
    "named) or the output could not be read or written, the input changed on disk since it was read "
    "(--force writes over it), or standard output failed.";
inline constexpr char kRenderExitHelp[] =
    "Exit status: 0 written; 3 usage error, a measure or staff the score does not have, or audio longer "
    "than the render bound (24 hours of music unless --max-length); 4 a score, SoundFont or output that "
    "cannot be read or written, an output whose name ends in none of .wav, .flac and .mid, or standard "
    "output failed. Nothing is written unless the status is 0.";
inline constexpr char kDumpExitHelp[] =
    "Exit status: 0 printed; 3 usage error; 4 the score could not be read, or standard output failed.";
inline constexpr char kStavesExitHelp[] =
    "Exit status: 0 printed; 3 usage error; 4 the score or the plug-in bundle could not be read, or "
    "standard output failed.";
inline constexpr char kDemoExitHelp[] =
    "Exit status as sync's: 0 synced and written into the folder; 4 the example, the plug-in bundle or the "
    "folder could not be read or written.";

} // namespace mirrex
