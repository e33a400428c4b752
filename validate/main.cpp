// tolvex-validate: the validator's checks, one subcommand each. The table below is the one place a
// subcommand is named.
#include "validate/subcommands.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace {

struct Subcommand {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* summary;
};

const Subcommand kSubcommands[] = {
    {"option-files", tvxvalidate::RunOptionFiles, "seeded random option files through load and store"},
};

int Usage() {
    std::fprintf(stderr, "usage: tolvex-validate SUBCOMMAND [OPTIONS]\n");
    for (const Subcommand& subcommand : kSubcommands) {
        std::fprintf(stderr, "  %-14s %s\n", subcommand.name, subcommand.summary);
    }
    return 3;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    for (const Subcommand& subcommand : kSubcommands) {
        if (std::strcmp(argv[1], subcommand.name) != 0) {
            continue;
        }
        try {
            return subcommand.run(argc - 2, argv + 2);
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "tolvex-validate %s: out of memory\n", subcommand.name);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "tolvex-validate %s: %s\n", subcommand.name, error.what());
        }
        return 4;
    }
    std::fprintf(stderr, "tolvex-validate: unknown subcommand '%s'\n", argv[1]);
    return Usage();
}
