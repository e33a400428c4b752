// mirrex: the tool's main job from the command line. A host program without a window of its own:
// it reads a score into the stand-in host, loads the tool's bundle and walks the road a user walks
// in the dialog, offscreen when there is no display.
#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/phasetimes.h"
#include "apps/mirrex/rendercommand.h"
#include "apps/mirrex/synccommand.h"

#include <CLI/CLI.hpp>
#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <tuple>

namespace {

using namespace mirrex;

// Without a display the dialog still runs, on the offscreen platform.
void ChoosePlatform() {
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!display && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

// The offscreen platform's notices about what it cannot do say nothing to a user of the command line.
void FilterPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool notice =
        type != QtFatalMsg && (QByteArray(context.category).startsWith("qt.") ||
                               message.startsWith(QLatin1String("This plugin does not support")) ||
                               message.startsWith(QLatin1String("QStandardPaths: ")));
    if (!notice) {
        std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << std::endl;
    }
    if (type == QtFatalMsg) {
        std::abort();
    }
}

void AddPercentOption(CLI::App* command, const std::string& name, const std::string& what,
                      OptionRequest* request, int* percent) {
    CLI::Option* on =
        command->add_option("--" + name, *percent, "Turn " + what + " on at P percent (0 to 100)")
            ->option_text("P")
            ->check(CLI::Range(0, 100));
    CLI::Option* off = command->add_flag("--no-" + name, request->given, "Turn " + what + " off");
    on->excludes(off);
    on->each([request](const std::string&) {
        request->given = true;
        request->on = true;
    });
}

void AddHostOptions(CLI::App* command, std::string* hostVersion, HostSetup* host) {
    command
        ->add_option("--host-version", *hostVersion, "Run the host at this version (hexadecimal, 0x12000000)")
        ->option_text("HEX");
    command->add_option("--plugin", host->plugin, "The plug-in bundle (default: qxmirrex.so beside mirrex)")
        ->option_text("PATH");
}

} // namespace

