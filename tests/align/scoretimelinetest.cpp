// The score written out as a take may play it: the order of the measures under repeat bar lines,
// endings and jumps, and the notes of that order (tie chains once, grace notes before their main
// note, each pass its own segment).

#include "tests/align/pianotake.h"
#include "tests/support/fixtures.h"

#include "align/scoretimeline.h"
#include "playback/performance.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using tvxalign::MeasureFlow;
using tvxalign::PlayedMeasure;

struct FlowRow {
    const char* name;
    int count;
    std::vector<std::pair<int, MeasureFlow>> marks; ///< measure, its marks
    std::vector<PlayedMeasure> order;
};

void PrintTo(const FlowRow& row, std::ostream* out) {
    *out << row.name;
}

MeasureFlow Mark(bool MeasureFlow::*flag) {
    MeasureFlow f;
    f.*flag = true;
    return f;
}
MeasureFlow Forward() {
    return Mark(&MeasureFlow::forwardRepeat);
}
MeasureFlow Backward(int times = 2) {
    MeasureFlow f;
    f.backwardRepeat = times;
    return f;
}
MeasureFlow Ending(std::vector<int> passes, int backward = 0) {
    MeasureFlow f = Backward(backward);
    f.ending = std::move(passes);
    return f;
}

const FlowRow kFlowRows[] = {
    {"Plain", 3, {}, {{1, 1}, {2, 1}, {3, 1}}},
    {"RepeatFromTheStart", 3, {{2, Backward()}}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 1}}},
    {"RepeatOfTheMiddle",
     4,
     {{2, Forward()}, {3, Backward()}},
     {{1, 1}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {4, 1}}},
    {"PlayedThreeTimes", 2, {{1, Forward()}, {1, Backward(3)}}, {{1, 1}, {1, 2}, {1, 3}, {2, 1}}},
    {"TwoRepeatsOneAfterTheOther",
     4,
     {{2, Backward()}, {4, Backward()}},
     {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 1}, {4, 1}, {3, 2}, {4, 2}}},
    {"FirstAndSecondEndings",
     5,
     {{1, Forward()}, {3, Ending({1}, 2)}, {4, Ending({2})}},
     {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {4, 1}, {5, 1}}},
    {"DaCapoAlFine",
     4,
     {{2, Mark(&MeasureFlow::fine)}, {4, Mark(&MeasureFlow::daCapo)}},
     {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}}},
    {"DalSegnoAlCoda",
     6,
     {{2, Mark(&MeasureFlow::segno)},
      {3, Mark(&MeasureFlow::toCoda)},
      {4, Mark(&MeasureFlow::dalSegno)},
      {6, Mark(&MeasureFlow::coda)}},
     {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {6, 1}}},
    {"RepeatsNotTakenAfterTheJump",
     3,
     {{1, Backward()}, {3, Mark(&MeasureFlow::daCapo)}},
     {{1, 1}, {1, 2}, {2, 1}, {3, 1}, {1, 3}, {2, 2}, {3, 2}}},
};

class MeasureOrder : public ::testing::TestWithParam<FlowRow> {};

TEST_P(MeasureOrder, FollowsTheMarks) {
    const FlowRow& row = GetParam();
    std::vector<MeasureFlow> flow(size_t(row.count));
    for (const auto& [measure, marks] : row.marks) {
        flow[size_t(measure - 1)] = marks;
    }
    EXPECT_EQ(tvxalign::UnfoldMeasures(flow, row.count), row.order);
}

