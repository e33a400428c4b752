// A take of our own piano score, changed as players change what they play, aligned to the score:
// each score note gets the performed note that plays it, the rest are missing or extra; then the
// values written into the notes, read back through the file, and undone as one edit.

#include "tests/align/pianotake.h"
#include "tests/support/fixtures.h"
#include "tests/support/testfolder.h"

#include "align/performanceimport.h"
#include "playback/midifilewriter.h"
#include "playback/performance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tvxtest::TakeNote;

using Change = std::function<void(std::vector<TakeNote>&, const std::vector<tvxhost::NoteRow>&)>;

int MeasureOf(const TakeNote& t, const std::vector<tvxhost::NoteRow>& rows) {
    for (const tvxhost::NoteRow& r : rows) {
        if (r.entry == t.entry && r.noteId == t.noteId) {
            return r.measure;
        }
    }
    return 0;
}

TakeNote Extra(double onset, int key) {
    TakeNote t;
    t.note = {onset, onset + 0.2, uint8_t(key), 50, 0, 1};
    return t;
}

// Clock time bent so that the tempo swings smoothly between half and twice the written one.
double Bent(double t) {
    double bent = 0;
    const double step = 0.001;
    for (double u = 0; u < t; u += step) {
        bent += std::min(step, t - u) * std::pow(2.0, std::sin(2 * M_PI * u / 6));
    }
    return bent;
}

struct TakeRow {
    const char* name;
    Change change;
    std::vector<tvxalign::MeasureFlow> flow = {};
    std::string score = {}; ///< empty: the piano score
};

using tvxtest::XmlNote;

// Four measures of quarters over whole notes, the second a whole note alone: a note held before a
// pause, which a player may take their time to strike.
std::string PauseScore() {
    const XmlNote run[] = {{72, 2}, {74, 2}, {76, 2}, {77, 2}};
    return tvxtest::ScoreXml({{run[0], run[1], run[2], run[3], {48, 8, 2}},
                              {{79, 8}, {43, 8, 2}},
                              {{81, 2}, {79, 2}, {77, 2}, {76, 2}, {48, 8, 2}},
                              {{74, 4}, {72, 4}, {48, 8, 2}}});
}

// A trill on the second measure's first note, written out for playback as hidden 32nds (as
// editions of older music do) after the note itself, in 8 divisions to the quarter.
std::string HiddenTrillScore() {
    std::vector<XmlNote> second = {{74, 8}, {72, 8}, {76, 16}};
    second.push_back({-1, 1, 1, false, false, false, 2, true, true});
    for (int k = 0; k < 7; ++k) {
        second.push_back({k % 2 == 0 ? 76 : 74, 1, 1, false, false, false, 2, false, true});
    }
    second.push_back({43, 32, 2});
    const std::vector<XmlNote> run = {{72, 8}, {74, 8}, {76, 8}, {77, 8}, {48, 32, 2}};
    return tvxtest::ScoreXml({run, second, run}, 8);
}

void PrintTo(const TakeRow& row, std::ostream* out) {
    *out << row.name;
}

