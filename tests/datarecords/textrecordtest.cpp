// Text blocks and raw texts through the host, in both string modes, and the host font table.
#include "datatestsupport.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/data/fcfontinfo.h"
#include "tolvexframework/data/fcrawtext.h"
#include "tolvexframework/data/fctextblock.h"

#include <cstring>
#include <memory>

namespace {

using datatests::ByteUnits;
using datatests::DocumentTest;
using datatests::Text;
using datatests::Units;
using datatests::VersionScope;
using tvxhost::OtherID;

using TextRecordTest = DocumentTest;

TEST_F(TextRecordTest, NewTextBlockHasItsDefaultsAndCanBeCreatedWithoutALoad) {
    FCTextBlock block;
    EXPECT_EQ(block.GetLoadedSize(), 26u);
    EXPECT_EQ(block.GetRawTextNumber(), 0);
    EXPECT_EQ(block.GetRawTextTag(), FX_TAG_RAWTEXT_BL);
    FCString name = Text("Bassoon");
    ASSERT_TRUE(block.SaveNewRawTextString(&name));
    EXPECT_NE(block.GetRawTextNumber(), 0);
    EXPECT_EQ(doc->RecordCount(FX_TAG_TEXTBLOCK), 0u); // the text block itself is the caller's to save
    ASSERT_TRUE(block.SaveNew());
    EXPECT_NE(block.GetItemNo(), 0);
    EXPECT_EQ(doc->TextBlockText(static_cast<int16_t>(block.GetItemNo())), "Bassoon");

    auto stored = doc->RecordBytes(FX_TAG_TEXTBLOCK, OtherID(block.GetItemNo()));
    ASSERT_TRUE(stored);
    FXTextBlockRecord record;
    std::memcpy(&record, stored->data(), sizeof record);
    EXPECT_EQ(record.rawTextKind, ('b' << 8) | 'l');
    EXPECT_EQ(record.lineSpacing, 100);
    EXPECT_EQ(record.flags, 0x1A08);
}

TEST_F(TextRecordTest, RawTextOfAMissingRecordReadsEmpty) {
    FCTextBlock block;
    block.SetRawTextNumber(77);
    std::unique_ptr<FCString> text(block.CreateRawTextString());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLength(), 0);
    EXPECT_FALSE(block.SaveRawTextString(nullptr));
    EXPECT_FALSE(block.SaveNewRawTextString(nullptr));
}

TEST_F(TextRecordTest, SaveRawTextStringOverwritesTheNamedRawText) {
    const int16_t number = doc->AddTextBlock("Horn in F");
    FCTextBlock block;
    ASSERT_TRUE(block.Load(static_cast<unsigned short>(number)));
    FCString changed = Text("Horn in E^flat()");
    ASSERT_TRUE(block.SaveRawTextString(&changed));
    EXPECT_EQ(doc->TextBlockText(number), "Horn in E^flat()");
    std::unique_ptr<FCString> read(block.CreateRawTextString());
    EXPECT_STREQ(read->GetCString(), "Horn in E^flat()");
}

TEST_F(TextRecordTest, DeepDeleteRemovesTheRawTextToo) {
    const int16_t number = doc->AddTextBlock("Celesta");
    const int16_t other = doc->AddTextBlock("Harp");
    FCTextBlock block;
    ASSERT_TRUE(block.Load(static_cast<unsigned short>(number)));
    ASSERT_TRUE(block.DeepDeleteData());
    EXPECT_FALSE(doc->RecordBytes(FX_TAG_TEXTBLOCK, OtherID(static_cast<uint16_t>(number))));
    EXPECT_FALSE(doc->RecordBytes(FX_TAG_RAWTEXT_BL, OtherID(block.GetRawTextNumber())));
    EXPECT_EQ(doc->TextBlockText(other), "Harp");
    EXPECT_EQ(doc->RecordCount(FX_TAG_RAWTEXT_BL), 1u);
}

