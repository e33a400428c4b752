// Records through the host interface: round trips by tag, ID and layout version, the staff
// record's three forms, raw texts in both encodings, the host's order and numbering.
#include "tests/host/fxhost.h"
#include "tests/support/fixtures.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using namespace tvxhost;
using tvxtest::HostTest;

namespace {

// Makes test bytes that differ from one position to the next. The values wrap at 256, and since 7
// shares no factor with 256 they repeat only after 256 bytes, so shifted data shows up. Two seeds,
// such as 3 and 101, give blocks that differ in every byte.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = uint8_t(seed + i * 7);
    }
    return bytes;
}

// One record layout: the size is the one the version asks for, so the same staff tag appears with
// 136, 132 and 114 bytes.
struct RoundTripRow {
    const char* name;
    fxtag tag;
    FXRecordID id;
    uint32_t version;
    uint32_t size;
};

class RecordRoundTrip : public HostTest, public ::testing::WithParamInterface<RoundTripRow> {};

} // namespace

// Takes one record through its whole life: create, ask for its size, load, overwrite, load again,
// delete, and then see load, delete and save all fail.
TEST_P(RecordRoundTrip, CreateLoadSaveDelete) {
    const RoundTripRow& row = GetParam();
    NewDocument();
    FXRecordID id = row.id;
    std::vector<uint8_t> first = Pattern(row.size, 3);
    ASSERT_NE(FX_CreateEData(row.tag, id.bytes, first.data(), row.size, row.version), 0);
    // The ID is passed as a buffer the create call may write to, so the test works on a copy and
    // compares it with the row's own.
    EXPECT_EQ(std::memcmp(id.bytes, row.id.bytes, 8), 0) << "no 0xFFFF part, so the ID stays";

    // A null buffer asks for the size only. The call succeeds and writes the record's size.
    uint32_t size = 0;
    ASSERT_NE(FX_LoadEData(row.tag, id.bytes, nullptr, &size, row.version), 0);
    EXPECT_EQ(size, row.size);
    // Eight spare bytes hold a marker, so the byte just after the record shows whether the load
    // wrote too far.
    std::vector<uint8_t> loaded(row.size + 8, 0xEE);
    // The size goes in as the room in the buffer and comes back as the length of the record, so it
    // has to be set again before each load that uses a larger buffer.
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

    // After this the record is gone. A second delete has nothing to remove, and a save does not
    // bring the record back, because only create makes new ones.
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
    // One call makes several records: the staff, the text block its fullNameID points to and the
    // raw text in that block. It also appends the staff to the score order.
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
    // There is only one slot and one staff, so 2 is unknown both ways. The test asks only for an
    // answer below 1, the first valid number, and not for a particular value.
    EXPECT_LT(FX_SlotToInst(2, 0, FX_VERSION_12), 1);
    EXPECT_LT(FX_InstToSlot(2, 0, FX_VERSION_12), 1);
}

