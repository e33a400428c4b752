// What a read score keeps for playback: ties per note, the tempo marks, how each staff sounds (its
// part's MIDI instruments, percussion, transposition) and how long each measure is.

#include "tests/musicxml/scoretext.h"
#include "tests/support/fixtures.h"
#include "tests/support/rows.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tvxhost::MidiInstrument;
using tvxhost::NoteRow;
using tvxhost::StaffSound;
using tvxhost::TempoMark;
using tvxhost::Transposition;
using tvxhost::TranspositionChange;
using tvxtest::Note;
using tvxtest::OnePartScore;

using SoundingFacts = tvxtest::HostTest;

// The duration is one division, so this is a quarter, 1024 host units, only where the divisions
// are 1. `extra` lands between <duration> and <type>, which lets a test hang ties or notations on
// the note.
std::string Quarter(const std::string& extra = "") {
    return Note("<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>" + extra +
                "<type>quarter</type>");
}

// Measures() reads this while kTempoRows is being initialized, so it must stay defined above that
// table: objects at namespace scope in one file are constructed in the order they are written.
const std::string kDivisions = "<attributes><divisions>1</divisions></attributes>";

// A <tie> (what sounds) counts before a <tied> (what is drawn); a note with neither is not tied.
TEST_F(SoundingFacts, TiesFromTieElseTied) {
    struct TieRow {
        const char* name;
        std::string inner;
        bool start;
        bool stop;
    };
    // TieOverTied shows that one <tie> silences the <tied> elements altogether: the drawn start is
    // not added to the sounding stop, so `start` stays false.
    const TieRow table[] = {
        {"TieStart", "<tie type=\"start\"/>", true, false},
        {"TieStopAndStart", "<tie type=\"stop\"/><tie type=\"start\"/>", true, true},
        {"TieStop", "<tie type=\"stop\"/>", false, true},
        {"TiedOnly", "<notations><tied type=\"start\"/></notations>", true, false},
        {"TiedStopOnly", "<notations><tied type=\"stop\"/></notations>", false, true},
        {"TieOverTied", "<tie type=\"stop\"/><notations><tied type=\"start\"/></notations>", false, true},
        {"Neither", "<notations><slur type=\"start\"/></notations>", false, false},
    };
    // The rows become notes of one measure, in table order, so row i is checked against note i.
    // The size check below guards that pairing before an index is used.
    std::string measure = "<measure number=\"1\">" + kDivisions;
    for (const TieRow& row : table) {
        measure += Quarter(row.inner);
    }
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(OnePartScore(measure + "</measure>"), "ties.xml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const std::vector<NoteRow> rows = tvxhost::NoteRows(*loaded.document);
    ASSERT_EQ(rows.size(), std::size(table));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(rows[i].tieStart, table[i].start);
        EXPECT_EQ(rows[i].tieStop, table[i].stop);
    }
}

