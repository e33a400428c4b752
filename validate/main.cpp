// tolvex-validate: the validator's checks that run inside one host process, each a subcommand.
// scripts/validate calls them beside its checks of mirrex; they can be run alone too. The table
// below is the one place a subcommand is named.
#include "validate/subcommands.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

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

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: tolvex-validate SUBCOMMAND [OPTIONS] (SUBCOMMAND --help for its options)\n\n");
    for (const Subcommand& subcommand : kSubcommands) {
        std::fprintf(out, "  %-14s %s\n", subcommand.name, subcommand.summary);
    }
    std::fprintf(out, "\nExit status: 0 every case passed, 1 a case failed, 3 usage error, 4 a score, the "
                      "bundle or a folder could not be read or written.\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return tvxvalidate::kUsage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(stdout);
        return tvxvalidate::kPassed;
    }
    for (const Subcommand& subcommand : kSubcommands) {
        if (std::strcmp(argv[1], subcommand.name) != 0) {
            continue;
        }
        try {
            return subcommand.run(argc - 1, argv + 1);
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "tolvex-validate %s: out of memory\n", subcommand.name);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "tolvex-validate %s: %s\n", subcommand.name, error.what());
        }
        return tvxvalidate::kFile;
    }
    std::fprintf(stderr, "tolvex-validate: unknown subcommand \"%s\"\n\n", argv[1]);
    PrintUsage(stderr);
    return tvxvalidate::kUsage;
}
