// The write rules, row by row: what a changed note's start tag becomes, how values are spelled
// (rounded half away from zero), and that a save reports why it could not replace its target (the
// replacement itself is util's, tested in tests/util).

#include "tests/musicxml/scoretext.h"
#include "tests/support/fixtures.h"
#include "tests/support/testfolder.h"

#include "host/internal/musicxml/musicxmlwriter.h"
#include "host/tolvexhost.h"
#include "util/utf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using tvxhost::musicxml::MusicXmlWriter;
using tvxtest::Note;
using tvxtest::OnePartScore;
using tvxutil::Rational;

// --- Spelling of the written values ---------------------------------------------------------

struct SpellingRow {
    const char* name;
    bool dynamics; ///< a dynamics value over `reference`, else a time over divisions `reference`
    int value;
    const char* reference;
    std::optional<std::string> text; ///< nullopt: the attribute is removed
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of the
// bytes of the struct.
void PrintTo(const SpellingRow& row, std::ostream* os) {
    *os << row.name;
}

class WrittenValues : public ::testing::TestWithParam<SpellingRow> {};

TEST_P(WrittenValues, AreSpelledAsTheyReadBack) {
    const SpellingRow& row = GetParam();
    // The text becomes a fraction, so a base such as 100.09 loses nothing before the rounding. The
    // result is dereferenced at once, so every reference in the table has to be a valid decimal.
    const Rational reference = *Rational::ParseDecimal(row.reference);
    const std::optional<std::string> text =
        row.dynamics
            ? std::optional<std::string>(MusicXmlWriter::DynamicsAttribute(int16_t(row.value), reference))
            : MusicXmlWriter::TimeAttribute(int16_t(row.value), reference);
    EXPECT_EQ(text, row.text);
}

// A time is value * divisions / 1024: 341 * 3 / 1024 = 0.999 is written as 1, and 1 * 1536 / 1024
// = 1.5 as 2; both read back as the value they came from. Dynamics are reference + value / 0.9, to
// hundredths with trailing zeros dropped: 100 + 5 / 0.9 = 105.56 and 100.09 + 1 / 0.9 = 101.2. A
// result below zero, such as 50 - 111.11, is written as 0.
const SpellingRow kSpellingRows[] = {
    {"TimeInWholeDivisions", false, 256, "4", "1"},
    {"NegativeTime", false, -512, "4", "-2"},
    {"TimeZeroIsRemoved", false, 0, "4", std::nullopt},
    {"TimeRoundsToTheNearestDivision", false, 341, "3", "1"},
    {"TimeHalfRoundsAwayFromZeroUp", false, 1, "1536", "2"},
    {"TimeHalfRoundsAwayFromZeroDown", false, -1, "1536", "-2"},
    // A division too coarse for the value: the fewest decimals that read back as it.
    {"CoarseDivisionsTakeDecimals", false, -20, "1", "-0.02"},
    {"HalfADivisionIsWrittenExactly", false, 512, "1", "0.5"},
    {"DecimalDivisions", false, 1024, "2.5", "2.5"},
    {"DynamicsOverTheDefaultBase", true, 5, "100", "105.56"},
    {"DynamicsBelowTheBase", true, -5, "100", "94.44"},
    {"DynamicsWhole", true, 9, "80", "90"},
    {"DynamicsOneDecimal", true, 1, "100.09", "101.2"},
    {"DynamicsHalfHundredthRoundsAwayFromZero", true, 9, "0.005", "10.01"},
    {"DynamicsNeverBelowZero", true, -100, "50", "0"},
    // Written, not dropped: without it another program plays the note at its own marking.
    {"VelocityZeroIsTheBase", true, 0, "100", "100"},
    {"VelocityZeroOverAFractionalBase", true, 0, "62.5", "62.5"},
};

INSTANTIATE_TEST_SUITE_P(Spelling, WrittenValues, ::testing::ValuesIn(kSpellingRows),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A changed note's start tag -------------------------------------------------------------

struct TagRow {
    const char* name;
    std::string before; ///< elements before the note (a <sound>)
    std::string tag;    ///< the note's start tag as the file has it
    // Attack, release and velocity, in that order; the fourth value is 0 in every row and leaves
    // no trace in the tag.
    tvxhost::PerfValues values;
    std::string expected; ///< the start tag as written
};

void PrintTo(const TagRow& row, std::ostream* os) {
    *os << row.name;
}

// Also the fixture of a plain TEST_F below, which has no row and so must not call GetParam().
class ChangedTag : public tvxtest::HostTest, public ::testing::WithParamInterface<TagRow> {};

// Closes a note it does not open: each row's tag supplies the start. Its duration of 4 is a
// quarter under the divisions that `head` sets.
const std::string kNoteBody = "<pitch><step>C</step><octave>4</octave></pitch><duration>4</duration>"
                              "<type>quarter</type></note>\n";

TEST_P(ChangedTag, KeepsEverythingButTheChangedValues) {
    const TagRow& row = GetParam();
    // `before` comes ahead of the note in the same measure, so a <sound> in it is in force at the
    // note. With 4 divisions a stored time of 256 is written as 1.
    const std::string head =
        "<measure number=\"1\"><attributes><divisions>4</divisions></attributes>" + row.before;
    const std::string text = OnePartScore(head + row.tag + kNoteBody + "</measure>\n");
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(text, "tag.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const int32_t entnum = loaded.document->FrameEntries(1, 1, 0)[0].entnum;
    ASSERT_TRUE(loaded.document->SetPerformance(entnum, 1, row.values));

    tvxtest::TestFolder folder;
    std::string error;
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, folder.File("out.musicxml"), &error)) << error;
    // The expected text is built from the same head and body, so a byte changed outside the start
    // tag fails too.
    EXPECT_EQ(tvxtest::ReadFile(folder.File("out.musicxml")),
              OnePartScore(head + row.expected + kNoteBody + "</measure>\n"));
}

const TagRow kTagRows[] = {
    {"ValuesInsertedIntoABareTag",
     "",
     "<note>",
     {1024, -512, 9, 0},
     "<note attack=\"4\" release=\"-2\" dynamics=\"110\">"},
    {"InsertedAfterTheLastAttribute",
     "",
     "<note default-x=\"12\"\tprint-object='yes'>",
     {256, 0, 0, 0},
     "<note default-x=\"12\"\tprint-object='yes' attack=\"1\">"},
    {"ReplacedInPlaceKeepingQuotesAndOrder",
     "",
     "<note dynamics='50' default-x=\"3\" attack=\"2\">",
     {-1024, 0, -9, 0},
     "<note dynamics='90' default-x=\"3\" attack=\"-4\">"},
    {"UnchangedValueKeepsItsSpelling",
     "",
     "<note attack=\"0.50\" dynamics=\"88.9\">",
     {2048, 0, -10, 0},
     "<note attack=\"8\" dynamics=\"88.9\">"},
    {"ZeroTimeRemovesTheAttributeZeroVelocityWritesTheBase",
     "",
     "<note attack=\"2\"\n      release=\"1\" dynamics=\"120\">",
     {0, 256, 0, 0},
     "<note\n      release=\"1\" dynamics=\"100\">"},
    {"VelocityChangedToZeroIsTheSoundInForce",
     "<sound dynamics=\"60\"/>",
     "<note release=\"1\" dynamics=\"70\">",
     {0, 256, 0, 0},
     "<note release=\"1\" dynamics=\"60\">"},
    {"DynamicsOverTheSoundInForce",
     "<sound dynamics=\"60\"/>",
     "<note dynamics=\"70\">",
     {0, 0, 18, 0},
     "<note dynamics=\"80\">"},
    {"NamesThatOnlyBeginOrEndLikeOnesAreOthers",
     "",
     "<note attacks=\"7\" dynamic=\"5\" xrelease=\"3\">",
     {256, 512, 9, 0},
     "<note attacks=\"7\" dynamic=\"5\" xrelease=\"3\" attack=\"1\" release=\"2\" dynamics=\"110\">"},
};

// The file as its encoding holds it: UTF-16 with its byte-order mark in either order, or Latin-1
// as its declaration names it. The score's UTF-8 text carries a name beyond ASCII, so that the
// file's offsets and the parsed text's part ways before the notes.
std::string InEncoding(const std::string& utf8, tvxhost::musicxml::TextEncoding encoding) {
    using tvxhost::musicxml::TextEncoding;
    if (encoding == TextEncoding::Latin1) {
        std::u16string units;
        tvxutil::Utf8ToUtf16(utf8, tvxutil::BadInput::Refuse, &units);
        std::string bytes;
        for (const char16_t unit : units) {
            bytes += char(unit);
        }
        const size_t declared = bytes.find("UTF-8");
        return bytes.replace(declared, 5, "ISO-8859-1");
    }
    std::u16string units;
    tvxutil::Utf8ToUtf16(utf8, tvxutil::BadInput::Refuse, &units);
    const bool little = encoding == TextEncoding::Utf16LE;
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : units) {
        const char low = char(unit & 0xFF), high = char(unit >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// Each row's tag rewritten the same in a file of every encoding: offsets count the file's own
// bytes, a removed attribute takes its closing quote's whole unit with it.
TEST_P(ChangedTag, TheSameInEveryEncoding) {
    using tvxhost::musicxml::TextEncoding;
    const TagRow& row = GetParam();
    const std::string head =
        "<measure number=\"1\"><attributes><divisions>4</divisions></attributes>" + row.before;
    const std::string name = "Fl\u00FBte \u00E0 bec";
    for (const TextEncoding encoding : {TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Latin1}) {
        SCOPED_TRACE(int(encoding));
        const std::string text =
            InEncoding(OnePartScore(head + row.tag + kNoteBody + "</measure>\n", name), encoding);
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(text, "tag.musicxml");
        ASSERT_NE(loaded.document, nullptr) << loaded.error;
        const int32_t entnum = loaded.document->FrameEntries(1, 1, 0)[0].entnum;
        ASSERT_TRUE(loaded.document->SetPerformance(entnum, 1, row.values));
        tvxtest::TestFolder folder;
        std::string error;
        ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, folder.File("out.musicxml"), &error)) << error;
        EXPECT_TRUE(
            tvxtest::ReadFile(folder.File("out.musicxml")) ==
            InEncoding(OnePartScore(head + row.expected + kNoteBody + "</measure>\n", name), encoding));
        tvxhost::LoadResult reread = tvxhost::LoadMusicXml(folder.File("out.musicxml"));
        ASSERT_NE(reread.document, nullptr) << reread.error;
        EXPECT_EQ(reread.document->Performance(reread.document->FrameEntries(1, 1, 0)[0].entnum, 1)
                      .value_or(tvxhost::PerfValues{}),
                  row.values);
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, ChangedTag, ::testing::ValuesIn(kTagRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A value set again to what was read leaves the file as it was, spelling and all.
TEST_F(ChangedTag, RewrittenWithTheSameValuesIsUnchanged) {
    // "+1.0" of 4 divisions is 256 and "88.90" is -10; written anew they would become "1" and
    // "88.89".
    const std::string text = OnePartScore("<measure number=\"1\"><attributes><divisions>4</divisions>"
                                          "</attributes><note attack=\"+1.0\" dynamics=\"88.90\">" +
                                          kNoteBody + "</measure>\n");
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(text, "same.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const int32_t entnum = loaded.document->FrameEntries(1, 1, 0)[0].entnum;
    const std::optional<tvxhost::PerfValues> read = loaded.document->Performance(entnum, 1);
    ASSERT_EQ(read, (tvxhost::PerfValues{256, 0, -10, 0}));
    ASSERT_TRUE(loaded.document->SetPerformance(entnum, 1, *read));
    tvxtest::TestFolder folder;
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, folder.File("out.musicxml"), nullptr));
    EXPECT_EQ(tvxtest::ReadFile(folder.File("out.musicxml")), text);
}

// --- Saving ---------------------------------------------------------------------------------

using MusicXmlSave = tvxtest::HostTest;

// Built before main() runs. OnePartScore() and Note() live in another source file, which works
// because they use no global objects that might not be constructed yet; they have to stay that
// way.
const std::string kSmallScore = OnePartScore(
    "<measure number=\"1\"><attributes><divisions>1</divisions></attributes>" +
    Note("<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>") +
    "</measure>\n");

/// How many entries the folder holds: a save that failed leaves no temporary file beside its target.
int FilesIn(const std::string& folder) {
    // Counts the folder's own entries only, a subfolder as one, whatever it holds.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    return files;
}

TEST_F(MusicXmlSave, DocumentNotReadFromAFileIsRefused) {
    tvxhost::Document& doc = NewDocument();
    tvxtest::TestFolder folder;
    std::string error;
    EXPECT_FALSE(tvxhost::HasMusicXmlSource(doc));
    EXPECT_FALSE(tvxhost::SaveMusicXml(doc, folder.File("out.musicxml"), &error));
    EXPECT_EQ(error,
              folder.File("out.musicxml") +
                  ": the document was not read from a MusicXML file, so there is no file to write back");
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.musicxml")));
}

TEST_F(MusicXmlSave, MissingFolderNamesTheTarget) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(kSmallScore, "small.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    std::string error;
    // The message names the target that was asked for, not the temporary file, and ends with the
    // system's reason.
    EXPECT_FALSE(tvxhost::SaveMusicXml(*loaded.document, "/nonexistent/out.musicxml", &error));
    EXPECT_EQ(error,
              "cannot create a temporary file beside /nonexistent/out.musicxml: No such file or directory");
}

// Every write to a stream is checked: a full device is an error naming the output.
TEST_F(MusicXmlSave, AStreamThatCannotTakeTheScoreSaysSo) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(kSmallScore, "small.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/full";
    std::string error;
    EXPECT_FALSE(tvxhost::SaveMusicXmlToStream(*loaded.document, fd, false, "standard output", &error));
    ::close(fd);
    EXPECT_EQ(error, "standard output: cannot write: No space left on device");
}

// A save that cannot replace its target leaves the target, and nothing else, behind.
TEST_F(MusicXmlSave, FailedReplaceLeavesTheTargetAndNoTemporaryFile) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(kSmallScore, "small.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    tvxtest::TestFolder folder;
    const std::string target = folder.File("score.musicxml");
    std::filesystem::create_directory(target);
    tvxtest::WriteFile(target + "/kept.txt", "kept");
    std::string error;
    EXPECT_FALSE(tvxhost::SaveMusicXml(*loaded.document, target, &error));
    EXPECT_EQ(error, "cannot write " + target + ": it is a folder, not a regular file; it was left as it is");
    EXPECT_EQ(tvxtest::ReadFile(target + "/kept.txt"), "kept");
    EXPECT_EQ(FilesIn(folder.Path()), 1);
}

} // namespace
