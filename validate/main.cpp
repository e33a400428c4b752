// tolvex-validate: the validator's checks that run inside one host process, each a subcommand.
// scripts/validate calls them beside its checks of mirrex; they can be run alone too. The table
// below is the one place a subcommand is named.
#include "validate/subcommands.h"

#include "util/standardoutput.h"
#include "util/utf.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

namespace {

using tvxvalidate::Subcommand;

// Every subcommand, in the order the usage lists them: a new one adds its row here.
// clang-format off
const Subcommand kSubcommands[] = {
    {"bundle-cycles", "the bundle loaded, used once and unloaded, N times in this process",
                      tvxvalidate::RunBundleCycles},
    {"undo-redo", "a run, undo and redo leave the document digest exact, a run that changes nothing "
                  "leaves it as it was", tvxvalidate::RunUndoRedo},
    {"option-files", "seeded random option files through the tool's load and store, nobody's line lost",
                     tvxvalidate::RunOptionFiles},
};
// clang-format on

void PrintUsage(std::ostream& out) {
    out << "usage: tolvex-validate SUBCOMMAND [OPTIONS] (SUBCOMMAND --help for its options)\n\n";
    for (const Subcommand& subcommand : kSubcommands) {
        std::string name = subcommand.name;
        name.resize(std::max<size_t>(name.size(), 14), ' ');
        out << "  " << name << " " << subcommand.summary << '\n';
    }
    out << "\nExit status: 0 every case passed, 1 a case failed, 3 usage error, 4 a score, the bundle or a "
           "folder could not be read or written, or standard output failed.\n";
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(std::cerr);
        return tvxvalidate::kUsage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(std::cout);
        return tvxvalidate::kPassed;
    }
    for (const Subcommand& subcommand : kSubcommands) {
        if (std::strcmp(argv[1], subcommand.name) != 0) {
            continue;
        }
        try {
            return subcommand.run(argc - 1, argv + 1);
        } catch (const std::bad_alloc&) {
            std::cerr << "tolvex-validate " << subcommand.name << ": out of memory\n";
        } catch (const std::exception& error) {
            std::cerr << "tolvex-validate " << subcommand.name << ": " << error.what() << '\n';
        }
        return tvxvalidate::kFile;
    }
    std::cerr << "tolvex-validate: unknown subcommand \"" << tvxutil::EscapeBadUtf8(argv[1]) << "\"\n\n";
    PrintUsage(std::cerr);
    return tvxvalidate::kUsage;
}

} // namespace

int main(int argc, char** argv) {
    // Figures that do not reach standard output (a full disk, a closed descriptor) are an error,
    // as they are for mirrex.
    tvxutil::StandardOutput::Install();
    int status = Run(argc, argv);
    if (std::string error; !tvxutil::StandardOutput::Finish(&error) && status < tvxvalidate::kFile) {
        std::cerr << "tolvex-validate: " << error << '\n';
        status = tvxvalidate::kFile;
    }
    return status;
}
