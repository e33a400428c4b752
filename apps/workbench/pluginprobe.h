// Trying a plug-in bundle in a child process before the workbench loads it into its own: a bundle
// that crashes, aborts, hangs or ends the process as it is loaded (its constructors), started
// (its initialisation and menu entries) or terminated and unloaded takes only the child with it,
// as hosts of audio plug-ins scan theirs.
//
// The child is a program (the workbench itself) run as `PROGRAM --probe-plugin BUNDLE
// --probe-folder DIR`: it loads, starts, terminates and unloads the bundle as the shelf would, on
// the offscreen platform with both host folders in DIR (so that the bundle's start and terminate
// touch none of the user's files), and says on standard output where it has got to, one line per
// step: "loading", "starting", "terminating", then "works\tN" (N menu entries) or "refused\tWHY"
// (no bundle, or one that refused its initialisation), and exits 0. Anything else is the bundle's
// doing: it ended the child, or the child did not finish in time and was killed.
//
// ProbeBundle runs on the main thread and blocks until the child is done (at most the timeout and
// a moment to kill it); it makes and removes DIR itself. RunPluginProbe is the child's main.
#pragma once

#include <string>

namespace workbench {

/// The option that makes the workbench's executable the probe's child.
inline constexpr char kProbePluginOption[] = "--probe-plugin";
inline constexpr char kProbeFolderOption[] = "--probe-folder";

struct ProbeResult {
    enum class Verdict {
        Works,     ///< loaded, started, terminated and unloaded, and the child ended normally
        Refused,   ///< not a bundle, or its initialisation refused: detail says why
        Disabled,  ///< it crashed, aborted, hung or ended the child: detail says how and where
        Unchecked, ///< the child could not be run: detail says why (nothing is known of the bundle)
    };
    Verdict verdict = Verdict::Unchecked;
    std::string detail;
    int menuEntries = 0;
};

/// Tries the bundle at path in a child process of program, killed after timeoutMs.
ProbeResult ProbeBundle(const std::string& program, const std::string& path, int timeoutMs);

/// The child's side: argv as the program got it, when argv[1] is kProbePluginOption. Returns the
/// exit status; 3 when the arguments are not the probe's.
int RunPluginProbe(int argc, char** argv);

} // namespace workbench
