// Each record class through the host at each layout version it has: load what the host stores,
// change a field, save, and read it back both through a fresh object and from the host's store.
#include "datatestsupport.h"

#include "tolvexframework/data/fcgeneralprefs.h"
#include "tolvexframework/data/fcgroup.h"
#include "tolvexframework/data/fcpart.h"
#include "tolvexframework/data/fcrawtext.h"
#include "tolvexframework/data/fcstaff.h"
#include "tolvexframework/data/fcsystemstaff.h"
#include "tolvexframework/data/fctextblock.h"

#include <cstring>
#include <functional>
#include <memory>

namespace {

using datatests::DocumentTest;
using datatests::Text;
using datatests::Units;
using datatests::VersionScope;
using tvxhost::DetailID;
using tvxhost::OtherID;

template <class Record> Record Stored(tvxhost::Document& doc, uint32_t tag, const FXRecordID& id) {
    Record record{};
    auto bytes = doc.RecordBytes(tag, id);
    EXPECT_TRUE(bytes.has_value());
    if (bytes) {
        std::memcpy(&record, bytes->data(), std::min(bytes->size(), sizeof record));
    }
    return record;
}

struct RoundTripRow {
    const char* name;
    uint32_t version;
    std::function<void(tvxhost::Document&)> roundTrip;
};

class RoundTrip : public DocumentTest, public testing::WithParamInterface<RoundTripRow> {};

TEST_P(RoundTrip, ThroughTheHost) {
    const int16_t staff = doc->AddStaff("Flute");
    doc->AddStaff("Oboe");
    ASSERT_EQ(staff, 1);
    VersionScope version(GetParam().version);
    GetParam().roundTrip(*doc);
}

void StaffRoundTrip(tvxhost::Document& doc, uint32_t expectedSize) {
    const FXStaffRecord136 before = Stored<FXStaffRecord136>(doc, FX_TAG_STAFF, OtherID(1));
    FCStaff staff;
    ASSERT_TRUE(staff.Load(1));
    EXPECT_EQ(staff.GetLoadedSize(), expectedSize);
    EXPECT_EQ(staff.GetFullNameID(), before.fullNameID);
    staff.SetAbbreviatedNameID(77);
    ASSERT_TRUE(staff.Save());
    FCStaff fresh;
    ASSERT_TRUE(fresh.Load(1));
    EXPECT_EQ(fresh.GetAbbreviatedNameID(), 77);
    EXPECT_EQ(fresh.GetFullNameID(), before.fullNameID);
    EXPECT_EQ(Stored<FXStaffRecord136>(doc, FX_TAG_STAFF, OtherID(1)).abbrvNameID, 77);
    // A copy made with SaveAs lands on the other staff's record in the same layout.
    ASSERT_TRUE(staff.SaveAs(2));
    EXPECT_EQ(Stored<FXStaffRecord136>(doc, FX_TAG_STAFF, OtherID(2)).fullNameID, before.fullNameID);
    std::unique_ptr<FCStaff> clone(dynamic_cast<FCStaff*>(staff.CreateClone()));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetLoadedSize(), expectedSize);
    EXPECT_EQ(clone->GetAbbreviatedNameID(), 77);
}