TEST_F(HostTest, StaffRecordFormsShareOneStoredRecord) {
    Document& document = NewDocument();
    FXStaffRecord136 full{};
    full.fullNameID = 7;
    full.autoNumbering = 1;
    // Gives the 61 reserved fields distinct values, so the byte comparisons below notice a part
    // that was lost, moved or cleared.
    for (int i = 0; i < 61; ++i) {
        full.reserved[i] = int16_t(1000 + i);
    }
    FXRecordID id = OtherID(3, 0);
    ASSERT_NE(FX_CreateEData(FX_TAG_STAFF, id.bytes, &full, sizeof full, FX_VERSION_12), 0);

    // Older layouts see the leading part of the newest one.
    FXStaffRecord132 mid{};
    uint32_t size = sizeof mid;
    // Loading at an older version returns the first 132 or 114 bytes of the same stored 136, so
    // both results are compared with the start of the full record.
    ASSERT_NE(FX_LoadEData(FX_TAG_STAFF, id.bytes, &mid, &size, FX_VERSION_11), 0);
    EXPECT_EQ(size, 132u);
    EXPECT_EQ(std::memcmp(&mid, &full, 132), 0);
    FXStaffRecord114 old{};
    // The size must describe the new, smaller buffer; the value left by the previous load was 132.
    size = sizeof old;
    ASSERT_NE(FX_LoadEData(FX_TAG_STAFF, id.bytes, &old, &size, FX_VERSION_0F), 0);
    EXPECT_EQ(size, 114u);
    EXPECT_EQ(std::memcmp(&old, &full, 114), 0);

    // A save in the old form changes its bytes and keeps the newer layout's tail.
    old.fullNameID = 9;
    ASSERT_NE(FX_SaveEData(FX_TAG_STAFF, id.bytes, &old, sizeof old, FX_VERSION_0F), 0);
    const auto stored = document.RecordBytes(FX_TAG_STAFF, id);
    ASSERT_TRUE(stored);
    // The stored record keeps the newest size even though the last save passed only 114 bytes.
    ASSERT_EQ(stored->size(), 136u);
    FXStaffRecord136 after{};
    // Copied into a struct, not cast, because the byte vector promises no particular type or
    // alignment.
    std::memcpy(&after, stored->data(), sizeof after);
    EXPECT_EQ(after.fullNameID, 9);
    // The save replaced bytes 0 to 113; the remaining 136 - 114 = 22 must still be those of the
    // first record. Without this merge, a program using the old layout would wipe fields it cannot
    // see.
    EXPECT_EQ(std::memcmp(stored->data() + 114, reinterpret_cast<const uint8_t*>(&full) + 114, 22), 0);

    // A staff created in the oldest form gets a zero tail.
    FXStaffRecord114 fresh{};
    fresh.fullNameID = 2;
    // Both parts ask the host for a number. Staff 3 is the only one stored, so the new one becomes
    // staff 4, and the call writes that ID back for the lookup below.
    FXRecordID newId = OtherID(0xFFFF, int16_t(0xFFFF));
    ASSERT_NE(FX_CreateEData(FX_TAG_STAFF, newId.bytes, &fresh, sizeof fresh, FX_VERSION_0F), 0);
    EXPECT_EQ(std::memcmp(newId.bytes, OtherID(4, 0).bytes, 8), 0);
    const auto created = document.RecordBytes(FX_TAG_STAFF, newId);
    ASSERT_TRUE(created);
    ASSERT_EQ(created->size(), 136u);
    // With no older record to take the tail from, the 22 bytes past the old form are filled with
    // zeros.
    EXPECT_TRUE(std::all_of(created->begin() + 114, created->end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(HostTest, RawTextIsUtf16FromVersion11AndUtf8Below) {
    Document& document = NewDocument();
    const std::string name =
        "Clarinet in B\xE2\x99\xAD \xE2\x80\x94 \xF0\x9D\x84\x9E"; // ♭, em dash, a G clef
    const int16_t block = document.AddTextBlock(name);
    // Text block numbers start at 1, so a value of 0 or below would mean that the block was not
    // stored.
    ASSERT_GT(block, 0);
    FXTextBlockRecord text{};
    uint32_t size = sizeof text;
    FXRecordID blockId = OtherID(uint16_t(block), 0);
    ASSERT_NE(FX_LoadEData(FX_TAG_TEXTBLOCK, blockId.bytes, &text, &size, FX_VERSION_12), 0);
    EXPECT_EQ(text.rawTextKind, ('b' << 8) | 'l');
    EXPECT_EQ(text.lineSpacing, 100);
    EXPECT_EQ(text.flags, 6664);
    // The raw text's tag is built from the base tag and the two-letter kind held in the text
    // block; for "bl" this gives the known tag. The number in the block then selects the record
    // within that tag.
    const fxtag rawTag = FX_TAG_RAWTEXT_BASE | text.rawTextKind;
    ASSERT_EQ(rawTag, FX_TAG_RAWTEXT_BL);
    FXRecordID rawId = OtherID(text.rawTextNumber, 0);

    // Unicode mode: UTF-16 units and a zero unit.
    const std::u16string units = u"Clarinet in B\u266D \u2014 \U0001D11E";
    size = 0;
    ASSERT_NE(FX_LoadEData(rawTag, rawId.bytes, nullptr, &size, FX_VERSION_11), 0);
    // The text has 19 units, as the clef lies beyond 16 bits and takes a pair of them. With the
    // zero unit this makes 20 * 2 = 40 bytes.
    ASSERT_EQ(size, (units.size() + 1) * 2);
    std::vector<char16_t> wide(size / 2);
    // The size was asked at version 11 and the load runs at version 12; both are in the Unicode
    // mode, so the size still fits.
    ASSERT_NE(FX_LoadEData(rawTag, rawId.bytes, wide.data(), &size, FX_VERSION_12), 0);
    EXPECT_EQ(std::u16string(wide.data()), units);
    EXPECT_EQ(wide.back(), u'\0');

    // 8-bit mode: the same characters as UTF-8 and a zero byte.
    size = 0;
    ASSERT_NE(FX_LoadEData(rawTag, rawId.bytes, nullptr, &size, FX_VERSION_10), 0);
    // The same text takes 25 bytes in UTF-8, three each for the flat sign and the dash and four
    // for the clef, and 26 with its zero byte.
    ASSERT_EQ(size, name.size() + 1);
    std::vector<char> narrow(size);
    ASSERT_NE(FX_LoadEData(rawTag, rawId.bytes, narrow.data(), &size, FX_VERSION_10), 0);
    EXPECT_EQ(std::string(narrow.data()), name);

    // An 8-bit save is stored as UTF-16 and read back in either mode.
    const std::string oboe = "Hautbois d\xE2\x80\x99"
                             "amour";
    // The length passed includes the zero byte, as it does when the text is loaded.
    ASSERT_NE(FX_SaveEData(rawTag, rawId.bytes, oboe.c_str(), uint32_t(oboe.size() + 1), FX_VERSION_0F), 0);
    EXPECT_EQ(document.TextBlockText(block), oboe);
    const auto stored = document.RecordBytes(rawTag, rawId);
    ASSERT_TRUE(stored);
    const std::u16string oboeUnits = u"Hautbois d\u2019amour";
    // The 16 characters and the zero unit make 17 * 2 = 34 bytes, though the 8-bit save passed
    // only 19: the host converts on the way in and does not keep the bytes it was given.
    ASSERT_EQ(stored->size(), (oboeUnits.size() + 1) * 2);
    EXPECT_EQ(std::memcmp(stored->data(), oboeUnits.c_str(), stored->size()), 0);
}

TEST_F(HostTest, NextFollowsTheHostOrderAndLeavesTheIdAtTheEnd) {
    Document& document = NewDocument();
    const uint8_t block[36] = {};
    // Groups stored out of order.
    for (uint16_t second : {5, 1, 3}) {
        document.PutRecord(FX_TAG_GROUP, DetailID(0, second, 0), block, sizeof block);
    }
    document.PutRecord(FX_TAG_GROUP, DetailID(1, 0, 0), block, sizeof block);
    FXRecordID id{};
    std::vector<std::vector<uint8_t>> seen;
    // The call replaces the ID in the buffer by that of the next record, so the same buffer
    // carries the walk forward. The data buffer must be null and the size 0, since anything else
    // is reported as misuse.
    while (FX_NextEData(FX_TAG_GROUP, id.bytes, nullptr, 0, FX_VERSION_12) != 0) {
        seen.emplace_back(id.bytes, id.bytes + 8);
    }
    // The first part of the ID decides before the second, so (0, 5, 0) comes before (1, 0, 0),
    // whatever the order of storing.
    const FXRecordID expected[] = {DetailID(0, 1, 0), DetailID(0, 3, 0), DetailID(0, 5, 0),
                                   DetailID(1, 0, 0)};
    // Checked first because the loop below reads exactly four IDs from the list.
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::memcmp(seen[i].data(), expected[i].bytes, 8), 0) << "record " << i;
    }
    EXPECT_EQ(std::memcmp(id.bytes, expected[3].bytes, 8), 0) << "a failed next leaves the ID";

    // Entry details order by entry number as a number, then increment.
    const uint8_t perf[10] = {};
    // 70000 does not fit into 16 bits; its low half is 4464. An order that looked at the low half
    // first would put it before 65535, so these numbers show that the whole value is compared.
    // Increment 1 is stored before 0 on purpose.
    for (int32_t entnum : {70000, 2, 65535}) {
        document.PutRecord(FX_TAG_PERFORMANCE, EntryDetailID(entnum, 1), perf, sizeof perf);
        document.PutRecord(FX_TAG_PERFORMANCE, EntryDetailID(entnum, 0), perf, sizeof perf);
    }
    FXRecordID entryId{};
    std::vector<std::pair<int32_t, int16_t>> order;
    while (FX_NextEData(FX_TAG_PERFORMANCE, entryId.bytes, nullptr, 0, FX_VERSION_PERFORMANCE) != 0) {
        FXEntryDetailID shaped{};
        // The ID is plain bytes, so it is copied into the shaped struct to read the entry number
        // and the increment.
        std::memcpy(&shaped, entryId.bytes, 8);
        order.emplace_back(shaped.entnum, shaped.inci);
    }
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, int16_t>>{
                         {2, 0}, {2, 1}, {65535, 0}, {65535, 1}, {70000, 0}, {70000, 1}}));
}

