// Staves, the score's staff order, groups, parts and the staff list map.
#include "datatestsupport.h"

#include "tolvexframework/data/fcgroup.h"
#include "tolvexframework/data/fcpart.h"
#include "tolvexframework/data/fcstaff.h"
#include "tolvexframework/data/fcstafflistmap.h"
#include "tolvexframework/data/fcsystemstaff.h"

#include <memory>
#include <string>

namespace {

using datatests::ByteUnits;
using datatests::DocumentTest;
using datatests::Units;
using datatests::VersionScope;

using StaffTest = DocumentTest;

TEST_F(StaffTest, ScoreOrderInOrderWithoutResize) {
    tvxtest::BuildFourStaffScore(*doc);
    doc->SetStaffOrder({3, 1, 4, 2});
    FCSystemStaves order;
    ASSERT_EQ(order.LoadAllForItem(0), 4);
    const short expected[] = {3, 1, 4, 2};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(order.GetItemAt(i)->GetStaff(), expected[i]);
        EXPECT_EQ(order.GetItemAt(i)->GetItemInci(), i);
        EXPECT_EQ(order.GetItemAt(i)->GetResize(), 100);
    }
    EXPECT_EQ(order.GetItemAt(4), nullptr);
    FCSystemStaff place;
    EXPECT_FALSE(place.LoadFirst());
}

TEST_F(StaffTest, SystemStaffResizeRecord) {
    tvxtest::BuildFourStaffScore(*doc);
    FCSystemStaff place;
    place.SetStaff(2);
    place.SetResize(80);
    ASSERT_TRUE(place.SaveNew(1));
    ASSERT_TRUE(doc->RecordBytes(FX_TAG_STAFFRESIZE, tvxhost::DetailID(1, 2, 0)));

    FCSystemStaves system;
    ASSERT_EQ(system.LoadAllForItem(1), 1);
    EXPECT_EQ(system.GetItemAt(0)->GetResize(), 80); // copied with the element

    FCSystemStaff reloaded;
    ASSERT_TRUE(reloaded.Load(1, 0));
    EXPECT_EQ(reloaded.GetResize(), 80);
    reloaded.SetResize(100);
    ASSERT_TRUE(reloaded.Save());
    EXPECT_FALSE(doc->RecordBytes(FX_TAG_STAFFRESIZE, tvxhost::DetailID(1, 2, 0)));
    ASSERT_TRUE(reloaded.Reload());
    EXPECT_EQ(reloaded.GetResize(), 100);

    // The score's own order reads no resize record, even when one is stored.
    const FXStaffResizeRecord stray{50, {0, 0, 0, 0}};
    doc->PutRecord(FX_TAG_STAFFRESIZE, tvxhost::DetailID(0, 1, 0), &stray, sizeof stray);
    FCSystemStaff score;
    ASSERT_TRUE(score.Load(0, 0));
    EXPECT_EQ(score.GetResize(), 100);
}

// Staves 1..6 in score order 1, 2, 5, 3, 4, 6: groups are spans of that order, not of staff numbers.
class GroupSpanTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        for (int i = 0; i < 6; i++) {
            doc->AddStaff("Staff " + std::to_string(i + 1));
        }
        doc->SetStaffOrder({1, 2, 5, 3, 4, 6});
    }
    static void Span(FCGroup& group, short first, short last) {
        group.SetStartStaff(first);
        group.SetEndStaff(last);
    }
};

struct SpanRow {
    const char* name;
    short first;
    short last;
    int span;
};

class GroupSpan : public GroupSpanTest, public testing::WithParamInterface<SpanRow> {};

TEST_P(GroupSpan, CountsTheStavesFromFirstToLast) {
    FCGroup group;
    Span(group, GetParam().first, GetParam().last);
    EXPECT_EQ(group.CalcStaffSpan(), GetParam().span);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, GroupSpan,
    testing::Values(SpanRow{"Outer", 1, 6, 6}, SpanRow{"NestedWithAStaffBetween", 2, 3, 3},
                    SpanRow{"Overlapping", 3, 6, 3}, SpanRow{"OneStaff", 4, 4, 1},
                    SpanRow{"LastBeforeFirst", 6, 1, 0}, SpanRow{"LastNotInTheScore", 3, 9, 0}),
    [](const testing::TestParamInfo<SpanRow>& info) { return std::string(info.param.name); });

