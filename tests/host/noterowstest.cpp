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