namespace {
// An ID as asked for, with 0xFFFF in the parts the host should fill in, and the ID the create call
// must return.
struct NumberingRow {
    const char* name;
    fxtag tag;
    FXRecordID asked;
    FXRecordID expected;
};
class CreateNumbering : public HostTest, public ::testing::WithParamInterface<NumberingRow> {};
// Create checks the block size of the known tags against the layout, so each tag used in the rows
// needs its right size. The made-up tag falls to the default of 4, the size of the record stored
// for it beforehand.
size_t BlockSize(fxtag tag) {
    switch (tag) {
    case FX_TAG_STAFF:
        return 136;
    case FX_TAG_SYSTEMSTAFF:
        return 24;
    case FX_TAG_GROUP:
        return 36;
    case FX_TAG_PERFORMANCE:
        return 10;
    case FX_TAG_TEXTBLOCK:
        return 26;
    default:
        return 4;
    }
}
constexpr uint16_t kAsk = 0xFFFF;
// The increment is a signed field, so the same 16 bits have to be converted, and read as -1.
constexpr int16_t kAskInci = int16_t(0xFFFF);
} // namespace

// Existing records: staves 1, 2, 5; system 0 positions 0, 1; system 2 position 0; groups (0, 4, 0);
// performance records of entry 7 at increments 0, 1; an invented tag at (3, 8, 0).
TEST_P(CreateNumbering, ReplacesEachFFFFPartByTheNextFreeNumber) {
    const NumberingRow& row = GetParam();
    Document& document = NewDocument();
    // Writes straight into the document, so the records get exactly the IDs given here and do not
    // depend on the numbering under test.
    auto put = [&](fxtag tag, FXRecordID id, size_t size) {
        std::vector<uint8_t> bytes(size, 0);
        document.PutRecord(tag, id, bytes.data(), bytes.size());
    };
    // The gap at 3 and 4 matters: a new staff must become 6, one after the highest, and not fill
    // the first free number.
    for (uint16_t staff : {1, 2, 5}) {
        put(FX_TAG_STAFF, OtherID(staff, 0), 136);
    }
    put(FX_TAG_SYSTEMSTAFF, OtherID(0, 0), 24);
    put(FX_TAG_SYSTEMSTAFF, OtherID(0, 1), 24);
    put(FX_TAG_SYSTEMSTAFF, OtherID(2, 0), 24);
    put(FX_TAG_GROUP, DetailID(0, 4, 0), 36);
    put(FX_TAG_PERFORMANCE, EntryDetailID(7, 0), 10);
    put(FX_TAG_PERFORMANCE, EntryDetailID(7, 1), 10);
    put(MakeFxTag('c', 'e', 'l', 'D'), DetailID(3, 8, 0), 4);

    FXRecordID id = row.asked;
    std::vector<uint8_t> bytes(BlockSize(row.tag), 0);
    // Performance records have a layout version of their own; the other tags in the rows are
    // created at version 12.
    const uint32_t version = row.tag == FX_TAG_PERFORMANCE ? FX_VERSION_PERFORMANCE : FX_VERSION_12;
    ASSERT_NE(FX_CreateEData(row.tag, id.bytes, bytes.data(), uint32_t(bytes.size()), version), 0);
    // Compared as byte vectors so that a failure prints both IDs.
    EXPECT_EQ(std::vector<uint8_t>(id.bytes, id.bytes + 8),
              std::vector<uint8_t>(row.expected.bytes, row.expected.bytes + 8));
    // The returned ID alone is not enough: the record must also be found under it.
    EXPECT_TRUE(document.RecordBytes(row.tag, row.expected));
}

