// FCString's operations in both string modes, as tables of named cases.
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/fcstrings.h"

#include "tests/core/stringmode.h"
#include "tests/support/commalocale.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::u16string Units(const FCString& s) {
    const unsigned short* b = s._GetUnicodeBuffer();
    return b ? std::u16string(reinterpret_cast<const char16_t*>(b), static_cast<size_t>(s.GetLength()))
             : std::u16string();
}

class StringTest : public StringModeTest {};
TVX_BOTH_STRING_MODES(StringTest);

TEST_P(StringTest, NewStringIsEmptyWithTenUnits) {
    FCString s;
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_STREQ(s.GetCString(), "");
    ASSERT_NE(s._GetUnicodeBuffer(), nullptr);
    EXPECT_EQ(s._GetUnicodeBuffer()[0], 0);
    EXPECT_EQ(s._GetCapacity(), 10u);
}

TEST_P(StringTest, SetCStringLimits) {
    struct Row {
        const char* name;
        const char* text;
        int max;
        const char* expected;
    };
    const Row rows[] = {
        {"limit 2", "abc", 2, "ab"},
        {"limit 0 gives empty", "abc", 0, ""},
        {"negative takes all", "abc", -1, "abc"},
        {"limit beyond the text stops at the zero byte", "abc", 10, "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FCString s;
        s.SetCString(row.text, row.max);
        EXPECT_STREQ(s.GetCString(), row.expected);
        EXPECT_EQ(s._GetUnicodeBuffer()[s.GetLength()], 0);
    }
}

TEST_P(StringTest, SetCStringNullFreesTheBufferAndNextStoreAllocatesAgain) {
    FCString s("some text that is long enough for the heap");
    s.SetCString(nullptr, -1);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s._GetCapacity(), 0u);
    EXPECT_EQ(s._GetUnicodeBuffer(), nullptr);
    EXPECT_STREQ(s.GetCString(), "");
    EXPECT_EQ(s.GetItemAt(0), 0);
    EXPECT_EQ(s.FindFirst("x"), -1);
    s.AppendCString("x");
    EXPECT_STREQ(s.GetCString(), "x");
    EXPECT_EQ(s._GetCapacity(), 10u);
}

TEST_P(StringTest, CapacityGrowsInMultiplesOfTen) {
    struct Row {
        const char* name;
        int units;
        unsigned long capacity;
    };
    const Row rows[] = {{"9 units fit the first 10", 9, 10},
                        {"10 units need 20", 10, 20},
                        {"19 units fit 20", 19, 20},
                        {"20 units need 30", 20, 30},
                        {"95 units need 100", 95, 100}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FCString s;
        s.SetCString(std::string(static_cast<size_t>(row.units), 'x').c_str());
        EXPECT_EQ(s._GetCapacity(), row.capacity);
    }
    FCString grows;
    grows.SetCString(std::string(25, 'x').c_str());
    grows.SetCString("a");
    EXPECT_EQ(grows._GetCapacity(), 30u) << "the buffer never shrinks";
}

TEST_P(StringTest, BytesAboveAsciiComeBackUnchangedThroughEveryCStringOperation) {
    // Raw 8-bit text (for example UTF-8 bytes of old hosts) is carried unit by unit.
    const char* raw = "Fl\xC3\xB6te \xE2\x99\xAD";
    FCString set(raw);
    EXPECT_STREQ(set.GetCString(), raw);
    EXPECT_EQ(set.GetItemAt(2), 0xC3) << "bytes become units of the same value";

    FCString appended("Fl");
    appended.AppendCString("\xC3\xB6te \xE2\x99\xAD");
    EXPECT_TRUE(appended.IsEqualString(&set)) << "SetCString and AppendCString widen alike";

    FCString inserted("Flte \xE2\x99\xAD");
    inserted.Insert("\xC3\xB6", 2);
    EXPECT_TRUE(inserted.IsEqualString(&set));

    EXPECT_EQ(set.FindFirst("\xB6"), 3) << "a search finds the byte whichever way the text came in";
    EXPECT_EQ(appended.FindLast("\xE2"), 7);
    EXPECT_TRUE(inserted.IsCharacters(3, "x\xB6"));
    EXPECT_TRUE(set.ContainsCString("\xC3\xB6t"));
    EXPECT_TRUE(set.EndsWith("\x99\xAD"));
    EXPECT_TRUE(set.IsEqualCString(raw));

    FCString replaced(raw);
    EXPECT_TRUE(replaced.Replace("\xC3\xB6", "oe"));
    EXPECT_STREQ(replaced.GetCString(), "Floete \xE2\x99\xAD");
}

