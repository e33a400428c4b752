// Running the built mirrex as a user's shell would, and the small scores the tests hand it.
#pragma once

#include "tests/support/filebytes.h"

#include <QTemporaryDir>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mirrextest {

struct RunResult {
    int status = -1; ///< -1 when it did not exit by itself
    int signal = 0;  ///< the signal that ended it, if one did
    std::string out;
    std::string err;
};

/// Runs mirrex with these arguments, offscreen, with its own configuration folder (the user's is
/// never touched), in `folder` when one is given, with `input` on its standard input. Waits for it
/// to end.
RunResult RunMirrex(const std::vector<std::string>& arguments, const std::string& folder = {},
                    const std::string& input = {});

/// As RunMirrex, for another program of the build (the workbench).
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder = {}, const std::string& input = {});

/// As RunMirrex, with every argument passed as its bytes (a file name that is not UTF-8 stays as
/// it is, where RunMirrex's Qt strings would change it) and, when dataLimit is not 0, the child's
/// data segment limited to that many bytes (RLIMIT_DATA: its heap), so that it runs out of memory.
RunResult RunMirrexAsIs(const std::vector<std::string>& arguments, const std::string& folder = {},
                        uint64_t dataLimit = 0);

/// Where a run's standard output goes.
enum class StandardOut {
    Captured,   ///< a pipe read into RunResult::out
    FullDisk,   ///< /dev/full: every write fails with ENOSPC
    Closed,     ///< no descriptor 1 at all
    BrokenPipe, ///< a pipe whose reader has gone: the first write raises SIGPIPE
};

/// How RunMirrexWith starts mirrex, beyond its arguments (passed as their bytes).
struct RunSetup {
    std::string program = MIRREX_PATH; ///< another program of the build (the workbench)
    std::string folder;                ///< the working folder; empty: the test's
    uint64_t dataLimit = 0;            ///< RLIMIT_DATA when not 0
    uint64_t openFileLimit = 0;        ///< RLIMIT_NOFILE when not 0
    StandardOut out = StandardOut::Captured;
    std::vector<std::pair<std::string, std::string>> environment; ///< set in the child
};

/// Runs mirrex (or setup.program) as RunMirrexAsIs does, set up as asked.
RunResult RunMirrexWith(const std::vector<std::string>& arguments, const RunSetup& setup);

/// Starts mirrex (arguments as their bytes, standard streams on /dev/null, standard error into
/// errPath when one is given) so that it stops itself (SIGSTOP) just before it renames a file to a
/// name ending in stopSuffix: mid-save, its temporary file complete (tests/support/stopatrename).
/// Answers its process ID, to wait for with WUNTRACED, signal and reap; -1 when it could not start.
pid_t StartMirrexStoppingAtRename(const std::vector<std::string>& arguments, const std::string& stopSuffix,
                                  const std::string& errPath = {});

/// A corpus file under tests/data/musicxml.
std::string CorpusPath(const std::string& relative);
/// The example quartet of examples/.
std::string ExamplePath();

using tvxtest::ReadFile;
using tvxtest::WriteFile;

/// One note of a small score: duration in divisions (4 to the quarter), and the performance
/// attributes as written in the file (attack="-2" dynamics="120"); chord: sounds with the note before.
struct ScoreNote {
    int duration = 4;
    std::string performance;
    bool chord = false;
};
/// A one-staff part: its name and its measures (4/4) of notes.
struct ScorePart {
    std::string name;
    std::vector<std::vector<ScoreNote>> measures;
};
/// A partwise MusicXML score of these parts, divisions 4.
std::string ScoreText(const std::vector<ScorePart>& parts);

/// A scratch folder for one test.
class Scratch {
public:
    Scratch();
    /// The folder, without a trailing slash.
    std::string Dir() const;
    std::string Path(const std::string& name) const;
    /// Writes a file in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;

private:
    QTemporaryDir dir_;
};

} // namespace mirrextest
