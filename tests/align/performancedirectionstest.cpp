// The player's tempo and pedal from a take of our own piano score: the tempo marks a steady take
// and a part of it leave, the round trip of a take with rubato (rendered from the document and
// from its saved file, its notes come back at the player's times with the player's velocities),
// and the pedal's changes where the take makes them.

#include "tests/align/pianotake.h"
#include "tests/support/fixtures.h"
#include "tests/support/testfolder.h"

#include "align/performancedirections.h"
#include "align/performanceimport.h"
#include "playback/performance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using tvxtest::TakeNote;
using Kind = tvxhost::AddedDirection::Kind;

int MeasureOf(const TakeNote& t, const std::vector<tvxhost::NoteRow>& rows) {
    for (const tvxhost::NoteRow& r : rows) {
        if (r.entry == t.entry && r.noteId == t.noteId) {
            return r.measure;
        }
    }
    return 0;
}

// Every clock time of a take run through f (increasing).
void Retime(std::vector<TakeNote>& take, const std::function<double(double)>& f) {
    for (TakeNote& t : take) {
        t.note.onset = f(t.note.onset);
        t.note.offset = f(t.note.offset);
    }
}

struct TempoRow {
    const char* name;
    std::function<void(std::vector<TakeNote>&, const std::vector<tvxhost::NoteRow>&)> change;
    std::vector<tvxhost::AddedDirection> tempo;
};

void PrintTo(const TempoRow& row, std::ostream* out) {
    *out << row.name;
}

// The take at 96 quarters a minute (the score's 120 played slower) keeps one tempo: one mark,
// and where it stops before the score's end, the score's tempo back after its last beat.
const TempoRow kTempoRows[] = {
    {"SteadyThroughout",
     [](auto& take, const auto&) { Retime(take, [](double t) { return t * 1.25; }); },
     {{Kind::Tempo, 1, 0, 0, 96}}},
    {"SteadyUntilMeasureFour",
     [](auto& take, const auto& rows) {
         std::erase_if(take, [&](const TakeNote& t) { return MeasureOf(t, rows) > 4; });
         Retime(take, [](double t) { return t * 1.25; });
     },
     {{Kind::Tempo, 1, 0, 0, 96}, {Kind::TempoEnd, 5, 0, 0, 0}}},
};

class TempoMarks : public tvxtest::PianoScoreTest, public ::testing::WithParamInterface<TempoRow> {};

