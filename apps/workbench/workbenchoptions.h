// The workbench's command line: the scores to open, the plug-in and host folders, and for
// pictures and demonstrations a few steps taken as a user would after the scores are open
// (select a region, open a plug-in, pick the tool's source staff, run it, close it, import a
// take, inspect a note, mute and solo lanes, press Play, show the view's options, point at a note, draw a
// ramp over a velocity lane), then --screenshot to save the window and quit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace workbench {

/// Exit statuses of mirrex-workbench.
inline constexpr int kExitOk = 0;
inline constexpr int kExitStepFailed = 2; ///< a scripted step could not be taken, or a box came up
inline constexpr int kExitUsage = 3;
inline constexpr int kExitFile = 4; ///< a score or folder could not be read, a picture not written

struct WorkbenchOptions {
    std::vector<std::string> files;
    std::vector<std::string> pluginDirs;
    std::string prefsDir;  ///< both host folders; empty: the user's
    std::string soundFont; ///< empty: the soundFont setting, else the default
    std::string screenshot;
    int width = 1400, height = 860; ///< the window's size for --screenshot
    // Steps, in this order:
    // The selection, read as mirrex reads it (hostapp/): staves by slots, ranges and names,
    // measures by the file's numbers or @N, --from and --to at a beat.
    std::string staves;     ///< "2,4-5", "Alto" (default: every staff)
    std::string measures;   ///< "A" or "A-B" (default: every measure)
    std::string from;       ///< "M" or "M:BEAT": where the selection starts
    std::string to;         ///< "M" or "M:BEAT": the last beat it holds
    int tool = 0;           ///< the Plug-ins menu entry to pick, from 1; 0: none
    std::string source;     ///< the dialog's source line: a slot number or the line's text
    bool run = false;       ///< press the dialog's action button
    bool closeTool = false; ///< press the dialog's close button
    /// File > Import Performance: this MIDI file over the staves --staves names (default every
    /// staff), shown over the lanes; applied with applyImport.
    std::string importTake;
    bool importTempo = false; ///< with the player's tempo
    bool applyImport = false; ///< press the import panel's Apply
    std::string inspect;      ///< "STAFF:MEASURE[:BEAT]": show the first note there in the inspector
    bool fit = false;         ///< fit the whole score into the view
    std::vector<double> zoom; ///< pixels per quarter note, and per key; none: as the view chooses
    std::vector<int> mute;    ///< slots whose mute button to press
    std::vector<int> solo;    ///< slots whose solo button to press
    bool play = false;        ///< press Play
    // Then, on the view:
    bool sharedPitchScale = false; ///< one pitch scale for all lanes (this view only)
    bool colourByVelocity = false; ///< notes in their velocity's colour (this view only)
    std::string hover;             ///< "STAFF:MEASURE[:BEAT]": point at the first note there
    std::vector<std::string>
        drawRamp;      ///< two "STAFF:MEASURE[:BEAT]@VELOCITY": draw a line over a velocity lane
    bool hold = false; ///< leave the line's drag unfinished, for a picture of it
};

/// Parses the command line (argv[0] is the program). Returns kExitOk with *options filled, or an
/// exit status: kExitOk with *exitNow set after --help or --version (printed), kExitUsage with *error for
/// anything else wrong.
int ParseWorkbenchOptions(int argc, const char* const* argv, WorkbenchOptions* options, bool* exitNow,
                          std::string* error);

} // namespace workbench