struct MemberRow {
    const char* name;
    short first;
    short last;
    short staff;
    bool contains;
    int index;
};

class GroupMember : public GroupSpanTest, public testing::WithParamInterface<MemberRow> {};

TEST_P(GroupMember, ContainsAndPlace) {
    const MemberRow& row = GetParam();
    FCGroup group;
    Span(group, row.first, row.last);
    EXPECT_EQ(group.ContainsStaff(row.staff), row.contains);
    EXPECT_EQ(group.CalcStaffIndex(row.staff), row.index);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, GroupMember,
    testing::Values(MemberRow{"OuterFirst", 1, 6, 1, true, 0}, MemberRow{"OuterLast", 1, 6, 6, true, 5},
                    MemberRow{"OuterMiddle", 1, 6, 3, true, 3},
                    // Staff 5 stands between 2 and 3 in score order, so the nested group holds it.
                    MemberRow{"NestedHoldsTheStaffBetween", 2, 3, 5, true, 1},
                    MemberRow{"NestedLast", 2, 3, 3, true, 2}, MemberRow{"NestedOutside", 2, 3, 4, false, -1},
                    MemberRow{"AboveTheFirst", 3, 6, 2, false, -1},
                    // Staff 5 has the higher number but comes before 3: outside the overlapping group.
                    MemberRow{"OverlappingNotByNumber", 3, 6, 5, false, -1},
                    MemberRow{"OverlappingShared", 3, 6, 4, true, 1},
                    MemberRow{"OneStaffIndexZero", 4, 4, 4, true, 0},
                    MemberRow{"NotInTheScore", 1, 6, 9, false, -1},
                    // A last staff before the first ends the walk before it is inside...
                    MemberRow{"LastBeforeFirstHoldsOnlyItsEnds", 6, 1, 3, false, -1},
                    MemberRow{"LastBeforeFirstHoldsItsLast", 6, 1, 1, true, -1},
                    // ...and one not in the score never ends it: the order's end does.
                    MemberRow{"LastNotInTheScoreRunsToTheEnd", 3, 9, 6, true, 2}),
    [](const testing::TestParamInfo<MemberRow>& info) { return std::string(info.param.name); });

TEST_F(StaffTest, GroupsInHostOrderWithTrimmedNames) {
    tvxtest::BuildFourStaffScore(*doc);
    const tvxtest::PianoGroup piano = tvxtest::AddPianoGroup(*doc);
    doc->AddGroup(1, 2, "^fontTxt(Arial,4096)^size(10)Violins", 0);
    doc->AddGroup(3, 4, "", 0);
    FCGroups groups;
    ASSERT_EQ(groups.LoadAll(), 3);
    EXPECT_EQ(groups.GetItemAt(0)->GetItemID(), piano.group);
    EXPECT_EQ(groups.GetItemAt(0)->GetInstrumentGroup(), 1);
    EXPECT_EQ(groups.GetItemAt(0)->CalcStaffSpan(), 2);
    std::unique_ptr<FCString> pianoName(groups.GetItemAt(0)->CreateTrimmedFullNameString());
    EXPECT_STREQ(pianoName->GetCString(), "Piano");
    std::unique_ptr<FCString> violins(groups.GetItemAt(1)->CreateTrimmedFullNameString());
    EXPECT_STREQ(violins->GetCString(), "Violins");
    EXPECT_EQ(groups.GetItemAt(1)->GetInstrumentGroup(), 0);
    EXPECT_EQ(groups.GetItemAt(2)->GetFullNameID(), 0);
    std::unique_ptr<FCString> none(groups.GetItemAt(2)->CreateTrimmedFullNameString());
    EXPECT_EQ(none->GetLength(), 0);
}

// The display name: from 0x11000000 the host's numbered name, below it the text block with the font
// tags removed and the accidentals spelled "b" and "#".
struct DisplayRow {
    const char* name;
    uint32_t version;
    const char* fullName;
    bool autoNumbering;
    std::u16string expected;
};

class DisplayName : public DocumentTest, public testing::WithParamInterface<DisplayRow> {};

TEST_P(DisplayName, AsTheUserSeesIt) {
    const DisplayRow& row = GetParam();
    doc->AddStaff("Other");
    const int16_t number = doc->AddStaff(row.fullName, row.autoNumbering);
    VersionScope version(row.version);
    FCStaff staff;
    ASSERT_TRUE(staff.Load(static_cast<unsigned short>(number)));
    std::unique_ptr<FCString> display(staff.CreateDisplayFullNameString());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(Units(display.get()), row.expected);
}

