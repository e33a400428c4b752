// UTF-8 and UTF-16 conversion under both rules for ill-formed input, as tables of named rows.
#include "util/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tvxutil::BadInput;

// Runs table rows through the converters and compares the text, the return value and the reported
// offset with what the row says. One row serves both a replacing and a refusing call, and the
// UTF-16 rows are used once more as bytes, so a new row adds a case to every test of its suite.
// The tests outside the tables cover an odd byte count, all scalar values there and back, and long
// text decoded from shifted starts. kNone marks a well-formed row and also fills the offset before
// a call.
constexpr size_t kNone = size_t(-1);

struct Utf8Row {
    const char* name;
    std::string utf8;
    std::u16string replaced;   ///< the result under BadInput::Replace
    size_t refusedAt;          ///< the bad byte under BadInput::Refuse; kNone when well-formed
    std::u16string refusedOut; ///< what was converted before it
};

// The overlong rows all spell U+002F in too many bytes: C0 AF gives 0 << 6 | 2F. ED A0 80 would
// decode to D800, a surrogate, and F4 90 80 80 to 110000, one past the highest scalar value. Some
// literals are split because a hex escape takes in every hex digit after it, so a following "b"
// would join the \x80. The row with the inner zero gives its length, since a plain literal would
// end at the zero.
const Utf8Row kUtf8Rows[] = {
    {"Empty", "", u"", kNone, u""},
    {"Ascii", "key=value", u"key=value", kNone, u""},
    {"TwoThreeAndFourBytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", u"\u00E9\u20AC\U0001D11E", kNone, u""},
    {"HighestScalarValue", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", kNone, u""},
    {"InnerZeroByteIsKept", std::string("a\0b", 3), std::u16string(u"a\0b", 3), kNone, u""},
    {"StrayContinuation",
     "a\x80"
     "b",
     u"a\uFFFDb", 1, u"a"},
    {"LeadWithoutContinuation", "\xC3(", u"\uFFFD(", 0, u""},
    // Each byte of a cut sequence is bad on its own: the continuation left over is a stray.
    {"TruncatedAtTheEnd", "x\xE2\x82", u"x\uFFFD\uFFFD", 1, u"x"},
    {"OverlongTwoBytes", "\xC0\xAF", u"\uFFFD\uFFFD", 0, u""},
    {"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", 0, u""},
    {"OverlongFourBytes", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD", 0, u""},
    {"EncodedSurrogate", "ok\xED\xA0\x80", u"ok\uFFFD\uFFFD\uFFFD", 2, u"ok"},
    {"AboveUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", 0, u""},
    {"LeadByteNeverValid",
     "\xFF"
     "a",
     u"\uFFFDa", 0, u""},
};

class Utf8ToUtf16Test : public ::testing::TestWithParam<Utf8Row> {};

TEST_P(Utf8ToUtf16Test, Replace) {
    // The text already in out shows that the conversion appends; one that cleared or overwrote its
    // output would lose the ">".
    std::u16string out = u">";
    EXPECT_TRUE(tvxutil::Utf8ToUtf16(GetParam().utf8, BadInput::Replace, &out));
    EXPECT_EQ(out, u">" + GetParam().replaced) << "appended to what was there";
}

TEST_P(Utf8ToUtf16Test, Refuse) {
    const Utf8Row& row = GetParam();
    std::u16string out;
    // A well-formed row passes only if the offset is still kNone after the call, so success must
    // not report a position.
    size_t offset = kNone;
    const bool ok = tvxutil::Utf8ToUtf16(row.utf8, BadInput::Refuse, &out, &offset);
    EXPECT_EQ(ok, row.refusedAt == kNone);
    EXPECT_EQ(offset, row.refusedAt);
    // Well-formed input has to give the same text under both rules, which is why such rows leave
    // refusedOut empty.
    EXPECT_EQ(out, ok ? row.replaced : row.refusedOut);
}

// The row's name becomes part of the test's name, so it must be unique in its table and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, Utf8ToUtf16Test, ::testing::ValuesIn(kUtf8Rows),
                         [](const auto& info) { return std::string(info.param.name); });

struct Utf16Row {
    const char* name;
    std::u16string units;
    std::string replaced;
    size_t refusedAt; ///< in units
    std::string refusedOut;
};

const Utf16Row kUtf16Rows[] = {
    {"Empty", u"", "", kNone, ""},
    {"AsciiAndBmp", u"a\u00E9\u20AC", "a\xC3\xA9\xE2\x82\xAC", kNone, ""},
    {"SurrogatePair", u"\U0001D11E!", "\xF0\x9D\x84\x9E!", kNone, ""},
    {"HighestPair", u"\U0010FFFF", "\xF4\x8F\xBF\xBF", kNone, ""},
    {"LoneHighAtTheEnd", u"ab\xD834", "ab\xEF\xBF\xBD", 2, "ab"},
    {"HighBeforeAnother", u"\xD834\xD834\xDD1E", "\xEF\xBF\xBD\xF0\x9D\x84\x9E", 0, ""},
    {"LoneLow",
     u"a\xDD1E"
     u"b",
     "a\xEF\xBF\xBD"
     "b",
     1, "a"},
    {"PairReversed", u"\xDD1E\xD834", "\xEF\xBF\xBD\xEF\xBF\xBD", 0, ""},
    // Runs long enough for the wide ASCII copy, broken by units that only look ASCII in one byte.
    {"LongRunsAroundABmpUnit", u"<score-partwise>x\u00E9<part id=\"P1\">y",
     "<score-partwise>x\xC3\xA9<part id=\"P1\">y", kNone, ""},
    {"HighByteSetInARun", u"0123456789abcde\u0141fghijklmnopqrstu",
     "0123456789abcde\xC5\x81"
     "fghijklmnopqrstu",
     kNone, ""},
    {"LowByteAbove7FInARun", u"0123456789\u00FFabcdefghijklmnopqrstu",
     "0123456789\xC3\xBF"
     "abcdefghijklmnopqrstu",
     kNone, ""},
    {"LoneHighAfterARun", u"0123456789abcdef\xD834", "0123456789abcdef\xEF\xBF\xBD", 16, "0123456789abcdef"},
};

class Utf16ToUtf8Test : public ::testing::TestWithParam<Utf16Row> {};

TEST_P(Utf16ToUtf8Test, Replace) {
    std::string out;
    EXPECT_TRUE(tvxutil::Utf16ToUtf8(GetParam().units, BadInput::Replace, &out));
    EXPECT_EQ(out, GetParam().replaced);
}

TEST_P(Utf16ToUtf8Test, Refuse) {
    const Utf16Row& row = GetParam();
    std::string out;
    size_t offset = kNone;
    const bool ok = tvxutil::Utf16ToUtf8(row.units, BadInput::Refuse, &out, &offset);
    EXPECT_EQ(ok, row.refusedAt == kNone);
    EXPECT_EQ(offset, row.refusedAt);
    EXPECT_EQ(out, ok ? row.replaced : row.refusedOut);
}

// The same units as bytes in both orders: the offsets count bytes.
TEST_P(Utf16ToUtf8Test, FromBytesInEitherOrder) {
    const Utf16Row& row = GetParam();
    for (auto order : {tvxutil::ByteOrder::LittleEndian, tvxutil::ByteOrder::BigEndian}) {
        const bool little = order == tvxutil::ByteOrder::LittleEndian;
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        std::string bytes;
        for (char16_t unit : row.units) {
            const char lo = char(unit & 0xFF);
            const char hi = char(unit >> 8);
            // The braces build a string of exactly two chars, so zero bytes are kept: "a" becomes
            // 61 00 in little-endian order and 00 61 in big-endian.
            bytes += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        std::string replaced;
        EXPECT_TRUE(tvxutil::Utf16BytesToUtf8(bytes, order, BadInput::Replace, &replaced));
        EXPECT_EQ(replaced, row.replaced);
        std::string refused;
        size_t offset = kNone;
        const bool ok = tvxutil::Utf16BytesToUtf8(bytes, order, BadInput::Refuse, &refused, &offset);
        EXPECT_EQ(ok, row.refusedAt == kNone);
        // A high unit refused at unit 2 is reported at byte 4. kNone is kept out of the doubling
        // because it would wrap round to another value.
        EXPECT_EQ(offset, row.refusedAt == kNone ? kNone : 2 * row.refusedAt);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Utf16ToUtf8Test, ::testing::ValuesIn(kUtf16Rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16Bytes, OddLastByteIsIllFormed) {
    std::string out;
    size_t offset = kNone;
    // The bytes 61 00 make one whole unit, and 62 is left as half a unit at offset 2.
    EXPECT_FALSE(tvxutil::Utf16BytesToUtf8(std::string("a\0b", 3), tvxutil::ByteOrder::LittleEndian,
                                           BadInput::Refuse, &out, &offset));
    EXPECT_EQ(offset, 2u);
    out.clear();
    EXPECT_TRUE(tvxutil::Utf16BytesToUtf8(std::string("a\0b", 3), tvxutil::ByteOrder::LittleEndian,
                                          BadInput::Replace, &out));
    EXPECT_EQ(out, "a\xEF\xBF\xBD");
}

// Every scalar value survives UTF-8 to UTF-16 and back, and AppendUtf8 and Utf8Length agree.
TEST(UtfRoundTrip, EveryScalarValue) {
    std::string utf8;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // This range is set aside for the halves of UTF-16 pairs. AppendUtf8 writes U+FFFD for
        // such values, which the next test checks.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const size_t before = utf8.size();
        tvxutil::AppendUtf8(c, &utf8);
        // The growth of the string is the length really written. ASSERT stops at the first
        // mismatch, where EXPECT could print over a million.
        ASSERT_EQ(utf8.size() - before, tvxutil::Utf8Length(c)) << std::hex << uint32_t(c);
    }
    std::u16string units;
    ASSERT_TRUE(tvxutil::Utf8ToUtf16(utf8, BadInput::Refuse, &units));
    std::string back;
    ASSERT_TRUE(tvxutil::Utf16ToUtf8(units, BadInput::Refuse, &back));
    EXPECT_EQ(back, utf8);
}

TEST(AppendUtf8, WhatIsNoScalarValueBecomesTheReplacement) {
    // These are the first and last surrogates and the first number above the Unicode range, the
    // edges of what is refused.
    for (char32_t c : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000)}) {
        std::string out;
        tvxutil::AppendUtf8(c, &out);
        EXPECT_EQ(out, "\xEF\xBF\xBD");
        // The length is that of the replacement written, so 0x110000 counts 3 bytes although its
        // size would suggest 4.
        EXPECT_EQ(tvxutil::Utf8Length(c), 3u);
    }
}

// Names are bytes: shown in a report, each bad byte (as the converters count them) becomes \xNN and
// everything else stays, so two names that differ only in such a byte are still told apart.
struct EscapeRow {
    const char* name;
    std::string bytes;
    std::string shown;
};

const EscapeRow kEscapeRows[] = {
    {"WellFormedIsKept",
     "Stre\xC3\xA4"
     "ch/\xE2\x99\xAF.musicxml",
     "Stre\xC3\xA4"
     "ch/\xE2\x99\xAF.musicxml"},
    {"LatinOneByte", "out\xFF.musicxml", "out\\xff.musicxml"},
    {"TwoNamesStayApart", "out\xFE.musicxml", "out\\xfe.musicxml"},
    {"TruncatedSequenceByteByByte", "a\xE2\x82", "a\\xe2\\x82"},
    {"OverlongForm", "\xC0\xAF", "\\xc0\\xaf"},
    {"EncodedSurrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
    {"BackslashAndZeroAreKept", std::string("a\\x\0b", 5), std::string("a\\x\0b", 5)},
};

class EscapeBadUtf8Test : public ::testing::TestWithParam<EscapeRow> {};

TEST_P(EscapeBadUtf8Test, ShowsEachBadByte) {
    const std::string shown = tvxutil::EscapeBadUtf8(GetParam().bytes);
    EXPECT_EQ(shown, GetParam().shown);
    std::u16string units;
    EXPECT_TRUE(tvxutil::Utf8ToUtf16(shown, BadInput::Refuse, &units)) << "the result is well-formed";
}

INSTANTIATE_TEST_SUITE_P(Rows, EscapeBadUtf8Test, ::testing::ValuesIn(kEscapeRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
