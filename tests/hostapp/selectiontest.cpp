// The selection grammar every host program reads: staves by slot, range and line text into
// blocks of neighbours, a source line, and empty option values refused before a parser reads
// them.
#include "hostapp/optionvalues.h"
#include "hostapp/staffselection.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using tvxhostapp::SlotBlock;
using Blocks = std::vector<SlotBlock>;

// Five staves: two share a name, one holds a comma.
const std::vector<std::string> kLines = {"Flute", "Dup", "Dup", "Horn, in F", "Bass"};

struct StavesRow {
    const char* name;
    std::string text;
    Blocks blocks;     ///< empty: refused
    std::string error; ///< a part of the refusal's message
    bool namesNoLine = false;
};

void PrintTo(const StavesRow& row, std::ostream* out) {
    *out << row.name;
}

const StavesRow kStavesRows[] = {
    {"OneSlot", "2", {{2, 2}}, ""},
    {"ARange", "2-4", {{2, 4}}, ""},
    {"NeighboursJoin", "1,2", {{1, 2}}, ""},
    {"ApartMakeBlocksInScoreOrder", "5,1-2", {{1, 2}, {5, 5}}, ""},
    {"ALineText", "Bass", {{5, 5}}, ""},
    {"ATextWithACommaTakenWhole", "Horn, in F", {{4, 4}}, ""},
    {"TextsAndSlots", "Flute,Bass,3", {{1, 1}, {3, 3}, {5, 5}}, ""},
    {"SlotPastTheScore", "4-6", {}, "--staves 4-6 lies outside the score, which has 5 staves"},
    {"RangeBackwards", "3-2", {}, "--staves 3-2: expected a slot from 1, or A-B with A <= B"},
    {"SlotZero", "0", {}, "--staves 0: expected a slot from 1"},
    {"ATextNoLineHas", "Tuba", {}, "Tuba", true},
    {"ATextTwoLinesShare",
     "Dup",
     {},
     "--staves Dup: \"Dup\" is the line of 2 staves (slots 2 and 3): name one"},
    {"ASharedTextInAList", "1,Dup", {}, "--staves 1,Dup: \"Dup\" is the line of 2 staves"},
    {"ASlotNamedTwice", "2,2", {}, "--staves 2,2 names slot 2 twice"},
    {"RangesThatOverlap", "1-3,3-4", {}, "--staves 1-3,3-4 names slot 3 twice"},
    {"ASlotAndItsText", "5,Bass", {}, "--staves 5,Bass names slot 5 twice"},
    {"AnEmptyItem", "1,,2", {}, "", true},
};

class Staves : public ::testing::TestWithParam<StavesRow> {};

TEST_P(Staves, ResolveIntoBlocksOrAreRefused) {
    const StavesRow& row = GetParam();
    std::string error;
    bool namesNoLine = false;
    const std::optional<Blocks> blocks = tvxhostapp::ResolveStaves(row.text, kLines, &error, &namesNoLine);
    if (!row.blocks.empty()) {
        ASSERT_TRUE(blocks.has_value()) << error;
        EXPECT_EQ(*blocks, row.blocks);
        return;
    }
    EXPECT_FALSE(blocks.has_value());
    EXPECT_EQ(namesNoLine, row.namesNoLine);
    EXPECT_NE(error.find(row.error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Rows, Staves, ::testing::ValuesIn(kStavesRows),
                         [](const ::testing::TestParamInfo<StavesRow>& info) { return info.param.name; });

TEST(SourceLine, IsASlotFirstThenTheOneLineOfThatText) {
    std::string error;
    bool namesNoLine = false;
    EXPECT_EQ(tvxhostapp::FindSourceLine("2", kLines, &error, &namesNoLine), 1);
    EXPECT_EQ(tvxhostapp::FindSourceLine("Horn, in F", kLines, &error, &namesNoLine), 3);
    EXPECT_EQ(tvxhostapp::FindSourceLine("6", kLines, &error, &namesNoLine), -1);
    EXPECT_TRUE(namesNoLine);
    EXPECT_EQ(tvxhostapp::FindSourceLine("Dup", kLines, &error, &namesNoLine), -1);
    EXPECT_FALSE(namesNoLine);
    EXPECT_EQ(error, "\"Dup\" is the line of 2 staves (slots 2 and 3): name one by its slot");
}

struct EmptyValueRow {
    const char* name;
    std::vector<std::string> words;
    std::string message; ///< empty: nothing refused
};

void PrintTo(const EmptyValueRow& row, std::ostream* out) {
    *out << row.name;
}

const EmptyValueRow kEmptyValueRows[] = {
    {"EqualsWithNothingAfterIt",
     {"sync", "a.musicxml", "--measures=", "-o", "out.musicxml"},
     "--measures=: the value after = is empty"},
    {"AnEmptyWordAsTheValue", {"sync", "a.musicxml", "--staves", ""}, "--staves \"\": the value is empty"},
    {"AShortOptionsEmptyValue", {"sync", "a.musicxml", "-o", ""}, "-o \"\": the value is empty"},
    {"AValueAfterTheEquals", {"sync", "a.musicxml", "--measures=1-2"}, ""},
    {"AFlagBeforeAnEmptyFileIsNoValue", {"sync", "--yes", ""}, ""},
    {"WordsAfterTheEndOfOptionsAreFiles", {"sync", "--", "--measures="}, ""},
};

class EmptyValues : public ::testing::TestWithParam<EmptyValueRow> {};

TEST_P(EmptyValues, AreRefusedNamingTheOption) {
    const std::set<std::string> valued = {"--measures", "--staves", "-o"};
    const std::optional<std::string> message = tvxhostapp::EmptyOptionValue(
        GetParam().words, [&valued](const std::string& name) { return valued.count(name) != 0; });
    if (GetParam().message.empty()) {
        EXPECT_FALSE(message.has_value()) << *message;
    } else {
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->rfind(GetParam().message, 0), 0u) << *message;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, EmptyValues, ::testing::ValuesIn(kEmptyValueRows),
                         [](const ::testing::TestParamInfo<EmptyValueRow>& info) { return info.param.name; });

} // namespace
