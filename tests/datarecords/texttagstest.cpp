// The inline text tags of FCString and the font description they set.
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/fcstrings.h"
#include "tolvexframework/data/fcfontinfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

FCString Text(const char* text) {
    FCString string;
    string.SetCString(text, -1);
    return string;
}

std::string Plain(FCString& string) {
    return string.GetCString();
}

std::vector<std::string> Plain(FCStrings* strings) {
    std::vector<std::string> out;
    for (int i = 0; strings != nullptr && i < strings->GetCount(); i++) {
        auto* element = dynamic_cast<FCString*>(strings->GetItemAt(i));
        out.push_back(element != nullptr ? element->GetCString() : "<null>");
    }
    return out;
}

struct TrimRow {
    const char* name;
    const char* input;
    const char* expected;
    bool result;
};

class TrimVeltraFontTagsTest : public testing::TestWithParam<TrimRow> {};

TEST_P(TrimVeltraFontTagsTest, RemovesOnlyFontSizeAndEffectTags) {
    const TrimRow& row = GetParam();
    FCString text = Text(row.input);
    EXPECT_EQ(text.TrimVeltraFontTags(), row.result);
    EXPECT_EQ(Plain(text), row.expected);
    EXPECT_EQ(text._GetUnicodeBuffer()[text.GetLength()], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrimVeltraFontTagsTest,
    testing::Values(TrimRow{"FontSizeEffects", "^font(Times)^size(12)^nfx(0)Violin", "Violin", true},
                    TrimRow{"AccidentalKept", "B^flat() Clarinet", "B^flat() Clarinet", false},
                    TrimRow{"DoubleCaretIsLiteral", "A ^^ B", "A ^ B", false},
                    TrimRow{"OpenTagAtEndDroppedUncounted", "Horn^size(12", "Horn", false},
                    TrimRow{"FontTxtWithNumber", "^fontTxt(Arial,4096)Oboe", "Oboe", true},
                    TrimRow{"DocumentPrefix",
                            "^fontTxt(Times New Roman,4096)^size(12)^nfx(0)Clarinet in B^flat()",
                            "Clarinet in B^flat()", true},
                    TrimRow{"LongerFontNamesCovered", "^fontMus(Maestro,8)^fontNum(X)^Font(Y)a", "a", true},
                    TrimRow{"CaseSensitive", "^SIZE(12)x", "^SIZE(12)x", false},
                    TrimRow{"InsertKept", "^title() by ^composer()", "^title() by ^composer()", false},
                    TrimRow{"LoneCaretAtEnd", "Flute^", "Flute", false},
                    TrimRow{"TagsBetweenText", "1^size(9)st ^nfx(1)Violin", "1st Violin", true},
                    TrimRow{"Empty", "", "", false}),
    [](const testing::TestParamInfo<TrimRow>& info) { return std::string(info.param.name); });

class TrimVeltraTagsTest : public testing::TestWithParam<TrimRow> {};

TEST_P(TrimVeltraTagsTest, RemovesEveryTag) {
    const TrimRow& row = GetParam();
    FCString text = Text(row.input);
    EXPECT_EQ(text.TrimVeltraTags(), row.result);
    EXPECT_EQ(Plain(text), row.expected);
    EXPECT_EQ(text._GetUnicodeBuffer()[text.GetLength()], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrimVeltraTagsTest,
    testing::Values(TrimRow{"Accidental", "B^flat() Clarinet", "B Clarinet", true},
                    TrimRow{"FontPrefix", "^fontTxt(Arial,4096)^size(12)Oboe", "Oboe", true},
                    TrimRow{"DoubleCaretOnly", "A ^^ B", "A ^ B", false},
                    TrimRow{"UnclosedRunsToEnd", "Horn^size(12", "Horn", true},
                    TrimRow{"NoTags", "Viola", "Viola", false},
                    TrimRow{"CaretThenDoubleCaret", "^^^nfx(1)x", "^x", true}),
    [](const testing::TestParamInfo<TrimRow>& info) { return std::string(info.param.name); });

struct ComponentsRow {
    const char* name;
    const char* input;
    bool null;
    std::vector<std::string> components;
};

class CreateVeltraComponentsTest : public testing::TestWithParam<ComponentsRow> {};

TEST_P(CreateVeltraComponentsTest, SplitsACommand) {
    const ComponentsRow& row = GetParam();
    FCString text = Text(row.input);
    std::unique_ptr<FCStrings> components(text.CreateVeltraComponents());
    ASSERT_EQ(components == nullptr, row.null);
    if (!row.null) {
        EXPECT_EQ(Plain(components.get()), row.components);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreateVeltraComponentsTest,
    testing::Values(ComponentsRow{"FontWithNumber", "^font(Times,4096)", false, {"font", "Times", "4096"}},
                    ComponentsRow{"Size", "^size(12)", false, {"size", "12"}},
                    ComponentsRow{"NameWithSpaces",
                                  "^fontTxt(Times New Roman,4096)",
                                  false,
                                  {"fontTxt", "Times New Roman", "4096"}},
                    ComponentsRow{"EmptyArgumentsDropped", "^flat()", false, {"flat"}},
                    ComponentsRow{"EmptyRunsDropped", "^font(,,A,)", false, {"font", "A"}},
                    ComponentsRow{"TwoOpeningParentheses", "^a(b(c))", true, {}},
                    ComponentsRow{"NoCaret", "size(12)", true, {}}, ComponentsRow{"TooShort", "^", true, {}}),
    [](const testing::TestParamInfo<ComponentsRow>& info) { return std::string(info.param.name); });

struct FontRow {
    const char* name;
    const char* input;
    bool result;
    const char* fontName;
    short size;
    unsigned short effects;
};

class ParseVeltraCommandTest : public testing::TestWithParam<FontRow> {};

TEST_P(ParseVeltraCommandTest, UpdatesTheDescription) {
    const FontRow& row = GetParam();
    FCFontInfo font;
    FCString tag = Text(row.input);
    EXPECT_EQ(font.ParseVeltraCommand(&tag), row.result);
    EXPECT_STREQ(font.GetName(), row.fontName);
    EXPECT_EQ(font.GetSize(), row.size);
    EXPECT_EQ(font.GetEffects(), row.effects);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseVeltraCommandTest,
    testing::Values(FontRow{"FontName", "^font(Arial)", true, "Arial", 12, 0},
                    FontRow{"FontTxtWithSize", "^fontTxt(Courier New,4096)", true, "Courier New", 12, 0},
                    FontRow{"FontMus", "^fontMus(Maestro,8)", true, "Maestro", 12, 0},
                    FontRow{"Size", "^size(14)", true, "Times New Roman", 14, 0},
                    FontRow{"Effects", "^nfx(3)", true, "Times New Roman", 12, 3},
                    // "Font" is a font command for IsVeltraFont, but not parsed here.
                    FontRow{"CapitalFontNotParsed", "^Font(Arial)", false, "Times New Roman", 12, 0},
                    FontRow{"OtherCommand", "^flat()", false, "Times New Roman", 12, 0},
                    FontRow{"NoArgument", "^size()", false, "Times New Roman", 12, 0},
                    FontRow{"NotACommand", "size(14)", false, "Times New Roman", 12, 0},
                    FontRow{"DoubleCaret", "^^size(14)", false, "Times New Roman", 12, 0}),
    [](const testing::TestParamInfo<FontRow>& info) { return std::string(info.param.name); });

class CreateLastFontInfoTest : public testing::TestWithParam<FontRow> {};

TEST_P(CreateLastFontInfoTest, LastTagsWin) {
    const FontRow& row = GetParam();
    FCString text = Text(row.input);
    std::unique_ptr<FCFontInfo> font(text.CreateLastFontInfo());
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), row.fontName);
    EXPECT_EQ(font->GetSize(), row.size);
    EXPECT_EQ(font->GetEffects(), row.effects);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreateLastFontInfoTest,
    testing::Values(FontRow{"LastSizeWins", "^size(10)x^size(14)", true, "Times New Roman", 14, 0},
                    FontRow{"NoTags", "Violin", true, "Times New Roman", 12, 0},
                    FontRow{"DocumentPrefix", "^fontTxt(Arial,4096)^size(9)^nfx(2)Oboe", true, "Arial", 9, 2},
                    FontRow{"FontChangesMidText", "^font(A)x^font(B)y^nfx(1)", true, "B", 12, 1},
                    FontRow{"LiteralCaretIsNoTag", "^^size(30)", true, "Times New Roman", 12, 0}),
    [](const testing::TestParamInfo<FontRow>& info) { return std::string(info.param.name); });

TEST(VeltraStrings, TagsAloneOrWithTheTextBetweenThem) {
    FCString text = Text("A^size(12)b^^c^a(b(c))d");
    std::unique_ptr<FCStrings> tags(text.CreateVeltraStrings(false));
    EXPECT_EQ(Plain(tags.get()), (std::vector<std::string>{"^size(12)", "^a(b(c))"}));
    std::unique_ptr<FCStrings> all(text.CreateVeltraStrings(true));
    EXPECT_EQ(Plain(all.get()),
              (std::vector<std::string>{"A", "^size(12)", "b", "^^", "c", "^a(b(c))", "d"}));
}

TEST(VeltraStrings, CommandsFontsAndInserts) {
    FCString size = Text("^size(12)");
    FCString literal = Text("^^size(12)");
    FCString fontTxt = Text("^fontTxt(Arial)");
    FCString capitalFont = Text("^Font(Arial)");
    FCString fontish = Text("^fontish(Arial)");
    FCString title = Text("^title()");
    FCString page = Text("^page()");
    EXPECT_TRUE(size.IsVeltraCommand());
    EXPECT_FALSE(literal.IsVeltraCommand());
    EXPECT_TRUE(fontTxt.IsVeltraFont());
    EXPECT_TRUE(capitalFont.IsVeltraFont());
    EXPECT_FALSE(fontish.IsVeltraFont());
    EXPECT_FALSE(size.IsVeltraFont());
    EXPECT_TRUE(title.IsVeltraTextInsert(true));
    EXPECT_FALSE(page.IsVeltraTextInsert(true));
    EXPECT_TRUE(page.IsVeltraTextInsert(false));
    EXPECT_TRUE(title.IsVeltraFileInfoTitle());
    EXPECT_FALSE(page.IsVeltraFileInfoTitle());

    FCString pageOf = Text("Page ^page() of ^totpages()");
    EXPECT_TRUE(pageOf.ContainsVeltraTextInsert(false));
    EXPECT_FALSE(pageOf.ContainsVeltraTextInsert(true));
}

TEST(FontInfo, VeltraStringsAndComparison) {
    FCFontInfo font;
    FCString out;
    EXPECT_TRUE(font.MakeVeltraString(&out, nullptr));
    EXPECT_EQ(Plain(out), "^font(Times New Roman)^size(12)^nfx(0)");
    FCString command = Text("^fontTxt");
    font.SetSize(9);
    font.SetEffects(0x21);
    std::unique_ptr<FCString> made(font.CreateVeltraString(&command));
    EXPECT_EQ(Plain(*made), "^fontTxt(Times New Roman)^size(9)^nfx(33)");
    EXPECT_FALSE(font.MakeVeltraString(nullptr, &command));
    std::unique_ptr<FCString> style(font.CreateVeltraStyleString());
    EXPECT_EQ(Plain(*style), "^nfx(33)");

    FCFontInfo other;
    other.SetSize(9);
    other.SetEffects(0x21 | 0x08 | 0x100); // bits outside the compared set are ignored
    EXPECT_TRUE(font.IsIdenticalTo(&other));
    other.SetEffects(0x20);
    EXPECT_FALSE(font.IsIdenticalTo(&other));
    EXPECT_FALSE(font.IsIdenticalTo(nullptr));
}

TEST(FontInfo, OverlongNameIsCutToTheField) {
    std::string longName(400, 'n');
    FCString tag = Text(("^font(" + longName + ")").c_str());
    FCFontInfo font;
    EXPECT_TRUE(font.ParseVeltraCommand(&tag));
    EXPECT_EQ(std::string(font.GetName()), longName.substr(0, 255));
}

} // namespace
