// tolvex-validate: the validator's checks that run inside one host process, each a subcommand.
// scripts/validate calls them beside its checks of mirrex; they can be run alone too.
#include "validate/subcommands.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

using tvxvalidate::Subcommand;

// Every subcommand, in the order the usage lists them: a new one adds its row here.
// clang-format off
const Subcommand kSubcommands[] = {
    {"bundle-cycles", "the bundle loaded, used once and unloaded, N times in this process",
                      tvxvalidate::RunBundleCycles},
    {"undo-redo", "a run, undo and redo leave the document digest exact, a run that changes nothing "
                  "leaves it as it was", tvxvalidate::RunUndoRedo},
};
// clang-format on

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: tolvex-validate SUBCOMMAND [OPTIONS] (SUBCOMMAND --help for its options)\n\n");
    for (const Subcommand& subcommand : kSubcommands) {
        std::fprintf(out, "  %-14s %s\n", subcommand.name, subcommand.summary);
    }
    std::fprintf(out, "\nExit status: 0 every case passed, 1 a case failed, 3 usage error, 4 a score or the "
                      "bundle could not be read.\n");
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
        if (std::strcmp(argv[1], subcommand.name) == 0) {
            return subcommand.run(argc - 1, argv + 1);
        }
    }
    std::fprintf(stderr, "tolvex-validate: unknown subcommand \"%s\"\n\n", argv[1]);
    PrintUsage(stderr);
    return tvxvalidate::kUsage;
}
