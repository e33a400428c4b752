// The changed notes of the newest edits, read from the host's journal: the same notes, with the
// same values before and after, as comparing two takes of every note's rows finds, however the
// edits wrote (records changed, made, removed and made again, written back as they were), over
// several steps, and after an undo and a redo.
#include "tests/host/fxhost.h"
#include "tests/support/fixtures.h"

#include <functional>
#include <string>
#include <vector>

using namespace tvxhost;

namespace {

struct Score {
    int32_t chord = 0;               ///< three notes, the first two with records
    int32_t plain = 0;               ///< no record
    std::vector<int32_t> graceRun;   ///< two grace notes and their main note, on another staff
    std::vector<int32_t> layerNotes; ///< four quarters of layer 0 on a third staff
};

using Edit = std::function<void(Document&, const Score&)>;

struct EditRow {
    const char* name;
    std::vector<Edit> edits; ///< each one undo step
    size_t steps;            ///< how many of the newest steps are asked about
    bool undoRedo = false;   ///< the newest step undone and redone before asking
};

void PrintTo(const EditRow& row, std::ostream* out) {
    *out << row.name;
}

void Set(Document& document, int32_t entry, int16_t note, int16_t velocity, int16_t start = 0,
         int16_t end = 0) {
    ASSERT_TRUE(document.SetPerformance(entry, note, PerfValues{start, end, velocity, 0}));
}

void Remove(int32_t entry, int16_t increment) {
    FXRecordID id = EntryDetailID(entry, increment);
    ASSERT_NE(FX_DeleteEData(FX_TAG_PERFORMANCE, id.bytes, FX_VERSION_PERFORMANCE), 0);
}

const EditRow kEditRows[] = {
    {"ValuesChangedAndRecordsMade",
     {[](Document& d, const Score& s) {
         Set(d, s.chord, 1, 5, -20, 30);
         Set(d, s.chord, 3, -7);
         Set(d, s.graceRun[1], 1, 12, 4);
         Set(d, s.layerNotes[2], 1, 0, 0, -64);
     }},
     1},
    {"ARecordRemoved", {[](Document&, const Score& s) { Remove(s.chord, 1); }}, 1},
    {"RemovedAndMadeAgainInOneEdit",
     {[](Document& d, const Score& s) {
         Remove(s.chord, 0);
         Set(d, s.chord, 1, 40);
     }},
     1},
    {"WrittenBackAsItWasIsNoChange",
     {[](Document& d, const Score& s) {
         Set(d, s.chord, 1, 10, 20, 30);
         Set(d, s.plain, 1, 0);
     }},
     1},
    {"TwoStepsOverTheSameNotes",
     {[](Document& d, const Score& s) {
          Set(d, s.chord, 2, 3);
          Set(d, s.plain, 1, 9);
      },
      [](Document& d, const Score& s) {
          Set(d, s.chord, 2, 4);
          Set(d, s.plain, 1, 0);
          Set(d, s.graceRun[0], 1, -3);
      }},
     2},
    {"TheNewestOfTwoSteps",
     {[](Document& d, const Score& s) { Set(d, s.chord, 2, 3); },
      [](Document& d, const Score& s) {
          Set(d, s.chord, 2, 4);
          Set(d, s.layerNotes[0], 1, 8);
      }},
     1},
    {"AfterUndoAndRedo",
     {[](Document& d, const Score& s) {
         Set(d, s.chord, 1, -50, 7, 7);
         Remove(s.chord, 1);
         Set(d, s.graceRun[2], 1, 11);
     }},
     1,
     true},
};

class EditChangesTest : public tvxtest::HostTest, public ::testing::WithParamInterface<EditRow> {};

TEST_P(EditChangesTest, AreWhatTwoTakesOfTheRowsFind) {
    const EditRow& row = GetParam();
    Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 2);
    Score score;
    score.chord = tvxtest::AddChord(document, 1, 1, 0, 0, 3);
    score.plain = tvxtest::AddNote(document, 1, 1, 0, 1024);
    score.graceRun = tvxtest::AddGraceRun(document, 2, 2, 1024, 2);
    score.layerNotes = tvxtest::AddTwoLayers(document, 3, 1).first;
    Set(document, score.chord, 1, 10, 20, 30);
    Set(document, score.chord, 2, -1, 0, 0);

    std::vector<NoteRow> before;
    for (size_t i = 0; i < row.edits.size(); ++i) {
        if (row.edits.size() - i == row.steps) {
            before = NoteRows(document);
        }
        ASSERT_NE(FX_StartTolvexEdit(("edit " + std::to_string(i + 1)).c_str(), FX_VERSION_12), 0);
        row.edits[i](document, score);
        ASSERT_NE(FX_EndTolvexEdit(FX_VERSION_12), 0);
    }
    if (row.undoRedo) {
        ASSERT_TRUE(document.Undo());
        ASSERT_TRUE(document.Redo());
    }
    const std::vector<NoteChange> expected = ChangedNotes(before, NoteRows(document));
    const std::vector<NoteChange> journal = EditChanges(document, row.steps);
    ASSERT_EQ(journal.size(), expected.size());
    for (size_t i = 0; i < journal.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        EXPECT_EQ(journal[i].before, expected[i].before);
        EXPECT_EQ(journal[i].after, expected[i].after);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, EditChangesTest, ::testing::ValuesIn(kEditRows),
                         [](const ::testing::TestParamInfo<EditRow>& info) { return info.param.name; });

// A document without steps, and steps that wrote no performance data, change no notes.
TEST_F(EditChangesTest, NoStepsNoChanges) {
    Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 1);
    tvxtest::AddNote(document, 1, 1, 0, 0);
    EXPECT_TRUE(EditChanges(document, 1).empty());
    ASSERT_NE(FX_StartTolvexEdit("nothing", FX_VERSION_12), 0);
    ASSERT_NE(FX_EndTolvexEdit(FX_VERSION_12), 0);
    EXPECT_TRUE(EditChanges(document, 3).empty());
}

} // namespace