// The rows show that numbering is local to the parts before the one asked for: system 0 continues
// at 2, system 2 at 1 and the new system 1 at 0. Positions and increments start at 0, while
// staves, text blocks and groups start at 1.
INSTANTIATE_TEST_SUITE_P(
    Families, CreateNumbering,
    ::testing::Values(
        NumberingRow{"newStaff", FX_TAG_STAFF, OtherID(kAsk, kAskInci), OtherID(6, 0)},
        NumberingRow{"firstTextBlock", FX_TAG_TEXTBLOCK, OtherID(kAsk, kAskInci), OtherID(1, 0)},
        NumberingRow{"nextPositionOfSystem0", FX_TAG_SYSTEMSTAFF, OtherID(0, kAskInci), OtherID(0, 2)},
        NumberingRow{"firstPositionOfNewSystem", FX_TAG_SYSTEMSTAFF, OtherID(1, kAskInci), OtherID(1, 0)},
        NumberingRow{"nextPositionOfSystem2", FX_TAG_SYSTEMSTAFF, OtherID(2, kAskInci), OtherID(2, 1)},
        NumberingRow{"nextGroup", FX_TAG_GROUP, DetailID(0, kAsk, 0), DetailID(0, 5, 0)},
        NumberingRow{"firstGroupOfAnotherFirst", FX_TAG_GROUP, DetailID(9, kAsk, 0), DetailID(9, 1, 0)},
        NumberingRow{"nextIncrementOfEntry", FX_TAG_PERFORMANCE, EntryDetailID(7, kAskInci),
                     EntryDetailID(7, 2)},
        NumberingRow{"firstIncrementOfEntry", FX_TAG_PERFORMANCE, EntryDetailID(65535, kAskInci),
                     EntryDetailID(65535, 0)},
        NumberingRow{"inventedCellDetail", MakeFxTag('c', 'e', 'l', 'D'), DetailID(3, 8, kAskInci),
                     DetailID(3, 8, 1)},
        NumberingRow{"inventedNewCell", MakeFxTag('c', 'e', 'l', 'D'), DetailID(3, 9, kAskInci),
                     DetailID(3, 9, 0)}),
    [](const ::testing::TestParamInfo<NumberingRow>& info) { return std::string(info.param.name); });

