// What a take of our own piano score played, as a report names it: a take of measures 3 to 7
// with a note left out, a note struck a semitone off and a stray note; the measures before and
// after it are not missing, the wrong key stands for the note it replaced.

#include "tests/align/pianotake.h"

#include "align/takefindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using tvxtest::TakeNote;

class TakeFindings : public tvxtest::PianoScoreTest {};

TEST_F(TakeFindings, LeftOutWrongAndExtraWithinTheStretchPlayed) {
    std::vector<TakeNote> take = tvxtest::PlayedTake(*loaded_.document, 1.0);
    const auto measureOf = [&](const TakeNote& t) {
        for (const tvxhost::NoteRow& r : rows_) {
            if (r.entry == t.entry && r.noteId == t.noteId) {
                return r.measure;
            }
        }
        return 0;
    };
    std::erase_if(take, [&](const TakeNote& t) { return measureOf(t) < 3 || measureOf(t) > 7; });
    // In measure 5 the right hand's fourth eighth is left out and its sixth struck a semitone up;
    // in measure 6 a low note plays nothing written.
    const auto rightHand = [&](int measure, int eighth) {
        size_t seen = 0;
        for (size_t i = 0; i < take.size(); ++i) {
            if (measureOf(take[i]) == measure && take[i].note.key >= 60 && seen++ == size_t(eighth)) {
                return i;
            }
        }
        return take.size();
    };
    const size_t wrong = rightHand(5, 5);
    const size_t left = rightHand(5, 3);
    ASSERT_LT(wrong, take.size());
    ASSERT_LT(left, take.size());
    const TakeNote wrongNote = take[wrong];
    const TakeNote leftNote = take[left];
    take[wrong].note.key = uint8_t(take[wrong].note.key + 1);
    take[wrong].entry = 0;
    take.erase(take.begin() + long(left));
    TakeNote stray;
    stray.note = {12.3, 12.5, 30, 60, 0, 1};
    take.push_back(stray);
    tvxtest::SortTake(take);
    const tvxplayback::MidiTake midi = tvxtest::TakeOf(take);

    const tvxalign::PerformanceImport import = tvxalign::ImportPerformance(*loaded_.document, rows_, midi);
    const tvxalign::TakeFindings found = tvxalign::FindTakeFindings(import, rows_, midi);
    EXPECT_EQ(found.firstMeasure, 3);
    EXPECT_EQ(found.lastMeasure, 7);
    ASSERT_EQ(found.leftOut.size(), 2u);
    EXPECT_EQ(found.WrongPitches(), 1u);
    for (const tvxalign::LeftOutNote& note : found.leftOut) {
        const tvxhost::NoteRow& row = rows_[import.score.row[note.note]];
        if (row.entry == wrongNote.entry && row.noteId == wrongNote.noteId) {
            ASSERT_GE(note.instead, 0);
            EXPECT_EQ(midi.notes[size_t(note.instead)].key, wrongNote.note.key + 1);
        } else {
            EXPECT_EQ(std::make_pair(row.entry, row.noteId), std::make_pair(leftNote.entry, leftNote.noteId));
            EXPECT_EQ(note.instead, -1);
        }
    }
    ASSERT_EQ(found.extra.size(), 2u);
    std::vector<int> extraKeys;
    for (const int32_t p : found.extra) {
        extraKeys.push_back(midi.notes[size_t(p)].key);
    }
    std::sort(extraKeys.begin(), extraKeys.end());
    EXPECT_EQ(extraKeys, (std::vector<int>{30, wrongNote.note.key + 1}));
    EXPECT_EQ(found.matched.size() + found.leftOut.size(),
              size_t(std::count_if(import.alignment.takeQuarter.begin(), import.alignment.takeQuarter.end(),
                                   [&](double q) {
                                       return q >= import.alignment.takeQuarter[found.matched.front()] &&
                                              q <= import.alignment.takeQuarter[found.matched.back()];
                                   })));
}

} // namespace
