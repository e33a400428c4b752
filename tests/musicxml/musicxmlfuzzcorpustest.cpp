// Every seed of the MusicXML fuzz target, replayed through the same round-trip check.
#include "fuzz/musicxml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

TEST(MusicXmlFuzzCorpus, EverySeedRoundTrips) {
    const char* source = std::getenv("TVX_SOURCE_DIR");
    const std::filesystem::path corpus =
        std::filesystem::path(source != nullptr ? source : TVX_DEFAULT_SOURCE_DIR) / "fuzz" / "corpus" /
        "musicxml";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        EXPECT_TRUE(
            CheckMusicXmlRoundTrip(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &why))
            << entry.path().filename() << ": " << why;
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}
