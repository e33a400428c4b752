// The import rules, row by row: what each MusicXML construct becomes in the host document.

#include "tests/musicxml/scoretext.h"
#include "tests/support/fixtures.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tvxtest::Note;
using tvxtest::OnePartScore;

/// One entry as the document holds it.
struct Entry {
    // Measures count from 1 and layers from 0. The last three are in units of 1024 to the quarter:
    // pos is the offset from the measure start, duration the notated value and actual the time the
    // entry takes. A triplet eighth has duration 512 but actual 341.
    int staff, measure, layer, pos, duration, actual;
    bool grace;
    // Chord members share one entry, so a three-note chord gives 3 and a rest gives 0.
    int notes;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{staff " << e.staff << ", m" << e.measure << ", layer " << e.layer << ", pos " << e.pos
              << ", dur " << e.duration << ", actual " << e.actual << (e.grace ? ", grace" : "") << ", "
              << e.notes << " notes}";
}

// Flattens the document by staff, then measure, then layer, then order within the frame. Expected
// lists must be written in that order, which can differ from the order of the notes in the XML: a
// voice that comes later in the file may sit in a lower layer.
std::vector<Entry> EntriesOf(const tvxhost::Document& doc) {
    std::vector<Entry> out;
    for (int16_t staff : doc.StaffOrder())
        for (int m = 1; m <= doc.MeasureCount(); ++m)
            for (int layer = 0; layer < 4; ++layer)
                for (const EXENTRY& e : doc.FrameEntries(staff, m, layer))
                    out.push_back(Entry{staff, m, layer, e.measPos, e.duration, e.actualDur,
                                        (e.ef & FX_EF_GRACE) != 0, e.numNotes});
    return out;
}

// Builds the first measure of a part, with its divisions. Rows with a second measure write that
// one by hand without divisions, so the value set here has to carry over.
std::string Measure(const std::string& body, const std::string& divisions = "1") {
    return "<measure number=\"1\"><attributes><divisions>" + divisions + "</divisions></attributes>" + body +
           "</measure>\n";
}

// Names no voice, so the note counts as voice 1. The extra elements go between duration and type;
// the dotted rows pass their dots this way.
std::string Pitched(const std::string& duration, const std::string& type, const std::string& extra = "") {
    return Note("<pitch><step>C</step><octave>4</octave></pitch><duration>" + duration + "</duration>" +
                extra + "<type>" + type + "</type>");
}

// Moves the cursor back by d divisions, counted in the divisions in force where the element
// stands. After a half at 2 divisions the cursor is at 2048; with divisions then set to 4, a
// backup of 4 is one quarter and leads to 1024. A backup longer than the time elapsed stops at 0.
std::string Backup(const std::string& d) {
    return "<backup><duration>" + d + "</duration></backup>";
}
// Moves the cursor on without making an entry: after one quarter, a forward of 2 at 1 division
// puts the next note at 3072, and no rest fills the gap.
std::string Forward(const std::string& d) {
    return "<forward><duration>" + d + "</duration></forward>";
}

using MusicXmlImport = tvxtest::HostTest;

struct TimingRow {
    const char* name;
    // May hold several measures; the text is placed in a one-part score as it stands.
    std::string measures; ///< the part's <measure> elements
    std::vector<Entry> expected;
};

void PrintTo(const TimingRow& row, std::ostream* os) {
    *os << row.name;
}

class ConversionRules : public tvxtest::HostTest, public ::testing::WithParamInterface<TimingRow> {};

TEST_P(ConversionRules, EntriesStandWhereTheFileSays) {
    const TimingRow& row = GetParam();
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(OnePartScore(row.measures), "rules.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    // Compares the full list, so a surplus entry, such as a rest made up to fill a gap, fails as
    // surely as a missing or misplaced one.
    EXPECT_EQ(EntriesOf(*loaded.document), row.expected);
}

// For rows that build a second-voice note from its elements; VoiceNote takes the voice as an
// argument.
const std::string kV2 = "<voice>2</voice>";
const std::string kGrace = "<grace/>";

// Grace notes have no duration element. They are expected at the cursor with actual 0 and their
// notated value kept, so an eighth gives duration 512 and leaves the next note at the same
// position. At the end of a whole-note measure they stand at 4096. With chord set, the note joins
// the grace note before it in one entry.
std::string GraceNote(const std::string& type, bool chord = false) {
    return Note(std::string(chord ? "<chord/>" : "") + kGrace +
                "<pitch><step>D</step><octave>5</octave></pitch><type>" + type + "</type>");
}

// The duration repeats that of the note it joins and must not move the cursor again: three half
// notes in a chord are one entry of 2048, and the next note stands at 2048, not 6144.
std::string ChordNote(const std::string& duration, const std::string& type) {
    return Note("<chord/><pitch><step>E</step><octave>4</octave></pitch><duration>" + duration +
                "</duration><type>" + type + "</type>");
}

// A voice gets the next free layer when it first appears, and keeps it in later measures. In the
// row that starts with voice 3, voice 3 holds layer 0 and voice 1 layer 1; voice 7, new in measure
// 2, gets layer 2 although it comes before voice 3 there. An empty staff argument leaves the staff
// element out.
std::string VoiceNote(const std::string& voice, const std::string& duration, const std::string& type,
                      const std::string& staff = "") {
    return Note("<pitch><step>C</step><octave>4</octave></pitch><duration>" + duration +
                "</duration><voice>" + voice + "</voice><type>" + type + "</type>" +
                (staff.empty() ? std::string() : "<staff>" + staff + "</staff>"));
}

const TimingRow kTimingRows[] = {
    {"SequenceAdvancesByDuration",
     Measure(Pitched("1", "quarter") + Pitched("1", "quarter") + Pitched("2", "half")),
     {{1, 1, 0, 0, 1024, 1024, false, 1},
      {1, 1, 0, 1024, 1024, 1024, false, 1},
      {1, 1, 0, 2048, 2048, 2048, false, 1}}},
    {"BackupStartsSecondVoiceMidMeasure",
     Measure(Pitched("4", "whole") + Backup("3") +
             Note("<pitch><step>C</step><octave>4</octave></pitch>"
                  "<duration>1</duration>" +
                  kV2 + "<type>quarter</type>")),
     {{1, 1, 0, 0, 4096, 4096, false, 1}, {1, 1, 1, 1024, 1024, 1024, false, 1}}},
    {"ForwardLeavesAGap",
     Measure(Pitched("1", "quarter") + Forward("2") + Pitched("1", "quarter")),
     {{1, 1, 0, 0, 1024, 1024, false, 1}, {1, 1, 0, 3072, 1024, 1024, false, 1}}},
    {"BackupPastTheMeasureStartStopsAtZero",
     Measure(Pitched("1", "quarter") + Backup("5") + VoiceNote("2", "1", "quarter")),
     {{1, 1, 0, 0, 1024, 1024, false, 1}, {1, 1, 1, 0, 1024, 1024, false, 1}}},
    {"EachMeasureStartsAtZero",
     Measure(Pitched("4", "whole")) + "<measure number=\"2\">" + Pitched("2", "half") + "</measure>\n",
     {{1, 1, 0, 0, 4096, 4096, false, 1}, {1, 2, 0, 0, 2048, 2048, false, 1}}},
    {"DivisionsChangeInsideAMeasure",
     Measure(Pitched("1", "quarter") + "<attributes><divisions>8</divisions></attributes>" +
             Pitched("8", "quarter") + "<attributes><divisions>38</divisions></attributes>" +
             Pitched("19", "eighth") + Pitched("19", "eighth")),
     {{1, 1, 0, 0, 1024, 1024, false, 1},
      {1, 1, 0, 1024, 1024, 1024, false, 1},
      {1, 1, 0, 2048, 512, 512, false, 1},
      {1, 1, 0, 2560, 512, 512, false, 1}}},
    {"DivisionsStayInForceInLaterMeasures",
     Measure(Pitched("8", "half"), "4") + "<measure number=\"2\">" + Pitched("2", "eighth") + "</measure>\n",
     {{1, 1, 0, 0, 2048, 2048, false, 1}, {1, 2, 0, 0, 512, 512, false, 1}}},
    {"BackupCountsInTheDivisionsWhereItStands",
     Measure(Pitched("4", "half") + "<attributes><divisions>4</divisions></attributes>" + Backup("4") +
                 VoiceNote("2", "4", "quarter"),
             "2"),
     {{1, 1, 0, 0, 2048, 2048, false, 1}, {1, 1, 1, 1024, 1024, 1024, false, 1}}},
    {"TripletEighthsRoundHalfAwayFromZero",
     Measure(Pitched("1", "eighth") + Pitched("1", "eighth") + Pitched("1", "eighth"), "3"),
     {{1, 1, 0, 0, 512, 341, false, 1},
      {1, 1, 0, 341, 512, 341, false, 1},
      {1, 1, 0, 683, 512, 341, false, 1}}},
    {"NestedTupletKeepsNotatedType",
     Measure(Pitched("2", "16th") + Pitched("2", "16th") + Pitched("2", "16th") + Pitched("2", "16th") +
                 Pitched("2", "16th"),
             "15"),
     {{1, 1, 0, 0, 256, 137, false, 1},
      {1, 1, 0, 137, 256, 137, false, 1},
      {1, 1, 0, 273, 256, 137, false, 1},
      {1, 1, 0, 410, 256, 137, false, 1},
      {1, 1, 0, 546, 256, 137, false, 1}}},
    {"ExactHalfUnitRoundsUp",
     Measure(Pitched("1", "1024th") + Pitched("1", "1024th"), "2048"),
     {{1, 1, 0, 0, 4, 1, false, 1}, {1, 1, 0, 1, 4, 1, false, 1}}},
    {"DotsAddHalfOfTheLastAddition",
     Measure(Pitched("3", "quarter", "<dot/>") + Pitched("7", "half", "<dot/><dot/>"), "2"),
     {{1, 1, 0, 0, 1536, 1536, false, 1}, {1, 1, 0, 1536, 3584, 3584, false, 1}}},
    {"ChordNotesJoinTheNoteBefore",
     Measure(Pitched("2", "half") + ChordNote("2", "half") + ChordNote("2", "half") + Pitched("2", "half")),
     {{1, 1, 0, 0, 2048, 2048, false, 3}, {1, 1, 0, 2048, 2048, 2048, false, 1}}},
    {"ChordMemberAfterADirectionStillJoins",
     Measure(Pitched("1", "quarter") +
             "<direction><direction-type><words>x</words></direction-type></direction>" +
             ChordNote("1", "quarter")),
     {{1, 1, 0, 0, 1024, 1024, false, 2}}},
    {"RestIsAnEntryWithoutNotes",
     Measure(Note("<rest/><duration>1</duration><type>quarter</type>") + Pitched("1", "quarter")),
     {{1, 1, 0, 0, 1024, 1024, false, 0}, {1, 1, 0, 1024, 1024, 1024, false, 1}}},
    {"MeasureRestWithoutTypeIsWrittenAsLongAsItLasts",
     Measure(Note("<rest measure=\"yes\"/><duration>3</duration>")),
     {{1, 1, 0, 0, 3072, 3072, false, 0}}},
    {"GraceRunTakesTheCursorWithoutMovingIt",
     Measure(Pitched("1", "quarter") + GraceNote("eighth") + GraceNote("16th") + Pitched("1", "quarter")),
     {{1, 1, 0, 0, 1024, 1024, false, 1},
      {1, 1, 0, 1024, 512, 0, true, 1},
      {1, 1, 0, 1024, 256, 0, true, 1},
      {1, 1, 0, 1024, 1024, 1024, false, 1}}},
    {"GraceChordIsOneEntry",
     Measure(GraceNote("eighth") + GraceNote("eighth", true) + GraceNote("eighth", true) +
             Pitched("1", "quarter")),
     {{1, 1, 0, 0, 512, 0, true, 3}, {1, 1, 0, 0, 1024, 1024, false, 1}}},
    {"GraceAtTheMeasureEndStandsAtTheEnd",
     Measure(Pitched("4", "whole") + GraceNote("eighth") + GraceNote("eighth")),
     {{1, 1, 0, 0, 4096, 4096, false, 1},
      {1, 1, 0, 4096, 512, 0, true, 1},
      {1, 1, 0, 4096, 512, 0, true, 1}}},
    {"VoicesTakeLayersInOrderOfFirstAppearance",
     Measure(VoiceNote("3", "2", "half") + Backup("2") + VoiceNote("1", "2", "half")) +
         "<measure number=\"2\">" + VoiceNote("1", "2", "half") + Backup("2") +
         VoiceNote("7", "1", "quarter") + Backup("1") + VoiceNote("3", "1", "quarter") + "</measure>\n",
     {{1, 1, 0, 0, 2048, 2048, false, 1},
      {1, 1, 1, 0, 2048, 2048, false, 1},
      {1, 2, 0, 0, 1024, 1024, false, 1},
      {1, 2, 1, 0, 2048, 2048, false, 1},
      {1, 2, 2, 0, 1024, 1024, false, 1}}},
    {"NoteWithoutVoiceIsVoiceOne",
     Measure(VoiceNote("2", "1", "quarter") + Backup("1") + Pitched("1", "quarter") + Backup("1") +
             VoiceNote("1", "1", "quarter")),
     {{1, 1, 0, 0, 1024, 1024, false, 1},
      {1, 1, 1, 0, 1024, 1024, false, 1},
      {1, 1, 1, 0, 1024, 1024, false, 1}}},
    // Voices after the fourth of a staff take a layer per measure: one no other voice uses there,
    // else one whose notes theirs do not overlap (rests do not count).
    {"FifthVoiceTakesALayerNoOtherVoiceUsesInItsMeasure",
     Measure(VoiceNote("1", "1", "quarter") + Backup("1") + VoiceNote("2", "1", "quarter") + Backup("1") +
             VoiceNote("3", "1", "quarter") + Backup("1") + VoiceNote("4", "1", "quarter")) +
         "<measure number=\"2\">" + VoiceNote("5", "1", "quarter") + Backup("1") +
         VoiceNote("3", "1", "quarter") + Backup("1") + VoiceNote("1", "1", "quarter") + "</measure>\n",
     {{1, 1, 0, 0, 1024, 1024, false, 1},
      {1, 1, 1, 0, 1024, 1024, false, 1},
      {1, 1, 2, 0, 1024, 1024, false, 1},
      {1, 1, 3, 0, 1024, 1024, false, 1},
      {1, 2, 0, 0, 1024, 1024, false, 1},
      {1, 2, 1, 0, 1024, 1024, false, 1},
      {1, 2, 2, 0, 1024, 1024, false, 1}}},
    {"FifthVoiceSharesTheLayerItsNotesFitBetween",
     Measure(VoiceNote("1", "4", "whole") + Backup("4") + VoiceNote("2", "4", "whole") + Backup("4") +
             VoiceNote("3", "4", "whole") + Backup("4") + VoiceNote("4", "1", "quarter") + Forward("1") +
             VoiceNote("4", "1", "quarter") + Backup("3") +
             Note("<rest/><duration>1</duration><voice>5</voice><type>quarter</type>") +
             VoiceNote("5", "1", "quarter")),
     {{1, 1, 0, 0, 4096, 4096, false, 1},
      {1, 1, 1, 0, 4096, 4096, false, 1},
      {1, 1, 2, 0, 4096, 4096, false, 1},
      {1, 1, 3, 0, 1024, 1024, false, 1},
      {1, 1, 3, 0, 1024, 1024, false, 0},
      {1, 1, 3, 1024, 1024, 1024, false, 1},
      {1, 1, 3, 2048, 1024, 1024, false, 1}}},
    {"FourVoicesFitOneStaff",
     Measure(VoiceNote("1", "1", "quarter") + Backup("1") + VoiceNote("2", "1", "quarter") + Backup("1") +
             VoiceNote("3", "1", "quarter") + Backup("1") + VoiceNote("4", "1", "quarter")),
     {{1, 1, 0, 0, 1024, 1024, false, 1},
      {1, 1, 1, 0, 1024, 1024, false, 1},
      {1, 1, 2, 0, 1024, 1024, false, 1},
      {1, 1, 3, 0, 1024, 1024, false, 1}}},
};

// The row names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Timing, ConversionRules, ::testing::ValuesIn(kTimingRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Voices are counted per staff: the piano's lower staff starts its own layers.
TEST_F(MusicXmlImport, VoicesOfEachStaffOfAPartTakeTheirOwnLayers) {
    // Voices 1 and 2 follow one another on the upper staff, with no backup between them, so the
    // second starts at 1024. The backup of 2 then returns to 0 for the lower staff.
    const std::string measures =
        "<measure number=\"1\"><attributes><divisions>1</divisions><staves>2</staves></attributes>" +
        VoiceNote("1", "1", "quarter", "1") + VoiceNote("2", "1", "quarter", "1") + Backup("2") +
        VoiceNote("5", "2", "half", "2") + "</measure>\n";
    tvxhost::LoadResult loaded =
        tvxhost::LoadMusicXmlBytes(OnePartScore(measures, "Piano"), "piano.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    // Voice 5 is the third voice of the part but the first on staff 2, so it gets layer 0 there;
    // counting over the whole part would give it layer 2.
    const std::vector<Entry> expected = {{1, 1, 0, 0, 1024, 1024, false, 1},
                                         {1, 1, 1, 1024, 1024, 1024, false, 1},
                                         {2, 1, 0, 0, 2048, 2048, false, 1}};
    EXPECT_EQ(EntriesOf(*loaded.document), expected);
}

// A misspelt <type> is read as none, the notated duration from <duration>, with a warning that
// names the place; a correct file has no warnings.
TEST_F(MusicXmlImport, AnUnknownTypeIsReadAsNoneWithAWarning) {
    const std::string measures = Measure(Pitched("1", "quarter") + Pitched("1", "eigth", "<dot/>"), "2");
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(OnePartScore(measures), "typo.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const std::vector<Entry> expected = {{1, 1, 0, 0, 1024, 512, false, 1},
                                         {1, 1, 0, 512, 512, 512, false, 1}};
    EXPECT_EQ(EntriesOf(*loaded.document), expected);
    EXPECT_EQ(loaded.warnings,
              std::vector<std::string>{"typo.musicxml:6: an unknown note <type> \"eigth\" in part \"P1\", "
                                       "measure 1 is read as none: the notated duration is the <duration>"});
    tvxhost::LoadResult clean =
        tvxhost::LoadMusicXmlBytes(OnePartScore(Measure(Pitched("1", "quarter"))), "clean.musicxml");
    ASSERT_NE(clean.document, nullptr) << clean.error;
    EXPECT_TRUE(clean.warnings.empty());
}

// --- Performance values ---------------------------------------------------------------------

struct PerformanceRow {
    const char* name;
    // Goes between the opening divisions and the note, so divisions or a sound given here are the
    // ones in force when the note is read.
    std::string before; ///< elements before the measure's note (sounds, attributes)
    // Kept as text because a row may use a decimal value such as 2.5.
    std::string divisions;
    std::string attrs; ///< the note's playback attributes
    // Whether a record is expected at all. Zero values do not decide this: attack="0" makes a
    // record with all values 0, while a note without playback attributes gets none.
    bool record;
    // Start and end are offsets in units of 1024 to the quarter, from attack and release. Velocity
    // is (dynamics - base) * 0.9, where the base is the last sound dynamics before the note, or
    // 100 if there is none. These are compared only when a record exists, so rows without one
    // leave them at 0.
    int start, end, velocity;
};

void PrintTo(const PerformanceRow& row, std::ostream* os) {
    *os << row.name;
}

class PerformanceRules : public tvxtest::HostTest, public ::testing::WithParamInterface<PerformanceRow> {};

TEST_P(PerformanceRules, AttributesBecomeTheNotesRecord) {
    const PerformanceRow& row = GetParam();
    const std::string measure = "<measure number=\"1\"><attributes><divisions>" + row.divisions +
                                "</divisions></attributes>" + row.before +
                                Note("<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>"
                                     "<type>quarter</type>",
                                     row.attrs) +
                                "</measure>\n";
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(OnePartScore(measure), "perf.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    std::span<const EXENTRY> entries = loaded.document->FrameEntries(1, 1, 0);
    ASSERT_EQ(entries.size(), 1u);
    // Notes within an entry are numbered from 1, so this asks for the single note of the measure.
    std::optional<tvxhost::PerfValues> perf = loaded.document->Performance(entries[0].entnum, 1);
    EXPECT_EQ(perf.has_value(), row.record);
    // The entry's own flag must agree with the record: set when the note has one and clear when it
    // has none.
    EXPECT_EQ((entries[0].ef & FX_EF_PERFDATA) != 0, row.record);
    if (perf) {
        EXPECT_EQ(perf->startTime, row.start);
        EXPECT_EQ(perf->endTime, row.end);
        EXPECT_EQ(perf->velocity, row.velocity);
        // No attribute in the table feeds the fourth value, so it has to stay 0.
        EXPECT_EQ(perf->fourth, 0);
    }
}

// Serves both as a bare element of the measure and inside a direction; either way it sets the base
// to 80.
const std::string kSound80 = "<sound dynamics=\"80\"/>";

// Results are rounded to whole numbers, halves away from zero. An attack of 1 at 2.5 divisions is
// 409.6, so 410, and a release of -0.5 is -204.8, so -205. Dynamics 105 over the base of 100 gives
// 4.5, so 5, and 95 gives -5. Over a sound of 80.5, dynamics 90 gives 8.55, so 9; dropping the
// decimal first would hide the base's fraction. A sound that sets just a tempo leaves the base
// alone, so dynamics 60 after a sound of 50 still gives 9.
const PerformanceRow kPerformanceRows[] = {
    {"NoAttributesNoRecord", "", "1", "", false, 0, 0, 0},
    {"AttackAndReleaseInDivisions", "", "4", "attack=\"1\" release=\"-2\"", true, 256, -512, 0},
    {"AttackRoundsHalfAwayFromZero", "", "2048", "attack=\"1\" release=\"-1\"", true, 1, -1, 0},
    {"DecimalAttack", "", "1", "attack=\"0.25\"", true, 256, 0, 0},
    {"AttackUsesTheDivisionsInForce", "<attributes><divisions>8</divisions></attributes>", "1",
     "attack=\"4\"", true, 512, 0, 0},
    {"AttackOverDecimalDivisions", "", "2.5", "attack=\"1\" release=\"-0.5\"", true, 410, -205, 0},
    {"DynamicsOverADecimalSound", "<sound dynamics=\"80.5\"/>", "1", "dynamics=\"90\"", true, 0, 0, 9},
    {"DynamicsWithoutSoundIsRelativeTo100", "", "1", "dynamics=\"88.89\"", true, 0, 0, -10},
    {"DynamicsHalfRoundsAwayFromZeroUp", "", "1", "dynamics=\"105\"", true, 0, 0, 5},
    {"DynamicsHalfRoundsAwayFromZeroDown", "", "1", "dynamics=\"95\"", true, 0, 0, -5},
    {"DynamicsRelativeToTheSoundInForce", kSound80, "1", "dynamics=\"90\"", true, 0, 0, 9},
    {"SoundInsideADirectionCounts",
     "<direction><direction-type><dynamics><p/></dynamics></direction-type>" + kSound80 + "</direction>", "1",
     "dynamics=\"80\"", true, 0, 0, 0},
    {"LastSoundWins", kSound80 + "<sound dynamics=\"50\"/><sound tempo=\"60\"/>", "1", "dynamics=\"60\"",
     true, 0, 0, 9},
    {"DynamicsZeroCountsAsPresent", "", "1", "dynamics=\"0\"", true, 0, 0, -90},
    {"AttackZeroAloneStillMakesARecord", "", "1", "attack=\"0\"", true, 0, 0, 0},
    {"EndDynamicsIsNotRead", "", "1", "end-dynamics=\"40\"", false, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Values, PerformanceRules, ::testing::ValuesIn(kPerformanceRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The base is the sound before the note in the same part: a later sound, or one in another part,
// does not count.
TEST_F(MusicXmlImport, DynamicsBaseIsTheSoundBeforeTheNoteInTheSamePart) {
    // The two notes of part B have the same dynamics, so their differing velocities come from the
    // base alone. The sound of 50 in part A must not carry over: it would make the first note (110
    // - 50) * 0.9 = 54.
    const std::string score =
        "<score-partwise><part-list><score-part id=\"A\"><part-name>A</part-name></score-part>"
        "<score-part id=\"B\"><part-name>B</part-name></score-part></part-list>"
        "<part id=\"A\"><measure><attributes><divisions>1</divisions></attributes><sound dynamics=\"50\"/>" +
        Pitched("1", "quarter") +
        "</measure></part>"
        "<part id=\"B\"><measure><attributes><divisions>1</divisions></attributes>" +
        Note("<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>",
             "dynamics=\"110\"") +
        "<sound dynamics=\"20\"/>" +
        Note("<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>",
             "dynamics=\"110\"") +
        "</measure></part></score-partwise>";
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(score, "parts.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    // Part B is second in the part list and part A has one staff, so its notes are on staff 2.
    std::span<const EXENTRY> b = loaded.document->FrameEntries(2, 1, 0);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(loaded.document->Performance(b[0].entnum, 1)->velocity, 9);  // (110 - 100) * 0.9
    EXPECT_EQ(loaded.document->Performance(b[1].entnum, 1)->velocity, 81); // (110 - 20) * 0.9
}

TEST_F(MusicXmlImport, EachChordNoteKeepsItsOwnRecord) {
    // One attribute on the first note, none on the second and a different one on the third, so a
    // record given to the wrong note or shared across the chord shows up.
    const std::string measure = Measure(
        Note("<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>",
             "dynamics=\"110\"") +
        Note("<chord/><pitch><step>E</step><octave>4</octave></pitch><duration>1</duration>"
             "<type>quarter</type>") +
        Note("<chord/><pitch><step>G</step><octave>4</octave></pitch><duration>1</duration>"
             "<type>quarter</type>",
             "attack=\"-1\""));
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(OnePartScore(measure), "chord.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    std::span<const EXENTRY> entries = loaded.document->FrameEntries(1, 1, 0);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].numNotes, 3);
    EXPECT_EQ(loaded.document->Performance(entries[0].entnum, 1), (tvxhost::PerfValues{0, 0, 9, 0}));
    // The neighbours' records must not reach the middle note, though all three share one entry.
    EXPECT_FALSE(loaded.document->Performance(entries[0].entnum, 2).has_value());
    // At 1 division per quarter, an attack of -1 is a full quarter early, -1024. The dynamics of
    // the first note do not carry over, so velocity stays 0.
    EXPECT_EQ(loaded.document->Performance(entries[0].entnum, 3), (tvxhost::PerfValues{-1024, 0, 0, 0}));
}

// --- Staves, names and groups ---------------------------------------------------------------

TEST_F(MusicXmlImport, PartsBecomeStavesInPartListOrderWithTaggedNames) {
    // The parts themselves come as P1, P2, P3 while the list has P2 first, so staves numbered by
    // the order of the parts would swap the clarinet and the horn. Group number 1 is used again
    // after its stop, which must open a new group and not extend the first.
    const std::string score =
        "<score-partwise><part-list>"
        "<part-group type=\"start\" number=\"1\"><group-name>Winds</group-name></part-group>"
        "<score-part id=\"P2\"><part-name>Clarinet in B\xE2\x99\xAD</part-name></score-part>"
        "<score-part id=\"P1\"><part-name>Horn</part-name><part-name-display><display-text>Horn in "
        "F</display-text><accidental-text>sharp</accidental-text></part-name-display></score-part>"
        "<part-group type=\"stop\" number=\"1\"/>"
        "<part-group type=\"start\" number=\"1\"/>"
        "<score-part id=\"P3\"><part-name>Piano ^ Solo</part-name></score-part>"
        "<part-group type=\"stop\" number=\"1\"/>"
        "</part-list>"
        "<part id=\"P1\"><measure/></part><part id=\"P2\"><measure/></part>"
        "<part id=\"P3\"><measure><attributes><staves>2</staves></attributes></measure></part>"
        "</score-partwise>";
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(score, "names.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    tvxhost::Document& doc = *loaded.document;
    EXPECT_EQ(doc.StaffOrder(), (std::vector<int16_t>{1, 2, 3, 4}));
    const std::vector<tvxhost::StaffRow> staves = tvxhost::StaffRows(doc);
    ASSERT_EQ(staves.size(), 4u);
    // These are the readable names, with accidentals turned back into their characters. The flat
    // arrives as a character in the part name; the sharp arrives as an accidental-text element,
    // and the display name it belongs to replaces the plain part name.
    EXPECT_EQ(staves[0].name, "Clarinet in B\xE2\x99\xAD");
    EXPECT_EQ(staves[1].name, "Horn in F\xE2\x99\xAF");
    // The piano's name belongs to the group over its two staves, so the staves themselves have
    // none.
    EXPECT_EQ(staves[2].name, "");
    EXPECT_EQ(staves[3].name, "");

    // The raw texts carry the font prefix and the accidental tags; a caret is doubled.
    std::vector<std::string> rawNames;
    // Tries the block numbers 1 to 9 and skips those without text, so the list comes out in number
    // order: staff names first, then group names.
    for (int16_t textBlock = 1; textBlock < 10; ++textBlock)
        if (std::optional<std::string> text = doc.TextBlockText(textBlock))
            rawNames.push_back(*text);
    const std::string prefix = tvxtest::TaggedName("");
    // Both ways of writing an accidental end in the same kind of tag. The caret opens a tag, so a
    // literal one is doubled to keep it from being read as such.
    EXPECT_EQ(rawNames,
              (std::vector<std::string>{prefix + "Clarinet in B^flat()", prefix + "Horn in F^sharp()",
                                        prefix + "Winds", prefix + "Piano ^^ Solo"}));

    // The multi-staff part is a group of value 1 under its name; the named part group has value
    // 0; the unnamed one is no group.
    ASSERT_EQ(doc.RecordCount(FX_TAG_GROUP), 2u);
    std::vector<FXGroupRecord> groups;
    for (int16_t number = 1; number <= 2; ++number) {
        std::optional<std::vector<uint8_t>> bytes =
            doc.RecordBytes(FX_TAG_GROUP, tvxhost::DetailID(0, number, 0));
        ASSERT_TRUE(bytes.has_value());
        // Starting from zeros and copying no more than the smaller of the two sizes means a
        // shorter record leaves the remaining fields 0, and a longer one cannot write past the
        // struct.
        FXGroupRecord group{};
        std::memcpy(&group, bytes->data(), std::min(bytes->size(), sizeof group));
        groups.push_back(group);
    }
    // The named part group spans the clarinet and the horn, staves 1 and 2.
    EXPECT_EQ(groups[0].startStaff, 1);
    EXPECT_EQ(groups[0].endStaff, 2);
    EXPECT_EQ(groups[0].instrumentGroup, 0);
    EXPECT_EQ(doc.TextBlockText(groups[0].fullNameID), prefix + "Winds");
    // The piano is the third part but starts at staff 3 and ends at 4, as it takes two staves.
    EXPECT_EQ(groups[1].startStaff, 3);
    EXPECT_EQ(groups[1].endStaff, 4);
    EXPECT_EQ(groups[1].instrumentGroup, 1);
    EXPECT_EQ(doc.TextBlockText(groups[1].fullNameID), prefix + "Piano ^^ Solo");
    EXPECT_EQ(doc.HumanPlaybackStyle(), 1);
}

} // namespace
