// mirrex: the tool's main job from the command line. A host program without a window of its own:
// it reads a score into the stand-in host, loads the tool's bundle and walks the road a user walks
// in the dialog, offscreen when there is no display.
#include "apps/mirrex/application.h"
#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/helpformatter.h"
#include "apps/mirrex/phasetimes.h"
#include "hostapp/optionvalues.h"
#include "util/signalcleanup.h"
#include "util/standardoutput.h"
#include "util/utf.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace mirrex;

// Every command of mirrex, in the order the help lists them: a new command adds its factory here.
// clang-format off
std::unique_ptr<Command> (*const kCommands[])() = {
    MakeSyncCommand,
    MakeShapeCommand,
    MakeDumpCommand,
    MakeStavesCommand,
    MakeRenderCommand,
    MakeImportCommand,
    MakeDemoCommand,
};
// clang-format on

int Run(int argc, char** argv);

} // namespace

int main(int argc, char** argv) {
    // Standard output that fails (a full disk, a closed descriptor) is an error, not a success.
    tvxutil::StandardOutput::Install();
    // An interrupted save leaves no temporary file; the exit status is then the signal's.
    tvxutil::SignalCleanup::Install();
    // Memory runs out on a machine too small for a score (the limits keep out what no machine
    // could hold): a clear error, not an abort.
    int status = kExitFile;
    try {
        status = Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "mirrex: out of memory: this machine cannot hold the score and what the command needs "
                     "for it\n";
    }
    // A command that failed with a file error has said so; any other is told here.
    if (std::string error; !tvxutil::StandardOutput::Finish(&error) && status < kExitFile) {
        std::cerr << "mirrex: " << error << '\n';
        status = kExitFile;
    }
    return status;
}

namespace {

int Run(int argc, char** argv) {
    PhaseTimes::Instance(); // the clock starts here
    SetProgramPath(argv[0]);
    CLI::App app{"mirrex: syncs live performance data between the staves of MusicXML scores, by running the "
                 "Mirrex tool in its dialog as a user would, and shapes it by hand."};
    app.formatter(std::make_shared<HelpFormatter>());
    app.require_subcommand(1);
    app.set_version_flag("--version", "mirrex " MIRREX_VERSION, "Print the version and exit");
    app.footer(kExitStatusHelp); // each command names its own statuses in its footer

    std::vector<std::unique_ptr<Command>> commands;
    std::vector<CLI::App*> subcommands;
    std::string names;
    for (const auto make : kCommands) {
        commands.push_back(make());
        subcommands.push_back(commands.back()->Add(app));
        names += (names.empty() ? "" : ", ") + subcommands.back()->get_name();
    }
    if (argc > 1 && argv[1][0] != '-') {
        bool known = false;
        for (const CLI::App* command : subcommands) {
            known = known || command->get_name() == argv[1];
        }
        if (!known) {
            std::cerr << "mirrex: unknown command \"" << tvxutil::EscapeBadUtf8(argv[1])
                      << "\"; the commands are " << names << " (mirrex --help)\n";
            return kExitUsage;
        }
    }
    // An empty value ("--measures=") would take the next word for itself: refused before parsing.
    const CLI::App* given = nullptr;
    for (const CLI::App* command : subcommands) {
        given = argc > 1 && command->get_name() == argv[1] ? command : given;
    }
    const auto takesValue = [&app, given](const std::string& name) {
        const CLI::Option* option = given != nullptr ? given->get_option_no_throw(name) : nullptr;
        option = option != nullptr ? option : static_cast<const CLI::App&>(app).get_option_no_throw(name);
        return option != nullptr && option->get_items_expected_min() > 0;
    };
    if (const std::optional<std::string> empty =
            tvxhostapp::EmptyOptionValue(std::vector<std::string>(argv + 1, argv + argc), takesValue)) {
        std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(*empty)
                  << "\nRun 'mirrex --help' for the commands and their options.\n";
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(e.what())
                  << "\nRun 'mirrex --help' for the commands and their options.\n";
        return kExitUsage;
    }

    int status = kExitUsage;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (subcommands[i]->parsed()) {
            status = commands[i]->Run();
            break;
        }
    }
    StopApplication();
    return status;
}

} // namespace