int main(int argc, char** argv) {
    PhaseTimes::Instance(); // the clock starts here
    CLI::App app{"mirrex: syncs live performance data between the staves of a MusicXML score, by running the "
                 "Mirrex tool in its dialog as a user would."};
    app.require_subcommand(1);
    app.footer("Exit status: 0 synced and saved, 1 nothing written, 2 refused by an alert or a No, 3 usage "
               "error, 4 a file could not be read or written.");

    std::string demoOut = "mirrex-demo";
    std::string demoPlugin;
    CLI::App* demo = app.add_subcommand("demo", "Sync the bundled example quartet and show what changed");
    demo->add_option("--out", demoOut, "Folder the synced score is written into (default mirrex-demo)")
        ->option_text("DIR");
    demo->add_option("--plugin", demoPlugin, "The plug-in bundle (default: qxmirrex.so beside mirrex)")
        ->option_text("PATH");

    std::string file;
    std::string hostVersion;
    HostSetup host;
    CLI::App* staves =
        app.add_subcommand("staves", "Print the dialog's staff list: slot, staff and line text");
    staves->add_option("FILE", file, "MusicXML score (.musicxml, .xml or .mxl)")->required();
    AddHostOptions(staves, &hostVersion, &host);

    bool json = false;
    CLI::App* dump = app.add_subcommand("dump", "Print every note with its performance data");
    dump->add_option("FILE", file, "MusicXML score (.musicxml, .xml or .mxl)")->required();
    dump->add_flag("--json", json, "Print JSON");

    SyncRequest request;
    std::string stavesRun, measuresRun, report = "text";
    int velocity = 100, startTime = 100, endTime = 100;
    bool answerNo = false;
    CLI::App* sync =
        app.add_subcommand("sync", "Sync the performance data of a source staff into the region");
    sync->add_option("FILE", request.file, "MusicXML score (.musicxml, .xml or .mxl)")->required();
    sync->add_option("--source", request.source,
                     "Source staff: its slot number or its line in the staff list")
        ->option_text("STAFF")
        ->required();
    sync->add_option("--staves", stavesRun, "Target slots (default: every staff)")->option_text("A[-B]");
    sync->add_option("--measures", measuresRun, "Target measures (default: every measure)")
        ->option_text("A[-B]");
    sync->add_option("--start-pos", request.region.startPos,
                     "Start position in the first measure (default 0)")
        ->option_text("N");
    sync->add_option("--end-pos", request.region.endPos,
                     "Last position included in the last measure (default: its end)")
        ->option_text("N");
    AddPercentOption(sync, "velocity", "velocity", &request.velocity, &velocity);
    AddPercentOption(sync, "start", "start time", &request.startTime, &startTime);
    AddPercentOption(sync, "end", "end time", &request.endTime, &endTime);
    CLI::Option* yes = sync->add_flag("--yes", request.answerYes, "Answer Yes to the dialog's questions");
    CLI::Option* no = sync->add_flag("--no", answerNo, "Answer No to the dialog's questions (the default)");
    yes->excludes(no);
    sync->add_option("-o,--output", request.output,
                     "Write the synced score here (default: nothing is written)")
        ->option_text("OUT");
    sync->add_option("--report", report, "Report format")
        ->check(CLI::IsMember({"text", "json"}))
        ->option_text("text|json");
    sync->add_option("--screenshot", request.screenshot,
                     "Save a PNG of the dialog as the action button is pressed")
        ->option_text("PNG");
    AddHostOptions(sync, &hostVersion, &request.host);
    sync->add_option("--prefs-dir", request.host.prefsDir,
                     "Folder for both host folders (default: under the user's configuration folder)")
        ->option_text("DIR");
    sync->add_flag("--human-playback", request.humanPlayback, "Turn the document's human playback on first");
    bool timings = false;
    sync->add_flag("--timings", timings, "Print how long each phase of the run took, on standard error");
    staves->add_option("--prefs-dir", host.prefsDir, "Folder for both host folders")->option_text("DIR");

    RenderRequest render;
    CLI::App* renderCommand =
        app.add_subcommand("render", "Play the score's performance data into an audio file or a MIDI file");
    renderCommand->add_option("FILE", render.file, "MusicXML score (.musicxml, .xml or .mxl)")->required();
    renderCommand->add_option("-o,--output", render.output, "The file to write: .wav, .flac or .mid")
        ->option_text("OUT")
        ->required();
    renderCommand
        ->add_option("--measures", render.measures,
                     "Measures by the file's numbers, @N for the N-th (default: every measure)")
        ->option_text("A[-B]");
    renderCommand
        ->add_option("--staves", render.staves,
                     "Slots, runs of slots and staff names, comma-separated "
                     "(default: every staff)")
        ->option_text("LIST");
    renderCommand->add_option("--soundfont", render.soundFont, "General MIDI SoundFont (default: TimGM6mb)")
        ->option_text("SF2");

    const auto isCommand = [&app](const std::string& name) {
        for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
            if (command->get_name() == name) {
                return true;
            }
        }
        return false;
    };
    if (argc > 1 && argv[1][0] != '-' && !isCommand(argv[1])) {
        std::cerr << "mirrex: unknown command \"" << argv[1]
                  << "\"; the commands are demo, staves, dump, sync and render (mirrex --help)\n";
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "mirrex: " << e.what() << "\nRun 'mirrex --help' for the commands and their options.\n";
        return kExitUsage;
    }

    HostSetup& setup = sync->parsed() ? request.host : host;
    if (!hostVersion.empty()) {
        const std::optional<uint32_t> version = ParseHostVersion(hostVersion);
        if (!version) {
            std::cerr << "mirrex: --host-version " << hostVersion
                      << ": not a hexadecimal version such as 0x12000000\n";
            return kExitUsage;
        }
        setup.hostVersion = *version;
    }
    if (sync->parsed()) {
        request.velocity.percent = velocity;
        request.startTime.percent = startTime;
        request.endTime.percent = endTime;
        for (auto [text, option, target] :
             {std::tuple{&stavesRun, "--staves", &request.region.staves},
              std::tuple{&measuresRun, "--measures", &request.region.measures}}) {
            if (text->empty()) {
                continue;
            }
            *target = ParseNumberRun(*text);
            if (!*target) {
                std::cerr << "mirrex: " << option << " " << *text
                          << ": expected A or A-B, positive numbers with A <= B\n";
                return kExitUsage;
            }
        }
    }

    if (dump->parsed()) {
        return RunDump(file, json); // the dump needs no dialog, so no display either
    }
    if (renderCommand->parsed()) {
        return RunRender(render); // nor does a render
    }
    ChoosePlatform();
    qInstallMessageHandler(FilterPlatformNotices);
    // The command line is mirrex's own, parsed above; given to Qt, "--plugin PATH" would make it
    // look for a Qt plug-in of that name and complain.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    PhaseTimes::Instance().Mark("start-up");
    if (demo->parsed()) {
        return RunDemo(demoOut, demoPlugin);
    }
    if (staves->parsed()) {
        return RunStaves(file, host);
    }
    const SyncOutcome outcome = RunSync(request);
    if (timings) {
        PhaseTimes::Instance().Print(std::cerr);
    }
    if (outcome.status == kExitOk || outcome.status == kExitNothingWritten ||
        outcome.status == kExitRefused) {
        if (report == "json") {
            PrintJsonReport(outcome, std::cout);
        } else {
            PrintTextReport(outcome, std::cout);
        }
    }
    return outcome.status;
}
