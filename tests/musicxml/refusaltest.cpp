// Files the reader refuses: each with the file, the line and what is wrong, and without leaving
// any document behind.

#include "tests/musicxml/scoretext.h"
#include "tests/support/fixtures.h"
#include "tests/support/nonregularfiles.h"
#include "tests/support/testfolder.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <unistd.h>

namespace {

using tvxtest::Note;
using tvxtest::OnePartScore;

// text is a std::string and not a C string because some rows contain zero bytes.
struct RefusalRow {
    const char* name;
    std::string text;
    std::string error; ///< the whole message
};

void PrintTo(const RefusalRow& row, std::ostream* os) {
    *os << row.name;
}

// extra goes between <duration> and <type>, where MusicXML expects the <voice>; attrs go into the
// start tag of the <note>.
std::string Quarter(const std::string& extra = "", const std::string& attrs = "") {
    return Note("<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>" + extra +
                    "<type>quarter</type>",
                attrs);
}

std::string Chord(int notes) {
    std::string out = Quarter();
    for (int i = 1; i < notes; ++i)
        out += Note("<chord/><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>"
                    "<type>quarter</type>");
    return out;
}

// Scores are laid out so that the offending element starts line 5 (OnePartScore puts the first
// measure on line 5).
const std::string kMeasureStart = "<measure number=\"1\"><attributes><divisions>1</divisions></attributes>";

// Five voices that start together, which would need five layers on one staff. The <backup> after
// each of the first four returns to the start of the measure; without it the voices would follow
// one another.
std::string FiveVoices() {
    std::string out = kMeasureStart;
    for (int v = 1; v <= 4; ++v)
        out +=
            Quarter("<voice>" + std::to_string(v) + "</voice>") + "<backup><duration>1</duration></backup>";
    return out + "\n" + Quarter("<voice>9</voice>") + "</measure>\n";
}

// a1="1" a2="2" ... up to count.
std::string ManyAttributes(int count) {
    std::string out;
    for (int i = 1; i <= count; ++i)
        out += (i > 1 ? " a" : "a") + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return out;
}

const RefusalRow kRows[] = {
    {"MalformedXml", "<score-partwise>\n<part-list>\n</score-partwise>\n",
     "bad.musicxml:3: malformed XML: Start-end tags mismatch"},
    {"Empty", "", "bad.musicxml:1: malformed XML: No document element found"},
    {"NotAScore", "<?xml version=\"1.0\"?>\n<html/>\n",
     "bad.musicxml:2: not a MusicXML score: the root element is <html>"},
    {"Timewise", "<score-timewise/>",
     "bad.musicxml:1: a timewise score (<score-timewise>); only partwise scores can be read"},
    {"PartWithoutId", "<score-partwise><part-list/>\n\n<part><measure/></part></score-partwise>",
     "bad.musicxml:3: a <part> without an id"},
    {"DuplicatePartId", "<score-partwise><part id=\"P1\"/>\n<part id=\"P1\"/></score-partwise>",
     "bad.musicxml:2: a second <part> with the id \"P1\""},
    {"FifthVoiceSoundingWithEveryLayer", OnePartScore(FiveVoices()),
     "bad.musicxml:10: voice \"9\" in part \"P1\", measure 1 sounds with every layer of staff 1 of the part; "
     "a staff holds at most 4 layers"},
    {"EntryOfThirteenNotes", OnePartScore(kMeasureStart + "\n" + Chord(13) + "</measure>\n"),
     "bad.musicxml:18: an entry of more than 12 notes in part \"P1\", measure 1"},
    {"DurationNotANumber",
     OnePartScore(kMeasureStart +
                  "\n<note><pitch><step>C</step><octave>4</octave></pitch><duration>x</duration>"
                  "</note></measure>\n"),
     "bad.musicxml:6: <duration> is not a number: \"x\""},
    {"NoteWithoutDuration",
     OnePartScore(kMeasureStart +
                  "\n<note><pitch><step>C</step><octave>4</octave></pitch></note></measure>\n"),
     "bad.musicxml:6: <note> without a <duration> in part \"P1\", measure 1"},
    {"DivisionsZero",
     OnePartScore("<measure number=\"1\">\n<attributes><divisions>0</divisions></attributes></measure>\n"),
     "bad.musicxml:6: <divisions> must be above 0 in part \"P1\", measure 1"},
    // Not XML, though the parser takes it: which attack would count is anyone's guess.
    {"AttributeGivenTwice",
     OnePartScore(kMeasureStart + "\n" + Quarter("", "attack=\"-1\" attack=\"5\"") + "</measure>\n"),
     "bad.musicxml:6: malformed XML: the attribute \"attack\" is given twice in a <note> start tag"},
    {"AttributeGivenTwiceAmongMany",
     OnePartScore(kMeasureStart + "\n" + Quarter("", ManyAttributes(17) + " a17=\"x\"") + "</measure>\n"),
     "bad.musicxml:6: malformed XML: the attribute \"a17\" is given twice in a <note> start tag"},
    {"AttackNotANumber", OnePartScore(kMeasureStart + "\n" + Quarter("", "attack=\"soon\"") + "</measure>\n"),
     "bad.musicxml:6: the attack of a note is not a number: \"soon\" in part \"P1\", measure 1"},
    {"AttackBeyondARecord",
     OnePartScore(kMeasureStart + "\n" + Quarter("", "attack=\"32\"") + "</measure>\n"),
     "bad.musicxml:6: the attack \"32\" of a note is outside what a performance record holds in part \"P1\", "
     "measure 1"},
    {"SoundDynamicsNotANumber",
     OnePartScore(kMeasureStart + "\n<sound dynamics=\"loud\"/>" + Quarter() + "</measure>\n"),
     "bad.musicxml:6: the dynamics of a <sound> is not a number: \"loud\""},
    {"DivisionsOfTooManyDigits",
     OnePartScore("<measure number=\"1\">\n<attributes><divisions>0.0000000001</divisions></attributes>"
                  "</measure>\n"),
     "bad.musicxml:6: <divisions> has more digits than the host works with: \"0.0000000001\" in part \"P1\", "
     "measure 1"},
    {"SoundDynamicsOfTooManyDigits",
     OnePartScore(kMeasureStart + "\n<sound dynamics=\"2147483648\"/>" + Quarter() + "</measure>\n"),
     "bad.musicxml:6: the dynamics of a <sound> has more digits than the host works with: \"2147483648\""},
    {"MaximaIsLongerThanAnEntryHolds",
     OnePartScore(kMeasureStart +
                  "\n<note><rest/><duration>32</duration><type>maxima</type></note></measure>\n"),
     "bad.musicxml:6: a notated duration of 32768 units, more than an entry can hold, in part \"P1\", "
     "measure 1"},
    {"SoundTempoNotANumber",
     OnePartScore(kMeasureStart + "\n<direction><sound tempo=\"fast\"/></direction>" + Quarter() +
                  "</measure>\n"),
     "bad.musicxml:6: the tempo of a <sound> is not a number: \"fast\" in part \"P1\", measure 1"},
    {"TransposeNotANumber",
     OnePartScore(kMeasureStart + "\n<attributes><transpose><chromatic>B flat</chromatic></transpose>"
                                  "</attributes></measure>\n"),
     "bad.musicxml:6: <chromatic> is not a number: \"B flat\""},
    {"MidiChannelNotANumber",
     "<score-partwise><part-list><score-part id=\"P1\"><part-name>Oboe</part-name>\n"
     "<midi-instrument id=\"P1-I1\"><midi-channel>one</midi-channel></midi-instrument></score-part>"
     "</part-list><part id=\"P1\"/></score-partwise>",
     "bad.musicxml:2: <midi-channel> is not a number: \"one\""},
    {"UnsupportedEncoding", "<?xml version=\"1.0\" encoding=\"Windows-1252\"?><score-partwise/>",
     "bad.musicxml:1: the encoding \"windows-1252\" cannot be read; a score must be UTF-8, ISO-8859-1, or "
     "UTF-16 "
     "with a byte-order mark"},
    {"OddUtf16", std::string("\xFF\xFE<\0a", 5), "bad.musicxml: UTF-16 text with an odd number of bytes (5)"},
    {"NotAnArchive", std::string("PK\x03\x04garbage", 11),
     "bad.musicxml: not a readable archive: Not a zip archive"},
};

class Refusals : public tvxtest::HostTest, public ::testing::WithParamInterface<RefusalRow> {};

// Loads from memory under the name "bad.musicxml", which is the name each expected message starts
// with.
TEST_P(Refusals, NameFileLineAndFaultAndLoadNothing) {
    const RefusalRow& row = GetParam();
    // Opened before the load, so that the checks below can tell a refusal that leaves the host
    // alone from one that adds a document or changes the current one.
    tvxhost::Document& open = NewDocument();
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(row.text, "bad.musicxml");
    EXPECT_EQ(loaded.document, nullptr);
    EXPECT_EQ(loaded.error, row.error);
    // Nothing partly loaded: the open document is the only one and still current.
    EXPECT_EQ(host().DocumentIds(), std::vector<uint16_t>{open.Id()});
    // A load that made its own document current before failing would show here even if it removed
    // that document again.
    EXPECT_EQ(host().CurrentDocument(), &open);
}

INSTANTIATE_TEST_SUITE_P(Reader, Refusals, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

using MusicXmlRefusal = tvxtest::HostTest;

// The name is repeated as it was given, and the reason is the system's own text for the error.
TEST_F(MusicXmlRefusal, MissingFileNamesTheFileAndTheReason) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml("/nonexistent/score.musicxml");
    EXPECT_EQ(loaded.document, nullptr);
    EXPECT_EQ(loaded.error, "/nonexistent/score.musicxml: cannot open: No such file or directory");
    // No document was opened in this test, so the list must be empty and not merely unchanged.
    EXPECT_TRUE(host().DocumentIds().empty());
}

// Only a regular file is read: a FIFO nobody writes would block the load and a device like
// /dev/zero read forever.
class MusicXmlNonRegularFile : public tvxtest::HostTest,
                               public ::testing::WithParamInterface<tvxtest::NonRegularKind> {};

TEST_P(MusicXmlNonRegularFile, IsRefusedUnread) {
    tvxtest::TestFolder folder;
    const std::string path = folder.File("score.musicxml");
    std::string why;
    if (!tvxtest::MakeNonRegularFile(GetParam(), path, &why)) {
        GTEST_SKIP() << why;
    }
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(path);
    EXPECT_EQ(loaded.document, nullptr);
    EXPECT_EQ(loaded.error,
              path + ": cannot read: it is " + tvxtest::KindWords(GetParam()) + ", not a regular file");
    EXPECT_TRUE(host().DocumentIds().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, MusicXmlNonRegularFile, ::testing::ValuesIn(tvxtest::kNonRegularKinds),
                         [](const auto& info) { return tvxtest::KindName(info.param); });

// A file larger than any score is refused by its size, before any of it is read (here a sparse
// file, which takes no room on the disk).
TEST_F(MusicXmlRefusal, FileLargerThanTheLimitIsRefusedUnread) {
    tvxtest::TestFolder folder;
    const std::string path = folder.File("huge.musicxml");
    tvxtest::WriteFile(path, "<score-partwise>");
    ASSERT_EQ(::truncate(path.c_str(), off_t(256) << 20 | 1), 0);
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(path);
    EXPECT_EQ(loaded.document, nullptr);
    EXPECT_EQ(loaded.error, path + ": 268435457 bytes, more than the limit of 256 MiB");
    EXPECT_TRUE(host().DocumentIds().empty());
}

} // namespace
