// A read score as the host's rows: staves by slot, then every note with where it stands, the
// file's measure number, its pitch, the dynamics in force and its record; and the measures' time
// signatures.

#include "tests/musicxml/scoretext.h"
#include "tests/support/fixtures.h"
#include "tests/support/rows.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tvxhost::NoteRow;
using tvxhost::Pitch;
using tvxtest::Note;
using tvxtest::OnePartScore;

using MusicXmlRows = tvxtest::HostTest;

TEST_F(MusicXmlRows, StavesThenNotesWithTheirRecords) {
    const std::string measure =
        "<measure number=\"1\"><attributes><divisions>2</divisions></attributes>" +
        Note("<grace/><pitch><step>D</step><octave>5</octave></pitch><type>eighth</type>", "id=\"g-1\"") +
        Note("<grace/><pitch><step>E</step><alter>-1</alter><octave>5</octave></pitch><type>16th</type>",
             "attack=\"-1\"") +
        Note("<pitch><step>C</step><alter>1</alter><octave>4</octave></pitch><duration>3</duration>"
             "<type>quarter</type><dot/>",
             "dynamics=\"110\" id=\"n 7\"") +
        Note("<chord/><unpitched><display-step>G</display-step><display-octave>4</display-octave></unpitched>"
             "<duration>3</duration><type>quarter</type><dot/>",
             "id=\"n8\"") +
        Note("<rest/><duration>1</duration><type>eighth</type>") + "</measure>\n";
    tvxhost::LoadResult loaded =
        tvxhost::LoadMusicXmlBytes(OnePartScore(measure, "Violin I"), "rows.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const std::span<const EXENTRY> entries = loaded.document->FrameEntries(1, 1, 0);
    ASSERT_EQ(entries.size(), 4u);

    const std::vector<tvxhost::StaffRow> staves = tvxhost::StaffRows(*loaded.document);
    ASSERT_EQ(staves.size(), 1u);
    EXPECT_EQ(staves[0], (tvxhost::StaffRow{1, 1, "Violin I"}));

    const auto row = [&](int entry, int32_t pos, int16_t duration, int32_t actual, int16_t graceIndex,
                         int16_t note, Pitch pitch, bool record, int16_t velocity, int16_t start) {
        NoteRow r;
        r.slot = 1;
        r.staff = 1;
        r.measure = 1;
        r.number = "1";
        r.entry = entries[size_t(entry)].entnum;
        r.pos = pos;
        r.duration = duration;
        r.actual = actual;
        r.grace = graceIndex >= 0;
        r.graceIndex = graceIndex;
        r.note = note;
        r.noteId = int16_t(note + 1);
        r.pitch = pitch;
        r.record = record;
        r.velocity = velocity;
        r.start = start;
        return r;
    };
    std::vector<NoteRow> expected = {
        row(0, 0, 512, 0, 0, 0, Pitch{'D', 0, 5, false}, false, 0, 0),
        row(1, 0, 256, 0, 1, 0, Pitch{'E', -1, 5, false}, true, 0, -512),
        row(2, 0, 1536, 1536, -1, 0, Pitch{'C', 1, 4, false}, true, 9, 0),
        row(2, 0, 1536, 1536, -1, 1, Pitch{'G', 0, 4, true}, false, 0, 0),
    };
    // Each note keeps its id as the file writes it; the second grace note has none.
    const char* const ids[] = {"g-1", "", "n 7", "n8"};
    for (size_t i = 0; i < expected.size(); ++i) {
        expected[i].id = ids[i];
    }
    const std::vector<NoteRow> rows = tvxhost::NoteRows(*loaded.document);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i], expected[i]) << "row " << i;
    }
    EXPECT_EQ(rows[1].pitch.Name(), "Eb5");
    EXPECT_EQ(rows[2].pitch.Name(), "C#4");
    EXPECT_EQ(rows[2].pitch.MidiKey(), 61);
}

