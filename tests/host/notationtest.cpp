// The host's notation beside a document: beats named as musicians name them, and pitches.

#include "host/notation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

struct PickupRow {
    const char* name;
    std::vector<int32_t> lengths; ///< of the measures, in 4/4 unless time says otherwise; 0: full
    int measure;
    bool implicit;
    tvxhost::TimeSignature time;
    int32_t lead;
    std::vector<std::pair<int32_t, std::string>> beats; ///< positions of the measure and their beats
};

void PrintTo(const PickupRow& row, std::ostream* out) {
    *out << row.name;
}

const PickupRow kPickupRows[] = {
    {"TwoEighthsBeforeFourFour", {1024, 0, 0}, 1, false, {4, 4}, 3072, {{0, "4"}, {512, "4.5"}}},
    {"MarkedImplicitToo", {1024, 0, 0}, 1, true, {4, 4}, 3072, {{0, "4"}}},
    {"AnEighthOfSixEight", {512, 0}, 1, false, {6, 8}, 2560, {{0, "6"}}},
    {"ImplicitInTheMiddle", {0, 3072, 1024, 0}, 3, true, {4, 4}, 3072, {{0, "4"}, {256, "4.25"}}},
    {"AShortMeasureInTheMiddleIsNoPickup", {0, 3072, 0}, 2, false, {4, 4}, 0, {{0, "1"}, {1024, "2"}}},
    {"AShortLastMeasureIsNoPickup", {1024, 0, 3072}, 3, false, {4, 4}, 0, {{0, "1"}}},
    {"TheOnlyMeasureOfAScoreIsNoPickup", {2048}, 1, false, {4, 4}, 0, {{0, "1"}}},
    {"AFullFirstMeasure", {0, 0}, 1, true, {4, 4}, 0, {{1024, "2"}}},
};

class Pickups : public ::testing::TestWithParam<PickupRow> {};

TEST_P(Pickups, CountTheirBeatsFromTheirEnd) {
    const PickupRow& row = GetParam();
    tvxhost::Notation notation;
    notation.Reserve(int(row.lengths.size()));
    for (size_t i = 0; i < row.lengths.size(); ++i) {
        notation.SetTime(int(i + 1), row.time);
        notation.SetLength(int(i + 1), row.lengths[i]);
    }
    notation.SetImplicit(row.measure, row.implicit);
    EXPECT_EQ(notation.PickupLead(row.measure), row.lead);
    for (const auto& [pos, beat] : row.beats) {
        EXPECT_EQ(notation.BeatText(row.measure, pos), beat) << pos;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Pickups, ::testing::ValuesIn(kPickupRows),
                         [](const ::testing::TestParamInfo<PickupRow>& info) { return info.param.name; });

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