TEST_F(HostTest, CreateRefusesAnExistingRecordAndKeepsTheAskedId) {
    Document& document = NewDocument();
    const FXPerformanceRecord record{1, 2, 3, 4, 5};
    FXRecordID id = EntryDetailID(3, 0);
    ASSERT_NE(FX_CreateEData(FX_TAG_PERFORMANCE, id.bytes, &record, sizeof record, FX_VERSION_PERFORMANCE),
              0);
    const std::string before = document.Digest();
    // The ID has no 0xFFFF part, so the host may not choose another one; it has to refuse, and the
    // equal digest shows that the stored record was not replaced.
    EXPECT_EQ(FX_CreateEData(FX_TAG_PERFORMANCE, id.bytes, &record, sizeof record, FX_VERSION_PERFORMANCE),
              0);
    EXPECT_EQ(document.Digest(), before);
}

namespace {
// Performance records by entry number: the host keeps those of its own, densely numbered entries
// apart from stray numbers (negative, or far above the others), and a far number moves over once
// enough records are stored below it. The order, lookups and numbering must not show the seam.
struct EntryRangeRow {
    // The entries are stored in the order of the fields below: the listed ones, the dense run from
    // 1, then the last ones. That order decides when a far number moves over.
    const char* name;
    std::vector<int32_t> entries; ///< given two records each, in this order
    int32_t thenUpTo;             ///< then entries 1 to this, two records each
    std::vector<int32_t> last;    ///< and then these
};
class EntryRecordRange : public HostTest, public ::testing::WithParamInterface<EntryRangeRow> {};

using EntryKey = std::pair<int32_t, int16_t>;

// Every performance record in the host's order: the lowest ID, then each next one.
std::vector<EntryKey> WalkPerformance(const Document& document) {
    std::vector<EntryKey> seen;
    // The walk starts at the lowest possible ID. A next call returns only what comes after the ID
    // it is given, so a record at the start itself must be looked up separately or the row with
    // INT32_MIN would miss one.
    FXRecordID id = EntryDetailID(INT32_MIN, 0);
    if (document.RecordBytes(FX_TAG_PERFORMANCE, id)) {
        seen.emplace_back(INT32_MIN, 0);
    }
    while (FX_NextEData(FX_TAG_PERFORMANCE, id.bytes, nullptr, 0, FX_VERSION_PERFORMANCE) != 0) {
        FXEntryDetailID shaped{};
        std::memcpy(&shaped, id.bytes, sizeof shaped);
        seen.emplace_back(shaped.entnum, shaped.inci);
    }
    return seen;
}

// Creates a record of the entry at the increment the host picks; returns it (-1: refused).
int16_t CreatePerformance(int32_t entnum) {
    // The low 16 bits of the entry number serve as the note ID, so a later lookup can tell whose
    // record it found. For 1500000 this is -7328.
    const FXPerformanceRecord record{int16_t(entnum), 0, 0, 0, 0};
    FXRecordID id = EntryDetailID(entnum, int16_t(0xFFFF));
    if (FX_CreateEData(FX_TAG_PERFORMANCE, id.bytes, &record, sizeof record, FX_VERSION_PERFORMANCE) == 0) {
        return -1;
    }
    FXEntryDetailID shaped{};
    std::memcpy(&shaped, id.bytes, sizeof shaped);
    // Only the increment was left to the host, so the entry number must come back unchanged.
    EXPECT_EQ(shaped.entnum, entnum);
    return shaped.inci;
}
} // namespace

