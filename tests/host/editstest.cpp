// Undoable edits: a cancelled edit leaves the document exactly as it was, a finished one is one
// undo step under its name, and undo and redo restore the states before and after exactly.
#include "tests/host/fxhost.h"
#include "tests/support/fixtures.h"

#include <cstring>
#include <ostream>
#include <string>

using namespace tvxhost;
using tvxtest::HostTest;

namespace {

// Entry records are packed: read their fields by value.
template <typename T> T Get(T value) {
    return value;
}

// Gives each test a document with four staves, a chord on staff 1 that has performance data, and a
// note on staff 2 that has none. ChangeEverything relies on this: it changes the chord's record,
// creates one for the note, deletes a staff record and edits the note's frame. Tests take a digest
// before and after and compare them, so any leftover difference shows.
class Edits : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        document = &NewDocument();
        tvxtest::BuildFourStaffScore(*document, 2);
        chord = tvxtest::AddChord(*document, 1, 1, 0, 0, 2);
        note = tvxtest::AddNote(*document, 2, 1, 0, 0);
        // These four values are the known state from before an edit; the undo test expects exactly
        // them again.
        document->SetPerformance(chord, 1, PerfValues{10, 20, 30, 40});
    }

    // What a plug-in's run does: records changed, created and deleted, a frame saved.
    void ChangeEverything() {
        // The record is loaded before it is changed so that its other fields keep their values in
        // the save. Size goes in as the room available and is then reused as the length to save. A
        // failed ASSERT in this helper leaves only the helper, not the test that called it.
        FXPerformanceRecord record{};
        uint32_t size = sizeof record;
        FXRecordID existing = EntryDetailID(chord, 0);
        ASSERT_NE(FX_LoadEData(FX_TAG_PERFORMANCE, existing.bytes, &record, &size, FX_VERSION_PERFORMANCE),
                  0);
        record.velocity = 99;
        ASSERT_NE(FX_SaveEData(FX_TAG_PERFORMANCE, existing.bytes, &record, size, FX_VERSION_PERFORMANCE), 0);
        FXRecordID fresh = EntryDetailID(note, int16_t(0xFFFF));
        // The leading 1 is what Performance(note, 1) later finds the record by. The last field is
        // the velocity, which comes third in PerfValues, so the record reads back as {-5, 0, 12,
        // 0}.
        const FXPerformanceRecord added{1, -5, 0, 0, 12};
        ASSERT_NE(
            FX_CreateEData(FX_TAG_PERFORMANCE, fresh.bytes, &added, sizeof added, FX_VERSION_PERFORMANCE), 0);
        // A second save under the same key within one edit: undo must return to the values from
        // before the first save, not to those between the two.
        ASSERT_NE(FX_SaveEData(FX_TAG_PERFORMANCE, existing.bytes, &record, size, FX_VERSION_PERFORMANCE), 0);
        // Removes one of the four staff records, so the staff order has three staves until the
        // edit is cancelled or undone.
        FXRecordID order = OtherID(0, 3);
        ASSERT_NE(FX_DeleteEData(FX_TAG_SYSTEMSTAFF, order.bytes, FX_VERSION_12), 0);
        EXTGF2005a* frame = FX_LoadTGF(0, 2, 1, 0, 1, FX_VERSION_12);
        ASSERT_NE(frame, nullptr);
        frame->entries[0].ef |= FX_EF_PERFDATA;
        ASSERT_NE(FX_SaveTGF(frame, FX_VERSION_12), 0);
        frame->entries[0].duration = 2048; // saved twice: the journal keeps the first state
        ASSERT_NE(FX_SaveTGF(frame, FX_VERSION_12), 0);
        // Saving does not use up the frame: it is changed and saved again after the first save,
        // and has to be released here.
        FX_FreeTGF(frame, FX_VERSION_12);
    }

    Document* document = nullptr;
    int32_t chord = 0, note = 0;
};

} // namespace