const TakeRow kTakeRows[] = {
    {"AsWritten", [](auto&, const auto&) {}},
    {"NotesLeftOut",
     [](auto& take, const auto&) {
         for (size_t i : {70u, 31u, 30u, 5u}) {
             take.erase(take.begin() + long(i));
         }
     }},
    {"NotesAdded",
     [](auto& take, const auto&) {
         take.push_back(Extra(3.1, 100));
         take.push_back(Extra(7.77, 30));
         TakeNote again = take[40]; // a key struck twice
         again.note.onset += 0.1;
         again.note.offset += 0.1;
         again.entry = 0;
         take.push_back(again);
         tvxtest::SortTake(take);
     }},
    {"WrongPitch",
     [](auto& take, const auto&) {
         for (TakeNote& t : take) {
             if (t.note.key == 48) { // the first left-hand root, played a semitone high
                 t.note.key = 49;
                 t.entry = 0;
                 break;
             }
         }
         tvxtest::SortTake(take);
     }},
    {"TrillOnTheTiedNote",
     [](auto& take, const auto& rows) {
         std::vector<TakeNote> trill;
         for (const TakeNote& t : take) {
             if (t.note.key == 73 && MeasureOf(t, rows) == 3) {
                 for (int k = 1; k < 8; ++k) {
                     trill.push_back(Extra(t.note.onset + 0.125 * k, k % 2 == 1 ? 75 : 73));
                 }
             }
         }
         take.insert(take.end(), trill.begin(), trill.end());
         tvxtest::SortTake(take);
     }},
    {"TempoFromHalfToDouble",
     [](auto& take, const auto&) {
         for (TakeNote& t : take) {
             t.note.onset = Bent(t.note.onset);
             t.note.offset = Bent(t.note.offset);
         }
         tvxtest::SortTake(take);
     }},
    {"StartsAndEndsInTheMiddle",
     [](auto& take, const auto& rows) {
         std::erase_if(take,
                       [&](const TakeNote& t) { return MeasureOf(t, rows) < 3 || MeasureOf(t, rows) > 6; });
     }},
    {"RepeatTaken",
     [](auto& take, const auto& rows) {
         // Measures 3 and 4 played again: two measures (4 s) later everything after them.
         std::vector<TakeNote> again;
         for (TakeNote& t : take) {
             const int m = MeasureOf(t, rows);
             if (m >= 5) {
                 t.note.onset += 4;
                 t.note.offset += 4;
             } else if (m >= 3) {
                 TakeNote second = t;
                 second.note.onset += 4;
                 second.note.offset += 4;
                 second.pass = 2;
                 again.push_back(second);
             }
         }
         take.insert(take.end(), again.begin(), again.end());
         tvxtest::SortTake(take);
     },
     tvxtest::RepeatedMeasures(3, 4)},
    {"RepeatSkipped", [](auto&, const auto&) {}, tvxtest::RepeatedMeasures(3, 4)},
    // The note held before the pause struck 1.2 s late, far from where the tempo puts it but the
    // one note of its key between the notes about it.
    {"LateBeforeAPause",
     [](auto& take, const auto& rows) {
         for (TakeNote& t : take) {
             if (t.note.key == 79 && MeasureOf(t, rows) == 2) {
                 t.note.onset += 1.2;
             }
         }
         tvxtest::SortTake(take);
     },
     {},
     PauseScore()},
    // The hidden trill played the player's own way, nine notes where seven are written: no written
    // note of it is the one a played note plays, so the hidden notes get none.
    {"HiddenTrillPlayedItsOwnWay",
     [](auto& take, const auto& rows) {
         double beat = 0;
         std::erase_if(take, [&](const TakeNote& t) {
             const auto row = std::find_if(rows.begin(), rows.end(), [&](const tvxhost::NoteRow& r) {
                 return r.entry == t.entry && r.noteId == t.noteId;
             });
             if (row != rows.end() && row->measure == 2 && row->pos == 0 && !row->hidden) {
                 beat = t.note.onset;
             }
             return row != rows.end() && row->hidden;
         });
         for (int k = 0; k < 9; ++k) {
             take.push_back(Extra(beat + 0.05 * (k + 1), k % 2 == 0 ? 76 : 74));
         }
         tvxtest::SortTake(take);
     },
     {},
     HiddenTrillScore()},
};

class TakeAligned : public tvxtest::PianoScoreTest, public ::testing::WithParamInterface<TakeRow> {};

