// The sounding notes of a document: where they start and end with the performance data applied,
// their key velocity, tie chains, grace notes, the range played, keys, channels, and the tempo.

#include "tests/playback/playedscore.h"
#include "tests/support/fixtures.h"

#include "playback/noteevents.h"
#include "playback/performance.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tvxplayback {
// Declared in the type's own namespace because GoogleTest finds PrintTo by argument-dependent
// lookup. The key and velocity are cast to int since a stream would write a uint8_t as a
// character, not a number.
void PrintTo(const SoundingNote& n, std::ostream* out) {
    *out << "{track " << n.track << ", key " << int(n.key) << ", " << n.onset << ".." << n.release
         << ", velocity " << int(n.velocity) << "}";
}
// Needed by the failure messages that compare whole vectors of events. A velocity of 0 in this
// output marks the key being let go.
void PrintTo(const NoteEvent& e, std::ostream* out) {
    *out << "{" << e.tick << " track " << e.track << " key " << int(e.key) << " velocity " << int(e.velocity)
         << "}";
}
} // namespace tvxplayback

namespace {

using tvxplayback::BuildPerformance;
using tvxplayback::Performance;
using tvxplayback::PlaybackRange;
using tvxplayback::SoundingNote;
using tvxtest::Played;

using PlaybackNotes = tvxtest::HostTest;

// A sound as the table writes it: key, onset, release, velocity.
struct Heard {
    int key;
    int64_t onset;
    int64_t release;
    // Plain int here and for the key, so that the rows can be written with bare numbers. The test
    // narrows both to uint8_t before comparing, so values must stay within 0 to 255.
    int velocity;
};

struct RuleRow {
    const char* name;
    std::vector<Played> notes; ///< on staff 1 of two 4/4 measures
    // Listed in the order the performance gives its notes, because the test compares them index by
    // index.
    std::vector<Heard> heard;
};

// Prints the name alone, so a failing parameter is identified by its rule and not by a dump of its
// contents.
void PrintTo(const RuleRow& row, std::ostream* out) {
    *out << row.name;
}

// A note that keeps the defaults for everything else: it lasts a quarter, 1024 ticks, so At(2,
// 512) sounds from 4096 + 512 = 4608 to 5632.
Played At(int measure, int32_t pos, int key = 60) {
    Played p;
    p.measure = measure;
    p.pos = pos;
    p.key = key;
    return p;
}

// The start and end offsets move the onset and the release independently, in ticks. The velocity
// is an amount added to what the dynamics give, not a key velocity: dynamics of 100 give 90, and a
// velocity of 5 makes that 95.
Played With(Played p, int16_t start, int16_t end, int16_t velocity = 0, double dynamics = 100) {
    p.start = start;
    p.end = end;
    p.velocity = velocity;
    p.dynamics = dynamics;
    return p;
}

// The flags are in the order stop, start: the first note of a chain is (false, true), a middle one
// (true, true) and the last (true, false).
Played Tied(Played p, bool stop, bool start) {
    p.tieStop = stop;
    p.tieStart = start;
    return p;
}

Played InLayer(Played p, int layer, int16_t duration = 1024) {
    p.layer = layer;
    p.duration = duration;
    return p;
}

const RuleRow kRuleRows[] = {
    {"PositionPlusStartEndPlusEnd", {With(At(1, 1024), -64, 32)}, {{60, 960, 2080, 90}}},
    {"SecondMeasureAfterTheFirst", {At(2, 512)}, {{60, 4608, 5632, 90}}},
    {"VelocityIsDynamicsTimesNinePlusVelocity", {With(At(1, 0), 0, 0, -12, 80)}, {{60, 0, 1024, 60}}},
    {"VelocityRoundsHalfAwayFromZero", {With(At(1, 0), 0, 0, 0, 85)}, {{60, 0, 1024, 77}}},
    {"VelocityClampedTo127", {With(At(1, 0), 0, 0, 50)}, {{60, 0, 1024, 127}}},
    {"VelocityClampedTo1", {With(At(1, 0), 0, 0, -40, 10)}, {{60, 0, 1024, 1}}},
    {"EndBeforeStartStillSoundsAMoment", {With(At(1, 0), 100, -1500)}, {{60, 100, 116, 90}}},
    {"TieChainSoundsOnceWithItsFirstOnsetAndLastRelease",
     {Tied(With(At(1, 0, 62), 10, 0, 5), false, true), Tied(With(At(1, 1024, 62), -30, 0, -20), true, true),
      Tied(With(At(1, 2048, 62), 0, 20), true, false)},
     {{62, 10, 3092, 95}}},
    {"TieAcrossTheBarline",
     {Tied(At(1, 3072), false, true), Tied(At(2, 0), true, false)},
     {{60, 3072, 5120, 90}}},
    {"TieIntoAnotherKeyIsTwoNotes",
     {Tied(At(1, 0), false, true), Tied(At(1, 1024, 62), true, false)},
     {{60, 0, 1024, 90}, {62, 1024, 2048, 90}}},
    {"TieOverARestIsTwoNotes",
     {Tied(At(1, 0), false, true), Tied(At(1, 2048), true, false)},
     {{60, 0, 1024, 90}, {60, 2048, 3072, 90}}},
    {"TieStopWithoutAStartSoundsAlone", {Tied(At(1, 1024), true, false)}, {{60, 1024, 2048, 90}}},
    // Another voice strikes the key where the held one goes on: the tie goes on into the note
    // marked tied from, the other is struck.
    {"TieGoesOnIntoTheNoteMarkedTiedFrom",
     {Tied(InLayer(At(1, 0), 1), false, true), Tied(InLayer(At(1, 1024), 1, 2048), true, false),
      InLayer(At(1, 1024), 0)},
     {{60, 0, 3072, 90}, {60, 1024, 2048, 90}}},
    // Two voices hold one key over the same place: each goes on, neither is struck again.
    {"TwoVoicesHoldingOneKeyEachGoOn",
     {Tied(InLayer(At(1, 0), 0, 2048), false, true), Tied(InLayer(At(1, 2048), 0), true, false),
      Tied(InLayer(At(1, 1024), 1), false, true), Tied(InLayer(At(1, 2048), 1, 2048), true, false)},
     {{60, 0, 3072, 90}, {60, 1024, 4096, 90}}},
    {"RepeatedNoteUntiedIsTwoNotes", {At(1, 0), At(1, 1024)}, {{60, 0, 1024, 90}, {60, 1024, 2048, 90}}},
};

class SoundingRules : public tvxtest::HostTest, public ::testing::WithParamInterface<RuleRow> {};

// Each row gets a fresh document, so notes and ties cannot leak from one rule into the next.
TEST_P(SoundingRules, AsTheTableSays) {
    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 1, 2);
    for (const Played& note : GetParam().notes) {
        tvxtest::AddPlayed(document, note);
    }
    const Performance performance = BuildPerformance(document);
    std::vector<SoundingNote> expected;
    for (const Heard& h : GetParam().heard) {
        // The fields not set here keep their defaults and are still compared, so a note on a track
        // other than the default one fails the test.
        SoundingNote n;
        n.key = uint8_t(h.key);
        n.onset = h.onset;
        n.release = h.release;
        n.velocity = uint8_t(h.velocity);
        expected.push_back(n);
    }
    // An assertion, not an expectation: the loop below indexes the performance's notes by the
    // expected count and would read past the end if there were fewer.
    ASSERT_EQ(performance.notes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // A copy, so that the two identifiers, which depend on the document and not on the rule,
        // can be cleared to match the expected note.
        SoundingNote got = performance.notes[i];
        got.entry = 0;
        got.noteId = 0;
        EXPECT_EQ(got, expected[i]) << "note " << i;
    }
}

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Playback, SoundingRules, ::testing::ValuesIn(kRuleRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Grace notes sound one after another just before their main note, each a 32nd, their own offsets
// applied; one before the first beat starts the performance early.
TEST_F(PlaybackNotes, GraceNotesSoundJustBeforeTheirMainNote) {
    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 1, 2);
    const std::vector<int32_t> run = tvxtest::AddGraceRun(document, 1, 2, 1024, 2);
    const std::vector<int32_t> early = tvxtest::AddGraceRun(document, 1, 1, 0, 1);
    tvxhost::Notation& notation = document.GetNotation();
    const int keys[] = {64, 65, 67};
    for (size_t i = 0; i < run.size(); ++i) {
        notation.SetNote(run[i], 1, tvxhost::NoteFacts{tvxtest::PitchOfKey(keys[i])});
    }
    notation.SetNote(early[0], 1, tvxhost::NoteFacts{tvxtest::PitchOfKey(70)});
    notation.SetNote(early[1], 1, tvxhost::NoteFacts{tvxtest::PitchOfKey(72)});
    document.SetPerformance(run[1], 1, tvxhost::PerfValues{-10, 20, 0, 0});

    const Performance performance = BuildPerformance(document);
    std::vector<std::tuple<int, int64_t, int64_t>> heard;
    for (const SoundingNote& n : performance.notes) {
        heard.emplace_back(n.key, n.onset, n.release);
    }
    const int64_t main = 4096 + 1024;
    EXPECT_EQ(heard, (std::vector<std::tuple<int, int64_t, int64_t>>{{70, -128, 0},
                                                                     {72, 0, 1024},
                                                                     {64, main - 256, main - 128},
                                                                     {65, main - 138, main + 20},
                                                                     {67, main, main + 1024}}));
    EXPECT_EQ(performance.LeadIn(), 4096) << "a whole bar before the first, for the early grace note";
    EXPECT_DOUBLE_EQ(performance.Seconds(), (8192 + 4096) / 1024.0 * 0.5);
}

