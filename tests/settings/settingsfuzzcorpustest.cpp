// Every seed of the settings fuzz target, replayed through the same round-trip check.
#include "fuzz/settings.h"

#include "tests/support/fuzzcorpus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(SettingsFuzzCorpus, EverySeedRoundTrips) {
    tvxtest::ReplayFuzzCorpus("settings", CheckSettingsRoundTrip);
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
