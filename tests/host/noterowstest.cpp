// The groups as rows, and the staff list's lines the host gives programs to show beside the tool's
// dialog (the dialog's own list is checked against them in tests/plugin).
#include "tests/support/fixtures.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tvxhost {
void PrintTo(const GroupRow& row, std::ostream* out) {
    *out << "group " << row.group << " \"" << row.name << "\" staves " << row.firstStaff << "-"
         << row.lastStaff << " slots " << row.firstSlot << "-" << row.lastSlot
         << (row.instrument ? " instrument" : "");
}
} // namespace tvxhost

namespace {

using tvxhost::GroupRow;
using tvxtest::TaggedName;
using GroupRowsTest = tvxtest::HostTest;

TEST_F(GroupRowsTest, GroupsWithNamesSlotsAndKind) {
    tvxhost::Document& document = NewDocument();
    tvxtest::BuildGroupedScore(document);
    const std::vector<GroupRow> expected = {
        {1, 2, 3, 1, 2, "Piano", true},   {2, 2, 3, 1, 2, "Keys", true},
        {3, 4, 7, 3, 6, "Choir", true},   {4, 8, 11, 7, 10, "Strings", true},
        {5, 8, 9, 7, 8, "Violins", true}, {6, 12, 12, 11, 11, "Brass section", false},
        {7, 12, 12, 11, 11, "", true},
    };
    EXPECT_EQ(tvxhost::GroupRows(document), expected);
    EXPECT_EQ(tvxhost::StaffListLines(document),
              (std::vector<std::string>{"Piano (top staff)", "Piano (bottom staff)", "Choir (1/4)",
                                        "Choir (2/4)", "Choir (3/4)", "Choir (4/4)", "Violins (top staff)",
                                        "Violins (bottom staff)", "Strings (3/4)", "Strings (4/4)",
                                        "Staff #12", "Flute", "Clarinet in B\u266d", "Blockfl\u00f6te"}));
}

// A group name shows its accidentals as signs; a group over a staff the score order lacks has no
// slot there and names no line; a document without groups has none.
TEST_F(GroupRowsTest, SignsStavesOutsideTheOrderAndNoGroups) {
    tvxhost::Document& document = NewDocument();
    EXPECT_TRUE(tvxhost::GroupRows(document).empty());
    EXPECT_TRUE(tvxhost::StaffListLines(document).empty());

    const int16_t upper = document.AddStaff();
    const int16_t lower = document.AddStaff();
    const int16_t hidden = document.AddStaff();
    document.SetStaffOrder({upper, lower});
    document.AddGroup(upper, lower, TaggedName("B^flat() Clarinets"), 1);
    document.AddGroup(hidden, hidden, TaggedName("Offstage"), 1);
    const std::vector<GroupRow> rows = tvxhost::GroupRows(document);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "B\u266d Clarinets");
    EXPECT_EQ(rows[1].firstSlot, 0);
    EXPECT_EQ(rows[1].lastSlot, 0);
    EXPECT_EQ(
        tvxhost::StaffListLines(document),
        (std::vector<std::string>{"B\u266d Clarinets (top staff)", "B\u266d Clarinets (bottom staff)"}));
}

} // namespace

// Which notes a region holds, the one rule shaping, run reports and playback share: the slots, and
// the positions from the first measure's start position through the last's end position, both
// included.
namespace {

struct RegionCase {
    const char* name;
    EREGION region;
    std::vector<uint32_t> held; ///< indexes into kRegionRows
};

tvxhost::NoteRow RowAt(int16_t slot, int32_t measure, int32_t pos) {
    tvxhost::NoteRow row;
    row.slot = slot;
    row.measure = measure;
    row.pos = pos;
    return row;
}

const std::vector<tvxhost::NoteRow> kRegionRows = {RowAt(1, 1, 0),    RowAt(1, 1, 3072), RowAt(1, 2, 0),
                                                   RowAt(1, 2, 2048), RowAt(1, 3, 0),    RowAt(2, 2, 1024),
                                                   RowAt(3, 2, 1024)};

EREGION Span(int16_t firstSlot, int16_t lastSlot, int16_t firstMeasure, int32_t startPos, int16_t lastMeasure,
             int32_t endPos) {
    EREGION region{};
    region.startSlot = firstSlot;
    region.endSlot = lastSlot;
    region.startMeas = firstMeasure;
    region.startPos = startPos;
    region.endMeas = lastMeasure;
    region.endPos = endPos;
    return region;
}

class RegionRows : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionRows, HoldTheNotesOfTheRow) {
    EXPECT_EQ(tvxhost::NoteIndexesInRegion(kRegionRows, GetParam().region), GetParam().held);
    EXPECT_EQ(tvxhost::NotesInRegion(kRegionRows, GetParam().region).size(), GetParam().held.size());
}

INSTANTIATE_TEST_SUITE_P(
    Regions, RegionRows,
    ::testing::Values(RegionCase{"WholeMeasure", Span(1, 2, 2, 0, 2, FX_MEASURE_END), {2, 3, 5}},
                      RegionCase{
                          "FromAPositionOfTheFirst", Span(1, 1, 1, 3072, 2, FX_MEASURE_END), {1, 2, 3}},
                      RegionCase{"EndPositionIncluded", Span(1, 1, 2, 0, 2, 2048), {2, 3}},
                      RegionCase{"EndPositionBeforeANote", Span(1, 1, 2, 0, 2, 2047), {2}},
                      RegionCase{"OnePlaceOfOneMeasure", Span(1, 3, 2, 1024, 2, 1024), {5, 6}},
                      RegionCase{"SlotsWithoutNotes", Span(4, 5, 1, 0, 3, FX_MEASURE_END), {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