TEST_F(Edits, CancelLeavesTheDigestUnchanged) {
    const std::string before = document->Digest();
    ASSERT_NE(FX_StartTolvexEdit("Mirrex to Viola", FX_VERSION_12), 0);
    EXPECT_TRUE(document->EditOpen());
    ChangeEverything();
    // Proves that the edit did change the document; without this check an edit that wrote nothing
    // would pass the comparison after the cancel.
    EXPECT_NE(document->Digest(), before);
    EXPECT_EQ(document->StaffOrder().size(), 3u);
    ASSERT_NE(FX_CancelTolvexEdit(FX_VERSION_12), 0);
    EXPECT_FALSE(document->EditOpen());
    EXPECT_EQ(document->Digest(), before);
    EXPECT_EQ(document->StaffOrder().size(), 4u) << "the staff order is read again";
    // Asks through the plug-in interface as well, where the fourth staff must be back in slot 4.
    EXPECT_EQ(FX_InstToSlot(4, 0, FX_VERSION_12), 4);
    EXPECT_EQ(document->UndoDepth(), 0u);
    // The record created in the edit must be gone entirely, and the entry's flags must be back to
    // the single one it had.
    EXPECT_FALSE(document->Performance(note, 1));
    EXPECT_EQ(Get(document->FindEntry(note)->ef), FX_EF_NOTE);
}

TEST_F(Edits, UndoAndRedoRestoreBothStatesWithTheirNames) {
    const std::string before = document->Digest();
    ASSERT_NE(FX_StartTolvexEdit("Mirrex to 3 staves", FX_VERSION_12), 0);
    ChangeEverything();
    ASSERT_NE(FX_EndTolvexEdit(FX_VERSION_12), 0);
    const std::string after = document->Digest();
    ASSERT_NE(after, before);
    EXPECT_EQ(document->UndoDepth(), 1u);
    EXPECT_EQ(document->UndoName(), "Mirrex to 3 staves");
    // With nothing to redo the name is an empty string. The same holds for the undo name once the
    // only step has been undone.
    EXPECT_EQ(document->RedoName(), "");

    ASSERT_TRUE(document->Undo());
    EXPECT_EQ(document->Digest(), before);
    EXPECT_EQ(document->UndoName(), "");
    EXPECT_EQ(document->RedoName(), "Mirrex to 3 staves");
    EXPECT_EQ(document->Performance(chord, 1), (PerfValues{10, 20, 30, 40}));
    EXPECT_EQ(Get(document->FindEntry(note)->duration), 1024);

    ASSERT_TRUE(document->Redo());
    EXPECT_EQ(document->Digest(), after);
    EXPECT_EQ(document->UndoName(), "Mirrex to 3 staves");
    EXPECT_EQ(document->Performance(note, 1), (PerfValues{-5, 0, 12, 0}));
    EXPECT_EQ(Get(document->FindEntry(note)->duration), 2048);
    // Undo and redo return false at the end of their stacks and leave the document alone, so the
    // digest checks around them stay valid.
    EXPECT_FALSE(document->Redo());

    ASSERT_TRUE(document->Undo());
    EXPECT_EQ(document->Digest(), before);
    EXPECT_FALSE(document->Undo());
}

TEST_F(Edits, ANewEditClearsRedoAndStepsStack) {
    for (const char* name : {"first", "second"}) {
        ASSERT_NE(FX_StartTolvexEdit(name, FX_VERSION_12), 0);
        // The length of the name serves as a start time that differs per step: 5 for "first", 6
        // for "second". Reading 5 after one undo shows that just the second step was taken back.
        ASSERT_TRUE(document->SetPerformance(note, 1, PerfValues{int16_t(std::strlen(name)), 0, 0, 0}));
        ASSERT_NE(FX_EndTolvexEdit(FX_VERSION_12), 0);
    }
    EXPECT_EQ(document->UndoDepth(), 2u);
    EXPECT_EQ(document->UndoName(), "second");
    ASSERT_TRUE(document->Undo());
    EXPECT_EQ(document->UndoName(), "first");
    EXPECT_EQ(document->Performance(note, 1)->startTime, 5);
    // This edit writes nothing, yet once ended it becomes a step under its name and drops the redo
    // of "second".
    ASSERT_NE(FX_StartTolvexEdit("third", FX_VERSION_12), 0);
    EXPECT_FALSE(document->Undo()) << "no undo while an edit is open";
    ASSERT_NE(FX_EndTolvexEdit(FX_VERSION_12), 0);
    EXPECT_EQ(document->RedoDepth(), 0u);
    EXPECT_EQ(document->UndoName(), "third");
}

