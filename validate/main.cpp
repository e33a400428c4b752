// tolvex-validate: the validator's cases that must run inside a host process, one subcommand per
// kind of case, each in a file of its own (command.h). Each prints one line of figures and exits 0
// only when every case passed, so a suite can run it and read its status.
//
//   tolvex-validate bundle-cycles --bundle PATH --cycles N [--score FILE]
#include "validate/command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tvxvalidate;

// Every subcommand, in the order the help lists them: a new one adds its factory here.
// clang-format off
std::unique_ptr<Command> (*const kCommands[])() = {
    MakeBundleCyclesCommand,
};
// clang-format on

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"tolvex-validate: cases of the validator that run inside a host process; each subcommand "
                 "prints its figures and exits 0 only when every case passed."};
    app.require_subcommand(1);
    app.footer("Exit status: 0 every case passed, 1 a case failed (named on standard error), 3 usage error, "
               "4 an input could not be read.");

    std::vector<std::unique_ptr<Command>> commands;
    std::vector<CLI::App*> subcommands;
    for (const auto make : kCommands) {
        commands.push_back(make());
        subcommands.push_back(commands.back()->Add(app));
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "tolvex-validate: " << e.what()
                  << "\nRun 'tolvex-validate --help' for the subcommands.\n";
        return kExitUsage;
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        if (subcommands[i]->parsed()) {
            return commands[i]->Run();
        }
    }
    return kExitUsage;
}