// The range: its measures, first and last positions and slots; ticks count from its start.
TEST_F(PlaybackNotes, RangePicksMeasuresPositionsAndStaves) {
    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 3, 3);
    for (int16_t staff = 1; staff <= 3; ++staff) {
        for (int measure = 1; measure <= 3; ++measure) {
            for (int32_t pos : {0, 2048}) {
                Played p = At(measure, pos, 60 + staff);
                p.staff = staff;
                // Two half notes fill the measure, so the range's limits at 1024 and 2047 fall
                // inside notes. A note is chosen by its position: the one at 0 in measure 2 is
                // left out although it would still be sounding at 1024.
                p.duration = 2048;
                tvxtest::AddPlayed(document, p);
            }
        }
    }
    PlaybackRange range;
    range.firstMeasure = 2;
    range.startPos = 1024;
    range.lastMeasure = 3;
    // The last position is inclusive, so 2047 just keeps out the note at 2048.
    range.endPos = 2047;
    // Given out of order to show that the tracks are sorted; a note's track is an index into those
    // tracks, not a staff number.
    range.staffSlots = {3, 1};
    const Performance performance = BuildPerformance(document, range);
    ASSERT_EQ(performance.tracks.size(), 2u);
    EXPECT_EQ(performance.tracks[0].staff, 1) << "tracks in slot order";
    EXPECT_EQ(performance.tracks[1].staff, 3);
    EXPECT_EQ(performance.tracks[1].name, "Staff 3");
    std::vector<std::tuple<uint32_t, int64_t>> heard;
    for (const SoundingNote& n : performance.notes) {
        heard.emplace_back(n.track, n.onset);
    }
    EXPECT_EQ(heard,
              (std::vector<std::tuple<uint32_t, int64_t>>{{0, 1024}, {1, 1024}, {0, 3072}, {1, 3072}}));
    // From 1024 in measure 2 to its end is 3072 ticks, then 2048 of measure 3.
    EXPECT_EQ(performance.length, 3072 + 2048);
    EXPECT_EQ(performance.TickOf(3, 0), 3072);
    EXPECT_EQ(performance.PlaceOf(3072 + 100), std::pair(3, int32_t(100)));
    // Places are not confined to the range: tick 0 is 5120 ticks into the score, so -6000 falls
    // 880 before its beginning and is held at measure 1, position 0.
    EXPECT_EQ(performance.PlaceOf(-6000), std::pair(1, int32_t(0)));
    EXPECT_EQ(performance.PlaceOf(9000), std::pair(3, int32_t(4096)))
        << "past the end: the last measure's end";

    range.firstMeasure = 4;
    EXPECT_TRUE(BuildPerformance(document, range).notes.empty()) << "a range outside the score";
}

