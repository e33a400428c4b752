// Lines to pairs, lookups without regard to case, and the typed reads and stores.
#include "tolvexframework/settings/fcsettingspairs.h"
#include "tolvexframework/core/fcstrings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Passing the length keeps any zero byte in the text, where a copy from the pointer alone would
// stop.
std::string Bytes(FCString* text) {
    return std::string(text->GetCString(), text->GetLength());
}

// Copies the pairs out in stored order, so one comparison checks keys, values, order and count
// together. Later stores don't change a copy already taken.
Pairs PairsOf(FCSettingsPairs* pairs) {
    Pairs out;
    for (int i = 0; i < pairs->GetCount(); ++i) {
        out.emplace_back(Bytes(pairs->GetPairAt(i)->GetKey()), Bytes(pairs->GetPairAt(i)->GetValue()));
    }
    return out;
}

// Goes through FCStrings, as splitting lines into pairs is a method of that list. The list dies on
// return, so the pairs have to stand on their own, and the caller owns them.
std::unique_ptr<FCSettingsPairs> PairsFromLines(const std::vector<std::string>& lines) {
    FCStrings strings;
    for (const std::string& line : lines) {
        FCString* text = new FCString();
        for (unsigned char c : line) {
            text->AppendCharacter(c);
        }
        strings.Add(text);
    }
    return std::unique_ptr<FCSettingsPairs>(strings.CreateSettingsPairs());
}

struct SplitRow {
    const char* name;
    std::string line;
    Pairs expected;
};

class CreateSettingsPairsTest : public ::testing::TestWithParam<SplitRow> {};

// A line that makes no pair must still give a collection, only an empty one, so null is ruled out
// before the contents are compared.
TEST_P(CreateSettingsPairsTest, SplitsAtTheFirstEquals) {
    std::unique_ptr<FCSettingsPairs> pairs = PairsFromLines({GetParam().line});
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(PairsOf(pairs.get()), GetParam().expected);
}

