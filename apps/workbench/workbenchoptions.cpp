#include "apps/workbench/workbenchoptions.h"

#include "hostapp/optionvalues.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include <iostream>
#include <regex>

namespace workbench {

int ParseWorkbenchOptions(int argc, const char* const* argv, WorkbenchOptions* options, bool* exitNow,
                          std::string* error) {
    *exitNow = false;
    CLI::App app{
        "mirrex-workbench: MusicXML scores in a window, their recorded performance in a piano roll, and "
        "the Mirrex tool from the Plug-ins menu."};
    app.set_version_flag("--version", "mirrex-workbench " MIRREX_VERSION, "Print the version and exit");
    app.add_option("FILE", options->files, "Scores to open (.musicxml, .xml or .mxl)");
    app.add_option(
           "--plugin-dir", options->pluginDirs,
           "A further folder of plug-in bundles (besides the program's own; may be given more than once)")
        ->option_text("DIR");
    app.add_option("--prefs-dir", options->prefsDir,
                   "Folder for both host folders (default: under the user's configuration folder)")
        ->option_text("DIR");
    app.add_option("--soundfont", options->soundFont,
                   "General MIDI SoundFont to play with (default: the one chosen in the Playback menu, "
                   "else TimGM6mb)")
        ->option_text("SF2");
    app.add_option("--screenshot", options->screenshot,
                   "Save a PNG of the window, with the windows above it, after the steps below, and quit")
        ->option_text("PNG");
    std::string size;
    app.add_option("--size", size, "The window's size (default 1400x860)")->option_text("WxH");
    app.add_option("--staves", options->staves,
                   "Select these staves: slots, ranges and staff names, comma-separated; staves apart are "
                   "selected and run (--run) one block at a time (default: every staff)")
        ->option_text("LIST");
    app.add_option(
           "--measures", options->measures,
           "Select these measures, by the file's numbers, or @N for the N-th (default: every measure)")
        ->option_text("A[-B]");
    app.add_option("--from", options->from, "Start the selection at a beat of a measure")
        ->option_text("M[:BEAT]");
    app.add_option("--to", options->to, "End the selection with a beat of a measure (included)")
        ->option_text("M[:BEAT]");
    app.add_option("--tool", options->tool, "Pick this entry of the Plug-ins menu (from 1)")
        ->option_text("N")
        ->check(CLI::PositiveNumber);
    app.add_option("--source", options->source, "Pick this line of the tool's staff list: slot or text")
        ->option_text("STAFF");
    app.add_flag("--run", options->run, "Press the tool's action button");
    app.add_flag("--close-tool", options->closeTool, "Press the tool's close button");
    app.add_option("--import", options->importTake,
                   "Import this MIDI file as File > Import Performance does, over the staves --staves names, "
                   "and show it over the lanes")
        ->option_text("TAKE.mid");
    app.add_flag("--import-tempo", options->importTempo, "Import the player's tempo too");
    app.add_flag("--apply-import", options->applyImport, "Press the import's Apply");
    app.add_option("--inspect", options->inspect, "Show the first note at that place in the note inspector")
        ->option_text("STAFF:MEASURE[:BEAT]");
    app.add_flag("--fit", options->fit, "Fit the whole score into the view");
    app.add_option("--zoom", options->zoom, "Show this many pixels per quarter note (and per key)")
        ->option_text("PIXELS [KEY]")
        ->expected(1, 2)
        ->check(CLI::Range(0.05, 2000.0));
    app.add_option("--mute", options->mute, "Press the mute button of these slots")
        ->option_text("SLOT,...")
        ->delimiter(',')
        ->check(CLI::Range(1, 32767));
    app.add_option("--solo", options->solo, "Press the solo button of these slots")
        ->option_text("SLOT,...")
        ->delimiter(',')
        ->check(CLI::Range(1, 32767));
    app.add_flag("--play", options->play,
                 "Press Play: from the selection's start, else the view's left edge (the status bar says "
                 "when there is no audio device)");
    app.add_flag(
        "--shared-pitch-scale", options->sharedPitchScale,
        "Show one pitch scale for all lanes (as View > One Pitch Scale for All Lanes, for this view)");
    app.add_flag("--colour-by-velocity", options->colourByVelocity,
                 "Colour the notes by velocity (as View > Colour Notes by Velocity, for this view)");
    app.add_option("--hover", options->hover, "Point at the first note at that place")
        ->option_text("STAFF:MEASURE[:BEAT]");
    app.add_option("--draw-ramp", options->drawRamp,
                   "Draw a line over a lane's velocity lane from one place and velocity to another, "
                   "ramping the notes under it")
        ->option_text("STAFF:MEASURE[:BEAT]@VELOCITY STAFF:MEASURE[:BEAT]@VELOCITY")
        ->expected(2);
    app.add_flag("--hold", options->hold, "Leave the line of --draw-ramp drawn, its mouse button held");
    app.footer(
        "Exit status: 0 done, 2 a step could not be taken, 3 usage error, 4 a file could not be read or "
        "written, or standard output failed.");
    // An empty value ("--measures=") would take the next word for itself: refused before parsing.
    const auto takesValue = [&app](const std::string& name) {
        const CLI::Option* option = static_cast<const CLI::App&>(app).get_option_no_throw(name);
        return option != nullptr && option->get_items_expected_min() > 0;
    };
    if (const std::optional<std::string> empty = tvxhostapp::EmptyOptionValue(
            std::vector<std::string>(argv + std::min(argc, 1), argv + argc), takesValue)) {
        *error = *empty + "\nRun 'mirrex-workbench --help' for the options.";
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        app.exit(e);
        *exitNow = true;
        return kExitOk;
    } catch (const CLI::CallForVersion& e) {
        app.exit(e);
        *exitNow = true;
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        *error = std::string(e.what()) + "\nRun 'mirrex-workbench --help' for the options.";
        return kExitUsage;
    }
    if (!size.empty()) {
        std::smatch match;
        if (!std::regex_match(size, match, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
            *error = "--size " + size + ": expected WxH, such as 1400x860";
            return kExitUsage;
        }
        options->width = std::stoi(match[1]);
        options->height = std::stoi(match[2]);
    }
    const bool dialogSteps = !options->source.empty() || options->run || options->closeTool;
    if (dialogSteps && options->tool == 0) {
        *error = "--source, --run and --close-tool work in a plug-in's dialog: pick one with --tool";
        return kExitUsage;
    }
    if ((options->applyImport || options->importTempo) && options->importTake.empty()) {
        *error = "--apply-import and --import-tempo work on a take: give it with --import";
        return kExitUsage;
    }
    const bool steps = dialogSteps || options->tool != 0 || !options->importTake.empty() ||
                       !options->staves.empty() || !options->measures.empty() || !options->from.empty() ||
                       !options->to.empty() || !options->inspect.empty() || !options->mute.empty() ||
                       !options->solo.empty() || options->play || options->sharedPitchScale ||
                       options->colourByVelocity || !options->hover.empty() || !options->drawRamp.empty();
    if (options->hold && options->drawRamp.empty()) {
        *error = "--hold leaves the line of --draw-ramp drawn: draw one";
        return kExitUsage;
    }
    if (steps && options->files.empty()) {
        *error = "the steps work on a score: name one";
        return kExitUsage;
    }
    return kExitOk;
}

} // namespace workbench
