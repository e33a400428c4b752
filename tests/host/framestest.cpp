// Frames through the host interface: loading a copy the caller owns, saving entries back,
// the no-save marker, layers, and the entries the host program builds.
#include "tests/host/fxhost.h"
#include "tests/support/fixtures.h"

#include <cstring>

using namespace tvxhost;
using tvxtest::HostTest;

namespace {

// Entry records are packed: read their fields by value.
template <typename T> T Get(T value) {
    // The parameter is a by-value copy, so the test macros, which take their arguments by
    // reference, bind to an aligned value and not to a field inside the packed record.
    return value;
}

// A frame that is freed when the test leaves its scope.
struct LoadedFrame {
    // The pointer is owned from construction on and may be null when the load was refused; a test
    // that wants to see the refusal compares this member directly.
    EXTGF2005a* frame;
    explicit LoadedFrame(EXTGF2005a* f) : frame(f) {}
    ~LoadedFrame() {
        // A failed load leaves nothing to free, and FX_FreeTGF reports a null frame as misuse, so
        // null must not reach it.
        if (frame != nullptr) {
            FX_FreeTGF(frame, FX_VERSION_12);
        }
    }
    // There is no null check here, so the frame has to be known non-null before a field is read
    // through it.
    EXTGF2005a* operator->() const { return frame; }
};

class Frames : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        document = &NewDocument();
        // The 3 is the number of measures: the tests below load measure 3 and expect measure 4 to
        // be refused. The four staves likewise make slot 4 the last valid one.
        score = tvxtest::BuildFourStaffScore(*document, 3);
    }
    // Points at the document NewDocument returned by reference; the fixture does not delete it.
    Document* document = nullptr;
    tvxtest::FourStaffScore score;
};

} // namespace

// Loads two entries, compares the frame with what was added, then edits the copy and takes the
// document's digest before and after the save. The digest must stay the same through the edit and
// change only with FX_SaveTGF.
TEST_F(Frames, LoadIsACopyOwnedByTheCaller) {
    const int32_t chord = tvxtest::AddChord(*document, 2, 1, 0, 0, 3);
    const int32_t note = tvxtest::AddNote(*document, 2, 1, 0, 1024);
    // After the leading 0 come slot, measure and layer, here 2, 1 and 0, the same values the frame
    // must carry back in its own fields.
    LoadedFrame frame(FX_LoadTGF(0, 2, 1, 0, 1, FX_VERSION_12));
    ASSERT_NE(frame.frame, nullptr);
    EXPECT_EQ(frame->instList, 0);
    EXPECT_EQ(frame->slot, 2);
    EXPECT_EQ(frame->measure, 1);
    EXPECT_EQ(frame->layer, 0);
    EXPECT_EQ(frame->noSave, 0);
    // Asserted and not just expected, because the lines below index entries[0] and entries[1].
    ASSERT_EQ(frame->entryCount, 2);
    EXPECT_EQ(Get(frame->entries[0].entnum), chord);
    EXPECT_EQ(frame->entries[0].numNotes, 3);
    EXPECT_EQ(Get(frame->entries[0].ef), FX_EF_NOTE);
    // The chord helper numbers its notes from 1, so the third of three notes, at index 2, has ID
    // 3.
    EXPECT_EQ(frame->entries[0].notes[2].noteID, 3);
    EXPECT_EQ(Get(frame->entries[1].entnum), note);
    EXPECT_EQ(Get(frame->entries[1].measPos), 1024);

    // Changing the copy leaves the document alone until the frame is saved.
    const std::string before = document->Digest();
    frame->entries[1].ef |= FX_EF_PERFDATA;
    EXPECT_EQ(document->Digest(), before);
    ASSERT_NE(FX_SaveTGF(frame.frame, FX_VERSION_12), 0);
    EXPECT_NE(document->Digest(), before);
    // Looks the entry up in the document again instead of reading the frame, so it proves that the
    // flag was stored and that the note flag beside it survived.
    EXPECT_EQ(Get(document->FindEntry(note)->ef), FX_EF_NOTE | FX_EF_PERFDATA);
}

