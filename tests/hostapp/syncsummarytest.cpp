// Which changed target notes a run flattened: they had values of their own and every source note
// the tool paired them with has none (by note index, the last target note with the source notes
// past it, one target note with a chord's average), counted per staff with the run's changes.
#include "hostapp/syncsummary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tvxhost::NoteChange;
using tvxhost::NoteRow;

// An entry of one measure at one position: its notes' records (true: the note has one).
struct Entry {
    int16_t slot;
    int16_t layer;
    std::vector<bool> records;
};

struct FlattenRow {
    const char* name;
    std::vector<Entry> sources; ///< slot 1, at position 0
    Entry target;               ///< slot 2, at position 0; every note changed by the run
    bool targetHadValues;       ///< the target's notes had records before the run
    int flattened;
};

void PrintTo(const FlattenRow& row, std::ostream* out) {
    *out << row.name;
}

const FlattenRow kFlattenRows[] = {
    {"ANoteWithoutARecord", {{1, 0, {false}}}, {2, 0, {true}}, true, 1},
    {"ANoteWithARecord", {{1, 0, {true}}}, {2, 0, {true}}, true, 0},
    {"AChordsAverageWithARecord", {{1, 0, {true, false}}}, {2, 0, {true}}, true, 0},
    {"AChordsAverageWithoutAny", {{1, 0, {false, false}}}, {2, 0, {true}}, true, 1},
    {"ATargetChordOnANoteWithout", {{1, 0, {false}}}, {2, 0, {true, true}}, true, 2},
    {"ChordsNoteByNote", {{1, 0, {true, false}}}, {2, 0, {true, true}}, true, 1},
    {"TheLastTargetNoteTakesEverySourceNotePastIt",
     {{1, 0, {false, false, true}}},
     {2, 0, {true, true}},
     true,
     1},
    {"AnotherLayerWithARecordAtThePlace", {{1, 0, {false}}, {1, 1, {true}}}, {2, 0, {true}}, true, 0},
    {"NoValuesOfItsOwn", {{1, 0, {false}}}, {2, 0, {true}}, false, 0},
};

class Flattening : public ::testing::TestWithParam<FlattenRow> {};

TEST_P(Flattening, CountsNotesThatTookASourceNoteWithoutValues) {
    const FlattenRow& row = GetParam();
    std::vector<NoteRow> rows;
    int32_t entry = 1;
    const auto add = [&rows, &entry](const Entry& e) {
        for (size_t i = 0; i < e.records.size(); ++i) {
            NoteRow note;
            note.slot = e.slot;
            note.staff = e.slot;
            note.measure = 1;
            note.layer = e.layer;
            note.entry = entry;
            note.actual = 1024;
            note.note = int16_t(i);
            note.noteId = int16_t(i + 1);
            note.record = e.records[i];
            rows.push_back(note);
        }
        ++entry;
    };
    for (const Entry& source : row.sources) {
        add(source);
    }
    add(row.target);
    std::vector<NoteChange> changes;
    for (const NoteRow& note : rows) {
        if (note.slot == 2) {
            NoteRow before = note;
            before.record = row.targetHadValues;
            before.velocity = 9;
            changes.push_back(NoteChange{before, note});
        }
    }
    const EREGION region{0, 1, 1, 0, 0, 2, 1, FX_MEASURE_END};
    const tvxhostapp::BlockFacts facts =
        tvxhostapp::SummarizeBlock(rows, changes, 1, region, {"Right", "Left"}, {1, 2});
    ASSERT_EQ(facts.staves.size(), 1u);
    EXPECT_EQ(facts.staves[0].changed, int(row.target.records.size()));
    EXPECT_EQ(facts.staves[0].flattened, row.flattened);
}

INSTANTIATE_TEST_SUITE_P(Rows, Flattening, ::testing::ValuesIn(kFlattenRows),
                         [](const ::testing::TestParamInfo<FlattenRow>& info) { return info.param.name; });

TEST(FlattenedLine, NamesTheStaffAndCountsItsNotes) {
    tvxhostapp::StaffSummary staff;
    staff.staff = 2;
    staff.name = "Piano (bottom staff)";
    staff.flattened = 600;
    EXPECT_EQ(
        tvxhostapp::FlattenedLine(staff),
        "staff 2 (Piano (bottom staff)): 600 notes had their own values and took a source note without any");
    staff.flattened = 1;
    staff.name.clear();
    EXPECT_EQ(tvxhostapp::FlattenedLine(staff),
              "staff 2: 1 note had its own values and took a source note without any");
}

} // namespace