TEST_P(TakeAligned, EveryScoreNoteGetsTheNoteThatPlaysIt) {
    const TakeRow& row = GetParam();
    if (!row.score.empty()) {
        Load(row.score);
    }
    std::vector<TakeNote> take = tvxtest::PlayedTake(*loaded_.document, 1.0);
    row.change(take, rows_);
    tvxalign::ImportOptions options;
    options.flow = row.flow;
    const tvxalign::PerformanceImport import =
        tvxalign::ImportPerformance(*loaded_.document, rows_, tvxtest::TakeOf(take), options);

    std::map<std::tuple<int32_t, int16_t, int>, int32_t> playing; // score note and pass: take index
    for (size_t i = 0; i < take.size(); ++i) {
        if (take[i].entry != 0) {
            playing[{take[i].entry, take[i].noteId, take[i].pass}] = int32_t(i);
        }
    }
    std::vector<int32_t> extra;
    std::vector<bool> expectedUsed(take.size(), false);
    for (size_t n = 0; n < import.score.row.size(); ++n) {
        const tvxhost::NoteRow& r = rows_[import.score.row[n]];
        const auto at = playing.find({r.entry, r.noteId, import.score.pass[n]});
        const int32_t expected = at == playing.end() ? -1 : at->second;
        EXPECT_EQ(import.alignment.performed[n], expected)
            << "the note " << r.pitch.Name() << " in measure " << r.measure << " at " << r.pos << ", pass "
            << import.score.pass[n];
        if (expected >= 0) {
            expectedUsed[size_t(expected)] = true;
        }
    }
    for (size_t i = 0; i < take.size(); ++i) {
        if (!expectedUsed[i]) {
            extra.push_back(int32_t(i));
        }
    }
    EXPECT_EQ(import.alignment.extra, extra);
}

INSTANTIATE_TEST_SUITE_P(Align, TakeAligned, ::testing::ValuesIn(kTakeRows),
                         [](const auto& info) { return std::string(info.param.name); });

class ImportWritten : public tvxtest::PianoScoreTest {
protected:
    void SetUp() override {
        PianoScoreTest::SetUp();
        take_ = tvxtest::PlayedTake(*loaded_.document, 1.0);
        for (size_t i = 0; i < take_.size(); ++i) {
            take_[i].note.velocity = uint8_t(30 + (i * 7) % 90);
        }
    }
    const TakeNote* Playing(const tvxhost::NoteRow& row) const {
        for (const TakeNote& t : take_) {
            if (t.entry == row.entry && t.noteId == row.noteId) {
                return &t;
            }
        }
        return nullptr;
    }
    // The rows of the document now, in the order of rows_.
    std::vector<tvxhost::NoteRow> Now() const { return tvxhost::NoteRows(*loaded_.document); }

    std::vector<TakeNote> take_;
};