TEST_F(Edits, NamesInUtf16AndUtf8) {
    const char16_t name[] = u"Mirrex to Cor anglais \u2013 \u266D";
    ASSERT_NE(FX_StartTolvexEdit_UTF16(reinterpret_cast<const uint16_t*>(name), FX_VERSION_12), 0);
    ASSERT_NE(FX_EndTolvexEdit(FX_VERSION_12), 0);
    // The undo name is answered in UTF-8 whichever call set it: U+2013 becomes E2 80 93 and U+266D
    // becomes E2 99 AD. The 8-bit call below passes UTF-8 bytes, which come back unchanged.
    EXPECT_EQ(document->UndoName(), "Mirrex to Cor anglais \xE2\x80\x93 \xE2\x99\xAD");
    ASSERT_NE(FX_StartTolvexEdit("Mirrex to Bassoon \xE2\x99\xAF", FX_VERSION_0F), 0);
    ASSERT_NE(FX_EndTolvexEdit(FX_VERSION_0F), 0);
    EXPECT_EQ(document->UndoName(), "Mirrex to Bassoon \xE2\x99\xAF");
}

TEST_F(Edits, MisuseOfEditsIsReported) {
    struct Row {
        const char* name;
        bool openFirst;
        // The lambdas capture nothing, so they convert to plain function pointers and can stand in
        // the table.
        fxbool (*call)();
        const char* function;
        const char* rule;
    } rows[] = {
        {"endWithoutEdit", false, [] { return FX_EndTolvexEdit(FX_VERSION_12); }, "FX_EndTolvexEdit",
         "no edit is open"},
        {"cancelWithoutEdit", false, [] { return FX_CancelTolvexEdit(FX_VERSION_12); }, "FX_CancelTolvexEdit",
         "no edit is open"},
        {"startWhileOpen", true, [] { return FX_StartTolvexEdit("again", FX_VERSION_12); },
         "FX_StartTolvexEdit", "an edit is open already (\"open\")"},
        {"startNullName", false, [] { return FX_StartTolvexEdit(nullptr, FX_VERSION_12); },
         "FX_StartTolvexEdit", "null undo name"},
    };
    for (const Row& row : rows) {
        if (row.openFirst) {
            ASSERT_NE(FX_StartTolvexEdit("open", FX_VERSION_12), 0);
        }
        {
            // The recorder lives in an inner block around the one faulty call, so the start before
            // it and the cancel after it are outside its watch.
            tvxtest::MisuseRecorder recorder;
            EXPECT_EQ(row.call(), 0) << row.name;
            EXPECT_TRUE(recorder.Saw(row.function, row.rule)) << row.name;
        }
        if (row.openFirst) {
            // Closes the helper edit, since the next row may need a state without an open edit.
            // Cancelling also keeps the undo depth at 0 for the final check.
            ASSERT_NE(FX_CancelTolvexEdit(FX_VERSION_12), 0);
        }
    }
    EXPECT_EQ(document->UndoDepth(), 0u);
}

TEST_F(Edits, AnEditBelongsToItsDocument) {
    ASSERT_NE(FX_StartTolvexEdit("in the first", FX_VERSION_12), 0);
    // The new document becomes the current one while the edit is still open in the first. Ending
    // the edit must therefore go by the document it was started in, not by the current one.
    Document& second = NewDocument();
    EXPECT_EQ(FX_GetCurrentVeltraDocument(FX_VERSION_12), second.Id());
    {
        tvxtest::MisuseRecorder recorder;
        EXPECT_EQ(FX_StartTolvexEdit("in the second", FX_VERSION_12), 0) << "one open edit at a time";
    }
    ASSERT_NE(FX_EndTolvexEdit(FX_VERSION_12), 0);
    EXPECT_EQ(document->UndoName(), "in the first");
    EXPECT_EQ(second.UndoDepth(), 0u);
}