TEST_F(Frames, EmptyLayerGivesAFrameWithoutEntries) {
    // Measure 3 and layer 2 lie inside the score but hold no entries. That gives a real frame with
    // a count of 0, unlike a place outside the score, which gives null.
    LoadedFrame frame(FX_LoadTGF(0, 1, 3, 2, 1, FX_VERSION_12));
    ASSERT_NE(frame.frame, nullptr);
    EXPECT_EQ(frame->entryCount, 0);
    EXPECT_NE(FX_SaveTGF(frame.frame, FX_VERSION_12), 0) << "an empty frame saves as it is";
}

TEST_F(Frames, NoFrameOutsideTheScore) {
    // Each row moves one argument just past its range and keeps the other two valid, so a refusal
    // can only come from that argument. The valid ranges are slots 1 to 4, measures 1 to 3 and
    // layers 0 to 3.
    struct Row {
        const char* name;
        int16_t slot, measure, layer;
    } rows[] = {{"slot0", 0, 1, 0},           {"slotPastLast", 5, 1, 0},   {"measure0", 1, 0, 0},
                {"measurePastLast", 1, 4, 0}, {"layerNegative", 1, 1, -1}, {"layer4", 1, 1, 4}};
    for (const Row& row : rows) {
        EXPECT_EQ(FX_LoadTGF(0, row.slot, row.measure, row.layer, 1, FX_VERSION_12), nullptr) << row.name;
    }
}

TEST_F(Frames, FramesFollowTheStaffOrderOfTheSlot) {
    tvxtest::AddNote(*document, 4, 1, 0, 0);
    // With the order reversed, slot 1 shows staff 4 and staff 1 sits in slot 4. The only note is
    // on staff 4, so loading slot 1 finds one entry; a load that took the slot for a staff number
    // would read staff 1 and find none.
    document->SetStaffOrder({4, 3, 2, 1});
    EXPECT_EQ(FX_SlotToInst(1, 0, FX_VERSION_12), 4);
    EXPECT_EQ(FX_InstToSlot(1, 0, FX_VERSION_12), 4);
    LoadedFrame frame(FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION_12));
    ASSERT_NE(frame.frame, nullptr);
    EXPECT_EQ(frame->entryCount, 1);
}

TEST_F(Frames, LayersAreFourAndTheHostSaysWhichAreShown) {
    EXPECT_EQ(FX_GetMaxLayers(FX_VERSION_12), 4);
    // Layers count from 0, so this hides the second one. Layers 0 and 3 must still be shown, and
    // layer 4, which does not exist, answers 0 like a hidden one.
    document->SetLayerShown(1, false);
    EXPECT_NE(FX_GetShowLayer(0, FX_VERSION_12), 0);
    EXPECT_EQ(FX_GetShowLayer(1, FX_VERSION_12), 0);
    EXPECT_NE(FX_GetShowLayer(3, FX_VERSION_12), 0);
    EXPECT_EQ(FX_GetShowLayer(4, FX_VERSION_12), 0);
    // Two entries go into layer 1 of measure 2, the hidden layer. Being hidden affects only what
    // FX_GetShowLayer answers, so the load below must still find both.
    const auto layers = tvxtest::AddTwoLayers(*document, 1, 2);
    LoadedFrame hidden(FX_LoadTGF(0, 1, 2, 1, 1, FX_VERSION_12));
    ASSERT_NE(hidden.frame, nullptr) << "a hidden layer still loads";
    ASSERT_EQ(hidden->entryCount, 2);
    EXPECT_EQ(Get(hidden->entries[1].entnum), layers.second[1]);
}