TEST_F(TextRecordTest, RawTextFollowsTheBlocksKind) {
    // A raw text of another kind ('txex') is reached through the kind the block names.
    FCTextBlock block;
    block.SetRawTextKind(('e' << 8) | 'x');
    FCString text = Text("dolce");
    ASSERT_TRUE(block.SaveNewRawTextString(&text));
    EXPECT_TRUE(doc->RecordBytes(MakeFxTag('t', 'x', 'e', 'x'), OtherID(block.GetRawTextNumber())));
    EXPECT_EQ(doc->RecordCount(FX_TAG_RAWTEXT_BL), 0u);
    std::unique_ptr<FCString> read(block.CreateRawTextString());
    EXPECT_STREQ(read->GetCString(), "dolce");
}

// In Unicode mode the units go to the host and come back unchanged, also outside Latin-1 and
// outside the basic plane; the host holds the same text.
TEST_F(TextRecordTest, UnicodeModeKeepsEveryUnit) {
    const std::u16string units = u"Fl\u00f6te \u266d \U0001D11E";
    FCString name;
    name.SetUnicodeString(reinterpret_cast<const unsigned short*>(units.c_str()), -1);
    FCRawText raw;
    ASSERT_TRUE(raw.HasUnicodeSupport());
    raw.SetText(&name);
    EXPECT_EQ(raw.GetLoadedSize(), (units.size() + 1) * 2);
    ASSERT_TRUE(raw.SaveNew());

    FCRawText reader;
    ASSERT_TRUE(reader.Load(static_cast<short>(raw.GetItemNo())));
    std::unique_ptr<FCString> read(reader.CreateString());
    EXPECT_EQ(Units(read.get()), units);
    auto stored = doc->RecordBytes(FX_TAG_RAWTEXT_BL, OtherID(raw.GetItemNo()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), (units.size() + 1) * 2);
    EXPECT_EQ(std::memcmp(stored->data(), units.c_str(), units.size() * 2), 0);
}

// In 8-bit mode the host answers its 8-bit encoding (UTF-8), one byte per unit, and takes it back.
TEST_F(TextRecordTest, EightBitModeCarriesTheHostsBytes) {
    const int16_t number = doc->AddTextBlock("Fl\xc3\xb6te \xe2\x99\xad");
    VersionScope old(FX_VERSION_10);
    FCTextBlock block;
    ASSERT_TRUE(block.Load(static_cast<unsigned short>(number)));
    std::unique_ptr<FCString> read(block.CreateRawTextString());
    EXPECT_EQ(Units(read.get()), ByteUnits("Fl\xc3\xb6te \xe2\x99\xad"));

    FCString changed;
    changed.SetCString("Fl\xc3\xbbte", -1);
    ASSERT_TRUE(block.SaveRawTextString(&changed));
    EXPECT_EQ(doc->TextBlockText(number), "Fl\xc3\xbbte");
}

TEST_F(TextRecordTest, RawTextWithoutTerminatorEndsAtItsSize) {
    const char16_t units[] = {u'a', u'b', u'c'};
    doc->PutRecord(FX_TAG_RAWTEXT_BL, OtherID(5), units, sizeof units);
    FCRawText raw;
    ASSERT_TRUE(raw.Load(5));
    std::unique_ptr<FCString> read(raw.CreateString());
    EXPECT_EQ(Units(read.get()), u"abc");
}

TEST_F(TextRecordTest, FontNumbersComeFromTheHostsTable) {
    FCFontInfo font;
    FCString tag = Text("^font(Font12)");
    ASSERT_TRUE(font.ParseVeltraCommand(&tag));
    char expected[256] = {};
    ASSERT_NE(FX_FontNumToName(12, expected, sizeof expected, FX_VERSION_12), 0);
    EXPECT_STREQ(font.GetName(), expected);
    EXPECT_EQ(font.GetNameByID(), 12);

    font.SetNameByID(30000); // unknown to the host
    EXPECT_STREQ(font.GetName(), "Times New Roman");
    EXPECT_EQ(font.GetNameByID(), 0);

    font.SetName("Arial");
    font.SetSize(14);
    font.SetEffects(2);
    font.MakeDefaultMusicFont();
    const tvxhost::FontChoice music = doc->DefaultMusicFont();
    EXPECT_EQ(music.font, font.GetNameByID());
    EXPECT_EQ(music.size, 14);
    EXPECT_EQ(music.effects, 2);
    EXPECT_EQ(font.GetSystemTextEncoding(), 0);
}

} // namespace
