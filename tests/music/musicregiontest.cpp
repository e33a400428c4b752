#include "musicfixture.h"

#include "tolvexframework/music/fcmusicregion.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

struct EntryPosRow {
    const char* name;
    int slot; ///< 1 to 3; the selection covers slots 1 and 2
    int measure;
    int32_t pos;
    EREGION selection;
    bool within;
};
void PrintTo(const EntryPosRow& row, std::ostream* os) {
    *os << row.name;
}

// Measures 2 to 4, from position 512 in measure 2 through the end of measure 4.
constexpr EREGION kToMeasureEnd{0, 1, 2, 512, 0, 2, 4, FX_MEASURE_END};
// One measure, 512 to 1024: both position tests apply to it.
constexpr EREGION kOneMeasure{0, 1, 3, 512, 0, 2, 3, 1024};

const EntryPosRow kEntryPosRows[] = {
    {"MeasureBeforeStart", 1, 1, 2048, kToMeasureEnd, false},
    {"StartMeasureBeforeStartPos", 1, 2, 511, kToMeasureEnd, false},
    {"StartMeasureAtStartPos", 2, 2, 512, kToMeasureEnd, true},
    {"MiddleMeasureAtZero", 1, 3, 0, kToMeasureEnd, true},
    {"EndMeasureFarAlongWithMeasureEnd", 2, 4, 0x7FFF0000, kToMeasureEnd, true},
    {"MeasureAfterEnd", 1, 5, 0, kToMeasureEnd, false},
    {"StaffBelowTheSlots", 3, 3, 0, kToMeasureEnd, false},
    {"OneMeasureBeforeStartPos", 1, 3, 511, kOneMeasure, false},
    {"OneMeasureAtStartPos", 1, 3, 512, kOneMeasure, true},
    {"OneMeasureAtEndPos", 2, 3, 1024, kOneMeasure, true},
    {"OneMeasureAfterEndPos", 2, 3, 1025, kOneMeasure, false},
};

class EntryPosWithinTest : public MusicFixture, public ::testing::WithParamInterface<EntryPosRow> {};

} // namespace

TEST_P(EntryPosWithinTest, BothEndsAreInclusive) {
    const EntryPosRow& row = GetParam();
    const int16_t flute = doc->AddStaff("Flute");
    const int16_t oboe = doc->AddStaff("Oboe");
    const int16_t horn = doc->AddStaff("Horn");
    // Slots and staff numbers differ, so that neither can stand in for the other.
    const std::vector<int16_t> order{horn, flute, oboe};
    doc->SetStaffOrder(order);
    doc->SetMeasureCount(5);
    const int16_t staff = order[size_t(row.slot - 1)];
    const int32_t entnum = doc->AddEntry(staff, row.measure, 0, Note(row.pos));
    doc->SetSelection(row.selection);

    FCMusicRegion region;
    ASSERT_TRUE(region.SetCurrentSelection());
    EXPECT_EQ(region.GetEndMeasurePos(), row.selection.endPos);
    FCNoteEntryCell cell(row.measure, staff);
    ASSERT_TRUE(cell.Load());
    FCNoteEntry* entry = FindEntry(cell, entnum);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStaff(), staff);
    EXPECT_EQ(region.IsEntryPosWithin(entry), row.within);
}

INSTANTIATE_TEST_SUITE_P(Positions, EntryPosWithinTest, ::testing::ValuesIn(kEntryPosRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A staff that exists but has no slot in the score's instrument list is outside every region,
// also one whose slot range reaches below slot 1.
TEST_F(MusicFixture, IsStaffIncludedIsFalseForAStaffOutsideTheInstrumentList) {
    const int16_t flute = doc->AddStaff("Flute");
    const int16_t oboe = doc->AddStaff("Oboe");
    const int16_t unlisted = doc->AddStaff("Horn");
    doc->SetStaffOrder({flute, oboe});
    doc->SetMeasureCount(1);

    const EREGION everySlot{0, 1, 1, 0, 0, 2, 1, FX_MEASURE_END};
    const EREGION belowSlotOne{0, -1, 1, 0, 0, 2, 1, FX_MEASURE_END};
    for (const EREGION& selection : {everySlot, belowSlotOne}) {
        FCMusicRegion region(&selection);
        EXPECT_TRUE(region.IsStaffIncluded(flute));
        EXPECT_TRUE(region.IsStaffIncluded(oboe));
        EXPECT_FALSE(region.IsStaffIncluded(unlisted)) << "start slot " << selection.startSlot;
    }
}
