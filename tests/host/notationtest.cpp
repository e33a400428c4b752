// The host's notation beside a document: beats named as musicians name them, and pitches.

#include "host/notation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The beat is the position divided by the beat's length, plus 1, with at most three decimals. In
// 4/4 a beat is 1024 units, so 1536 gives 1.5 + 1 = 2.5; with 256 below a beat is 16 units, so 1
// gives 1.0625, shown as 1.063.
TEST(TimeSignatureTest, BeatsOfAPositionCountFromOne) {
    struct Row {
        const char* name;
        int32_t pos;
        tvxhost::TimeSignature time;
        const char* beat;
    };
    const Row rows[] = {
        {"Downbeat", 0, {4, 4}, "1"},
        {"HalfBeat", 1536, {4, 4}, "2.5"},
        {"ThirdRounded", 341, {4, 4}, "1.333"},
        {"TwoThirdsRoundedUp", 683, {4, 4}, "1.667"},
        {"HalfThousandthAwayFromZero", 1, {4, 256}, "1.063"},
        {"EighthsInSixEight", 1024, {6, 8}, "3"},
        {"HalfAnEighth", 768, {6, 8}, "2.5"},
        {"HalvesInCutTime", 2048, {2, 2}, "2"},
        {"TrailingZerosDropped", 1126, {4, 4}, "2.1"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.time.BeatText(row.pos), row.beat) << row.name;
    }
}

// The key is 12 * (octave + 1) plus the step and the alteration, so Cb0 is 12 + 0 - 1 = 11. A
// default pitch has no name and key -1.
TEST(PitchTest, NamesAndKeys) {
    struct Row {
        tvxhost::Pitch pitch;
        const char* name;
        int key;
    };
    const Row rows[] = {
        {{'C', 0, 4, false}, "C4", 60},
        {{'F', 1, 3, false}, "F#3", 54},
        {{'B', -1, 5, false}, "Bb5", 82},
        {{'E', -2, 2, false}, "Ebb2", 38},
        {{'C', 2, 4, false}, "C##4", 62},
        {{'C', -1, 0, false}, "Cb0", 11},
        {{}, "", -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.pitch.Name(), row.name);
        EXPECT_EQ(row.pitch.MidiKey(), row.key) << row.name;
    }
}

} // namespace
