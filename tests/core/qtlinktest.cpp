// The string bridge: UTF-16, UTF-8 and QString round trips, line separators, the non-lossy ASCII
// form of 8-bit mode, and invalid UTF-8.
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/qt/qtlink.h"

#include "tests/core/stringmode.h"

#include <QString>

#include <string>

namespace {

// "Flöte ♭ 𝄞": Latin-1, the BMP beyond Latin-1, and a character outside the BMP.
const char16_t kUtf16[] = u"Fl\u00f6te \u266d \U0001D11E";
const char kUtf8[] = "Fl\xC3\xB6te \xE2\x99\xAD \xF0\x9D\x84\x9E";
const char kNonLossy[] = "Fl\\u00f6te \\u266d \\ud834\\udd1e";

std::u16string Units(const FCString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s._GetUnicodeBuffer()),
                          static_cast<size_t>(s.GetLength()));
}

class UnicodeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { SetTolvexFrameworkVersion(0x12000000); }
    void TearDown() override { SetTolvexFrameworkVersion(0x12000000); }
};

TEST_F(UnicodeBridgeTest, RoundTripThroughUtf16Utf8AndQString) {
    FCString s;
    s.SetUnicodeString(reinterpret_cast<const unsigned short*>(kUtf16), -1);
    EXPECT_EQ(s.GetLength(), 10) << "the clef is a surrogate pair";
    EXPECT_STREQ(s.GetUTF8String(), kUtf8);

    FCString fromUtf8;
    fromUtf8.SetUTF8String(kUtf8);
    EXPECT_TRUE(fromUtf8.IsEqualString(&s));

    auto* q = static_cast<QString*>(fromUtf8.GetQString());
    EXPECT_EQ(*q, QString::fromUtf16(kUtf16));
    FCString fromQ;
    fromQ.SetQString(q);
    EXPECT_EQ(Units(fromQ), std::u16string(kUtf16));
}

TEST_F(UnicodeBridgeTest, Utf8IsSizedForTheWholeText) {
    // Three UTF-8 bytes per unit: longer than twice the length plus one.
    std::u16string notes(500, u'\u266d');
    FCString s;
    s.SetUnicodeString(reinterpret_cast<const unsigned short*>(notes.c_str()), -1);
    const std::string utf8 = s.GetUTF8String();
    EXPECT_EQ(utf8.size(), 1500u);
    FCString back;
    back.SetUTF8String(utf8.c_str());
    EXPECT_TRUE(back.IsEqualString(&s));
}

TEST_F(UnicodeBridgeTest, LineSeparatorBecomesCarriageReturn) {
    FCString s;
    s.SetUTF8String("a\xE2\x80\xA8"
                    "b");
    EXPECT_EQ(Units(s), std::u16string(u"a\rb"));
    QString q = QString::fromUtf16(u"x\u2028y");
    s.SetQString(&q);
    EXPECT_EQ(Units(s), std::u16string(u"x\ry"));
}

TEST_F(UnicodeBridgeTest, UnpairedSurrogateBecomesReplacementCharacter) {
    FCString s;
    const unsigned short units[] = {'a', 0xD834, 'b', 0};
    s.SetUnicodeString(units, -1);
    EXPECT_STREQ(s.GetUTF8String(), "a\xEF\xBF\xBD"
                                    "b");
}

class BridgeTest : public StringModeTest {};
TVX_BOTH_STRING_MODES(BridgeTest);