TEST_P(EntryRecordRange, OrderLookupAndNumberingAcrossTheRange) {
    const EntryRangeRow& row = GetParam();
    Document& document = NewDocument();
    std::vector<int32_t> entries = row.entries;
    for (int32_t entnum = 1; entnum <= row.thenUpTo; ++entnum) {
        entries.push_back(entnum);
    }
    entries.insert(entries.end(), row.last.begin(), row.last.end());
    // A plain list of the expected keys. Sorted as pairs, by entry and then by increment, it has
    // the order the host must show, however the host divides the records inside.
    std::vector<EntryKey> model;
    for (int32_t entnum : entries) {
        // The first record of an entry gets increment 0 and the second 1, also for negative and
        // far numbers.
        ASSERT_EQ(CreatePerformance(entnum), 0) << "entry " << entnum;
        ASSERT_EQ(CreatePerformance(entnum), 1) << "entry " << entnum;
        model.insert(model.end(), {{entnum, 0}, {entnum, 1}});
    }
    std::sort(model.begin(), model.end());
    ASSERT_EQ(WalkPerformance(document), model);
    for (const auto& [entnum, inci] : model) {
        const auto bytes = document.RecordBytes(FX_TAG_PERFORMANCE, EntryDetailID(entnum, inci));
        ASSERT_TRUE(bytes) << "entry " << entnum << " increment " << inci;
        FXPerformanceRecord record{};
        std::memcpy(&record, bytes->data(), sizeof record);
        // Compares with the same 16-bit cut as in CreatePerformance, which shows that the lookup
        // found this entry's record and not a neighbour's.
        EXPECT_EQ(record.noteID, int16_t(entnum));
    }

    // Every other entry loses both records, the rest their first: gaps of empty entries, and
    // entries whose remaining record is not their first.
    std::vector<EntryKey> left;
    // The sorted list holds two keys per entry, so a step of 2 visits each entry once, and i / 2
    // is the entry's place in the order. Even places lose both records, odd ones keep increment 1.
    for (size_t i = 0; i < model.size(); i += 2) {
        const int32_t entnum = model[i].first;
        const bool whole = (i / 2) % 2 == 0;
        FXRecordID first = EntryDetailID(entnum, 0), second = EntryDetailID(entnum, 1);
        ASSERT_NE(FX_DeleteEData(FX_TAG_PERFORMANCE, first.bytes, FX_VERSION_PERFORMANCE), 0);
        if (whole) {
            ASSERT_NE(FX_DeleteEData(FX_TAG_PERFORMANCE, second.bytes, FX_VERSION_PERFORMANCE), 0);
        } else {
            left.push_back({entnum, 1});
        }
    }
    // The walk has to step over the emptied entries and find the ones that now start at increment
    // 1.
    ASSERT_EQ(WalkPerformance(document), left);
    EXPECT_EQ(document.RecordCount(FX_TAG_PERFORMANCE), left.size());

    // New records number after the entry's last one, or from 0 in an emptied entry.
    for (size_t i = 0; i < model.size(); i += 2) {
        const int32_t entnum = model[i].first;
        const bool whole = (i / 2) % 2 == 0;
        // An entry that kept increment 1 goes on with 2 and does not reuse the free 0. An emptied
        // entry has no last record to count from and starts at 0 again.
        ASSERT_EQ(CreatePerformance(entnum), whole ? 0 : 2) << "entry " << entnum;
        left.push_back({entnum, int16_t(whole ? 0 : 2)});
    }
    // The new keys were appended after all the older ones, so the list must be sorted again before
    // it can match the walk.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(WalkPerformance(document), left);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryRecordRange,
    ::testing::Values(
        EntryRangeRow{"theHostsNumbers", {}, 300, {}},
        EntryRangeRow{
            "negativeZeroAndTheHighest", {5, -5, 0, INT32_MAX, -1, INT32_MIN, 1, INT32_MAX - 1}, 0, {}},
        // 1,500,000 is stored far above the others, then moves when 1,600,000 comes;
        // 3,000,000 stays far above.
        EntryRangeRow{"farAboveThenFilledInBelow", {3000000, 1500000, 2999999}, 12000, {1600000}}),
    [](const ::testing::TestParamInfo<EntryRangeRow>& info) { return std::string(info.param.name); });