// Keys: written pitch transposed (and doubled), an unpitched note's percussion key else its display
// step; notes without a pitch are counted, not heard.
TEST_F(PlaybackNotes, KeysFromPitchTranspositionAndInstrument) {
    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 2, 2);
    tvxhost::Notation& notation = document.GetNotation();
    tvxhost::StaffSound clarinet;
    clarinet.transpositions = {{1, 0, {-2, 0}}, {2, 0, {-3, -1}}};
    notation.SetSound(1, clarinet);
    tvxhost::StaffSound drums;
    drums.percussion = true;
    drums.instruments = {tvxhost::MidiInstrument{9, 0, 100, 64, 35, "", ""},
                         tvxhost::MidiInstrument{9, 0, 100, 64, -1, "", ""}};
    notation.SetSound(2, drums);

    tvxtest::AddPlayed(document, At(1, 0, 62));
    tvxtest::AddPlayed(document, At(2, 0, 62));
    const auto unpitched = [&](int32_t pos, int8_t instrument) {
        Played p = At(1, pos, 72);
        p.staff = 2;
        const int32_t entry = tvxtest::AddPlayed(document, p);
        tvxhost::NoteFacts facts = *notation.Note(entry, 1);
        facts.pitch.unpitched = true;
        facts.instrument = instrument;
        notation.SetNote(entry, 1, facts);
    };
    unpitched(0, 0);
    unpitched(1024, 1);
    tvxtest::AddNote(document, 2, 2, 0, 0); // no pitch

    const Performance performance = BuildPerformance(document);
    std::vector<std::tuple<uint32_t, int64_t, int>> heard;
    for (const SoundingNote& n : performance.notes) {
        heard.emplace_back(n.track, n.onset, n.key);
    }
    EXPECT_EQ(heard, (std::vector<std::tuple<uint32_t, int64_t, int>>{
                         {0, 0, 60}, {1, 0, 35}, {1, 1024, 72}, {0, 4096, 47}, {0, 4096, 59}}));
    EXPECT_EQ(performance.silentNotes, 1u);
    EXPECT_TRUE(performance.tracks[1].percussion);
    EXPECT_EQ(performance.tracks[1].channel, 9);
}