const char* const kClarinet = "^fontTxt(Times New Roman,4096)^size(12)^nfx(0)Clarinet in B^flat()";

INSTANTIATE_TEST_SUITE_P(
    Versions, DisplayName,
    testing::Values(DisplayRow{"HostNumberedName", 0x12000000, kClarinet, true, u"Clarinet in B\u266d 2"},
                    DisplayRow{"HostNameWithoutNumber", 0x12000000, kClarinet, false, u"Clarinet in B\u266d"},
                    DisplayRow{"UnicodeHostAt11", 0x11000000, "F^sharp() Horn", false, u"F\u266f Horn"},
                    DisplayRow{"TextBlockFlat", 0x10000000, kClarinet, true, u"Clarinet in Bb"},
                    DisplayRow{"TextBlockSharp", 0x10000000, "^size(9)F^sharp() Horn", false, u"F# Horn"},
                    DisplayRow{"TextBlockOldestLayout", 0x0F000000, kClarinet, false, u"Clarinet in Bb"},
                    DisplayRow{"TextBlockKeepsHostBytes", 0x10000000, "Fl\xc3\xb6te", false,
                               ByteUnits("Fl\xc3\xb6te")},
                    DisplayRow{"NoNameAtNewHost", 0x12000000, "", true, u""},
                    DisplayRow{"NoNameAtOldHost", 0x10000000, "", false, u""}),
    [](const testing::TestParamInfo<DisplayRow>& info) { return std::string(info.param.name); });

TEST_F(StaffTest, LoadFirstTakesTheFirstStaffInHostOrder) {
    tvxtest::BuildFourStaffScore(*doc);
    FCStaff staff;
    ASSERT_TRUE(staff.LoadFirst());
    EXPECT_EQ(staff.GetItemNo(), 1);
    int count = 1;
    while (staff.LoadNext()) {
        count++;
    }
    EXPECT_EQ(count, 4);
}

TEST_F(StaffTest, PartMarksTheCurrentDocumentAndPart) {
    tvxhost::Host& host = tvxhost::Host::Instance();
    const uint16_t part = doc->AddPart();
    FCPart marker(-1);
    EXPECT_EQ(marker.GetMarker(), -2);
    EXPECT_EQ(marker.GetPartID(), 0);
    EXPECT_EQ(marker.GetDocumentID(), doc->Id());
    EXPECT_TRUE(marker.IsCurrent());

    ASSERT_TRUE(doc->SetCurrentPart(part));
    EXPECT_FALSE(marker.IsCurrent());
    EXPECT_TRUE(doc->CurrentPart() == part); // the marker never changes the host's part
    EXPECT_TRUE(marker.SetCurrent());
    EXPECT_TRUE(marker.IsCurrent());
    EXPECT_EQ(marker.GetPartID(), part);

    tvxhost::Document& second = host.NewDocument();
    EXPECT_FALSE(marker.IsCurrent());
    FCPart other(-1);
    EXPECT_FALSE(marker.IsIdentical(&other));
    EXPECT_TRUE(marker.SetCurrent());
    EXPECT_EQ(marker.GetDocumentID(), second.Id());
    EXPECT_TRUE(marker.IsIdentical(&other));

    FCPart fixed(5);
    fixed.SetMarker(0);
    EXPECT_FALSE(fixed.SetCurrent());
    EXPECT_EQ(fixed.GetPartID(), 5);
    EXPECT_EQ(fixed.GetMarker(), 0);
    EXPECT_FALSE(fixed.IsIdentical(nullptr));
}

TEST(StaffListMap, RowsAndStaves) {
    FCStaffListMap map;
    map.AddNode(0, 4);
    map.AddNode(1, 2);
    map.AddNode(2, 4);
    EXPECT_EQ(map.FindIndex(4), 0); // the first node for the staff
    EXPECT_EQ(map.FindIndex(2), 1);
    EXPECT_EQ(map.FindIndex(7), -1);
    EXPECT_EQ(map.FindStaff(2), 4);
    EXPECT_EQ(map.FindStaff(3), -1);
    EXPECT_EQ(map.FindStaff(-1), -1);
}

} // namespace
