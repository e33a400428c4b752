// What the performance view draws, from small documents: the timeline and the host regions it
// turns into and out of ticks, the lanes of a model (names, keys, chords, grace notes, layers,
// snapping bounds, velocities), the ghosts a run leaves, and the texts of places and selections.
#include "apps/workbench/scoremodel.h"
#include "apps/workbench/positiontext.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using workbench::Lane;
using workbench::LaneNote;
using workbench::ScoreModel;
using workbench::ScoreTimeline;
using ModelTest = tvxtest::HostTest;

// A pickup of an eighth, then two measures of 4/4.
const ScoreTimeline kTimeline({512, 4096, 4096});

// The measure lengths add up to starts at ticks 0, 512 and 4608 and an end at 8704. Measures are
// named by ordinals that count from 1.
TEST(ScoreTimelineTest, MeasuresFollowOneAnother) {
    EXPECT_EQ(kTimeline.MeasureCount(), 3);
    EXPECT_EQ(kTimeline.MeasureStart(2), 512);
    // One past the last measure is a valid argument and gives the end: 512 + 4096 + 4096 = 8704.
    EXPECT_EQ(kTimeline.MeasureStart(4), 8704);
    EXPECT_EQ(kTimeline.End(), 8704);
    // Ticks outside the score clamp to the first or last measure, and a bar line's tick belongs to
    // the measure it opens: 511 is still in measure 1, 512 already in measure 2.
    EXPECT_EQ(kTimeline.MeasureAt(-5), 1);
    EXPECT_EQ(kTimeline.MeasureAt(511), 1);
    EXPECT_EQ(kTimeline.MeasureAt(512), 2);
    EXPECT_EQ(kTimeline.MeasureAt(99999), 3);
    EXPECT_EQ(kTimeline.PositionAt(1536), (workbench::ScorePosition{2, 1024}));
    // Without measures there is nothing to clamp to, so the answer is 0, which is no ordinal.
    EXPECT_EQ(ScoreTimeline().MeasureAt(0), 0);
}

// One round-trip case: a region in the host's terms and the tick span it must turn into, where end
// is the first tick after the region.
struct RegionRow {
    const char* name;
    EREGION region;
    int32_t start, end;
};
// googletest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const RegionRow& row, std::ostream* out) {
    *out << row.name;
}

class RegionTicks : public ::testing::TestWithParam<RegionRow> {};

// A region's ticks and back: the inclusive end position becomes the tick after it, and an end on
// a bar line runs through the measure before it.
TEST_P(RegionTicks, RoundTrip) {
    const RegionRow& row = GetParam();
    int32_t start = 0, end = 0;
    ASSERT_TRUE(kTimeline.RegionSpan(row.region, &start, &end));
    EXPECT_EQ(start, row.start);
    EXPECT_EQ(end, row.end);
    // Ticks carry no staves, so the slots are handed back in beside them.
    const EREGION back = kTimeline.SpanRegion(row.region.startSlot, row.region.endSlot, start, end);
    EXPECT_EQ(back.startMeas, row.region.startMeas);
    EXPECT_EQ(back.startPos, row.region.startPos);
    EXPECT_EQ(back.endMeas, row.region.endMeas);
    EXPECT_EQ(back.endPos, row.region.endPos);
    EXPECT_EQ(back.startSlot, row.region.startSlot);
    EXPECT_EQ(back.endSlot, row.region.endSlot);
}

// InsideAMeasure ends at 512 + 2047 + 1 = 2560. ThePickup ends on tick 512, which must come back
// as the end of measure 1 and not as the start of measure 2. The last row ends at 512 + 4094 + 1 =
// 4607, one tick before the bar line at 4608, so it must keep its position and not become
// FX_MEASURE_END.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegionTicks,
    ::testing::Values(RegionRow{"WholeMeasures", EREGION{0, 1, 2, 0, 0, 2, 3, FX_MEASURE_END}, 512, 8704},
                      RegionRow{"InsideAMeasure", EREGION{0, 3, 2, 1024, 0, 3, 2, 2047}, 1536, 2560},
                      RegionRow{"ThePickup", EREGION{0, 1, 1, 0, 0, 1, 1, FX_MEASURE_END}, 0, 512},
                      RegionRow{"EndJustBeforeTheBarLine", EREGION{0, 1, 2, 0, 0, 1, 2, 4094}, 512, 4607}),
    [](const ::testing::TestParamInfo<RegionRow>& info) { return info.param.name; });

