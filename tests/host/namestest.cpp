// The display-name call, the host folders and the font table.
#include "tests/host/fxhost.h"
#include "tests/support/fixtures.h"

#include <cstring>
#include <filesystem>

using namespace tvxhost;
using tvxtest::HostTest;

namespace {

// One staff name and what the display-name call should make of it. The name also becomes the
// test's suffix, so it must be unique and made of letters and digits.
struct NameRow {
    const char* name;
    const char* fullName; // UTF-8, as stored
    bool autoNumbering;
    const char16_t* shown; // null: no name
};

class DisplayName : public HostTest, public ::testing::WithParamInterface<NameRow> {};

std::u16string Shown(int16_t textID, int16_t staff, int32_t capacity = 1000) {
    // The buffer is a few units longer than the capacity given to the call and filled with a
    // marker, so a write past the end lands in owned memory and can be seen at index capacity.
    std::vector<uint16_t> buffer(size_t(std::max(capacity, 1)) + 4, 0xAAAA);
    if (FX_AutoNumberedName_UTF16(textID, staff, buffer.data(), capacity, 0, FX_VERSION_12) == 0) {
        return u"<none>";
    }
    EXPECT_EQ(buffer[size_t(capacity)], 0xAAAA) << "nothing written past the capacity";
    // Reads up to the first zero unit, so it depends on the call having ended the text even when
    // it was cut.
    return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()));
}

int16_t FullNameID(int16_t staff) {
    FXStaffRecord136 record{};
    uint32_t size = sizeof record;
    FXRecordID id = OtherID(uint16_t(staff), 0);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. If the load fails,
    // the zeroed record gives text ID 0.
    EXPECT_NE(FX_LoadEData(FX_TAG_STAFF, id.bytes, &record, &size, FX_VERSION_12), 0);
    return record.fullNameID;
}

} // namespace

TEST_P(DisplayName, RendersTheFullName) {
    const NameRow& row = GetParam();
    Document& document = NewDocument();
    // Takes staff 1, so the staff under test is the second. The auto-numbered row then shows
    // "Trumpet 2" although there is only one trumpet, which a count of equal names would show as
    // 1.
    document.AddStaff("Spacer");
    const int16_t staff = document.AddStaff(row.fullName, row.autoNumbering);
    const int16_t textID = FullNameID(staff);
    EXPECT_EQ(Shown(textID, staff), row.shown != nullptr ? std::u16string(row.shown) : u"<none>");
}

INSTANTIATE_TEST_SUITE_P(
    Names, DisplayName,
    ::testing::Values(NameRow{"plain", "Violin I", false, u"Violin I"},
                      NameRow{"fontTagsRemoved", "^fontTxt(Times New Roman,4096)^size(12)^nfx(0)Viola", false,
                              u"Viola"},
                      NameRow{"accidentals", "Clarinet in B^flat()", false, u"Clarinet in B\u266D"},
                      NameRow{"sharp", "Horn in F^sharp()", false, u"Horn in F\u266F"},
                      NameRow{"autoNumbered", "^font(Arial)Trumpet", true, u"Trumpet 2"},
                      NameRow{"caretEscape", "A ^^ B", false, u"A ^ B"},
                      NameRow{"otherTagsKept", "^natural()Flute", false, u"^natural()Flute"},
                      NameRow{"openTagDropped", "Horn^size(12", false, u"Horn"},
                      NameRow{"beyondLatin1", "\xE5\xB0\xBA\xE5\x85\xAB", false, u"\u5C3A\u516B"},
                      NameRow{"noName", "", true, nullptr},
                      NameRow{"onlyFontTags", "^font(Times)^size(12)", false, nullptr}),
    [](const ::testing::TestParamInfo<NameRow>& info) { return std::string(info.param.name); });

TEST_F(HostTest, DisplayNameRespectsCapacityAndUnknownStaves) {
    Document& document = NewDocument();
    const int16_t staff = document.AddStaff("Violoncello", true);
    const int16_t textID = FullNameID(staff);
    // Room for 5 units means four characters and the zero, so the name is cut to "Viol"; room for
    // 1 leaves just the zero. The full "Violoncello 1" has 13 characters and fits exactly into 14.
    EXPECT_EQ(Shown(textID, staff, 5), u"Viol");
    EXPECT_EQ(Shown(textID, staff, 1), u"");
    EXPECT_EQ(Shown(textID, staff, 14), u"Violoncello 1");
    EXPECT_EQ(Shown(textID, 7), u"<none>") << "unknown staff";
    EXPECT_EQ(Shown(0, staff), u"<none>") << "text ID 0";
    tvxtest::MisuseRecorder recorder;
    // A null buffer is a misuse and gets reported, while the unknown staff and the text ID 0 above
    // simply have no name.
    EXPECT_EQ(FX_AutoNumberedName_UTF16(textID, staff, nullptr, 10, 0, FX_VERSION_12), 0);
    EXPECT_TRUE(recorder.Saw("FX_AutoNumberedName_UTF16", "no buffer"));
}