// Channels: the part's own, else percussion's 10, else the lowest free one skipping 10, shared by a
// part's staves; when all are taken, in turn from the lowest.
TEST_F(PlaybackNotes, ChannelsByPart) {
    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 6, 1);
    tvxhost::Notation& notation = document.GetNotation();
    // The channel counts from 0, with -1 for none named, so percussion's channel 10 appears as 9
    // in the results.
    const auto sound = [&](int16_t staff, int16_t part, int8_t channel, bool percussion) {
        tvxhost::StaffSound s;
        s.part = part;
        s.instruments[0].channel = channel;
        s.percussion = percussion;
        notation.SetSound(staff, s);
    };
    sound(1, 1, 0, false);
    sound(2, 2, -1, false);
    sound(3, 2, -1, false);
    sound(4, 3, -1, true);
    sound(5, 4, 1, false); // named by the file, after the part that took the lowest free one
    // Named channels are reserved before free ones are handed out: part 2 skips 0 and also 1,
    // which part 4 names later, and its two staves share 2. Staff 6 has no sound set and takes the
    // next free one, 3.
    EXPECT_EQ(tvxplayback::ChannelsOfStaves(document), (std::vector<uint8_t>{0, 2, 2, 9, 1, 3}));

    tvxhost::Document& crowded = NewDocument();
    tvxtest::AddStaves(crowded, 17, 1);
    const std::vector<uint8_t> channels = tvxplayback::ChannelsOfStaves(crowded);
    // Fifteen channels remain without percussion's, so the sixteenth and seventeenth staves start
    // again at 0 and 1.
    EXPECT_EQ(channels, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 0, 1}));
}

// The tempo in force at the range's start holds from tick 0; later marks change it where they
// stand; clock time follows.
TEST_F(PlaybackNotes, TempoMapFromTheMarks) {
    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 1, 3);
    tvxhost::Notation& notation = document.GetNotation();
    notation.SetTempo({1, 0, 60});
    notation.SetTempo({2, 2048, 240});
    const Performance whole = BuildPerformance(document);
    EXPECT_DOUBLE_EQ(whole.tempo.Seconds(4096), 4.0);
    // Six quarters at 60 take 6 seconds and one at 240 takes 0.25. TickAt must turn the same time
    // back into the same tick.
    EXPECT_DOUBLE_EQ(whole.tempo.Seconds(4096 + 2048 + 1024), 6.25);
    EXPECT_DOUBLE_EQ(whole.tempo.Seconds(-1024), -1.0) << "a lead-in at the first tempo";
    EXPECT_EQ(whole.tempo.TickAt(6.25), 4096 + 2048 + 1024);

    PlaybackRange fromThird;
    fromThird.firstMeasure = 3;
    const Performance later = BuildPerformance(document, fromThird);
    // The mark stands before the range, in measure 2, yet its tempo must apply from the range's
    // first tick.
    EXPECT_DOUBLE_EQ(later.tempo.QuartersPerMinuteAt(0), 240);
    EXPECT_DOUBLE_EQ(later.tempo.Seconds(1024), 0.25);

    tvxhost::Document& plain = NewDocument();
    tvxtest::AddStaves(plain, 1, 1);
    EXPECT_DOUBLE_EQ(BuildPerformance(plain).tempo.Seconds(1024), 0.5) << "120 without a mark";
}