// A host program's edit (an import writing performances): records set and removed through the
// document are one undo step, and cancelling leaves the digest as it was.
TEST_F(Edits, AHostProgramsNamedEditSetsAndRemovesPerformances) {
    const std::string before = document->Digest();
    for (bool keep : {false, true}) {
        ASSERT_TRUE(document->StartEdit("Import performance"));
        EXPECT_EQ(document->EditName(), "Import performance");
        ASSERT_TRUE(document->SetPerformance(note, 1, PerfValues{3, -4, 50, 0}));
        ASSERT_TRUE(document->SetPerformance(chord, 2, PerfValues{1, 2, 3, 0}));
        ASSERT_TRUE(document->RemovePerformance(chord, 1));
        EXPECT_FALSE(document->Performance(chord, 1));
        EXPECT_NE(Get(document->FindEntry(chord)->ef) & FX_EF_PERFDATA, 0u) << "note 2 still has one";
        ASSERT_TRUE(document->RemovePerformance(chord, 2));
        EXPECT_EQ(Get(document->FindEntry(chord)->ef) & FX_EF_PERFDATA, 0u)
            << "the last record took the flag";
        EXPECT_FALSE(document->RemovePerformance(note, 2)) << "no such note";
        ASSERT_TRUE(keep ? document->EndEdit() : document->CancelEdit());
        EXPECT_FALSE(document->EditOpen());
        EXPECT_EQ(document->Digest() == before, !keep);
    }
    EXPECT_EQ(document->UndoName(), "Import performance");
    EXPECT_EQ(document->UndoDepth(), 1u);
    ASSERT_TRUE(document->Undo());
    EXPECT_EQ(document->Digest(), before);
    EXPECT_EQ(document->Performance(chord, 1), (PerfValues{10, 20, 30, 40}));
}

TEST_F(Edits, MisuseOfAHostProgramsEditIsReported) {
    struct Row {
        const char* name;
        bool openFirst;
        bool (*call)(Document&);
        const char* function;
        const char* rule;
    } rows[] = {
        {"endWithoutEdit", false, [](Document& d) { return d.EndEdit(); }, "Document::EndEdit",
         "no edit is open"},
        {"cancelWithoutEdit", false, [](Document& d) { return d.CancelEdit(); }, "Document::CancelEdit",
         "no edit is open"},
        {"startWhileAPlugInsIsOpen", true, [](Document& d) { return d.StartEdit("again"); },
         "Document::StartEdit", "an edit is open already (\"open\")"},
        {"startInAnotherDocument", true,
         [](Document&) { return tvxhost::Host::Instance().NewDocument().StartEdit("x"); },
         "Document::StartEdit", "an edit is open already (\"open\")"},
    };
    for (const Row& row : rows) {
        if (row.openFirst) {
            ASSERT_NE(FX_StartTolvexEdit("open", FX_VERSION_12), 0);
        }
        {
            tvxtest::MisuseRecorder recorder;
            EXPECT_FALSE(row.call(*document)) << row.name;
            EXPECT_TRUE(recorder.Saw(row.function, row.rule)) << row.name;
        }
        if (row.openFirst) {
            ASSERT_NE(FX_CancelTolvexEdit(FX_VERSION_12), 0);
        }
    }
    EXPECT_EQ(document->UndoDepth(), 0u);
}

TEST_F(Edits, WritesOutsideAnEditAreKeptAndNotUndoable) {
    FXPerformanceRecord record{1, 0, 0, 0, 77};
    FXRecordID id = EntryDetailID(chord, 0);
    // The write takes effect at once, but with no edit open there is no step to record it in, so
    // the undo depth stays 0.
    ASSERT_NE(FX_SaveEData(FX_TAG_PERFORMANCE, id.bytes, &record, sizeof record, FX_VERSION_PERFORMANCE), 0);
    EXPECT_EQ(document->Performance(chord, 1)->velocity, 77);
    EXPECT_EQ(document->UndoDepth(), 0u);
}