TEST_P(BridgeTest, InvalidUtf8GivesTheEmptyText) {
    struct Row {
        const char* name;
        const char* bytes;
    };
    const Row rows[] = {
        {"lone continuation byte", "a\x80"
                                   "b"},
        {"truncated sequence", "a\xE2\x99"},
        {"overlong slash", "\xC0\xAF"},
        {"encoded surrogate", "\xED\xA0\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"Latin-1 byte", "caf\xE9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FCString s("previous");
        s.SetUTF8String(row.bytes);
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_FALSE(_qtlink_FromUTF8ToFCString(row.bytes, &s));
    }
    FCString kept("kept");
    kept.SetUTF8String(nullptr);
    EXPECT_STREQ(kept.GetCString(), "kept");
}

TEST_P(BridgeTest, SetUtf8StringByMode) {
    FCString s;
    s.SetUTF8String(kUtf8);
    if (IsUnicode()) {
        EXPECT_EQ(Units(s), std::u16string(kUtf16));
    } else {
        EXPECT_STREQ(s.GetCString(), kNonLossy) << "outside ASCII as \\u escapes, four lower-case digits";
    }
    FCString slash;
    slash.SetUTF8String("a\\b\xE2\x80\xA8");
    EXPECT_STREQ(slash.GetCString(), IsUnicode() ? "a\\b\r" : "a\\\\b\\u2028");
}

TEST_P(BridgeTest, QStringRoundTripKeepsEveryCharacter) {
    const QString original = QString::fromUtf16(kUtf16);
    FCString s;
    s.SetQString(const_cast<QString*>(&original));
    if (IsUnicode()) {
        EXPECT_EQ(Units(s), std::u16string(kUtf16));
    } else {
        EXPECT_STREQ(s.GetCString(), kUtf8) << "8-bit mode carries the UTF-8 bytes";
    }
    EXPECT_EQ(*static_cast<QString*>(s.GetQString()), original);
    EXPECT_STREQ(s.GetUTF8String(), kUtf8);

    s.SetQString(nullptr);
    EXPECT_EQ(s.GetLength(), 0);
}

TEST_P(BridgeTest, LongTextsAreConvertedWhole) {
    // Well over 4999 bytes of escapes in 8-bit mode: nothing is cut.
    std::string utf8;
    for (int i = 0; i < 2000; ++i) {
        utf8 += "\xC3\xB6";
    }
    FCString s;
    s.SetUTF8String(utf8.c_str());
    EXPECT_EQ(s.GetLength(), IsUnicode() ? 2000 : 12000);
    if (!IsUnicode()) {
        EXPECT_TRUE(s.EndsWith("\\u00f6"));
    }
}

TEST(NonLossyAsciiTest, EncodesAndDecodesBackToTheSameText) {
    const QString original = QString::fromUtf16(u"Fl\u00f6te \\ \u266d \U0001D11E");
    FCString ascii;
    ASSERT_TRUE(_qtlink_SetNonLossyASCII(&original, &ascii));
    EXPECT_STREQ(ascii.GetCString(), "Fl\\u00f6te \\\\ \\u266d \\ud834\\udd1e");
    auto* decoded = static_cast<QString*>(_qtlink_CreateQStringFromNonLossyASCII(ascii.GetCString()));
    EXPECT_EQ(*decoded, original);
    _qtlink_DeallocateQString(decoded);

    auto* odd = static_cast<QString*>(_qtlink_CreateQStringFromNonLossyASCII("\\u12 \\x \\u00E9 \\"));
    EXPECT_EQ(*odd, QString::fromUtf16(u"\\u12 \\x \u00e9 \\")) << "malformed escapes are kept as they stand";
    _qtlink_DeallocateQString(odd);
    EXPECT_FALSE(_qtlink_SetNonLossyASCII(nullptr, &ascii));
}

TEST(BridgeNullTest, NullArgumentsAreHarmless) {
    auto* q = static_cast<QString*>(_qtlink_GetQString(nullptr));
    EXPECT_TRUE(q->isEmpty());
    _qtlink_DeallocateQString(q);
    _qtlink_DeallocateQString(nullptr);
    char* utf8 = _qtlink_ToUTF8FromFCString(nullptr);
    EXPECT_STREQ(utf8, "");
    delete[] utf8;
    _qtlink_SetQString(nullptr, nullptr);
    EXPECT_FALSE(_qtlink_FromUTF8ToFCString(nullptr, nullptr));
}

TEST(EightBitUtf8Test, InvalidBytesReadAsReplacementCharacters) {
    SetTolvexFrameworkVersion(0x10000000);
    FCString latin1("caf\xE9");
    EXPECT_STREQ(latin1.GetUTF8String(), "caf\xEF\xBF\xBD");
    EXPECT_STREQ(latin1.GetCString(), "caf\xE9") << "the bytes themselves are unchanged";
    SetTolvexFrameworkVersion(0x12000000);
}

} // namespace
