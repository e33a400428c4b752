// Directions a program adds for playback (the player's tempo and pedal): written into the file as
// new elements with every other byte as it was, read back by our reader as the tempo the document
// played, the file's own tempo marks in an added run made to play it too, and taken back by undo.

#include "tests/musicxml/scoretext.h"
#include "tests/support/fixtures.h"
#include "tests/support/testfolder.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Kind = tvxhost::AddedDirection::Kind;

// Text put before the piano's upper note on a beat of a measure (from 0).
using Inserts = std::map<std::pair<int, int>, std::string>;

// A piano (two staves, quarters on each) and a flute (halves), four measures of 4/4 in divisions
// of 2, at 100 from the start; `mark` stands at beat 3 of measure 3 in the piano's part, and the
// inserts where they say.
std::string Score(const std::string& mark, const Inserts& inserts = {}) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<score-partwise version=\"3.1\">\n"
                       "  <part-list>\n"
                       "    <score-part id=\"P1\"><part-name>Piano</part-name></score-part>\n"
                       "    <score-part id=\"P2\"><part-name>Flute</part-name></score-part>\n"
                       "  </part-list>\n";
    const auto note = [](int staff, int duration) {
        return "      <note>\n        <pitch><step>" + std::string(staff == 1 ? "E" : "C") +
               "</step><octave>4</octave></pitch>\n        <duration>" + std::to_string(duration) +
               "</duration>\n        <voice>" + std::to_string(staff) + "</voice>\n        <type>" +
               (duration == 2 ? "quarter" : "half") + "</type>\n        <staff>" + std::to_string(staff) +
               "</staff>\n      </note>\n";
    };
    for (const char* part : {"P1", "P2"}) {
        const bool piano = std::string(part) == "P1";
        text += "  <part id=\"" + std::string(part) + "\">\n";
        for (int m = 1; m <= 4; ++m) {
            text += "    <measure number=\"" + std::to_string(m) + "\">\n";
            if (m == 1) {
                text +=
                    std::string(
                        "      "
                        "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                        "</time>") +
                    (piano ? "<staves>2</staves>" : "") + "</attributes>\n";
                if (piano) {
                    text +=
                        "      <direction>\n        <direction-type><metronome><beat-unit>quarter</beat-unit>"
                        "<per-minute>100</per-minute></metronome></direction-type>\n        <sound "
                        "tempo=\"100\"/>\n"
                        "      </direction>\n";
                }
            }
            if (piano) {
                for (int beat = 0; beat < 4; ++beat) {
                    if (m == 3 && beat == 2) {
                        text += mark;
                    }
                    if (const auto insert = inserts.find({m, beat}); insert != inserts.end()) {
                        text += insert->second;
                    }
                    text += note(1, 2);
                }
                text += "      <backup><duration>8</duration></backup>\n";
                for (int beat = 0; beat < 4; ++beat) {
                    text += note(2, 2);
                }
            } else {
                text += note(1, 4) + note(1, 4);
            }
            text += "    </measure>\n";
        }
        text += "  </part>\n";
    }
    return text + "</score-partwise>\n";
}

// The player's tempo over measures 2 and 3, back to the file's tempo at measure 4.
const std::vector<tvxhost::AddedDirection> kTempo = {
    {Kind::Tempo, 2, 0, 0, 90},       {Kind::Tempo, 2, 2048, 0, 92.5}, {Kind::Tempo, 3, 0, 0, 95},
    {Kind::Tempo, 3, 1024, 0, 97.25}, {Kind::TempoEnd, 4, 0, 0, 0},
};

// The tempo in force at every place either list marks, which must agree.
void ExpectSameTempo(const tvxhost::Notation& played, const tvxhost::Notation& read) {
    for (const auto* marks : {&played.Tempi(), &read.Tempi()}) {
        for (const tvxhost::TempoMark& mark : *marks) {
            EXPECT_DOUBLE_EQ(played.TempoAt(mark.measure, mark.pos), read.TempoAt(mark.measure, mark.pos))
                << "measure " << mark.measure << ", position " << mark.pos;
        }
    }
}