// "a=b=c" splits after "a" and leaves "b=c" whole. Blanks go from both ends of key and value but
// stay inside them. "=value" has nothing before the equals sign and is dropped, while "a=" is kept
// with an empty value.
INSTANTIATE_TEST_SUITE_P(
    Rows, CreateSettingsPairsTest,
    ::testing::Values(SplitRow{"Plain", "key=value", {{"key", "value"}}},
                      SplitRow{"SpacesAndTabsTrimmed", " \tkey \t= \tvalue\t ", {{"key", "value"}}},
                      SplitRow{"InnerSpacesKept", "a key=a value", {{"a key", "a value"}}},
                      SplitRow{"SecondEqualsBelongsToTheValue", "a=b=c", {{"a", "b=c"}}},
                      SplitRow{"EmptyValue", "a=", {{"a", ""}}},
                      SplitRow{"LeadingEqualsIsNoPair", "=value", {}},
                      SplitRow{"NoEqualsIsNoPair", "just text", {}}, SplitRow{"EmptyLineIsNoPair", "", {}},
                      // A blank before "=" still makes a pair; its key trims to nothing.
                      SplitRow{"BlankKeyTrimsToEmpty", " =x", {{"", "x"}}},
                      SplitRow{"HighBytesKept", "k\xe9=\xff", {{"k\xe9", "\xff"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Of five slots, the null one and the one without an equals sign are skipped, leaving three pairs,
// so index 3 is just past the end and gives null. "b" and "B" both survive: splitting doesn't
// merge keys that a lookup would treat as equal.
TEST(CreateSettingsPairs, KeepsFileOrderAndDuplicatesAndSkipsNullSlots) {
    FCStrings strings;
    strings.Add(new FCString("b=1"));
    strings.Add(nullptr);
    strings.Add(new FCString("junk"));
    strings.Add(new FCString("a=2"));
    strings.Add(new FCString("B=3"));
    std::unique_ptr<FCSettingsPairs> pairs(strings.CreateSettingsPairs());
    EXPECT_EQ(PairsOf(pairs.get()), (Pairs{{"b", "1"}, {"a", "2"}, {"B", "3"}}));
    EXPECT_STREQ(pairs->ClassName(), "FCSettingsPairs");
    EXPECT_STREQ(pairs->GetPairAt(0)->ClassName(), "__FCBase");
    EXPECT_EQ(pairs->GetPairAt(3), nullptr);

    // A list without lines gives an empty collection, so callers get an object to add to.
    FCStrings none;
    std::unique_ptr<FCSettingsPairs> empty(none.CreateSettingsPairs());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetCount(), 0);
}

// Two keys differ only in case, and the value "1" proves that the earlier one wins. The name one
// letter short must find nothing, which rules out prefix matching. The cast selects the FCString
// overload for the null key.
TEST(FCSettingsPairs, FindKeyIgnoresCaseAndTakesTheFirst) {
    std::unique_ptr<FCSettingsPairs> pairs =
        PairsFromLines({"Other=0", "qxmirrex_velocity=1", "QXMIRREX_VELOCITY=2"});
    FCSettingsPair* found = pairs->FindKey("QXMirrex_Velocity");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Bytes(found->GetValue()), "1");
    EXPECT_EQ(pairs->FindKey("QXMIRREX_VELOCIT"), nullptr);
    EXPECT_EQ(pairs->FindKey(static_cast<FCString*>(nullptr)), nullptr);
    FCSettingsPairs empty;
    EXPECT_EQ(empty.FindKey("Other"), nullptr);
}

struct BoolRow {
    const char* name;
    std::string line;
    bool expected;
};

class RetrieveBoolTest : public ::testing::TestWithParam<BoolRow> {};

TEST_P(RetrieveBoolTest, TrueExactlyForOne) {
    std::unique_ptr<FCSettingsPairs> pairs = PairsFromLines({GetParam().line});
    // Starts as the opposite of the expected result, so the test can't pass unless the call writes
    // the value.
    bool value = !GetParam().expected;
    EXPECT_TRUE(pairs->RetrieveBoolValue("k", &value));
    EXPECT_EQ(value, GetParam().expected);
}

// Only the text "1" reads as true. "k = 1 " counts because splitting has already trimmed the
// blanks, while "11" shows that neither a leading 1 nor a nonzero number is enough.
INSTANTIATE_TEST_SUITE_P(Rows, RetrieveBoolTest,
                         ::testing::Values(BoolRow{"One", "k=1", true},
                                           BoolRow{"OneWithBlanks", "k = 1 ", true},
                                           BoolRow{"Zero", "k=0", false},
                                           BoolRow{"WordTrue", "k=true", false},
                                           BoolRow{"WordYes", "k=yes", false},
                                           BoolRow{"Eleven", "k=11", false}, BoolRow{"Empty", "k=", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct IntRow {
    const char* name;
    std::string value;
    int minimum;
    int maximum;
    int expected;
};

class RetrieveIntTest : public ::testing::TestWithParam<IntRow> {};

TEST_P(RetrieveIntTest, ReadsLikeAtoiAndClamps) {
    const IntRow& row = GetParam();
    std::unique_ptr<FCSettingsPairs> pairs = PairsFromLines({"k=" + row.value});
    // No row expects 12345, so a call that wrote nothing would show. The lookup uses "K" against a
    // stored "k", which also checks that case is ignored here.
    int value = 12345;
    EXPECT_TRUE(pairs->RetrieveIntValue("K", &value, row.minimum, row.maximum));
    EXPECT_EQ(value, row.expected);
}

// The number is read first and clamped afterwards: "abc" reads as 0 and is then raised to 10 when
// the range is 10 to 100. Clamping needs a minimum below the maximum, so 250 with bounds 0 and 0
// stays 250, and -20 with 100 and 0 stays -20.
INSTANTIATE_TEST_SUITE_P(Rows, RetrieveIntTest,
                         ::testing::Values(IntRow{"InRange", "40", 0, 100, 40},
                                           IntRow{"AboveMaximum", "250", 0, 100, 100},
                                           IntRow{"BelowMinimum", "-5", 0, 100, 0},
                                           IntRow{"NoDigitsReadsZero", "abc", 0, 100, 0},
                                           IntRow{"NoDigitsClampedUp", "abc", 10, 100, 10},
                                           IntRow{"DigitsThenText", "42abc", 0, 100, 42},
                                           IntRow{"SignedWithPlus", "+7", 0, 100, 7},
                                           IntRow{"EqualBoundsDoNotClamp", "250", 0, 0, 250},
                                           IntRow{"ReversedBoundsDoNotClamp", "-20", 100, 0, -20}),
                         [](const auto& info) { return std::string(info.param.name); });

// A caller can set its default first and ignore a false result, since a missing key leaves the
// variable alone. A null output gives false even though key "a" exists.
TEST(FCSettingsPairs, MissingKeyLeavesTheOutputUntouched) {
    std::unique_ptr<FCSettingsPairs> pairs = PairsFromLines({"a=1"});
    bool flag = true;
    int number = 77;
    EXPECT_FALSE(pairs->RetrieveBoolValue("b", &flag));
    EXPECT_FALSE(pairs->RetrieveIntValue("b", &number, 0, 100));
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 77);
    EXPECT_FALSE(pairs->RetrieveBoolValue("a", nullptr));
    EXPECT_FALSE(pairs->RetrieveIntValue("a", nullptr, 0, 1));
}

// Storing 55 changes the first match and keeps its lower-case key; the later duplicate keeps 9. An
// unknown key goes to the end. "Flag" is appended as "1", then storing under "flag" finds that
// same pair and turns it to "0" without changing the spelling of its key.
TEST(FCSettingsPairs, StoresUpdateTheFirstInPlaceOrAppend) {
    std::unique_ptr<FCSettingsPairs> pairs =
        PairsFromLines({"qxmirrex_velocity = 40", "x=1", "QXMIRREX_VELOCITY=9"});
    pairs->StoreIntValue("QXMIRREX_VELOCITY", 55);
    pairs->StoreIntValue("QXMIRREX_WINDOWX2", -1);
    pairs->StoreBoolValue("Flag", true);
    pairs->StoreBoolValue("flag", false);
    EXPECT_EQ(PairsOf(pairs.get()), (Pairs{{"qxmirrex_velocity", "55"},
                                           {"x", "1"},
                                           {"QXMIRREX_VELOCITY", "9"},
                                           {"QXMIRREX_WINDOWX2", "-1"},
                                           {"Flag", "0"}}));
}

// The new pair is stored as "k" and "v", but the update through "K" keeps " w " with its blanks.
// Getting the same pointer back shows that the pair was changed in place, not replaced. A null key
// adds nothing, so the count stays at 1.
TEST(FCSettingsPairs, AddKeyValueTrimsOnlyANewPair) {
    FCSettingsPairs pairs;
    FCString key(" k ");
    FCString value(" v ");
    FCSettingsPair* added = pairs.AddKeyValue(&key, &value);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(PairsOf(&pairs), (Pairs{{"k", "v"}}));
    FCString again("K");
    FCString spaced(" w ");
    EXPECT_EQ(pairs.AddKeyValue(&again, &spaced), added);
    EXPECT_EQ(PairsOf(&pairs), (Pairs{{"k", " w "}}));
    EXPECT_EQ(pairs.AddKeyValue(nullptr, &value), nullptr);
    EXPECT_EQ(pairs.GetCount(), 1);
}

} // namespace