TEST_F(Frames, NoSaveFrameIsRefusedAndReported) {
    tvxtest::AddNote(*document, 1, 2, 0, 0);
    // The marker has to be set before the load, since the test reads it from the noSave field of
    // the loaded frame. It belongs to one staff, measure and layer: layer 1 of the same measure
    // loads without it.
    document->SetNoSaveFrame(1, 2, 0);
    LoadedFrame frame(FX_LoadTGF(0, 1, 2, 0, 1, FX_VERSION_12));
    ASSERT_NE(frame.frame, nullptr);
    EXPECT_NE(frame->noSave, 0);
    LoadedFrame other(FX_LoadTGF(0, 1, 2, 1, 1, FX_VERSION_12));
    EXPECT_EQ(other->noSave, 0) << "only that layer";
    const std::string before = document->Digest();
    // The copy is changed so that a save that went through by mistake would alter the digest; with
    // an unchanged copy the comparison below could prove nothing.
    frame->entries[0].ef |= FX_EF_PERFDATA;
    // The recorder must exist before the call whose report it is to catch.
    tvxtest::MisuseRecorder recorder;
    EXPECT_EQ(FX_SaveTGF(frame.frame, FX_VERSION_12), 0);
    EXPECT_TRUE(recorder.Saw("FX_SaveTGF", "no-save marker"));
    EXPECT_EQ(document->Digest(), before);
}

TEST_F(Frames, SaveOfAFrameThatNoLongerMatchesIsRefused) {
    const int32_t first = tvxtest::AddNote(*document, 3, 1, 0, 0);
    tvxtest::AddChord(*document, 3, 1, 0, 1024, 2);
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas in the rows capture nothing.
        void (*change)(EXTGF2005a*);
        const char* rule;
    } rows[] = {
        {"entryNumber", [](EXTGF2005a* f) { f->entries[0].entnum += 100; }, "is not the stored entry"},
        {"noteCount", [](EXTGF2005a* f) { f->entries[1].numNotes = 3; }, "is not the stored entry"},
        {"entryCount", [](EXTGF2005a* f) { f->entryCount = 1; },
         "frame of 1 entries where the stored frame has 2"},
    };
    const std::string before = document->Digest();
    for (const Row& row : rows) {
        // A fresh frame is loaded for each row, so the damage done by one row does not reach the
        // next. The stored frame has two entries, a note and a chord of two notes; the rows alter
        // an entry number, claim three notes for the chord, or claim one entry.
        LoadedFrame frame(FX_LoadTGF(0, 3, 1, 0, 1, FX_VERSION_12));
        ASSERT_NE(frame.frame, nullptr);
        row.change(frame.frame);
        tvxtest::MisuseRecorder recorder;
        EXPECT_EQ(FX_SaveTGF(frame.frame, FX_VERSION_12), 0) << row.name;
        EXPECT_TRUE(recorder.Saw("FX_SaveTGF", row.rule)) << row.name;
        EXPECT_EQ(document->Digest(), before) << row.name;
    }
    // The digest already covers the whole document; this checks by hand that the first entry can
    // still be found under its own number and at its position.
    EXPECT_EQ(Get(document->FindEntry(first)->measPos), 0);
}

TEST_F(Frames, FreeingTwiceOrAForeignFrameIsReported) {
    // Held as a raw pointer because LoadedFrame would free it once more at the end of the scope,
    // and this test counts the frees itself.
    EXTGF2005a* frame = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION_12);
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(FX_FreeTGF(frame, FX_VERSION_12), 0);
    {
        tvxtest::MisuseRecorder recorder;
        // The host only gets the pointer value here, and must tell a frame it once handed out and
        // took back from one it never handed out: the two cases have different rule texts.
        EXPECT_EQ(FX_FreeTGF(frame, FX_VERSION_12), 0);
        EXPECT_TRUE(recorder.Saw("FX_FreeTGF", "frame freed twice"));
    }
    {
        // One recorder serves three refused calls. They are told apart by function name, and the
        // two from FX_FreeTGF by their rule text.
        tvxtest::MisuseRecorder recorder;
        EXTGF2005a foreign{};
        EXPECT_EQ(FX_FreeTGF(&foreign, FX_VERSION_12), 0);
        EXPECT_TRUE(recorder.Saw("FX_FreeTGF", "not handed out by FX_LoadTGF"));
        EXPECT_EQ(FX_SaveTGF(&foreign, FX_VERSION_12), 0);
        EXPECT_TRUE(recorder.Saw("FX_SaveTGF", "not handed out by FX_LoadTGF"));
        EXPECT_EQ(FX_FreeTGF(nullptr, FX_VERSION_12), 0);
        EXPECT_TRUE(recorder.Saw("FX_FreeTGF", "null frame"));
    }
}