TEST(ScoreTimelineTest, NoSelectionAndRegionsOutsideHaveNoTicks) {
    int32_t start = 0, end = 0;
    EXPECT_FALSE(kTimeline.RegionSpan(EREGION{}, &start, &end));
    // The end lies in measure 4, but the timeline has three.
    EXPECT_FALSE(kTimeline.RegionSpan(EREGION{0, 1, 2, 0, 0, 1, 4, 0}, &start, &end));
    // An empty span is no selection, which a start measure of 0 expresses.
    EXPECT_EQ(kTimeline.SpanRegion(1, 1, 600, 600).startMeas, 0);
}

TEST_F(ModelTest, LanesChordsGracesLayersAndBounds) {
    tvxhost::Document& document = NewDocument();
    const tvxtest::FourStaffScore score = tvxtest::BuildFourStaffScore(document, 2);
    const tvxtest::PianoGroup piano = tvxtest::AddPianoGroup(document);
    tvxtest::AddChord(document, score.staves[0], 1, 0, 0, 3);
    const std::vector<int32_t> graces = tvxtest::AddGraceRun(document, score.staves[1], 1, 1024, 2);
    tvxtest::AddTwoLayers(document, score.staves[2], 2);
    // The rest keeps its default length, which the bounds checked below show to be 1024.
    tvxhost::NewEntry rest;
    rest.pos = 2048;
    rest.rest = true;
    rest.notes.clear();
    document.AddEntry(score.staves[3], 1, 0, rest);
    tvxtest::AddNote(document, piano.lower, 2, 0, 3072);
    // The last handle of the grace run is the main note at 1024. Its start, end and velocity
    // offsets come back in the checks on second[2].
    ASSERT_TRUE(document.SetPerformance(graces.back(), 1, tvxhost::PerfValues{-40, 25, 10, 0}));

    const ScoreModel model = ScoreModel::Build(document);
    const std::vector<Lane>& lanes = model.Lanes();
    ASSERT_EQ(lanes.size(), 6u);
    std::vector<std::string> names;
    for (const Lane& lane : lanes) {
        names.push_back(lane.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Violin I", "Violin II", "Viola", "Violoncello",
                                               "Piano (top staff)", "Piano (bottom staff)"}));
    ASSERT_EQ(model.Groups().size(), 1u);
    // Slots count from 1 and lanes from 0, so slot 5 is lanes[4], the piano's top staff.
    EXPECT_EQ(model.Groups()[0].firstSlot, 5);
    EXPECT_EQ(model.Timeline().End(), 2 * 4096);

    SCOPED_TRACE("a chord without pitches: one tick, a key per note, all flagged pitchless");
    ASSERT_EQ(lanes[0].notes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lanes[0].notes[i].tick, 0);
        EXPECT_EQ(lanes[0].notes[i].key, 60 + i);
        EXPECT_NE(lanes[0].notes[i].flags & workbench::kNotePitchless, 0);
    }
    // The range leaves at least one key free on either side of 60 to 62. That alone would be five
    // keys, so the lane is widened further to span eight or more.
    EXPECT_LE(lanes[0].lowKey, 59);
    EXPECT_GE(lanes[0].highKey, 63);
    EXPECT_GE(lanes[0].highKey - lanes[0].lowKey + 1, 8);

    SCOPED_TRACE("grace notes one after another just before their main note, as playback plays them");
    const std::vector<LaneNote>& second = lanes[1].notes;
    ASSERT_EQ(second.size(), 3u);
    // Each grace takes 128 ticks, so the two start at 768 and 896 and the second ends where the
    // main note begins.
    EXPECT_EQ(second[0].tick, 1024 - 2 * 128);
    EXPECT_EQ(second[1].tick, 1024 - 128);
    EXPECT_EQ(second[1].length, 128);
    EXPECT_NE(second[1].flags & workbench::kNoteGrace, 0);
    EXPECT_EQ(second[2].tick, 1024);
    EXPECT_EQ(second[2].velocity, 100); // 100 x 0.9 + 10
    EXPECT_EQ(second[2].baseVelocity, 90);
    // The offsets move only the sounding span, here 984 to 2073; tick stays at the notated 1024.
    EXPECT_EQ(second[2].SoundingStart(), 1024 - 40);
    EXPECT_EQ(second[2].SoundingEnd(), 2048 + 25);
    // The reach is a positive distance: the start offset of -40 becomes 40.
    EXPECT_EQ(lanes[1].reachBefore, 40);

    SCOPED_TRACE("two layers, sorted by time");
    const std::vector<LaneNote>& third = lanes[2].notes;
    ASSERT_EQ(third.size(), 6u);
    EXPECT_TRUE(std::is_sorted(third.begin(), third.end(),
                               [](const LaneNote& a, const LaneNote& b) { return a.tick < b.tick; }));
    EXPECT_EQ(std::count_if(third.begin(), third.end(), [](const LaneNote& n) { return n.layer == 1; }), 2);

    SCOPED_TRACE("a rest draws nothing but is an entry a selection snaps to");
    EXPECT_TRUE(lanes[3].notes.empty());
    EXPECT_EQ(lanes[3].bounds, (std::vector<int32_t>{2048, 3072}));
    // The note stands in the second measure, so its bounds are 4096 + 3072 = 7168 and, 1024 later,
    // the end of the score at 8192.
    EXPECT_EQ(lanes[5].bounds, (std::vector<int32_t>{4096 + 3072, 4096 + 4096}));
}