TEST_P(StringTest, UnitsAboveLatin1MatchNoByte) {
    FCString s;
    const unsigned short text[] = {0x0141, 'x', 0};
    s.SetUnicodeString(text, -1);
    EXPECT_STREQ(s.GetCString(), "Ax") << "the C-string form keeps the low 8 bits";
    EXPECT_FALSE(s.StartsWith("A"));
    EXPECT_FALSE(s.IsEqualCString("Ax"));
    EXPECT_EQ(s.FindFirst("A"), -1);
}

TEST_P(StringTest, TrimmingStripsOnlyTheEnds) {
    struct Row {
        const char* name;
        const char* text;
        bool linefeedOnly;
        const char* expected;
    };
    const Row rows[] = {
        {"whitespace both ends", " \t a b \r\n", false, "a b"},
        {"linefeed keeps spaces and tabs", "\r\nabc \n", true, "abc "},
        {"all whitespace", " \t\r\n ", false, ""},
        {"inner whitespace untouched", "a \t b", false, "a \t b"},
        {"vertical tab is not in the set", "\va\v", false, "\va\v"},
        {"empty", "", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FCString s(row.text);
        row.linefeedOnly ? s.TrimLinefeed() : s.TrimWhitespace();
        EXPECT_STREQ(s.GetCString(), row.expected);
        EXPECT_EQ(s._GetUnicodeBuffer()[s.GetLength()], 0);
    }
}

TEST_P(StringTest, Replace) {
    struct Row {
        const char* name;
        const char* text;
        const char* find;
        const char* with;
        bool result;
        const char* expected;
    };
    const Row rows[] = {
        {"growing replacement is not searched again", "aXa", "a", "aa", true, "aaXaa"},
        {"none found", "XYZ", "a", "b", false, "XYZ"},
        {"shrinking", "abcabc", "bc", "", true, "aa"},
        {"overlapping occurrences are taken left to right", "aaa", "aa", "b", true, "ba"},
        {"whole text", "abc", "abc", "x", true, "x"},
        {"empty search text refuses", "abc", "", "x", false, "abc"},
        {"null search text refuses", "abc", nullptr, "x", false, "abc"},
        {"null replacement removes", "a-b-c", "-", nullptr, true, "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FCString s(row.text);
        EXPECT_EQ(s.Replace(row.find, row.with), row.result);
        EXPECT_STREQ(s.GetCString(), row.expected);
    }
}

TEST_P(StringTest, NumberReading) {
    struct Row {
        const char* name;
        const char* text;
        int start;
        int integer;
        float real;
    };
    const Row rows[] = {
        {"integer after a key", "x=15", 2, 15, 15.0f},
        {"start beyond the text", "abc", 5, 0, 0.0f},
        {"start at the end", "abc", 3, 0, 0.0f},
        {"comma is a decimal point", "1,5", 0, 1, 1.5f},
        {"leading white space and sign", "  -42abc", 0, -42, -42.0f},
        {"plus sign", "+7", 0, 7, 7.0f},
        {"no digits", "abc", 0, 0, 0.0f},
        {"saturates above the int range", "99999999999", 0, INT_MAX, 99999999999.0f},
        {"saturates below the int range", "-99999999999", 0, INT_MIN, -99999999999.0f},
        {"exponent", "2.5e2", 0, 2, 250.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FCString s(row.text);
        EXPECT_EQ(s.GetInteger(row.start), row.integer);
        EXPECT_FLOAT_EQ(s.GetFloat(row.start), row.real);
    }
}

TEST_P(StringTest, HexReading) {
    struct Row {
        const char* name;
        const char* text;
        int value;
    };
    const Row rows[] = {{"mixed case", "1aF", 431},
                        {"not hex", "1g", -1},
                        {"empty", "", 0},
                        {"full 32 bits", "ffffffff", -1},
                        {"wraps past 32 bits", "100000001", 1},
                        {"leading space is not hex", " 1", -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FCString(row.text).GetHex(), row.value);
    }
}

TEST_P(StringTest, NumberWriting) {
    struct Row {
        const char* name;
        void (*set)(FCString&);
        const char* expected;
    };
    const Row rows[] = {
        {"hex 16 bits", [](FCString& s) { s.SetHex(255, 16); }, "00ff"},
        {"hex 12 bits has no padding", [](FCString& s) { s.SetHex(255, 12); }, "ff"},
        {"hex 8 bits", [](FCString& s) { s.SetHex(10, 8); }, "0a"},
        {"hex 32 bits negative", [](FCString& s) { s.SetHex(-1, 32); }, "ffffffff"},
        {"hex 64 bits", [](FCString& s) { s.SetHex(1, 64); }, "0000000000000001"},
        {"float", [](FCString& s) { s.SetFloat(1.5f); }, "1.500000"},
        {"negative float", [](FCString& s) { s.SetFloat(-0.25f); }, "-0.250000"},
        {"large float", [](FCString& s) { s.SetFloat(3.0e10f); }, "30000001024.000000"},
        {"integer", [](FCString& s) { s.SetInteger(-2147483647 - 1); }, "-2147483648"},
        {"append integer",
         [](FCString& s) {
             s.SetCString("n=");
             s.AppendInteger(12);
         },
         "n=12"},
        {"append float",
         [](FCString& s) {
             s.SetCString("v=");
             s.AppendFloat(2.0f);
         },
         "v=2.000000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FCString s("old text");
        row.set(s);
        EXPECT_STREQ(s.GetCString(), row.expected);
    }
}

TEST_P(StringTest, NumbersIgnoreTheProcessLocale) {
    // The application sets the user's locale at start-up; texts and option files keep the "." point.
    std::string written;
    float value = 0;
    {
        tvxtest::ScopedCommaLocale comma;
        if (!comma.Active()) {
            GTEST_SKIP() << "no locale with a decimal comma is installed or can be made";
        }
        FCString s;
        s.SetFloat(1.5f);
        written = s.GetCString();
        FCString read("2.25");
        value = read.GetFloat(0);
    }
    EXPECT_EQ(written, "1.500000");
    EXPECT_FLOAT_EQ(value, 2.25f);
}

TEST_P(StringTest, IsNumberAndDigits) {
    struct Row {
        const char* text;
        bool number;
        bool allDigits;
    };
    const Row rows[] = {{"-1.5", true, false}, {"1-2", false, false}, {"1.2.3", false, false},
                        {"", false, true},     {".", true, false},    {"123", true, true},
                        {"-", true, false},    {"1a", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        FCString s(row.text);
        EXPECT_EQ(s.IsNumber(), row.number);
        EXPECT_EQ(s.IsAllDigits(), row.allDigits);
    }
}

TEST_P(StringTest, DeletingUnits) {
    struct Row {
        const char* name;
        bool (*edit)(FCString&);
        bool result;
        const char* expected;
    };
    const Row rows[] = {
        {"last unit by -1", [](FCString& s) { return s.DeleteCharacterAt(-1); }, true, "ab"},
        {"index at the length", [](FCString& s) { return s.DeleteCharacterAt(3); }, false, "abc"},
        {"index -2", [](FCString& s) { return s.DeleteCharacterAt(-2); }, false, "abc"},
        {"first unit", [](FCString& s) { return s.DeleteCharacterAt(0); }, true, "bc"},
        {"a range", [](FCString& s) { return s.DeleteCharactersAt(1, 2); }, true, "a"},
        {"count 0", [](FCString& s) { return s.DeleteCharactersAt(1, 0); }, false, "abc"},
        {"start at the length", [](FCString& s) { return s.DeleteCharactersAt(3, 1); }, false, "abc"},
        {"range running past the end", [](FCString& s) { return s.DeleteCharactersAt(2, 2); }, false, "abc"},
        {"count beyond the length", [](FCString& s) { return s.DeleteCharactersAt(0, 4); }, false, "abc"},
        {"huge count", [](FCString& s) { return s.DeleteCharactersAt(1, ~0UL); }, false, "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FCString s("abc");
        EXPECT_EQ(row.edit(s), row.result);
        EXPECT_STREQ(s.GetCString(), row.expected);
    }
}

TEST_P(StringTest, Inserting) {
    struct Row {
        const char* name;
        int pos;
        const char* expected;
    };
    const Row rows[] = {{"front", 0, "XYabc"},
                        {"middle", 1, "aXYbc"},
                        {"at the length appends", 3, "abcXY"},
                        {"beyond the length refused", 4, "abc"},
                        {"negative refused", -1, "abc"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FCString s("abc");
        s.Insert("XY", row.pos);
        EXPECT_STREQ(s.GetCString(), row.expected);
        FCString t("abc");
        FCString xy("XY");
        t.InsertString(&xy, row.pos);
        EXPECT_STREQ(t.GetCString(), row.expected);
    }
}

TEST_P(StringTest, EditingWithItselfAsArgument) {
    FCString s("abc");
    s.AppendString(&s);
    EXPECT_STREQ(s.GetCString(), "abcabc");
    s.InsertString(&s, 3);
    EXPECT_STREQ(s.GetCString(), "abcabcabcabc");
    s.SetString(&s);
    EXPECT_EQ(s.GetLength(), 12);
    EXPECT_TRUE(s.MakeSubString(3, 3, &s));
    EXPECT_STREQ(s.GetCString(), "abc");
    FCString path("/a/b.txt");
    FCString file;
    EXPECT_TRUE(path.SplitToPathAndFile(&path, &file));
    EXPECT_STREQ(path.GetCString(), "/a/");
    EXPECT_STREQ(file.GetCString(), "b.txt");
}

TEST_P(StringTest, Searching) {
    FCString s("abcdefabc");
    struct Row {
        const char* name;
        int got;
        int expected;
    };
    FCString empty;
    FCString cde("cde");
    FCString longer("abcdefabcX");
    const Row rows[] = {
        {"FindFirst", s.FindFirst("bc"), 1},
        {"FindFirst empty pattern", s.FindFirst(""), -1},
        {"FindFirst on empty text", empty.FindFirst("a"), -1},
        {"FindLast", s.FindLast("bc"), 7},
        {"FindLast longer than text", s.FindLast("abcdefabcX"), -1},
        {"FindLast at 0", s.FindLast("abcdef"), 0},
        {"CalcStringPosFrom empty pattern", FCString("abcdef").CalcStringPosFrom(&empty, 3), 3},
        {"CalcStringPosFrom from start", s.CalcStringPosFrom(&cde, 2), 2},
        {"CalcStringPosFrom past it", s.CalcStringPosFrom(&cde, 3), -1},
        {"CalcStringPosFrom pattern longer than text", s.CalcStringPosFrom(&longer, 0), -1},
        {"CalcStringPosFrom start beyond", s.CalcStringPosFrom(&empty, 10), -1},
        {"CalcStringPosFrom null", s.CalcStringPosFrom(nullptr, 0), -1},
        {"CalcCStringPosFrom", s.CalcCStringPosFrom("abc", 1), 6},
        {"CalcCStringPosFrom at the last fit", s.CalcCStringPosFrom("abc", 6), 6},
        {"CalcCStringPosFrom after the last fit", s.CalcCStringPosFrom("abc", 7), -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.got, row.expected);
    }
    EXPECT_TRUE(s.ContainsString(&empty));
    EXPECT_TRUE(s.ContainsCString(""));
    EXPECT_FALSE(s.ContainsCString(nullptr));
    EXPECT_FALSE(s.ContainsString(nullptr));
    EXPECT_TRUE(s.ContainsStringFrom(&cde, 2));
    EXPECT_FALSE(s.ContainsStringFrom(&cde, 3));
}

TEST_P(StringTest, PrefixSuffixAndEquality) {
    FCString s("abc");
    FCString ab("ab"), empty, abcd("abcd"), abc("abc");
    EXPECT_TRUE(s.StartsWith(""));
    EXPECT_TRUE(s.EndsWith(""));
    EXPECT_TRUE(s.StartsWith("ab"));
    EXPECT_FALSE(s.StartsWith("abcd"));
    EXPECT_TRUE(s.EndsWith("bc"));
    EXPECT_FALSE(s.EndsWith("abcd"));
    EXPECT_FALSE(s.StartsWith(nullptr));
    EXPECT_TRUE(s.StartsWithString(&ab));
    EXPECT_TRUE(s.StartsWithString(&empty));
    EXPECT_FALSE(s.StartsWithString(&abcd));
    EXPECT_TRUE(s.IsEqualString(&abc));
    EXPECT_FALSE(s.IsEqualString(&ab));
    EXPECT_FALSE(s.IsEqualString(nullptr));
    EXPECT_TRUE(s.IsEqualCString("abc"));
    EXPECT_FALSE(s.IsEqualCString("ab"));
    EXPECT_FALSE(s.IsEqualCString(nullptr));

    // A zero unit in the middle ends the C-string form but not the units.
    FCString inner("ab");
    inner.AppendCharacter(0);
    inner.AppendCString("cd");
    EXPECT_EQ(inner.GetLength(), 5);
    EXPECT_STREQ(inner.GetCString(), "ab");
    EXPECT_TRUE(inner.IsEqualCString("ab"));
    EXPECT_FALSE(inner.EndsWith("cd"));
    EXPECT_EQ(inner.FindFirst("cd"), 3) << "unit searches see past the zero unit";
}

TEST_P(StringTest, CompareNoCaseAndLowerCase) {
    FCString upper("ABC"), lower("abc"), other("abd");
    EXPECT_EQ(upper.CompareNoCase(&lower), 0);
    EXPECT_LT(upper.CompareNoCase(&other), 0);
    EXPECT_EQ(upper.CompareNoCase(nullptr), 1);
    EXPECT_STREQ(upper.GetCString(), "ABC") << "the strings themselves are not changed";
    FCString mixed("Key \xC4 Z");
    mixed.ToLowerCase();
    EXPECT_STREQ(mixed.GetCString(), "key \xC4 z") << "only A-Z change";
}

TEST_P(StringTest, CharacterTests) {
    FCString s("a 1");
    EXPECT_TRUE(s.IsCharacter(0, 'a'));
    EXPECT_FALSE(s.IsCharacter(3, 0));
    EXPECT_TRUE(s.IsCharacters(1, "x "));
    EXPECT_FALSE(s.IsCharacters(1, ""));
    EXPECT_FALSE(s.IsCharacters(1, nullptr));
    EXPECT_FALSE(s.IsCharacters(5, "a"));
    EXPECT_TRUE(s.IsWhitespace(1));
    EXPECT_FALSE(s.IsWhitespace(3));
    EXPECT_TRUE(s.IsDigit(2));
    EXPECT_FALSE(s.IsDigit(-1));
    FCString wide;
    const unsigned short units[] = {0x3000, 0x0120, 0};
    wide.SetUnicodeString(units, -1);
    EXPECT_FALSE(wide.IsWhitespace(0)) << "only C white space counts";
    EXPECT_FALSE(wide.IsWhitespace(1)) << "0x120 is no space although its low byte is";
}

TEST_P(StringTest, UnicodeBufferCopies) {
    FCString s(std::string(100, 'q').c_str());
    std::vector<unsigned short> dest(128, 0xAAAA);
    s.CopyToUnicodeBuffer(dest.data(), 64);
    EXPECT_EQ(dest[62], 'q');
    EXPECT_EQ(dest[63], 0);
    EXPECT_EQ(dest[64], 0xAAAA) << "nothing past the given size is written";
    s.CopyToUnicodeBuffer(dest.data(), 0);
    EXPECT_EQ(dest[99], 'q');
    EXPECT_EQ(dest[100], 0);
    s.CopyToUnicodeBuffer(nullptr, 10);
    s.CopyToUnicodeBuffer(dest.data(), -1);

    FCString u;
    const unsigned short text[] = {'a', 'b', 0, 'c'};
    u.SetUnicodeString(text, 2);
    EXPECT_EQ(Units(u), u"ab");
    u.SetUnicodeString(text, 4);
    EXPECT_EQ(Units(u), u"ab") << "stops at a zero unit";
    u.SetUnicodeString(text, 0);
    EXPECT_EQ(u.GetLength(), 0);
}

TEST_P(StringTest, SubStringsPathsAndPascal) {
    FCString s("abcdef");
    FCString out("old");
    EXPECT_FALSE(s.MakeSubString(6, 1, &out));
    EXPECT_STREQ(out.GetCString(), "old");
    EXPECT_TRUE(s.MakeSubString(4, 10, &out));
    EXPECT_STREQ(out.GetCString(), "ef");
    EXPECT_TRUE(s.MakeSubString(1, 2, &out));
    EXPECT_STREQ(out.GetCString(), "bc");

    FCString folder("/tmp");
    folder.AssureEndingPathDelimiter();
    folder.AssureEndingPathDelimiter();
    EXPECT_STREQ(folder.GetCString(), "/tmp/");
    FCString path, file;
    EXPECT_FALSE(FCString("name").SplitToPathAndFile(&path, &file));
    EXPECT_TRUE(FCString("/a/b/c.txt").SplitToPathAndFile(&path, &file));
    EXPECT_STREQ(path.GetCString(), "/a/b/");
    EXPECT_STREQ(file.GetCString(), "c.txt");
    EXPECT_TRUE(FCString("dir/").SplitToPathAndFile(nullptr, &file));
    EXPECT_STREQ(file.GetCString(), "");

    unsigned char pascal[256];
    FCString(std::string(300, 'p').c_str()).ConvertToPascal(pascal);
    EXPECT_EQ(pascal[0], 255);
    EXPECT_EQ(pascal[255], 'p');
}

TEST_P(StringTest, CachedFormsStayUntilTheNextCallOfTheSameKind) {
    FCString s("first");
    const char* c = s.GetCString();
    const char* u = s.GetUTF8String();
    s.SetCString("second, longer than before");
    EXPECT_STREQ(c, "first") << "editing does not refresh the cached forms";
    EXPECT_STREQ(u, "first");
    EXPECT_STREQ(s.GetCString(), "second, longer than before");
}

TEST_P(StringTest, ParsedStringsDropEmptyPieces) {
    FCString s(",a,,b;c,");
    FCStrings* pieces = s.CreateParsedStrings(",;");
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->GetCount(), 3);
    EXPECT_STREQ(pieces->GetItemAt(0)->GetCString(), "a");
    EXPECT_STREQ(pieces->GetItemAt(1)->GetCString(), "b");
    EXPECT_STREQ(pieces->GetItemAt(2)->GetCString(), "c");
    delete pieces;

    FCStrings* none = FCString(",,").CreateParsedStrings(",");
    EXPECT_EQ(none->GetCount(), 0);
    delete none;
}

TEST_P(StringTest, CopiesAreIndependent) {
    FCString a("shared");
    FCString b(a);
    FCString* c = a.CreateCopy();
    a.AppendCString(" text");
    EXPECT_STREQ(b.GetCString(), "shared");
    EXPECT_STREQ(c->GetCString(), "shared");
    b = a;
    EXPECT_STREQ(b.GetCString(), "shared text");
    delete c;
}

} // namespace