// Played as written but one note late, one released early and a note left out that carried data:
// each played note's velocity makes its key velocity the performed one, its start and end are its
// deviations from the tempo the take keeps, and the note left out keeps its values.
TEST_F(ImportWritten, StartEndAndVelocityOfTheMatchedNotes) {
    tvxhost::Document& document = *loaded_.document;
    const tvxhost::NoteRow late = rows_[10];
    const tvxhost::NoteRow early = rows_[3];
    const tvxhost::NoteRow leftOut = rows_[20];
    ASSERT_FALSE(late.grace || late.tieStart || early.grace || early.tieStart || leftOut.grace);
    ASSERT_TRUE(document.SetPerformance(leftOut.entry, leftOut.noteId, {11, 22, 5, 0}));
    rows_ = tvxhost::NoteRows(document);
    for (TakeNote& t : take_) {
        if (t.entry == late.entry && t.noteId == late.noteId) {
            t.note.onset += 0.05; // a tenth of a quarter at 120
        }
        if (t.entry == early.entry && t.noteId == early.noteId) {
            t.note.offset -= 0.1;
        }
    }
    std::erase_if(take_,
                  [&](const TakeNote& t) { return t.entry == leftOut.entry && t.noteId == leftOut.noteId; });
    tvxtest::SortTake(take_);

    const tvxalign::PerformanceImport import =
        tvxalign::ImportPerformance(document, rows_, tvxtest::TakeOf(take_));
    std::string error;
    ASSERT_GT(tvxalign::ApplyPerformance(document, rows_, import, &error), 0) << error;
    const std::vector<tvxhost::NoteRow> now = Now();
    ASSERT_EQ(now.size(), rows_.size());
    int chainEnds = 0;
    for (size_t i = 0; i < now.size(); ++i) {
        const tvxhost::NoteRow& row = now[i];
        SCOPED_TRACE(row.pitch.Name() + " in measure " + std::to_string(row.measure) + " at " +
                     std::to_string(row.pos));
        if (row.tieStop) {
            ++chainEnds; // the chain's end is its last note's; the first note holds the rest
            EXPECT_NEAR(row.end, 0, 2);
            EXPECT_EQ(row.start, 0);
            EXPECT_EQ(row.velocity, 0);
            continue;
        }
        const TakeNote* played = Playing(row);
        if (played == nullptr) {
            EXPECT_EQ(row.entry, leftOut.entry);
            EXPECT_EQ(std::tie(row.start, row.end, row.velocity),
                      std::make_tuple(int16_t(11), int16_t(22), int16_t(5)));
            continue;
        }
        EXPECT_EQ(tvxplayback::KeyVelocity(row.dynamics, row.velocity), played->note.velocity);
        EXPECT_EQ(row.velocity, played->note.velocity - 68); // 75 % x 0.9 = 67.5, rounded away from 0
        if (row.entry == late.entry && row.noteId == late.noteId) {
            EXPECT_GT(row.start, 80);
            EXPECT_LE(row.start, 103);
        } else {
            EXPECT_NEAR(row.start, 0, 8);
        }
        if (row.entry == early.entry && row.noteId == early.noteId) {
            EXPECT_NEAR(row.end, -205, 12);
        } else if (!row.tieStart) {
            EXPECT_NEAR(row.end, 0, 8);
        }
    }
    EXPECT_EQ(chainEnds, 1);
}

// The velocities read back exactly through the file: saved, loaded again and played, each note
// sounds the performed key velocity.
TEST_F(ImportWritten, VelocitiesReadBackExactlyThroughTheFile) {
    const tvxalign::PerformanceImport import =
        tvxalign::ImportPerformance(*loaded_.document, rows_, tvxtest::TakeOf(take_));
    std::string error;
    ASSERT_GT(tvxalign::ApplyPerformance(*loaded_.document, rows_, import, &error), 0) << error;
    tvxtest::TestFolder folder;
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded_.document, folder.File("imported.musicxml"), &error)) << error;
    const tvxhost::LoadResult again = tvxhost::LoadMusicXml(folder.File("imported.musicxml"));
    ASSERT_NE(again.document, nullptr) << again.error;
    const std::vector<TakeNote> replayed = tvxtest::PlayedTake(*again.document, 1.0);
    ASSERT_EQ(replayed.size(), take_.size());
    for (const TakeNote& sound : replayed) {
        const TakeNote* played = nullptr;
        for (const TakeNote& t : take_) {
            if (t.entry == sound.entry && t.noteId == sound.noteId) {
                played = &t;
            }
        }
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(sound.note.velocity, played->note.velocity) << "entry " << sound.entry;
    }
}