// Measures keep the file's numbers (a pickup "0", "12a", a measure without one numbered by its
// ordinal) and the time signature in force at their start; notes the <sound> dynamics in force.
TEST_F(MusicXmlRows, MeasureNumbersTimeSignaturesAndDynamicsInForce) {
    const std::string quarter = Note("<pitch><step>A</step><octave>4</octave></pitch><duration>1</duration>"
                                     "<type>quarter</type>");
    // Each measure holds a single quarter, whatever its time signature, so row i belongs to
    // measure i + 1; the lookups in the loop below rely on that.
    const std::string measures =
        "<measure number=\"0\"><attributes><divisions>1</divisions><time><beats>3</beats>"
        "<beat-type>4</beat-type></time></attributes>" +
        quarter + "</measure><measure number=\"12a\"><direction><sound dynamics=\"80\"/></direction>" +
        quarter +
        "</measure><measure><attributes><time><beats>3+2</beats><beat-type>8</beat-type></time></"
        "attributes>" +
        quarter + "</measure><measure number=\"X\"><attributes><time><senza-misura/></time></attributes>" +
        quarter + "</measure>";
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(OnePartScore(measures), "numbers.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const tvxhost::Notation& notation = loaded.document->GetNotation();

    // measure is the ordinal from 1, number the text the file gives; the two differ as soon as
    // there is a pickup.
    struct MeasureRow {
        const char* name;
        int measure;
        const char* number;
        tvxhost::TimeSignature time;
        double dynamics;
    };
    // The beats of 3+2 are added up, giving 5/8. The measure without a number is the third, hence
    // "3". The <sound> of measure 2 stays in force through the later measures, and senza misura
    // leaves the 5/8 before it standing.
    const MeasureRow table[] = {
        {"Pickup", 1, "0", {3, 4}, 100},
        {"LetteredWithSound", 2, "12a", {3, 4}, 80},
        {"UnnumberedCompositeTime", 3, "3", {5, 8}, 80},
        {"SenzaMisuraKeepsTheTimeInForce", 4, "X", {5, 8}, 80},
    };
    const std::vector<NoteRow> rows = tvxhost::NoteRows(*loaded.document);
    ASSERT_EQ(rows.size(), 4u);
    for (const MeasureRow& m : table) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(notation.MeasureNumber(m.measure), m.number);
        EXPECT_EQ(notation.Time(m.measure), m.time);
        EXPECT_EQ(rows[size_t(m.measure - 1)].number, m.number);
        EXPECT_EQ(rows[size_t(m.measure - 1)].dynamics, m.dynamics);
    }
    // Looks up the file's number and returns the ordinal; 0 means that no measure has that number,
    // which is unambiguous as ordinals start at 1.
    EXPECT_EQ(notation.FindMeasure("12a"), 2);
    EXPECT_EQ(notation.FindMeasure("7"), 0);
    EXPECT_EQ(notation.MeasuresNumbered("12a"), std::vector<int>{2});
    EXPECT_TRUE(notation.MeasuresNumbered("7").empty());
    // An eighth is 1024 * 4 / 8 = 512 units.
    EXPECT_EQ(notation.Time(3).BeatUnits(), 512);
}

// Each measure's place in the score's form, as the file marks it: repeat bar lines (with how often
// the section is played), endings by their passes and the <sound> jumps where they stand.
TEST_F(MusicXmlRows, MeasureRowsCarryRepeatsEndingsAndJumps) {
    const std::string half = Note("<pitch><step>A</step><octave>4</octave></pitch><duration>2</duration>"
                                  "<type>half</type>");
    const std::string measures =
        "<measure number=\"1\"><attributes><divisions>1</divisions><time><beats>2</beats>"
        "<beat-type>4</beat-type></time></attributes><barline location=\"left\"><repeat direction="
        "\"forward\"/></barline><direction><sound segno=\"s1\"/></direction>" +
        half + "</measure>\n<measure number=\"2\"><barline location=\"left\"><ending number=\"1, 2\" " +
        "type=\"start\"/></barline>" + half +
        "<barline location=\"right\"><ending number=\"1, 2\" type=\"stop\"/><repeat direction=\"backward\" "
        "times=\"3\"/></barline></measure>\n<measure number=\"3\"><barline location=\"left\"><ending "
        "number=\"3\" type=\"start\"/></barline>" +
        Note("<pitch><step>A</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>") +
        "<direction><sound fine=\"yes\" dacapo=\"no\"/></direction>" +
        Note("<pitch><step>A</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>") +
        "<barline location=\"right\"><ending number=\"3\" type=\"discontinue\"/></barline></measure>\n"
        "<measure number=\"4\">" +
        half + "<sound dalsegno=\"s1\" tocoda=\"c\"/></measure>\n";
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(OnePartScore(measures), "form.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;

    using tvxhost::Jump;
    using Stop = tvxhost::MeasureForm::EndingStop;
    tvxhost::MeasureForm first, second, third, fourth;
    first.repeatForward = true;
    first.jumps = {Jump{Jump::Kind::Segno, "s1", 0}};
    second.endingStarts = true;
    second.endingStop = Stop::Stop;
    second.endingNumbers = {1, 2};
    second.repeatBackward = true;
    second.repeatTimes = 3;
    third.endingStarts = true;
    third.endingStop = Stop::Discontinue;
    third.endingNumbers = {3};
    third.jumps = {Jump{Jump::Kind::Fine, "yes", 1024}};
    fourth.jumps = {Jump{Jump::Kind::DalSegno, "s1", 2048}, Jump{Jump::Kind::ToCoda, "c", 2048}};
    const std::vector<tvxhost::MeasureRow> expected = {
        {1, "1", {2, 4}, 2048, first},
        {2, "2", {2, 4}, 2048, second},
        {3, "3", {2, 4}, 2048, third},
        {4, "4", {2, 4}, 2048, fourth},
    };
    EXPECT_EQ(tvxhost::MeasureRows(*loaded.document), expected);
}

// A document built through the host API numbers its measures by their ordinals, in 4/4, and its
// notes have no pitch.
TEST_F(MusicXmlRows, BuiltDocumentsHaveTheDefaults) {
    tvxhost::Document& document = NewDocument();
    // These documents come from no file, so there are no numbers, time signatures or <sound>
    // elements to read: everything checked below is a default.
    tvxtest::BuildFourStaffScore(document, 3);
    tvxtest::AddNote(document, 2, 3, 0, 1024);
    const std::vector<NoteRow> rows = tvxhost::NoteRows(document);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].slot, 2);
    EXPECT_EQ(rows[0].number, "3");
    EXPECT_EQ(rows[0].pitch, Pitch{});
    EXPECT_EQ(rows[0].dynamics, 100);
    EXPECT_EQ(document.GetNotation().Time(3), (tvxhost::TimeSignature{4, 4}));
    // There is no measure 4 in this score; asking for its number gives an empty string.
    EXPECT_EQ(document.GetNotation().MeasureNumber(4), "");
}

} // namespace