INSTANTIATE_TEST_SUITE_P(Align, MeasureOrder, ::testing::ValuesIn(kFlowRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Marks that would send the player round for ever stop after every measure was played four times.
TEST(MeasureOrderLoop, EndsAfterFourPlaysOfEachMeasure) {
    std::vector<MeasureFlow> flow(2);
    flow[0].backwardRepeat = 1000;
    EXPECT_LE(tvxalign::UnfoldMeasures(flow, 2).size(), 8u);
}

// The host's measure form becomes the flow: an ending runs from the measure it starts at to the one
// it stops at, a backward repeat without times is played twice, jumps become their marks.
TEST(MeasureFlowsFromTheHost, EndingsRepeatsAndJumps) {
    std::vector<tvxhost::MeasureRow> measures(6);
    measures[0].form.jumps.push_back({tvxhost::Jump::Kind::ForwardRepeat, "yes", 0});
    measures[1].form.endingStarts = true;
    measures[1].form.endingNumbers = {1, 2};
    measures[2].form.endingStop = tvxhost::MeasureForm::EndingStop::Stop;
    measures[2].form.endingNumbers = {1, 2};
    measures[2].form.repeatBackward = true;
    measures[2].form.repeatTimes = 3;
    measures[3].form.endingStarts = true;
    measures[3].form.endingNumbers = {3};
    measures[3].form.endingStop = tvxhost::MeasureForm::EndingStop::Discontinue;
    measures[4].form.repeatBackward = true;
    measures[5].form.jumps.push_back({tvxhost::Jump::Kind::DaCapo, "yes", 0});
    measures[5].form.jumps.push_back({tvxhost::Jump::Kind::Fine, "yes", 0});
    const std::vector<MeasureFlow> flow = tvxalign::MeasureFlows(measures);
    ASSERT_EQ(flow.size(), 6u);
    EXPECT_TRUE(flow[0].forwardRepeat);
    EXPECT_EQ(flow[1].ending, (std::vector<int>{1, 2}));
    EXPECT_EQ(flow[2].ending, (std::vector<int>{1, 2}));
    EXPECT_EQ(flow[2].backwardRepeat, 3);
    EXPECT_EQ(flow[3].ending, (std::vector<int>{3}));
    EXPECT_TRUE(flow[4].ending.empty());
    EXPECT_EQ(flow[4].backwardRepeat, 2);
    EXPECT_TRUE(flow[5].daCapo && flow[5].fine);
    EXPECT_EQ(tvxalign::UnfoldMeasures(flow, 6), (std::vector<PlayedMeasure>{{1, 1},
                                                                             {2, 1},
                                                                             {3, 1},
                                                                             {1, 2},
                                                                             {2, 2},
                                                                             {3, 2},
                                                                             {1, 3},
                                                                             {4, 1},
                                                                             {5, 1},
                                                                             {5, 2},
                                                                             {6, 1},
                                                                             {1, 4},
                                                                             {4, 2},
                                                                             {5, 3},
                                                                             {6, 2}}));
}

using ScoreTimelineTest = tvxtest::PianoScoreTest;

// Every note once, except the tie's continuation, which its chain's first note stands for; the
// grace note at its main note's place, ranked before it.
TEST_F(ScoreTimelineTest, TieChainsOnceAndGraceNotesBeforeTheirMainNote) {
    const tvxalign::ScoreTimeline score = tvxalign::BuildScoreTimeline(*loaded_.document, rows_, {});
    ASSERT_EQ(score.timeline.segments.size(), 1u);
    EXPECT_EQ(score.timeline.notes.size(), rows_.size() - 1);
    int chains = 0, graces = 0;
    for (size_t n = 0; n < score.row.size(); ++n) {
        const tvxhost::NoteRow& row = rows_[score.row[n]];
        EXPECT_FALSE(row.tieStop) << "a continuation is no note of the timeline";
        if (score.chainLast[n] != score.row[n]) {
            ++chains;
            EXPECT_TRUE(row.tieStart);
            EXPECT_EQ(rows_[score.chainLast[n]].measure, row.measure + 1);
        }
        if (row.grace) {
            ++graces;
            EXPECT_EQ(score.timeline.notes[n].graceRank, 1);
            EXPECT_DOUBLE_EQ(score.timeline.notes[n].quarter, (row.measure - 1) * 4.0);
        }
        EXPECT_EQ(score.timeline.notes[n].key, row.pitch.MidiKey());
    }
    EXPECT_EQ(chains, 1);
    EXPECT_EQ(graces, 1);
}

// The timeline's notes are the ones playback sounds. Where another voice strikes the key at the
// place a held note goes on, the tie goes on into the note marked tied from and the other is
// struck (measure 1); where two voices hold one key, each goes on (measure 2).
TEST_F(ScoreTimelineTest, TieChainsAsPlaybackSoundsThem) {
    using tvxtest::XmlNote;
    const XmlNote held{72, 2, 1, false, true, false, 2, true};
    const XmlNote heldOn{72, 4, 1, false, false, true, 2};
    const XmlNote twoStart{67, 4, 1, false, true}, twoStop{67, 2, 1, false, false, true};
    const XmlNote otherStart{67, 2, 1, false, true, false, 2}, otherStop{67, 4, 1, false, false, true, 2};
    Load(tvxtest::ScoreXml(
        {{{64, 2}, {72, 2}, {64, 4}, held, heldOn, {62, 2, 1, false, false, false, 2}},
         {twoStart, twoStop, {69, 2}, {65, 2, 1, false, false, false, 2, true}, otherStart, otherStop}}));
    const tvxalign::ScoreTimeline score = tvxalign::BuildScoreTimeline(*loaded_.document, rows_, {});
    std::set<std::pair<int32_t, int16_t>> timeline, sounding;
    for (size_t n = 0; n < score.row.size(); ++n) {
        const tvxhost::NoteRow& row = rows_[score.row[n]];
        timeline.insert({row.entry, row.noteId});
        EXPECT_FALSE(row.tieStop) << "measure " << row.measure << " at " << row.pos;
        if (row.tieStart) {
            const tvxhost::NoteRow& last = rows_[score.chainLast[n]];
            EXPECT_EQ(last.layer, row.layer) << "measure " << row.measure << " at " << row.pos;
            EXPECT_TRUE(last.tieStop);
        }
    }
    for (const tvxplayback::SoundingNote& note : tvxplayback::BuildPerformance(*loaded_.document).notes) {
        sounding.insert({note.entry, note.noteId});
    }
    EXPECT_EQ(timeline, sounding);
    EXPECT_EQ(timeline.size(), rows_.size() - 3);
}

// A repeat makes each of its notes a note of both passes, in segments of their own; a choice of
// staves and measures takes only those.
TEST_F(ScoreTimelineTest, RepeatsAndTheChoice) {
    const tvxalign::ScoreTimeline all =
        tvxalign::BuildScoreTimeline(*loaded_.document, rows_, tvxtest::RepeatedMeasures(3, 4));
    ASSERT_EQ(all.timeline.segments.size(), 3u); // 1-4, 3-4 again, 5-8
    EXPECT_DOUBLE_EQ(all.timeline.segments[1].start, 16);
    EXPECT_DOUBLE_EQ(all.timeline.segments[2].start, 24);
    size_t inRepeat = 0, secondPass = 0;
    for (size_t n = 0; n < all.row.size(); ++n) {
        const int measure = rows_[all.row[n]].measure;
        inRepeat += measure == 3 || measure == 4 ? 1 : 0;
        secondPass += all.pass[n] == 2 ? 1 : 0;
        EXPECT_EQ(all.pass[n] == 2, all.timeline.notes[n].segment == 1);
    }
    EXPECT_EQ(secondPass * 2, inRepeat);

    const tvxalign::ScoreTimeline left = tvxalign::BuildScoreTimeline(
        *loaded_.document, rows_, {}, {.staffSlots = {2}, .firstMeasure = 2, .lastMeasure = 3});
    ASSERT_EQ(left.row.size(), 16u); // two measures of four two-note chords
    for (size_t r : left.row) {
        EXPECT_EQ(rows_[r].slot, 2);
        EXPECT_TRUE(rows_[r].measure == 2 || rows_[r].measure == 3);
    }
}

} // namespace