TEST_P(TempoMarks, AMarkWhereThePlayersTempoChanges) {
    std::vector<TakeNote> take = tvxtest::PlayedTake(*loaded_.document, 1.0);
    GetParam().change(take, rows_);
    tvxtest::SortTake(take);
    tvxalign::ImportOptions options;
    options.tempo = true;
    const tvxalign::PerformanceImport import =
        tvxalign::ImportPerformance(*loaded_.document, rows_, tvxtest::TakeOf(take), options);
    ASSERT_EQ(import.directions.size(), GetParam().tempo.size());
    for (size_t i = 0; i < import.directions.size(); ++i) {
        const tvxhost::AddedDirection& got = import.directions[i];
        const tvxhost::AddedDirection& want = GetParam().tempo[i];
        EXPECT_EQ(got.kind, want.kind) << i;
        EXPECT_EQ(std::make_pair(got.measure, got.pos), std::make_pair(want.measure, want.pos)) << i;
        EXPECT_NEAR(got.quartersPerMinute, want.quartersPerMinute, 0.3) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TempoMarks, ::testing::ValuesIn(kTempoRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct RoundTripRow {
    const char* name;
    bool throughTheFile;
};

void PrintTo(const RoundTripRow& row, std::ostream* out) {
    *out << row.name;
}

class RoundTrip : public tvxtest::PianoScoreTest, public ::testing::WithParamInterface<RoundTripRow> {};

// Rubato from a third slower to a third faster and back, every velocity the player's own: the
// import with the tempo, rendered, plays each note within a few milliseconds of the take (once
// the render's start is lined up with the take's) at its performed velocity.
TEST_P(RoundTrip, TheRenderPlaysTheTake) {
    tvxhost::Document& document = *loaded_.document;
    std::vector<TakeNote> take = tvxtest::PlayedTake(document, 1.0);
    Retime(take, [](double t) { return t + 0.4 * (1 - std::cos(t * M_PI / 4)); });
    for (size_t i = 0; i < take.size(); ++i) {
        take[i].note.velocity = uint8_t(25 + (i * 11) % 100);
    }
    tvxalign::ImportOptions options;
    options.tempo = true;
    const tvxalign::PerformanceImport import =
        tvxalign::ImportPerformance(document, rows_, tvxtest::TakeOf(take), options);
    std::string error;
    ASSERT_GT(tvxalign::ApplyPerformance(document, rows_, import, &error), 0) << error;
    EXPECT_GT(import.directions.size(), 8u);

    const tvxhost::Document* rendered = &document;
    tvxtest::TestFolder folder;
    tvxhost::LoadResult again;
    if (GetParam().throughTheFile) {
        ASSERT_TRUE(tvxhost::SaveMusicXml(document, folder.File("played.musicxml"), &error)) << error;
        again = tvxhost::LoadMusicXml(folder.File("played.musicxml"));
        ASSERT_NE(again.document, nullptr) << again.error;
        rendered = again.document;
    }
    const std::vector<TakeNote> render = tvxtest::PlayedTake(*rendered, 0);
    std::map<std::pair<int32_t, int16_t>, const TakeNote*> played;
    for (const TakeNote& t : take) {
        played[{t.entry, t.noteId}] = &t;
    }
    std::vector<double> gaps;
    for (const TakeNote& sound : render) {
        const TakeNote* t = played[{sound.entry, sound.noteId}];
        ASSERT_NE(t, nullptr) << "entry " << sound.entry;
        EXPECT_EQ(sound.note.velocity, t->note.velocity) << "entry " << sound.entry;
        gaps.push_back(sound.note.onset - t->note.onset);
    }
    std::vector<double> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const double shift = sorted[sorted.size() / 2];
    std::vector<double> errors;
    for (const double gap : gaps) {
        errors.push_back(std::abs(gap - shift));
    }
    std::sort(errors.begin(), errors.end());
    EXPECT_LT(errors[errors.size() / 2], 0.010);
    EXPECT_LT(errors.back(), 0.030);
}

INSTANTIATE_TEST_SUITE_P(Rows, RoundTrip,
                         ::testing::Values(RoundTripRow{"InTheDocument", false},
                                           RoundTripRow{"ThroughTheFile", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class PedalMarks : public tvxtest::PianoScoreTest {};

// At 120 a measure takes two seconds, and the take starts a second in: pressed a tenth of a second
// into measure 2 (a fifth of a quarter), lifted and pressed again within 10 ms (left out), lifted
// on measure 3; pressed on beat 2 of measure 8 and held past the take's end, lifted at its last measure's
// end. Marked under the piano's bottom staff.
TEST_F(PedalMarks, WhereTheTakeChangesIt) {
    tvxplayback::MidiTake take = tvxtest::TakeOf(tvxtest::PlayedTake(*loaded_.document, 1.0));
    take.pedal = {{3.1, 127, 0, 1}, {4.0, 10, 0, 1}, {4.01, 120, 0, 1}, {5.0, 0, 0, 1}, {15.5, 100, 0, 1}};
    tvxalign::ImportOptions options;
    options.pedal = true;
    const tvxalign::PerformanceImport import =
        tvxalign::ImportPerformance(*loaded_.document, rows_, take, options);
    EXPECT_EQ(import.directions, (std::vector<tvxhost::AddedDirection>{{Kind::PedalDown, 2, 205, 2, 0},
                                                                       {Kind::PedalUp, 3, 0, 2, 0},
                                                                       {Kind::PedalDown, 8, 1024, 2, 0},
                                                                       {Kind::PedalUp, 8, 4096, 2, 0}}));
}

// A second import over part of the first replaces that part's tempo and keeps the rest.
TEST(WithDirections, TheNewReplaceTheHeldWhereTheyStand) {
    const std::vector<tvxhost::AddedDirection> held = {{Kind::Tempo, 1, 0, 0, 90},
                                                       {Kind::Tempo, 3, 0, 0, 91},
                                                       {Kind::TempoEnd, 5, 0, 0, 0},
                                                       {Kind::PedalDown, 3, 0, 2, 0}};
    const std::vector<tvxhost::AddedDirection> added = {{Kind::Tempo, 2, 0, 0, 80},
                                                        {Kind::TempoEnd, 5, 0, 0, 0}};
    EXPECT_EQ(tvxalign::WithDirections(held, added),
              (std::vector<tvxhost::AddedDirection>{{Kind::Tempo, 1, 0, 0, 90},
                                                    {Kind::Tempo, 2, 0, 0, 80},
                                                    {Kind::PedalDown, 3, 0, 2, 0},
                                                    {Kind::TempoEnd, 5, 0, 0, 0}}));
}

} // namespace