// MIDI has one key per channel: a sound overlapping the next of its key ends where the next starts,
// and sounds of a key that start together are one (the loudest, the longest); per track for the
// synthesizer, per channel for a MIDI file. Every note-on has its note-off on its own track.
TEST_F(PlaybackNotes, OverlappingSoundsOfAKeyEndWhereTheNextStarts) {
    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 2, 1);
    tvxtest::AddPlayed(document, With(At(1, 0), 0, 200));
    tvxtest::AddPlayed(document, At(1, 1024));
    tvxtest::AddPlayed(document, At(1, 2048, 64));
    Played other = At(1, 512);
    other.staff = 2;
    tvxtest::AddPlayed(document, other);
    Played unison = With(At(1, 2048, 64), 0, 0, 10);
    unison.staff = 2;
    unison.duration = 2048;
    tvxtest::AddPlayed(document, unison);
    tvxhost::StaffSound shared;
    shared.part = 1;
    document.GetNotation().SetSound(1, shared);
    document.GetNotation().SetSound(2, shared);

    using tvxplayback::NoteEvent;
    const Performance performance = BuildPerformance(document);
    EXPECT_EQ(tvxplayback::NoteEvents(performance, tvxplayback::KeySharing::kPerTrack),
              (std::vector<NoteEvent>{{0, 0, 60, 90},
                                      {512, 1, 60, 90},
                                      {1024, 0, 60, 0},
                                      {1024, 0, 60, 90},
                                      {1536, 1, 60, 0},
                                      {2048, 0, 60, 0},
                                      {2048, 0, 64, 90},
                                      {2048, 1, 64, 100},
                                      {3072, 0, 64, 0},
                                      {4096, 1, 64, 0}}));
    EXPECT_EQ(tvxplayback::NoteEvents(performance, tvxplayback::KeySharing::kPerMidiChannel),
              (std::vector<NoteEvent>{{0, 0, 60, 90},
                                      {512, 0, 60, 0},
                                      {512, 1, 60, 90},
                                      {1024, 1, 60, 0},
                                      {1024, 0, 60, 90},
                                      {2048, 0, 60, 0},
                                      {2048, 0, 64, 100},
                                      {4096, 0, 64, 0}}));
}

// A measure of the bar table: its time signature and how far the file fills it (0: all of it).
struct Meter {
    int16_t beats = 4;
    int16_t beatType = 4;
    int32_t length = 0;
};

struct BarRow {
    const char* name;
    std::vector<Meter> measures;
    int16_t early = 0; ///< the start offset of a note on the range's first position
    int firstMeasure = 1;
    int32_t startPos = 0;
    std::vector<tvxplayback::Bar> bars;
};

void PrintTo(const BarRow& row, std::ostream* out) {
    *out << row.name;
}