namespace {
// A wrong call, with the function name and the rule text its report must show.
struct MisuseRow {
    const char* name;
    const char* function;
    const char* rule;
    // Stored as a function and run later, because the rows are built before the test has made its
    // document.
    std::function<fxbool()> call;
};
class RecordMisuse : public HostTest, public ::testing::WithParamInterface<MisuseRow> {};
} // namespace

TEST_P(RecordMisuse, IsReportedAndRefused) {
    Document& document = NewDocument();
    // The rows rely on these records: staff 1, its raw text "Flute" and the performance record of
    // entry 1. Without them a call could fail for a missing record and never reach the check on
    // its size.
    document.AddStaff("Flute");
    FXPerformanceRecord perf{1, 0, 0, 0, 0};
    document.PutRecord(FX_TAG_PERFORMANCE, EntryDetailID(1, 0), &perf, sizeof perf);
    const std::string before = document.Digest();
    tvxtest::MisuseRecorder recorder;
    EXPECT_EQ(GetParam().call(), 0);
    // On a mismatch the message shows the first report that did arrive, or says that there was
    // none.
    EXPECT_TRUE(recorder.Saw(GetParam().function, GetParam().rule))
        << (recorder.Reports().empty()
                ? std::string("no report")
                : recorder.Reports().front().function + ": " + recorder.Reports().front().rule);
    // One mistake must give exactly one report, so a call may not report the same fault again on
    // its way out.
    EXPECT_EQ(recorder.Reports().size(), 1u);
    EXPECT_EQ(document.Digest(), before);
}