TEST_F(HostTest, FoldersAreParentAndName) {
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "tvx host folders";
    host().SetFolder(16, (base / "prefs16").string());
    // The folder is set with a trailing slash, which must not end up in the name or leave it
    // empty. Its UTF-8 bytes come back as UTF-16 in the record's name.
    host().SetFolder(8, (base / "\xC3\xA9t\xC3\xA9 8/").string());
    struct Row {
        int16_t kind;
        std::string parent;
        std::u16string name;
    } rows[] = {{16, base.string(), u"prefs16"}, {8, base.string(), u"\u00E9t\u00E9 8"}};
    for (const Row& row : rows) {
        TvxPathSpec2012 pathRecord{};
        ASSERT_NE(FX_GetTolvexPathMac(row.kind, &pathRecord, FX_VERSION_12), 0) << row.kind;
        char parent[FSREF_PATH_MAX];
        // The parent is handed over as an FSRef, which has to be turned back into a path before it
        // can be compared as text.
        ASSERT_EQ(FSRefMakePath(&pathRecord.parentRef, reinterpret_cast<uint8_t*>(parent), sizeof parent),
                  noErr);
        EXPECT_EQ(std::string(parent), row.parent);
        // The string is built from the stored length, so it does not rely on a zero after the
        // name.
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pathRecord.name), pathRecord.nameLength),
                  row.name);
    }
    TvxPathSpec2012 untouched{};
    // A marker value: the refused calls below must leave the record as it was, so it must still be
    // 77 after them.
    untouched.nameLength = 77;
    EXPECT_EQ(FX_GetTolvexPathMac(4, &untouched, FX_VERSION_12), 0) << "unknown kind";
    host().SetFolder(8, "");
    EXPECT_EQ(FX_GetTolvexPathMac(8, &untouched, FX_VERSION_12), 0) << "no folder set";
    EXPECT_EQ(untouched.nameLength, 77);
    host().Reset();
    EXPECT_EQ(FX_GetTolvexPathMac(16, &untouched, FX_VERSION_12), 0) << "reset clears the folders";
}

TEST_F(HostTest, FontTable) {
    char name[64];
    ASSERT_NE(FX_FontNumToName(0, name, sizeof name, FX_VERSION_12), 0);
    EXPECT_STREQ(name, "Times New Roman");
    ASSERT_NE(FX_FontNumToName(12, name, sizeof name, FX_VERSION_12), 0);
    EXPECT_STREQ(name, "Tolvex Music");
    EXPECT_EQ(FX_FontNumToName(500, name, sizeof name, FX_VERSION_12), 0);
    // "Times New Roman" has 15 characters and needs a 16th byte for its zero, so a buffer of 15 is
    // one too small and the call fails instead of cutting the name.
    EXPECT_EQ(FX_FontNumToName(0, name, 15, FX_VERSION_12), 0) << "does not fit";
    EXPECT_EQ(FX_FontNameToNum("Arial", FX_VERSION_12), 1);
    // Asking for a name that is not in the table adds it under a number above the built-in 12.
    // Asking again must return the same number and not add a second entry.
    const int16_t added = FX_FontNameToNum("Zapfino Std", FX_VERSION_12);
    EXPECT_GE(added, 13);
    EXPECT_EQ(FX_FontNameToNum("Zapfino Std", FX_VERSION_12), added);
    ASSERT_NE(FX_FontNumToName(added, name, sizeof name, FX_VERSION_12), 0);
    EXPECT_STREQ(name, "Zapfino Std");
    EXPECT_EQ(FX_FontNameToNum(nullptr, FX_VERSION_12), -1);
    EXPECT_EQ(FX_GetTextEncoding(FX_VERSION_12), 0);

    // This has to run before NewDocument: the same kind of call succeeds below, once there is a
    // document to hold the choice.
    EXPECT_EQ(FX_SetDefaultMusicFont(12, 24, 0, FX_VERSION_12), 0) << "no document";
    Document& document = NewDocument();
    ASSERT_NE(FX_SetDefaultMusicFont(12, 20, 2, FX_VERSION_12), 0);
    EXPECT_EQ(document.DefaultMusicFont(), (FontChoice{12, 20, 2}));
    // Number 900 is not in the font table, so the choice is refused.
    EXPECT_EQ(FX_SetDefaultMusicFont(900, 20, 2, FX_VERSION_12), 0);
}