void GroupRoundTrip(tvxhost::Document& doc) {
    const int16_t number = doc.AddGroup(1, 2, "Winds", 1);
    FCGroup group;
    ASSERT_TRUE(group.LoadFirst());
    EXPECT_EQ(group.GetItemID(), number);
    EXPECT_EQ(group.GetStartStaff(), 1);
    EXPECT_EQ(group.GetEndStaff(), 2);
    EXPECT_EQ(group.GetInstrumentGroup(), 1);
    group.SetInstrumentGroup(0);
    group.SetEndStaff(1);
    ASSERT_TRUE(group.Save());
    const FXGroupRecord stored = Stored<FXGroupRecord>(doc, FX_TAG_GROUP, DetailID(0, uint16_t(number)));
    EXPECT_EQ(stored.endStaff, 1);
    EXPECT_EQ(stored.instrumentGroup, 0);
    ASSERT_TRUE(group.SaveNew(0));
    EXPECT_NE(group.GetItemID(), number);
    FCGroups groups;
    EXPECT_EQ(groups.LoadAll(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RoundTrip,
    testing::Values(
        RoundTripRow{"Staff136", 0x12000000, [](tvxhost::Document& doc) { StaffRoundTrip(doc, 136); }},
        RoundTripRow{"Staff132", 0x11000000, [](tvxhost::Document& doc) { StaffRoundTrip(doc, 132); }},
        RoundTripRow{"Staff114", 0x0F000000, [](tvxhost::Document& doc) { StaffRoundTrip(doc, 114); }},
        RoundTripRow{"Group12", 0x12000000, GroupRoundTrip},
        RoundTripRow{"Group09", 0x0F000000, GroupRoundTrip},
        RoundTripRow{"SystemStaff", 0x12000000,
                     [](tvxhost::Document& doc) {
                         FCSystemStaff place;
                         ASSERT_TRUE(place.Load(0, 1));
                         EXPECT_EQ(place.GetStaff(), 2);
                         place.SetStaff(1);
                         ASSERT_TRUE(place.Save());
                         EXPECT_EQ(Stored<FXSystemStaffRecord>(doc, FX_TAG_SYSTEMSTAFF, OtherID(0, 1)).staff,
                                   1);
                         ASSERT_TRUE(place.Reload());
                         EXPECT_EQ(place.GetStaff(), 1);
                     }},
        RoundTripRow{"Part", 0x12000000,
                     [](tvxhost::Document& doc) {
                         const FXPartRecord record{5, {1, 2, 3, 4, 5}};
                         doc.PutRecord(FX_TAG_PART, OtherID(1), &record, sizeof record);
                         FCPart part(0);
                         ASSERT_TRUE(part.LoadFirst());
                         EXPECT_EQ(part.GetLoadedSize(), 12u);
                         ASSERT_TRUE(part.SaveNew());
                         EXPECT_EQ(part.GetItemNo(), 2);
                         const FXPartRecord copy = Stored<FXPartRecord>(doc, FX_TAG_PART, OtherID(2));
                         EXPECT_EQ(std::memcmp(&copy, &record, sizeof record), 0);
                         ASSERT_TRUE(part.DeleteData());
                         EXPECT_EQ(doc.RecordCount(FX_TAG_PART), 1u);
                     }},
        RoundTripRow{"TextBlock", 0x12000000,
                     [](tvxhost::Document& doc) {
                         FCStaff staff;
                         ASSERT_TRUE(staff.Load(1));
                         FCTextBlock block;
                         ASSERT_TRUE(block.Load(static_cast<unsigned short>(staff.GetFullNameID())));
                         std::unique_ptr<FCString> name(block.CreateRawTextString());
                         EXPECT_STREQ(name->GetCString(), "Flute");
                         const unsigned short raw = block.GetRawTextNumber();
                         FCString piccolo = Text("Piccolo");
                         ASSERT_TRUE(block.SaveNewRawTextString(&piccolo));
                         ASSERT_TRUE(block.Save());
                         EXPECT_EQ(doc.TextBlockText(staff.GetFullNameID()), "Piccolo");
                         EXPECT_NE(Stored<FXTextBlockRecord>(doc, FX_TAG_TEXTBLOCK,
                                                             OtherID(uint16_t(staff.GetFullNameID())))
                                       .rawTextNumber,
                                   raw);
                     }},
        RoundTripRow{"RawTextUnicode", 0x12000000,
                     [](tvxhost::Document& doc) {
                         const int16_t number = doc.AddTextBlock("Viola");
                         FCTextBlock block;
                         ASSERT_TRUE(block.Load(static_cast<unsigned short>(number)));
                         FCRawText raw;
                         ASSERT_TRUE(raw.Load(static_cast<short>(block.GetRawTextNumber())));
                         EXPECT_EQ(raw.GetLoadedSize(), 12u);
                         FCString changed;
                         changed.SetUnicodeString(reinterpret_cast<const unsigned short*>(u"Viola \u266f"),
                                                  -1);
                         raw.SetText(&changed);
                         ASSERT_TRUE(raw.Save());
                         EXPECT_EQ(doc.TextBlockText(number), "Viola \xe2\x99\xaf");
                         ASSERT_TRUE(raw.Reload());
                         std::unique_ptr<FCString> read(raw.CreateString());
                         EXPECT_EQ(Units(read.get()), u"Viola \u266f");
                     }},
        RoundTripRow{"RawText8Bit", 0x10000000,
                     [](tvxhost::Document& doc) {
                         const int16_t number = doc.AddTextBlock("Viola");
                         FCTextBlock block;
                         ASSERT_TRUE(block.Load(static_cast<unsigned short>(number)));
                         FCRawText raw;
                         ASSERT_TRUE(raw.Load(static_cast<short>(block.GetRawTextNumber())));
                         EXPECT_FALSE(raw.HasUnicodeSupport());
                         EXPECT_EQ(raw.GetLoadedSize(), 6u);
                         FCString changed = Text("Viola d'amore");
                         raw.SetText(&changed);
                         EXPECT_EQ(raw.GetLoadedSize(), 14u);
                         ASSERT_TRUE(raw.Save());
                         EXPECT_EQ(doc.TextBlockText(number), "Viola d'amore");
                         FCRawText first;
                         ASSERT_TRUE(first.LoadFirst());
                         std::unique_ptr<FCString> read(first.CreateString());
                         EXPECT_STREQ(read->GetCString(), "Flute");
                     }},
        RoundTripRow{"GeneralPrefs", 0x12000000,
                     [](tvxhost::Document& doc) {
                         doc.SetMeasurementUnit(3);
                         FCGeneralPrefs prefs;
                         EXPECT_EQ(prefs.GetMeasurementUnit(), 0); // nothing loaded yet
                         ASSERT_TRUE(prefs.LoadFirst());
                         EXPECT_EQ(prefs.VeltraVersion(), 0x0D000000u);
                         EXPECT_EQ(prefs.GetLoadedSize(), 66u);
                         EXPECT_EQ(prefs.GetMeasurementUnit(), 3);
                         prefs.SetMeasurementUnit(5);
                         ASSERT_TRUE(prefs.Save());
                         EXPECT_EQ(doc.MeasurementUnit(), 5);
                         ASSERT_TRUE(prefs.Reload());
                         EXPECT_EQ(prefs.GetMeasurementUnit(), 5);
                     }}),
    [](const testing::TestParamInfo<RoundTripRow>& info) { return std::string(info.param.name); });

} // namespace
