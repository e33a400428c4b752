// Places as --from and --to name them, M[:BEAT], on a score that opens with a one-beat pickup
// numbered "0": beats of whole, decimal and fractional spelling, a pickup's counted from its end,
// and the beats a measure does not hold refused with the beats it does.
#include "hostapp/measureplace.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PlaceRow {
    const char* name;
    std::string text;
    int measure;       ///< 0: refused
    int32_t pos;       ///< -1: no beat given
    std::string error; ///< refused: a part of the message; else the beat the place reads back as
};

void PrintTo(const PlaceRow& row, std::ostream* out) {
    *out << row.name;
}

const PlaceRow kPlaceRows[] = {
    {"AMeasureAlone", "1", 2, -1, ""},
    {"ABeat", "1:3", 2, 2048, "3"},
    {"ADecimalBeat", "1:2.5", 2, 1536, "2.5"},
    {"AFraction", "1:7/3", 2, 1365, "2.333"},
    {"AWholeAndAFraction", "1:2+1/3", 2, 1365, "2.333"},
    {"ThePickupsFirstEighth", "0:4", 1, 0, "4"},
    {"ThePickupsSecondEighth", "0:4.5", 1, 512, "4.5"},
    {"AnOrdinal", "@1:4.5", 1, 512, "4.5"},
    {"PastThePickupsEnd", "0:5", 0, 0,
     "--from 0:5: measure 0 is a pickup, its beats counted from its end: beat 4 up to 5 (4/4)"},
    {"BeforeThePickupsStart", "0:3.5", 0, 0, "measure 0 is a pickup, its beats counted from its end: beat 4"},
    {"PastAMeasuresEnd", "1:5", 0, 0, "--from 1:5: measure 1 has 4 beats (4/4)"},
    {"BelowOne", "1:0.5", 0, 0, "--from 1:0.5: \"0.5\" is no beat; beats count from 1"},
    {"NoNumber", "1:x", 0, 0, "\"x\" is no beat"},
    {"AMeasureTheScoreLacks", "7:1", 0, 0, "--from 7: the score has no measure numbered \"7\""},
};

class Places : public tvxtest::HostTest, public ::testing::WithParamInterface<PlaceRow> {};

TEST_P(Places, ResolveToAMeasureAndAPosition) {
    const PlaceRow& row = GetParam();
    tvxhost::Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 3);
    tvxtest::NumberFromPickup(document, 1024);
    const tvxhost::Notation& notation = document.GetNotation();
    std::string error;
    const std::optional<tvxhostapp::MeasurePlace> place =
        tvxhostapp::ResolvePlace(document, row.text, "--from", &error);
    if (row.measure == 0) {
        EXPECT_FALSE(place.has_value());
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(place.has_value()) << error;
    EXPECT_EQ(place->measure, row.measure);
    EXPECT_EQ(place->pos.value_or(-1), row.pos);
    if (place->pos) {
        EXPECT_EQ(notation.BeatText(place->measure, *place->pos), row.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Places, ::testing::ValuesIn(kPlaceRows),
                         [](const ::testing::TestParamInfo<PlaceRow>& info) { return info.param.name; });

// A place on a staff, STAFF:M[:BEAT], for the steps that point at a note: the staff as --source
// names a line (a name may hold colons of its own), the place as --from reads it.
struct StaffPlaceRow {
    const char* name;
    std::string text;
    int line; ///< -1: refused
    int measure;
    std::string error; ///< refused: a part of the message
};

void PrintTo(const StaffPlaceRow& row, std::ostream* out) {
    *out << row.name;
}

const StaffPlaceRow kStaffPlaceRows[] = {
    {"ASlot", "2:1:3", 1, 2, ""},
    {"ALineText", "Viola:0", 2, 1, ""},
    {"ANameWithAColon", "Solo: Violin:@3:2", 0, 3, ""},
    {"NoStaffNamed", "Cello:1", -1, 0, "--inspect Cello:1: expected STAFF:MEASURE[:BEAT]"},
    {"NoColon", "2", -1, 0, "--inspect 2: expected STAFF:MEASURE[:BEAT]"},
    {"ATextTwoLinesShare", "Dup:1", -1, 0, "--inspect Dup:1: \"Dup\" is the line of 2 staves"},
    {"APlaceTheScoreLacks", "2:7", -1, 0, "--inspect 7: the score has no measure numbered \"7\""},
};

class StaffPlaces : public tvxtest::HostTest, public ::testing::WithParamInterface<StaffPlaceRow> {};

TEST_P(StaffPlaces, ResolveToALineAndAPlace) {
    const StaffPlaceRow& row = GetParam();
    tvxhost::Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 3);
    tvxtest::NumberFromPickup(document, 1024);
    const std::vector<std::string> lines = {"Solo: Violin", "Violin II", "Viola", "Dup", "Dup"};
    std::string error;
    const std::optional<tvxhostapp::StaffPlace> place =
        tvxhostapp::ResolveStaffPlace(document, lines, row.text, "--inspect", &error);
    if (row.line < 0) {
        EXPECT_FALSE(place.has_value());
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(place.has_value()) << error;
    EXPECT_EQ(place->line, row.line);
    EXPECT_EQ(place->place.measure, row.measure);
}

INSTANTIATE_TEST_SUITE_P(Rows, StaffPlaces, ::testing::ValuesIn(kStaffPlaceRows),
                         [](const ::testing::TestParamInfo<StaffPlaceRow>& info) { return info.param.name; });

} // namespace
