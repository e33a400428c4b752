// Records through the host interface: round trips by tag, ID and layout version, the staff
// record's three forms, raw texts in both encodings, the host's order and numbering.
#include "tests/host/fxhost.h"
#include "tests/support/fixtures.h"

#include <cstring>
#include <vector>

using namespace tvxhost;
using tvxtest::HostTest;

namespace {

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = uint8_t(seed + i * 7);
    }
    return bytes;
}

struct RoundTripRow {
    const char* name;
    fxtag tag;
    FXRecordID id;
    uint32_t version;
    uint32_t size;
};

class RecordRoundTrip : public HostTest, public ::testing::WithParamInterface<RoundTripRow> {};

} // namespace

TEST_P(RecordRoundTrip, CreateLoadSaveDelete) {
    const RoundTripRow& row = GetParam();
    NewDocument();
    FXRecordID id = row.id;
    std::vector<uint8_t> first = Pattern(row.size, 3);
    ASSERT_NE(FX_CreateEData(row.tag, id.bytes, first.data(), row.size, row.version), 0);
    EXPECT_EQ(std::memcmp(id.bytes, row.id.bytes, 8), 0) << "no 0xFFFF part, so the ID stays";

    uint32_t size = 0;
    ASSERT_NE(FX_LoadEData(row.tag, id.bytes, nullptr, &size, row.version), 0);
    EXPECT_EQ(size, row.size);
    std::vector<uint8_t> loaded(row.size + 8, 0xEE);
    size = uint32_t(loaded.size());
    ASSERT_NE(FX_LoadEData(row.tag, id.bytes, loaded.data(), &size, row.version), 0);
    ASSERT_EQ(size, row.size);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), loaded.begin()));
    EXPECT_EQ(loaded[row.size], 0xEE) << "nothing written past the record";

    std::vector<uint8_t> second = Pattern(row.size, 101);
    ASSERT_NE(FX_SaveEData(row.tag, id.bytes, second.data(), row.size, row.version), 0);
    size = uint32_t(loaded.size());
    ASSERT_NE(FX_LoadEData(row.tag, id.bytes, loaded.data(), &size, row.version), 0);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), loaded.begin()));

    ASSERT_NE(FX_DeleteEData(row.tag, id.bytes, row.version), 0);
    EXPECT_EQ(FX_LoadEData(row.tag, id.bytes, nullptr, &size, row.version), 0);
    EXPECT_EQ(FX_DeleteEData(row.tag, id.bytes, row.version), 0);
    EXPECT_EQ(FX_SaveEData(row.tag, id.bytes, second.data(), row.size, row.version), 0)
        << "save needs a record";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RecordRoundTrip,
    ::testing::Values(
        RoundTripRow{"performance", FX_TAG_PERFORMANCE, EntryDetailID(70000, 2), FX_VERSION_PERFORMANCE, 10},
        RoundTripRow{"humanPlayback", FX_TAG_HUMANPLAYBACK, OtherID(2, 0), FX_VERSION_12, 36},
        RoundTripRow{"generalPrefs", FX_TAG_GENERALPREFS, OtherID(2, 0), FX_VERSION_GENERALPREFS, 66},
        RoundTripRow{"staff12", FX_TAG_STAFF, OtherID(9, 0), FX_VERSION_12, 136},
        RoundTripRow{"staff11", FX_TAG_STAFF, OtherID(9, 0), FX_VERSION_11, 132},
        RoundTripRow{"staff10", FX_TAG_STAFF, OtherID(9, 0), FX_VERSION_10, 114},
        RoundTripRow{"staff0F", FX_TAG_STAFF, OtherID(9, 0), FX_VERSION_0F, 114},
        RoundTripRow{"systemStaff", FX_TAG_SYSTEMSTAFF, OtherID(3, 4), FX_VERSION_12, 24},
        RoundTripRow{"staffResize", FX_TAG_STAFFRESIZE, DetailID(1, 2, 0), FX_VERSION_12, 10},
        RoundTripRow{"part", FX_TAG_PART, OtherID(5, 0), FX_VERSION_12, 12},
        RoundTripRow{"group12", FX_TAG_GROUP, DetailID(0, 7, 0), FX_VERSION_12, 36},
        RoundTripRow{"group09", FX_TAG_GROUP, DetailID(0, 7, 0), FX_VERSION_GROUP_OLD, 36},
        RoundTripRow{"textBlock", FX_TAG_TEXTBLOCK, OtherID(4, 0), FX_VERSION_12, 26},
        RoundTripRow{"inventedTag", MakeFxTag('z', 'z', 'Q', 'x'), DetailID(1, 2, 3), FX_VERSION_12, 300}),
    [](const ::testing::TestParamInfo<RoundTripRow>& info) { return std::string(info.param.name); });

TEST_F(HostTest, NewStaffFromNameStoresTextBlockRawTextAndOrder) {
    Document& document = NewDocument();
    const int16_t staff = document.AddStaff("Oboe", true);
    ASSERT_EQ(staff, 1);
    FXStaffRecord136 record{};
    uint32_t size = sizeof record;
    FXRecordID id = OtherID(1, 0);
    ASSERT_NE(FX_LoadEData(FX_TAG_STAFF, id.bytes, &record, &size, FX_VERSION_12), 0);
    EXPECT_EQ(record.autoNumbering, 1);
    ASSERT_GT(record.fullNameID, 0);
    EXPECT_EQ(document.TextBlockText(record.fullNameID), "Oboe");
    EXPECT_EQ(document.StaffOrder(), std::vector<int16_t>{1});
    EXPECT_EQ(FX_SlotToInst(1, 0, FX_VERSION_12), 1);
    EXPECT_EQ(FX_InstToSlot(1, 0, FX_VERSION_12), 1);
    EXPECT_LT(FX_SlotToInst(2, 0, FX_VERSION_12), 1);
    EXPECT_LT(FX_InstToSlot(2, 0, FX_VERSION_12), 1);
}