INSTANTIATE_TEST_SUITE_P(
    WrongSizes, RecordMisuse,
    ::testing::Values(
        MisuseRow{"saveStaffOfOlderSizeAtNewestLayout", "FX_SaveEData",
                  "record block of 132 bytes where layout 0x12000000 of 'SOIS' needs 136",
                  [] {
                      FXStaffRecord136 staff{};
                      FXRecordID id = OtherID(1, 0);
                      // The struct is large enough, but the size passed is that of the version 11
                      // form. The host goes by the size and the version together, and version 12
                      // needs 136.
                      return FX_SaveEData(FX_TAG_STAFF, id.bytes, &staff, 132, FX_VERSION_12);
                  }},
        MisuseRow{"createStaffOfNewestSizeAtOldLayout", "FX_CreateEData",
                  "record block of 136 bytes where layout 0x0F000000 of 'SOIS' needs 114",
                  [] {
                      FXStaffRecord136 staff{};
                      // The ID asks for a new number, and the digest comparison in the test shows
                      // that no staff was added when the size was refused.
                      FXRecordID id = OtherID(0xFFFF, int16_t(0xFFFF));
                      return FX_CreateEData(FX_TAG_STAFF, id.bytes, &staff, sizeof staff, FX_VERSION_0F);
                  }},
        MisuseRow{"loadPerformanceIntoSmallBuffer", "FX_LoadEData",
                  "record block of 8 bytes where layout 0x07000000 of 'edac' needs 10",
                  [] {
                      uint8_t small[8];
                      // The layout needs 10 bytes and the buffer has 8. For a record of fixed size
                      // the host reports the layout's rule and does not fill the buffer in part.
                      uint32_t size = sizeof small;
                      FXRecordID id = EntryDetailID(1, 0);
                      return FX_LoadEData(FX_TAG_PERFORMANCE, id.bytes, small, &size, FX_VERSION_PERFORMANCE);
                  }},
        MisuseRow{"createHumanPlaybackTooLarge", "FX_CreateEData", "of 0x4F036870 needs 36",
                  [] {
                      uint8_t block[40] = {};
                      FXRecordID id = OtherID(2, 0);
                      return FX_CreateEData(FX_TAG_HUMANPLAYBACK, id.bytes, block, sizeof block,
                                            FX_VERSION_12);
                  }},
        MisuseRow{"loadRawTextIntoShortBuffer", "FX_LoadEData", "buffer of 4 bytes for a record of 12 bytes",
                  [] {
                      // Raw text has no fixed size, so the rule names the record's own length:
                      // five letters and the zero unit make 6 * 2 = 12 bytes, against room for 4.
                      uint8_t small[4];
                      uint32_t size = sizeof small;
                      FXRecordID id = OtherID(1, 0); // "Flute" and its zero unit
                      return FX_LoadEData(FX_TAG_RAWTEXT_BL, id.bytes, small, &size, FX_VERSION_12);
                  }},
        MisuseRow{"nextWithABuffer", "FX_NextEData", "buffer must be null and size 0",
                  [] {
                      // The block would be large enough for the record, yet it is refused, because
                      // a next call hands back only the ID.
                      uint8_t block[10];
                      FXRecordID id{};
                      return FX_NextEData(FX_TAG_PERFORMANCE, id.bytes, block, sizeof block,
                                          FX_VERSION_PERFORMANCE);
                  }}),
    [](const ::testing::TestParamInfo<MisuseRow>& info) { return std::string(info.param.name); });