// After an edit the changed notes carry their old values; the others none.
TEST_F(ModelTest, ChangesBecomeGhosts) {
    tvxhost::Document& document = NewDocument();
    const tvxtest::FourStaffScore score = tvxtest::BuildFourStaffScore(document, 1);
    const int32_t kept = tvxtest::AddNote(document, score.staves[0], 1, 0, 0);
    const int32_t moved = tvxtest::AddNote(document, score.staves[0], 1, 0, 1024);
    ASSERT_TRUE(document.SetPerformance(moved, 1, tvxhost::PerfValues{12, -6, -20, 0}));
    (void)kept;
    const ScoreModel before = ScoreModel::Build(document);
    ASSERT_TRUE(document.SetPerformance(moved, 1, tvxhost::PerfValues{30, 0, 5, 0}));
    ScoreModel after = ScoreModel::Build(document);
    EXPECT_EQ(after.MarkChanges(tvxhost::ChangedNotes(before.Rows(), after.Rows())), 1u);
    EXPECT_EQ(after.ChangedCount(), 1u);
    const Lane& lane = after.Lanes()[0];
    ASSERT_EQ(lane.ghosts.size(), 1u);
    const workbench::Ghost* ghost = after.GhostOf(0, 1);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->start, 12);
    EXPECT_EQ(ghost->end, -6);
    EXPECT_EQ(ghost->rawVelocity, -20);
    EXPECT_EQ(ghost->velocity, 70);
    EXPECT_TRUE(ghost->record);
    EXPECT_NE(lane.notes[1].flags & workbench::kNoteChanged, 0);
    EXPECT_EQ(lane.notes[0].flags & workbench::kNoteChanged, 0);
    EXPECT_EQ(after.GhostOf(0, 0), nullptr);
}