namespace {

// Writes to one frame inside one edit; the journal keeps what the first write overwrote and must
// still hold every entry's state from before the edit after the later writes.
struct FrameWritesRow {
    const char* name;
    void (*write)(Document& document);
};
// Found by googletest through argument-dependent lookup, so that a failing row is printed by its
// name and not as raw bytes.
void PrintTo(const FrameWritesRow& row, std::ostream* os) {
    *os << row.name;
}

// Staff 3, measure 2, layer 0 holds two notes before the edit.
void SaveWithEntryFlag(int index, uint32_t flag) {
    // The frame is loaded anew on each call, so a later save carries what earlier writes in the
    // same edit left behind and adds its own flag to that.
    EXTGF2005a* frame = FX_LoadTGF(0, 3, 2, 0, 1, FX_VERSION_12);
    ASSERT_NE(frame, nullptr);
    // Must come before the access below: entries[index] exists only when the count is larger than
    // the index.
    ASSERT_GT(frame->entryCount, index);
    frame->entries[index].ef |= flag;
    ASSERT_NE(FX_SaveTGF(frame, FX_VERSION_12), 0);
    FX_FreeTGF(frame, FX_VERSION_12);
}

const FrameWritesRow kFrameWritesRows[] = {
    {"LaterSaveChangesAnotherEntry",
     [](Document&) {
         SaveWithEntryFlag(0, FX_EF_PERFDATA);
         // The first save did not alter this entry, so its old state must still be known when only
         // the second save changes it.
         SaveWithEntryFlag(1, FX_EF_NOTEDETAIL);
     }},
    {"SameEntryChangedTwice",
     [](Document&) {
         SaveWithEntryFlag(1, FX_EF_PERFDATA);
         SaveWithEntryFlag(1, FX_EF_NOTEDETAIL);
     }},
    {"EntryAddedAfterASave",
     [](Document& document) {
         SaveWithEntryFlag(0, FX_EF_PERFDATA);
         tvxtest::AddNote(document, 3, 2, 0, 2048);
         // By now the frame has three entries, starting at 0, 1024 and 2048. Index 1 is one of the
         // two old ones, so undo has to restore it and remove the added note.
         SaveWithEntryFlag(1, FX_EF_NOTEDETAIL);
     }},
    {"EntryAddedBeforeASave",
     [](Document& document) {
         tvxtest::AddNote(document, 3, 2, 0, 2048);
         // Index 2 is the note added just before, which has no state from before the edit: taking
         // the edit back must make it disappear, flag included.
         SaveWithEntryFlag(2, FX_EF_PERFDATA);
     }},
};

class FrameWrites : public HostTest, public ::testing::WithParamInterface<FrameWritesRow> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        document = &NewDocument();
        tvxtest::BuildFourStaffScore(*document, 2);
        // The two notes start at 0 and 1024, which leaves 2048 free for the rows that add a third.
        tvxtest::AddNote(*document, 3, 2, 0, 0);
        tvxtest::AddNote(*document, 3, 2, 0, 1024);
    }
    Document* document = nullptr;
};

} // namespace

TEST_P(FrameWrites, CancelUndoAndRedoRestoreEachStateExactly) {
    const std::string before = document->Digest();
    ASSERT_NE(FX_StartTolvexEdit("Cancelled", FX_VERSION_12), 0);
    // The same writes run twice, first cancelled and then kept. The second run starts from what
    // the cancel left, so both are measured against the same digest.
    GetParam().write(*document);
    ASSERT_NE(FX_CancelTolvexEdit(FX_VERSION_12), 0);
    EXPECT_EQ(document->Digest(), before) << "cancelled";

    ASSERT_NE(FX_StartTolvexEdit("Kept", FX_VERSION_12), 0);
    GetParam().write(*document);
    ASSERT_NE(FX_EndTolvexEdit(FX_VERSION_12), 0);
    const std::string after = document->Digest();
    ASSERT_NE(after, before);
    ASSERT_TRUE(document->Undo());
    EXPECT_EQ(document->Digest(), before) << "undone";
    ASSERT_TRUE(document->Redo());
    EXPECT_EQ(document->Digest(), after) << "redone";
    // Undoing once more after the redo shows that redo leaves the step complete enough to be taken
    // back again.
    ASSERT_TRUE(document->Undo());
    EXPECT_EQ(document->Digest(), before) << "undone again";
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameWrites, ::testing::ValuesIn(kFrameWritesRows),
                         [](const auto& info) { return std::string(info.param.name); });
