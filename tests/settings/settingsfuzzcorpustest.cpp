// Every seed of the settings fuzz target, replayed through the same round-trip check.
#include "fuzz/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

TEST(SettingsFuzzCorpus, EverySeedRoundTrips) {
    const char* source = std::getenv("TVX_SOURCE_DIR");
    const std::filesystem::path corpus = source != nullptr
                                             ? std::filesystem::path(source) / "fuzz" / "corpus" / "settings"
                                             : std::filesystem::path(TVX_SETTINGS_CORPUS_DIR);
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        EXPECT_TRUE(
            CheckSettingsRoundTrip(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &why))
            << entry.path().filename() << ": " << why;
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

TEST(SettingsFuzzCorpus, RoundTripOfBytesOutsideTheCorpus) {
    // Rows the seeds leave out: a lone "=", a blank-only key among pairs, no line end at all.
    const char* inputs[] = {"=", " = \n", "k", "k=v", "\r\r\n\n", "a=\x80\x81\r\n b = c = d \t"};
    for (const char* input : inputs) {
        std::string why;
        EXPECT_TRUE(CheckSettingsRoundTrip(reinterpret_cast<const uint8_t*>(input), std::strlen(input), &why))
            << "input '" << input << "': " << why;
    }
}