TEST_F(Frames, FrameOfAClosedDocumentCanBeFreedButNotSaved) {
    EXTGF2005a* frame = FX_LoadTGF(0, 1, 1, 0, 1, FX_VERSION_12);
    ASSERT_NE(frame, nullptr);
    // The frame is still out when its document closes. It belongs to the caller, so closing does
    // not take it back: saving has no target any more and is refused, while the free at the end
    // must still succeed.
    ASSERT_TRUE(host().CloseDocument(document->Id()));
    {
        tvxtest::MisuseRecorder recorder;
        EXPECT_EQ(FX_SaveTGF(frame, FX_VERSION_12), 0);
        EXPECT_TRUE(recorder.Saw("FX_SaveTGF", "closed document"));
    }
    EXPECT_NE(FX_FreeTGF(frame, FX_VERSION_12), 0);
}

TEST_F(Frames, EntriesAsTheHostProgramAddsThem) {
    NewEntry rest;
    rest.rest = true;
    rest.pos = 2048;
    rest.duration = 2048;
    const int32_t restNumber = document->AddEntry(1, 1, 0, rest);
    // A count of 2 yields three numbers, the two grace entries and one entry after them, which is
    // why measure 2 holds three entries at the end of this test.
    const auto graces = tvxtest::AddGraceRun(*document, 1, 2, 1024, 2);
    NewEntry tuplet;
    tuplet.duration = 512;
    // An eighth of 512 units in a triplet lasts 512 * 2 / 3 = 341.33, stored as 341. The written
    // duration and the sounding one are separate fields, and actualDur must return this one.
    tuplet.actual = 341;
    // The note IDs 5 and 9 are neither consecutive nor start at 1, so the checks below show that
    // the host keeps the IDs it is given.
    tuplet.notes = {NewNote{5, 2, -1}, NewNote{9, 4, 0}};
    const int32_t tupletNumber = document->AddEntry(2, 1, 0, tuplet);

    const EXENTRY* r = document->FindEntry(restNumber);
    ASSERT_NE(r, nullptr);
    // A rest is an entry without the note flag and without notes. Its duration of 2048 also
    // becomes its actual duration, since none was set.
    EXPECT_EQ(Get(r->ef), 0u);
    EXPECT_EQ(r->numNotes, 0);
    EXPECT_EQ(Get(r->actualDur), 2048);
    const EXENTRY* g = document->FindEntry(graces[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Get(g->ef), FX_EF_NOTE | FX_EF_GRACE);
    EXPECT_EQ(Get(g->actualDur), 0);
    EXPECT_EQ(Get(g->measPos), 1024);
    const EXENTRY* t = document->FindEntry(tupletNumber);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Get(t->actualDur), 341);
    EXPECT_EQ(t->notes[0].noteID, 5);
    EXPECT_EQ(t->notes[0].harmAlt, -1);
    EXPECT_EQ(t->notes[1].noteID, 9);

    // Numbers are unique in the document, across staves, measures and layers.
    std::vector<int32_t> numbers = {restNumber, graces[0], graces[1], graces[2], tupletNumber};
    // adjacent_find compares neighbours only, so the numbers must be sorted for a duplicate to be
    // noticed.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
    // AddEntry returns 0 when it refuses, so no entry may be stored under that number.
    EXPECT_EQ(document->FindEntry(0), nullptr);
    EXPECT_EQ(document->FindEntry(99999), nullptr);
    EXPECT_EQ(document->FrameEntries(1, 2, 0).size(), 3u);
}