// Zoomed far out a lane is drawn from buckets: each holds the keys sounding in it (changed ones
// apart), its main layer and its highest velocity; each level joins pairs of the one below.
TEST(LaneSummaryTest, BucketsAndLevels) {
    Lane lane;
    const auto note = [](int32_t tick, int32_t length, uint8_t key, uint8_t layer, uint8_t velocity,
                         uint8_t flags = 0) {
        LaneNote n;
        n.tick = tick;
        n.length = length;
        n.key = key;
        n.layer = layer;
        n.velocity = velocity;
        n.flags = flags;
        return n;
    };
    // The lowest level's buckets are 1024 ticks wide. The first three notes fall in bucket 0, the
    // changed one runs from 1024 to 3072 through buckets 1 and 2, and the last, at 5000, falls in
    // bucket 4.
    lane.notes = {note(0, 512, 60, 0, 80), note(512, 512, 64, 1, 90), note(600, 100, 64, 1, 40),
                  note(1024, 2048, 100, 0, 70, workbench::kNoteChanged), note(5000, 100, 3, 2, 10)};
    workbench::LaneSummary summary;
    summary.Build(lane, 6144);
    // 6144 / 1024 gives 6 buckets, and each further level halves the count, rounding up, until one
    // is left.
    ASSERT_EQ(summary.LevelCount(), 4); // 6, 3, 2, 1 buckets
    const auto& base = summary.Level(0);
    ASSERT_EQ(base.size(), 6u);
    // Keys are bits in two 64-bit words: keys 0 to 63 in the first, 64 to 127 in the second, so
    // key 100 is bit 36 of word 1.
    EXPECT_EQ(base[0].keys[0], (uint64_t(1) << 60));
    EXPECT_EQ(base[0].keys[1], uint64_t(1)); // key 64
    EXPECT_EQ(base[0].layer, 1);             // two notes in layer 1 against one
    EXPECT_EQ(base[0].velocity, 90);
    EXPECT_EQ(base[1].changed[1], uint64_t(1) << (100 - 64));
    EXPECT_EQ(base[2].changed[1], uint64_t(1) << (100 - 64)); // a long note fills every bucket it sounds in
    EXPECT_EQ(base[3].velocity, 0);
    EXPECT_EQ(base[4].keys[0], uint64_t(1) << 3);
    EXPECT_EQ(summary.Level(1)[0].keys[0], uint64_t(1) << 60);
    EXPECT_EQ(summary.Level(1)[0].changed[1], uint64_t(1) << (100 - 64));
    EXPECT_EQ(summary.Level(3)[0].velocity, 90);
    // The level chosen is the coarsest whose buckets are no wider than the argument: 3000 takes
    // the 2048-tick buckets of level 1, as level 2 has 4096. Below 1024 no level fits, and far out
    // the last one is kept.
    EXPECT_EQ(summary.LevelFor(500), -1);
    EXPECT_EQ(summary.LevelFor(1024), 0);
    EXPECT_EQ(summary.LevelFor(3000), 1);
    EXPECT_EQ(summary.LevelFor(1e9), 3);
}

TEST_F(ModelTest, SelectionTextInTheFilesTerms) {
    tvxhost::Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 4);
    // Measure numbers are texts apart from the ordinals: ordinal 1 prints as "0" and ordinal 3 as
    // "12a".
    document.GetNotation().SetMeasureNumber(1, "0");
    document.GetNotation().SetMeasureNumber(3, "12a");
    const ScoreModel model = ScoreModel::Build(document);
    struct Row {
        EREGION region;
        const char* text;
    };
    // Position 1024 is beat 2. The inclusive end 2047 is named by the tick after it, 2048, hence
    // "up to" beat 3. Slot 9 does not exist among four staves, so the last region counts as no
    // selection.
    for (const Row& row :
         {Row{EREGION{}, "No selection"},
          Row{EREGION{0, 2, 1, 1024, 0, 4, 3, FX_MEASURE_END},
              "Staves 2\u20134 (Violin II \u2013 Violoncello), m. 0 beat 2 through m. 12a"},
          Row{EREGION{0, 1, 3, 0, 0, 1, 3, 2047}, "Staff 1 (Violin I), m. 12a beat 1 up to m. 12a beat 3"},
          Row{EREGION{0, 1, 1, 0, 0, 9, 1, 0}, "No selection"}}) {
        EXPECT_EQ(workbench::SelectionText(model, row.region), row.text);
    }
}

// A pickup's beats are counted from its end, as musicians count them: a one-beat pickup of 4/4
// holds beat 4, and its second eighth is beat 4.5.
TEST_F(ModelTest, APickupsBeatsCountFromItsEnd) {
    tvxhost::Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 3);
    tvxtest::NumberFromPickup(document, 1024);
    const ScoreModel model = ScoreModel::Build(document);
    EXPECT_EQ(model.BeatText(1, 0), "4");
    EXPECT_EQ(model.BeatText(2, 0), "1");
    EXPECT_EQ(workbench::SelectionText(model, EREGION{0, 1, 1, 512, 0, 1, 2, 1023}),
              "Staff 1 (Violin I), m. 0 beat 4.5 up to m. 1 beat 2");
}

// A pickup's beat lines stand where its beats fall counted from its end: a beat and a half of 4/4
// has beat 4 half a beat after its bar line.
TEST_F(ModelTest, APickupsBeatLinesFallOnItsBeats) {
    tvxhost::Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 3);
    tvxtest::NumberFromPickup(document, 1536);
    const ScoreModel model = ScoreModel::Build(document);
    EXPECT_EQ(model.FirstBeatLine(1), 512);
    EXPECT_EQ(model.BeatText(1, model.FirstBeatLine(1)), "4");
    EXPECT_EQ(model.FirstBeatLine(2), 1024);
}

} // namespace
