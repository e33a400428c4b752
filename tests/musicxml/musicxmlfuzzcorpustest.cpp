// Every seed of the MusicXML fuzz target, replayed through the same round-trip check.
#include "fuzz/musicxml.h"

#include "tests/support/fuzzcorpus.h"

#include <gtest/gtest.h>

TEST(MusicXmlFuzzCorpus, EverySeedRoundTrips) {
    tvxtest::ReplayFuzzCorpus("musicxml", CheckMusicXmlRoundTrip);
}
