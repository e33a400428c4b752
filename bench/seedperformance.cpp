// seed_performance IN OUT: the score IN with recorded performance data laid over about half of its
// notes (the same data every time), written to OUT, so that the whole-job benchmark has something
// to sync. Exit status 0, or 4 with the reason when a file cannot be read or written.
#include "host/tolvexhost.h"
#include "tests/support/performanceseed.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: seed_performance IN OUT\n");
        return 3;
    }
    const tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(argv[1]);
    if (loaded.document == nullptr) {
        std::fprintf(stderr, "seed_performance: %s\n", loaded.error.c_str());
        return 4;
    }
    const size_t seeded = tvxtest::SeedPerformance(*loaded.document);
    std::string error;
    if (!tvxhost::SaveMusicXml(*loaded.document, argv[2], &error)) {
        std::fprintf(stderr, "seed_performance: %s\n", error.c_str());
        return 4;
    }
    std::printf("%zu notes given performance data\n", seeded);
    return 0;
}