const BarRow kBarRows[] = {
    {"FullBarsAsTheyAre", {{}, {}}, 0, 1, 0, {{0, 4, 4, 1}, {4096, 4, 4, 2}}},
    {"PickupIsTheEndOfAFullBar", {{4, 4, 1024}, {}}, 0, 1, 0, {{-3072, 4, 4, 1}, {1024, 4, 4, 2}}},
    {"EarlyNoteAddsAWholeBarAtTheFirstSignature",
     {{3, 4, 0}, {}},
     -256,
     1,
     0,
     {{-3072, 3, 4, 0}, {0, 3, 4, 1}, {3072, 4, 4, 2}}},
    {"EarlyNoteWithinThePickupsBarAddsNone",
     {{4, 4, 1024}, {}},
     -2000,
     1,
     0,
     {{-3072, 4, 4, 1}, {1024, 4, 4, 2}}},
    {"EarlyNoteBeforeThePickupsBar",
     {{4, 4, 1024}, {}},
     -3200,
     1,
     0,
     {{-7168, 4, 4, 0}, {-3072, 4, 4, 1}, {1024, 4, 4, 2}}},
    {"ShortBarInsideHasItsOwnSignature",
     {{}, {4, 4, 3072}, {}},
     0,
     1,
     0,
     {{0, 4, 4, 1}, {4096, 3, 4, 2}, {7168, 4, 4, 3}}},
    {"ShortBarInEighthsWhereBeatsDoNotFit", {{}, {4, 4, 1536}}, 0, 1, 0, {{0, 4, 4, 1}, {4096, 3, 8, 2}}},
    {"CompoundTime", {{6, 8, 0}, {6, 8, 2560}}, 0, 1, 0, {{0, 6, 8, 1}, {3072, 5, 8, 2}}},
    {"LengthNoBeatFitsHasNoSignature", {{}, {4, 4, 1365}}, 0, 1, 0, {{0, 4, 4, 1}, {4096, 0, 0, 2}}},
    {"RangeEnteredAfterAMeasuresStart", {{}, {}, {}}, 0, 2, 1024, {{-1024, 4, 4, 2}, {3072, 4, 4, 3}}},
};

class BarLines : public tvxtest::HostTest, public ::testing::WithParamInterface<BarRow> {};

// Bars as a sequencer counts them: the score's bar lines, a pickup the end of a bar, whole bars
// before it for notes that start earlier; what is played starts on the first bar line.
TEST_P(BarLines, WhereTheScoreHasThem) {
    const BarRow& row = GetParam();
    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 1, int(row.measures.size()));
    tvxhost::Notation& notation = document.GetNotation();
    for (size_t i = 0; i < row.measures.size(); ++i) {
        notation.SetTime(int(i + 1), {row.measures[i].beats, row.measures[i].beatType});
        notation.SetLength(int(i + 1), row.measures[i].length);
    }
    Played note = With(At(row.firstMeasure, row.startPos), row.early, 0);
    note.duration = 256;
    tvxtest::AddPlayed(document, note);
    PlaybackRange range;
    range.firstMeasure = row.firstMeasure;
    range.startPos = row.startPos;
    const Performance performance = BuildPerformance(document, range);
    EXPECT_EQ(performance.bars, row.bars);
    EXPECT_EQ(performance.LeadIn(), -row.bars.front().tick);
}

INSTANTIATE_TEST_SUITE_P(Playback, BarLines, ::testing::ValuesIn(kBarRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Programs: the one the part's instrument names, else by its names (the instrument's sound and
// name, the part's name, the staff's); percussion without one plays the standard kit; each rehearsal
// mark of the range is a marker where it stands.
TEST_F(PlaybackNotes, ProgramsFromTheInstrumentElseItsNames) {
    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 5, 3);
    tvxhost::Notation& notation = document.GetNotation();
    const auto sound = [&](int16_t staff, int8_t program, const char* instrument, const char* part,
                           bool percussion = false) {
        tvxhost::StaffSound s;
        s.instruments[0].program = program;
        s.instruments[0].name = instrument;
        s.partName = part;
        s.percussion = percussion;
        notation.SetSound(staff, s);
    };
    sound(1, 0, "Violin", "Violin I");         // named: a piano, as the file says
    sound(2, -1, "Instrument 2", "Violin II"); // by the part's name
    sound(3, -1, "Clarinet", "Solo");          // by the instrument's name
    sound(4, -1, "Snare", "Drums", true);
    sound(5, -1, "", ""); // "Staff 5": nothing known
    notation.SetRehearsal({1, 0, "Intro"});
    notation.SetRehearsal({2, 2048, "B"});
    notation.SetRehearsal({3, 0, "C"});

    std::vector<int> programs;
    for (const tvxplayback::PlaybackTrack& track : BuildPerformance(document).tracks) {
        programs.push_back(track.program);
    }
    EXPECT_EQ(programs, (std::vector<int>{0, 40, 71, 0, 0}));

    PlaybackRange range;
    range.firstMeasure = 2;
    range.lastMeasure = 2;
    EXPECT_EQ(BuildPerformance(document, range).markers, (std::vector<tvxplayback::Marker>{{2048, "B"}}));
}

} // namespace