// A take that plays a repeat twice writes the pass asked for: its second time's velocities, and
// the notes outside the repeat from their one pass only when the first is asked for.
TEST_F(ImportWritten, ThePassAskedForIsWritten) {
    std::vector<TakeNote> take;
    for (const TakeNote& t : take_) {
        TakeNote note = t;
        const int m = MeasureOf(t, rows_);
        if (m >= 5) {
            note.note.onset += 4;
            note.note.offset += 4;
        } else if (m >= 3) {
            TakeNote second = t;
            second.note.onset += 4;
            second.note.offset += 4;
            second.note.velocity = uint8_t(100 + (t.note.key % 20));
            second.pass = 2;
            take.push_back(second);
        }
        take.push_back(note);
    }
    tvxtest::SortTake(take);
    for (int pass : {1, 2}) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        tvxalign::ImportOptions options;
        options.flow = tvxtest::RepeatedMeasures(3, 4);
        options.pass = pass;
        const tvxalign::PerformanceImport import =
            tvxalign::ImportPerformance(*loaded_.document, rows_, tvxtest::TakeOf(take), options);
        EXPECT_EQ(import.passes, (std::vector<int>{1, 2}));
        for (const tvxalign::NoteValues& v : import.values) {
            const tvxhost::NoteRow& row = rows_[v.row];
            if (!v.velocity) {
                continue;
            }
            EXPECT_EQ(pass == 1 || (row.measure >= 3 && row.measure <= 4), true) << "measure " << row.measure;
            for (const TakeNote& t : take) {
                if (t.entry == row.entry && t.noteId == row.noteId && t.pass == pass) {
                    EXPECT_EQ(tvxplayback::KeyVelocity(row.dynamics, v.values.velocity), t.note.velocity);
                }
            }
        }
    }
}

// One edit under its name: undone, the document is as it was; redone, as the import left it. An
// option left off leaves those values as they were; a take that changes nothing leaves no edit.
TEST_F(ImportWritten, OneEditThatUndoesExactly) {
    tvxhost::Document& document = *loaded_.document;
    const std::string before = document.Digest();
    tvxalign::ImportOptions options;
    options.velocity = false;
    const tvxalign::PerformanceImport import =
        tvxalign::ImportPerformance(document, rows_, tvxtest::TakeOf(take_), options);
    std::string error;
    ASSERT_GT(tvxalign::ApplyPerformance(document, rows_, import, &error), 0) << error;
    EXPECT_EQ(document.UndoName(), tvxalign::kImportEditName);
    EXPECT_EQ(document.UndoDepth(), 1u);
    for (const tvxhost::NoteRow& row : Now()) {
        EXPECT_EQ(row.velocity, 0);
    }
    const std::string after = document.Digest();
    EXPECT_NE(after, before);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Digest(), before);
    ASSERT_TRUE(document.Redo());
    EXPECT_EQ(document.Digest(), after);

    const std::vector<tvxhost::NoteRow> written = Now();
    const tvxalign::PerformanceImport same =
        tvxalign::ImportPerformance(document, written, tvxtest::TakeOf(take_), options);
    EXPECT_EQ(tvxalign::ApplyPerformance(document, written, same, &error), 0);
    EXPECT_EQ(document.UndoDepth(), 1u);
}

// The take read from the MIDI file our writer makes of the score aligns as the take played
// straight from the score does.
TEST_F(ImportWritten, TheWritersMidiFileReadsAsTheTake) {
    const tvxplayback::Performance performance = tvxplayback::BuildPerformance(*loaded_.document);
    tvxplayback::MidiTake read;
    std::string error;
    ASSERT_TRUE(tvxplayback::ParseMidiFile(tvxplayback::MidiFileBytes(performance), &read, &error)) << error;
    const std::vector<TakeNote> played = tvxtest::PlayedTake(*loaded_.document, 0);
    ASSERT_EQ(read.notes.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_NEAR(read.notes[i].onset, played[i].note.onset, 1e-9);
        EXPECT_NEAR(read.notes[i].offset, played[i].note.offset, 1e-9);
        EXPECT_EQ(read.notes[i].key, played[i].note.key);
        EXPECT_EQ(read.notes[i].velocity, played[i].note.velocity);
    }
    const tvxalign::PerformanceImport import = tvxalign::ImportPerformance(*loaded_.document, rows_, read);
    EXPECT_TRUE(import.alignment.extra.empty());
    EXPECT_EQ(std::count(import.alignment.performed.begin(), import.alignment.performed.end(), -1), 0);
}

} // namespace