// print-object="no" marks a note that sounds but is not shown (an ornament written out for
// playback); any other value, or none, a shown one.
TEST_F(SoundingFacts, HiddenFromPrintObject) {
    const std::string c4 =
        "<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>";
    const std::string measure = "<measure number=\"1\">" + kDivisions + Note(c4) +
                                Note(c4, "print-object=\"no\"") + Note(c4, "print-object=\"yes\"") +
                                "</measure>";
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(OnePartScore(measure), "hidden.xml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const std::vector<NoteRow> rows = tvxhost::NoteRows(*loaded.document);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].hidden);
    EXPECT_TRUE(rows[1].hidden);
    EXPECT_FALSE(rows[2].hidden);
}

std::string Direction(const std::string& types, const std::string& sound = "") {
    return "<direction><direction-type>" + types + "</direction-type>" + sound + "</direction>";
}

std::string Metronome(const std::string& unit, const std::string& perMinute, bool dotted = false) {
    return "<metronome><beat-unit>" + unit + "</beat-unit>" + (dotted ? "<beat-unit-dot/>" : "") +
           "<per-minute>" + perMinute + "</per-minute></metronome>";
}

std::string TwoParts(const std::string& first, const std::string& second) {
    return "<score-partwise><part-list><score-part id=\"P1\"><part-name>A</part-name></score-part>"
           "<score-part id=\"P2\"><part-name>B</part-name></score-part></part-list><part id=\"P1\">" +
           first + "</part><part id=\"P2\">" + second + "</part></score-partwise>";
}

struct TempoRow {
    const char* name;
    std::string score;
    // A mark reads as measure, place within it and quarters per minute: {2, 0, 72.5} stands at the
    // start of the second measure, {1, 1024, 60} one quarter into the first.
    std::vector<TempoMark> tempi;
};

void PrintTo(const TempoRow& row, std::ostream* out) {
    *out << row.name;
}

// The second measure sets no divisions and relies on those of the first staying in force. Left
// out, it is an empty measure.
std::string Measures(const std::string& first, const std::string& second = "") {
    return "<measure number=\"1\">" + kDivisions + first + "</measure><measure number=\"2\">" + second +
           "</measure>";
}

// Metronome rates are turned into quarters: a dotted quarter at 60 gives 60 * 1.5 = 90, a half at
// 50 gives 100. "c. 100" is no number and yields no mark. A tempo of 0 adds none either, while
// 5000 is held to 1000 and 0.01 is raised to 1. With two parts, the second part's 90 falls on the
// place where the first already has 80 and is dropped; its 100, a quarter later, is kept.
const TempoRow kTempoRows[] = {
    {"NoMark", OnePartScore(Measures(Quarter())), {}},
    {"SoundTempo",
     OnePartScore(Measures(Direction("<words>Adagio</words>", "<sound tempo=\"84\"/>") + Quarter())),
     {{1, 0, 84}}},
    {"MetronomeWithoutSound",
     OnePartScore(Measures(Direction(Metronome("quarter", "100")) + Quarter())),
     {{1, 0, 100}}},
    {"DottedQuarterMetronome",
     OnePartScore(Measures(Direction(Metronome("quarter", "60", true)) + Quarter())),
     {{1, 0, 90}}},
    {"HalfNoteMetronome",
     OnePartScore(Measures(Direction(Metronome("half", "50")) + Quarter())),
     {{1, 0, 100}}},
    {"SoundOverMetronome",
     OnePartScore(Measures(Direction(Metronome("quarter", "100"), "<sound tempo=\"96\"/>") + Quarter())),
     {{1, 0, 96}}},
    {"MetronomeInWordsGivesNoRate",
     OnePartScore(Measures(Direction(Metronome("quarter", "c. 100")) + Quarter())),
     {}},
    {"WhereTheCursorStands",
     OnePartScore(
         Measures(Quarter() + "<sound tempo=\"60\"/>" + Quarter(), "<sound tempo=\"72.5\"/>" + Quarter())),
     {{1, 1024, 60}, {2, 0, 72.5}}},
    {"ZeroLeavesTheTempoAndExtremesAreBounded",
     OnePartScore(Measures("<sound tempo=\"0\"/>" + Quarter() + "<sound tempo=\"5000\"/>" + Quarter(),
                           "<sound tempo=\"0.01\"/>" + Quarter())),
     {{1, 1024, 1000}, {2, 0, 1}}},
    {"FirstPartWinsAPlace",
     TwoParts(Measures("<sound tempo=\"80\"/>" + Quarter()),
              Measures("<sound tempo=\"90\"/>" + Quarter() + "<sound tempo=\"100\"/>" + Quarter())),
     {{1, 0, 80}, {1, 1024, 100}}},
};

class TempoMarks : public tvxtest::HostTest, public ::testing::WithParamInterface<TempoRow> {};

TEST_P(TempoMarks, FromSoundElseMetronome) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(GetParam().score, "tempo.xml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    // Whole lists are compared, so a mark too many or out of order fails as well as a wrong rate.
    EXPECT_EQ(loaded.document->GetNotation().Tempi(), GetParam().tempi);
}

INSTANTIATE_TEST_SUITE_P(Reader, TempoMarks, ::testing::ValuesIn(kTempoRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Rehearsal marks where the cursor stands, trimmed; a place two parts mark keeps the first part's.
TEST_F(SoundingFacts, RehearsalMarksWhereTheyStand) {
    const std::string score = TwoParts(
        Measures(Direction("<rehearsal>A</rehearsal>") + Quarter() + Direction("<rehearsal> B </rehearsal>")),
        Measures(Direction("<rehearsal>X</rehearsal>") + Quarter(),
                 Direction("<words>dolce</words>") + Direction("<rehearsal>C</rehearsal>")));
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(score, "rehearsal.xml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    EXPECT_EQ(loaded.document->GetNotation().Rehearsals(),
              (std::vector<tvxhost::RehearsalMark>{{1, 0, "A"}, {1, 1024, "B"}, {2, 0, "C"}}));
}

// Instruments by <score-instrument> with their names and sounds, their MIDI values in MIDI's terms
// (no program where the file names none), the part's name, percussion by channel 10 or by unpitched
// notes, a multi-staff part's staves as one part, transpositions from where they stand.
TEST_F(SoundingFacts, StavesSoundAsTheirParts) {
    const std::string unpitched =
        "<unpitched><display-step>C</display-step><display-octave>5</display-octave>"
        "</unpitched><duration>1</duration>";
    const std::string score =
        "<score-partwise><part-list>"
        "<score-part id=\"P1\"><part-name>Clarinet in Bb</part-name>"
        "<score-instrument id=\"P1-I1\"><instrument-name>Clarinet</instrument-name>"
        "<instrument-sound>wind.reed.clarinet.b-flat</instrument-sound></score-instrument>"
        "<midi-instrument id=\"P1-I1\"><midi-channel>3</midi-channel><midi-program>72</midi-program>"
        "<volume>80</volume><pan>-45</pan></midi-instrument></score-part>"
        "<score-part id=\"P2\"><part-name>Piano</part-name></score-part>"
        "<score-part id=\"P3\"><part-name>Drums</part-name>"
        "<score-instrument id=\"P3-I36\"><instrument-name>Bass Drum</instrument-name></score-instrument>"
        "<score-instrument id=\"P3-I39\"><instrument-name>Snare</instrument-name></score-instrument>"
        "<midi-instrument id=\"P3-I39\"><midi-channel>10</midi-channel><midi-unpitched>39</midi-unpitched>"
        "<pan>120</pan></midi-instrument>"
        "<midi-instrument id=\"P3-I36\"><midi-channel>10</midi-channel><midi-program>1</midi-program>"
        "<midi-unpitched>36</midi-unpitched><volume>150</volume></midi-instrument></score-part>"
        "<score-part id=\"P4\"><part-name>Triangle</part-name></score-part>"
        "</part-list>"
        "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><transpose>"
        "<diatonic>-1</diatonic><chromatic>-2</chromatic></transpose></attributes>" +
        Quarter() + "</measure><measure number=\"2\">" + Quarter() +
        "<attributes><transpose><chromatic>-3</chromatic><octave-change>-1</octave-change><double/></"
        "transpose>"
        "</attributes>" +
        Quarter() +
        "</measure></part>"
        "<part id=\"P2\"><measure number=\"1\"><attributes><divisions>1</divisions><staves>2</staves>"
        "<transpose number=\"2\"><chromatic>0</chromatic><octave-change>1</octave-change></transpose>"
        "</attributes>" +
        Quarter() +
        Note("<pitch><step>C</step><octave>3</octave></pitch><duration>1</duration><staff>2</staff>") +
        "</measure></part>"
        "<part id=\"P3\"><measure number=\"1\"><attributes><divisions>1</divisions></attributes>" +
        Note(unpitched + "<instrument id=\"P3-I39\"/>") + Note(unpitched) +
        Note(unpitched + "<instrument id=\"X\"/>") +
        "</measure></part>"
        "<part id=\"P4\"><measure number=\"1\"><attributes><divisions>1</divisions></attributes>" +
        Note(unpitched) + "</measure></part></score-partwise>";
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(score, "band.xml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const tvxhost::Notation& notation = loaded.document->GetNotation();

    StaffSound clarinet;
    clarinet.instruments = {MidiInstrument{2, 71, 102, 32, -1, "Clarinet", "wind.reed.clarinet.b-flat"}};
    clarinet.part = 1;
    clarinet.partName = "Clarinet in Bb";
    clarinet.transpositions = {TranspositionChange{1, 0, Transposition{-2, 0}},
                               TranspositionChange{2, 1024, Transposition{-15, -1}}};
    StaffSound pianoUpper;
    pianoUpper.part = 2;
    pianoUpper.partName = "Piano";
    StaffSound pianoLower = pianoUpper;
    pianoLower.transpositions = {TranspositionChange{1, 0, Transposition{12, 0}}};
    StaffSound drums;
    drums.instruments = {MidiInstrument{9, 0, 127, 64, 35, "Bass Drum", ""},
                         MidiInstrument{9, -1, 100, 106, 38, "Snare", ""}};
    drums.percussion = true;
    drums.part = 3;
    drums.partName = "Drums";
    StaffSound triangle;
    triangle.percussion = true;
    triangle.part = 4;
    triangle.partName = "Triangle";

    struct SoundRow {
        const char* name;
        int16_t staff;
        StaffSound sound;
    };
    const SoundRow table[] = {
        {"ClarinetTransposedTwiceOver", 1, clarinet},       {"PianoUpperStaffDefaults", 2, pianoUpper},
        {"PianoLowerStaffOwnTransposition", 3, pianoLower}, {"DrumKitInScoreInstrumentOrder", 4, drums},
        {"UnpitchedNotesMakeAPercussionPart", 5, triangle},
    };
    for (const SoundRow& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(notation.Sound(row.staff), row.sound);
    }
    EXPECT_EQ(clarinet.TranspositionAt(2, 0), (Transposition{-2, 0}));
    EXPECT_EQ(clarinet.TranspositionAt(2, 1024), (Transposition{-15, -1}));
    EXPECT_EQ(drums.Instrument(7).unpitched, 35) << "an index the part lacks is its first instrument";

    // Each drum note names its instrument; one that names none, or an unknown one, is the first.
    std::vector<int> instruments;
    for (const NoteRow& row : tvxhost::NoteRows(*loaded.document)) {
        if (row.staff == 4) {
            instruments.push_back(row.instrument);
        }
    }
    EXPECT_EQ(instruments, (std::vector<int>{1, 0, 0}));
}

// A pickup measure is as long as what it holds; a full one as its time signature; a document built
// through the host API has every default.
TEST_F(SoundingFacts, MeasureLengthsAndDefaults) {
    const std::string score =
        OnePartScore("<measure number=\"0\"><attributes><divisions>2</divisions><time><beats>3</beats>"
                     "<beat-type>4</beat-type></time></attributes>" +
                     Note("<pitch><step>G</step><octave>4</octave></pitch><duration>2</duration>") +
                     "</measure><measure number=\"1\">" +
                     Note("<pitch><step>G</step><octave>4</octave></pitch><duration>3</duration>") +
                     "<forward><duration>3</duration></forward></measure><measure number=\"2\"/>");
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(score, "pickup.xml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const tvxhost::Notation& read = loaded.document->GetNotation();
    EXPECT_EQ(read.Length(1), 1024);
    EXPECT_EQ(read.Length(2), 3072) << "a <forward> fills the measure too";
    EXPECT_EQ(read.Length(3), 3072) << "an empty measure is as long as its time signature";
    EXPECT_EQ(read.Length(4), 0);

    tvxhost::Document& built = NewDocument();
    tvxtest::BuildFourStaffScore(built, 2);
    const tvxhost::Notation& defaults = built.GetNotation();
    EXPECT_EQ(defaults.Length(2), 4096);
    EXPECT_TRUE(defaults.Tempi().empty());
    EXPECT_EQ(defaults.Sound(3), StaffSound{});
    EXPECT_EQ(defaults.Sound(3).Instrument(0), (MidiInstrument{-1, -1, 100, 64, -1, "", ""}));
}

} // namespace