TEST_F(Frames, EntriesTheHostRefuses) {
    struct Row {
        const char* name;
        int16_t staff;
        int measure, layer;
        int notes;
        const char* error;
    } rows[] = {
        {"thirteenNotes", 1, 1, 0, 13, "entry of 13 notes: an entry record has room for 12"},
        {"noNotes", 1, 1, 0, 0, "a note entry needs at least one note"},
        {"unknownStaff", 9, 1, 0, 1, "staff 9 has no staff record"},
        {"layer4", 1, 1, 4, 1, "layer 4 is outside 0 to 3"},
        {"measure0", 1, 0, 0, 1, "measure 0 is outside 1 to 32767"},
    };
    const std::string before = document->Digest();
    for (const Row& row : rows) {
        NewEntry entry;
        // The notes are default ones, as only their number matters: 13 is one more than a record
        // holds, and 0 is refused because the entry is not marked as a rest.
        entry.notes.assign(size_t(row.notes), NewNote{});
        std::string error;
        EXPECT_EQ(document->AddEntry(row.staff, row.measure, row.layer, entry, &error), 0) << row.name;
        EXPECT_EQ(error, row.error) << row.name;
    }
    // Without an error string the refusal goes to the misuse channel.
    tvxtest::MisuseRecorder recorder;
    NewEntry big;
    big.notes.assign(13, NewNote{});
    EXPECT_EQ(document->AddEntry(1, 1, 0, big), 0);
    EXPECT_TRUE(recorder.Saw("Document::AddEntry", "entry of 13 notes: an entry record has room for 12"));
    EXPECT_EQ(document->Digest(), before);

    // Twelve is the largest count that fits. This comes after the digest comparison because it
    // does change the document.
    NewEntry twelve;
    twelve.notes.assign(12, NewNote{});
    EXPECT_NE(document->AddEntry(1, 1, 0, twelve), 0) << "twelve fit";
}

TEST_F(Frames, PerformanceRecordsPerNote) {
    const int32_t chord = tvxtest::AddChord(*document, 1, 1, 0, 0, 2);
    // Storing a performance record also sets FX_EF_PERFDATA on the entry, which the next line
    // reads back.
    ASSERT_TRUE(document->SetPerformance(chord, 2, PerfValues{-20, 5, 64, 7}));
    EXPECT_EQ(Get(document->FindEntry(chord)->ef) & FX_EF_PERFDATA, FX_EF_PERFDATA);
    ASSERT_TRUE(document->SetPerformance(chord, 1, PerfValues{1, 2, 3, 4}));
    ASSERT_TRUE(document->SetPerformance(chord, 2, PerfValues{-21, 6, 65, 8})); // overwrites its record
    EXPECT_EQ(document->Performance(chord, 1), (PerfValues{1, 2, 3, 4}));
    EXPECT_EQ(document->Performance(chord, 2), (PerfValues{-21, 6, 65, 8}));
    // Three calls leave two records, because the second call for note 2 replaced its values in
    // place.
    EXPECT_EQ(document->RecordCount(FX_TAG_PERFORMANCE), 2u);

    // The records as a plug-in sees them: increment 0 holds note 2, written first.
    FXPerformanceRecord record{};
    // On entry the size tells the call how much room the buffer has.
    uint32_t size = sizeof record;
    FXRecordID id = EntryDetailID(chord, 0);
    ASSERT_NE(FX_LoadEData(FX_TAG_PERFORMANCE, id.bytes, &record, &size, FX_VERSION_PERFORMANCE), 0);
    EXPECT_EQ(record.noteID, 2);
    EXPECT_EQ(record.startTime, -21);
    EXPECT_EQ(record.endTime, 6);
    // The third of the values is the velocity and the last one goes into the field named fourth:
    // {-21, 6, 65, 8} gives velocity 65 and fourth 8.
    EXPECT_EQ(record.fourth, 8);
    EXPECT_EQ(record.velocity, 65);

    // The chord has two notes, so note 3 cannot get a record, and neither can a note of an entry
    // that does not exist. Reading note 3 gives an empty result.
    EXPECT_FALSE(document->SetPerformance(chord, 3, PerfValues{}));
    EXPECT_FALSE(document->SetPerformance(12345, 1, PerfValues{}));
    EXPECT_FALSE(document->Performance(chord, 3));
}