// The save's own tempo before the notes where the run's marks stand, and the file's 80 again at
// measure 4.
const Inserts kTempoInserts = {
    {{2, 0}, "      <sound tempo=\"90\"/>\n"}, {{2, 2}, "      <sound tempo=\"92.5\"/>\n"},
    {{3, 0}, "      <sound tempo=\"95\"/>\n"}, {{3, 1}, "      <sound tempo=\"97.25\"/>\n"},
    {{4, 0}, "      <sound tempo=\"80\"/>\n"},
};

struct MarkRow {
    const char* name;
    std::string mark;      ///< the file's own tempo mark inside the added run
    std::string rewritten; ///< as the save leaves it: playing the added tempo in force there, 97.25
    const char* file = "out.musicxml";
    bool utf16 = false; ///< the file in UTF-16 (little-endian, with its byte-order mark)
};

// ASCII text as a UTF-16 file holds it.
std::string InUtf16(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

void PrintTo(const MarkRow& row, std::ostream* out) {
    *out << row.name;
}

const std::string kMetronome =
    "<direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>80</per-minute></metronome>"
    "</direction-type>";

const MarkRow kMarkRows[] = {
    {"SoundTempoRewritten", "      <sound tempo=\"80\"/>\n", "      <sound tempo=\"97.25\"/>\n"},
    {"MetronomeSoundGetsATempo", "      <direction>" + kMetronome + "<sound dynamics=\"90\"/></direction>\n",
     "      <direction>" + kMetronome + "<sound dynamics=\"90\" tempo=\"97.25\"/></direction>\n"},
    {"MetronomeAloneGetsASound",
     "      <direction>\n        " + kMetronome + "\n        <staff>1</staff>\n      </direction>\n",
     "      <direction>\n        " + kMetronome +
         "\n        <staff>1</staff>\n      <sound tempo=\"97.25\"/>\n      </direction>\n"},
    {"IntoAnArchive", "      <sound tempo=\"80\"/>\n", "", "out.mxl"},
    {"InUtf16", "      <sound tempo=\"80\"/>\n", "      <sound tempo=\"97.25\"/>\n", "out.musicxml", true},
};

class AddedDirections : public tvxtest::HostTest, public ::testing::WithParamInterface<MarkRow> {
protected:
    tvxtest::TestFolder folder;
};

TEST_P(AddedDirections, TempoReadsBackAsPlayedAndTheRestStaysAsItWas) {
    const MarkRow& row = GetParam();
    const auto encoded = [&row](const std::string& text) { return row.utf16 ? InUtf16(text) : text; };
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(encoded(Score(row.mark)), "duo.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    tvxhost::Document& document = *loaded.document;
    ASSERT_TRUE(document.SetAddedDirections(kTempo));
    const tvxhost::Notation& played = document.GetNotation();
    // What plays: the added run, the file's mark inside it set aside, the file's 80 after it.
    EXPECT_EQ(played.Tempi(),
              (std::vector<tvxhost::TempoMark>{
                  {1, 0, 100}, {2, 0, 90}, {2, 2048, 92.5}, {3, 0, 95}, {3, 1024, 97.25}, {4, 0, 80}}));

    std::string error;
    const std::string path = folder.File(row.file);
    ASSERT_TRUE(tvxhost::SaveMusicXml(document, path, &error)) << error;
    tvxhost::LoadResult reread = tvxhost::LoadMusicXml(path);
    ASSERT_NE(reread.document, nullptr) << reread.error;
    ExpectSameTempo(played, reread.document->GetNotation());
    if (std::string(row.file).ends_with(".musicxml")) {
        EXPECT_EQ(tvxtest::ReadFile(path), encoded(Score(row.rewritten, kTempoInserts)));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AddedDirections, ::testing::ValuesIn(kMarkRows),
                         [](const auto& info) { return std::string(info.param.name); });

using AddedDirectionsFile = tvxtest::HostTest;

TEST_F(AddedDirectionsFile, PedalIsMarkedUnderItsStaffAtItsPlace) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(Score(""), "duo.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    // Pressed an eighth after beat 1 of measure 2, lifted on beat 1 of measure 3: the piano's
    // bottom staff, an eighth being a division.
    ASSERT_TRUE(
        loaded.document->SetAddedDirections({{Kind::PedalDown, 2, 512, 2, 0}, {Kind::PedalUp, 3, 0, 2, 0}}));
    tvxtest::TestFolder folder;
    std::string error;
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, folder.File("pedal.musicxml"), &error)) << error;
    const std::string down =
        "      <direction placement=\"below\"><direction-type><pedal type=\"start\" line=\"no\" "
        "sign=\"yes\"/>"
        "</direction-type><offset sound=\"yes\">1</offset><staff>2</staff><sound damper-pedal=\"yes\"/>"
        "</direction>\n";
    const std::string up =
        "      <direction placement=\"below\"><direction-type><pedal type=\"stop\" line=\"no\" sign=\"yes\"/>"
        "</direction-type><staff>2</staff><sound damper-pedal=\"no\"/></direction>\n";
    // Before the first note of measures 2 and 3 in the piano's part, the press a division after it.
    EXPECT_EQ(tvxtest::ReadFile(folder.File("pedal.musicxml")), Score("", {{{2, 0}, down}, {{3, 0}, up}}));
    EXPECT_NE(tvxhost::LoadMusicXml(folder.File("pedal.musicxml")).document, nullptr);
}

TEST_F(AddedDirectionsFile, AnEditTakesThemAndUndoGivesThemBack) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(Score(""), "duo.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    tvxhost::Document& document = *loaded.document;
    const std::string before = document.Digest();
    const std::vector<tvxhost::TempoMark> fileTempo = document.GetNotation().Tempi();

    ASSERT_TRUE(document.StartEdit("Import performance"));
    ASSERT_TRUE(document.SetAddedDirections(kTempo));
    ASSERT_TRUE(document.CancelEdit());
    EXPECT_EQ(document.Digest(), before);
    EXPECT_EQ(document.GetNotation().Tempi(), fileTempo);

    ASSERT_TRUE(document.StartEdit("Import performance"));
    ASSERT_TRUE(document.SetAddedDirections(kTempo));
    ASSERT_TRUE(document.EndEdit());
    const std::vector<tvxhost::TempoMark> added = document.GetNotation().Tempi();
    EXPECT_NE(added, fileTempo);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Digest(), before);
    EXPECT_TRUE(document.AddedDirections().empty());
    EXPECT_EQ(document.GetNotation().Tempi(), fileTempo);
    ASSERT_TRUE(document.Redo());
    EXPECT_EQ(document.GetNotation().Tempi(), added);
    EXPECT_EQ(document.AddedDirections().size(), kTempo.size());
}

TEST_F(AddedDirectionsFile, RefusesWhatTheScoreCannotHold) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(Score(""), "duo.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    tvxhost::Document& document = *loaded.document;
    for (const tvxhost::AddedDirection& bad : std::vector<tvxhost::AddedDirection>{
             {Kind::Tempo, 5, 0, 0, 90},    // past the last measure
             {Kind::Tempo, 1, -1, 0, 90},   // before the measure
             {Kind::Tempo, 1, 0, 0, 0},     // no tempo
             {Kind::PedalDown, 1, 0, 9, 0}, // no such staff
         }) {
        EXPECT_FALSE(document.SetAddedDirections({bad}));
    }
    EXPECT_TRUE(document.AddedDirections().empty());
}

} // namespace
