#include "musicfixture.h"

#include "tolvexframework/data/fcperformancemod.h"

namespace {

FXRecordID PerfID(int32_t entnum, int16_t inci) {
    FXEntryDetailID shape{entnum, inci, 0};
    FXRecordID id{};
    std::memcpy(&id, &shape, sizeof id);
    return id;
}

void PutPerfRecord(tvxhost::Document& doc, int32_t entnum, int16_t inci, int16_t noteID, int16_t velocity) {
    FXPerformanceRecord record{noteID, 0, 0, 0, velocity};
    doc.PutRecord(FX_TAG_PERFORMANCE, PerfID(entnum, inci), &record, sizeof record);
}

} // namespace

// SaveAt on a note without a record creates it and sets the entry's flag in the loaded frame; the
// flag reaches the document only with the cell's Save, and a cell loaded before that still sees
// the flag clear, so its LoadAt does not find the record.
TEST_F(MusicFixture, SaveAtCreatesTheRecordAndTheFlagReachesTheDocumentWithTheCell) {
    const int16_t staff = doc->AddStaff("Cello");
    const int32_t entnum = doc->AddEntry(staff, 1, 0, Note(0));
    FCNoteEntryCell cell(1, staff);
    ASSERT_TRUE(cell.Load());
    FCNote* note = cell.GetItemAt(0)->GetItemAt(0);
    ASSERT_FALSE(cell.GetItemAt(0)->GetPerformanceDataFlag());

    FCPerformanceMod created;
    created.SetStartTime(-20);
    created.SetEndTime(15);
    created.SetVelocity(7);
    ASSERT_TRUE(created.SaveAt(note));
    EXPECT_EQ(created.GetEntryNumber(), entnum);
    EXPECT_EQ(created.GetItemInci(), 0);
    EXPECT_EQ(created.GetNoteID(), note->GetNoteID());
    EXPECT_EQ(doc->Performance(entnum, note->GetNoteID()), (tvxhost::PerfValues{-20, 15, 7, 0}));
    EXPECT_TRUE(cell.GetItemAt(0)->GetPerformanceDataFlag());
    EXPECT_EQ(doc->FindEntry(entnum)->ef & FX_EF_PERFDATA, 0u);

    FCNoteEntryCell before(1, staff);
    ASSERT_TRUE(before.Load());
    FCPerformanceMod notFound;
    EXPECT_FALSE(notFound.LoadAt(before.GetItemAt(0)->GetItemAt(0)));
    before.ClearFrame();

    FCPerformanceMod found;
    ASSERT_TRUE(found.LoadAt(note));
    EXPECT_EQ(found.GetStartTime(), -20);
    EXPECT_EQ(found.GetEndTime(), 15);
    EXPECT_EQ(found.GetVelocity(), 7);

    ASSERT_TRUE(cell.Save());
    EXPECT_NE(doc->FindEntry(entnum)->ef & FX_EF_PERFDATA, 0u);
}

// Each note of a chord has its own record, told apart by note ID: writing one never changes the
// other, and overwriting a note's record creates no second one.
TEST_F(MusicFixture, ChordNotesHaveIndependentRecords) {
    const int16_t staff = doc->AddStaff("Piano");
    const int32_t entnum = doc->AddEntry(staff, 1, 0, Note(0, 2));
    FCNoteEntryCell cell(1, staff);
    ASSERT_TRUE(cell.Load());
    FCNoteEntry* chord = cell.GetItemAt(0);
    ASSERT_EQ(chord->GetNoteCount(), 2);
    FCNote* low = chord->GetItemAt(0);
    FCNote* high = chord->GetItemAt(1);
    ASSERT_NE(low->GetNoteID(), high->GetNoteID());

    FCPerformanceMod lowMod;
    lowMod.SetVelocity(10);
    ASSERT_TRUE(lowMod.SaveAt(low));
    FCPerformanceMod highMod;
    highMod.SetVelocity(20);
    ASSERT_TRUE(highMod.SaveAt(high));
    EXPECT_EQ(highMod.GetItemInci(), 1);

    FCPerformanceMod again;
    ASSERT_TRUE(again.LoadAt(low));
    again.SetVelocity(-30);
    ASSERT_TRUE(again.Save());
    FCPerformanceMod overwrite;
    overwrite.SetVelocity(-31);
    ASSERT_TRUE(overwrite.SaveAt(low));
    EXPECT_EQ(overwrite.GetItemInci(), 0);

    EXPECT_EQ(doc->RecordCount(FX_TAG_PERFORMANCE), 2u);
    EXPECT_EQ(doc->Performance(entnum, low->GetNoteID())->velocity, -31);
    EXPECT_EQ(doc->Performance(entnum, high->GetNoteID())->velocity, 20);
    FCPerformanceMod highAgain;
    ASSERT_TRUE(highAgain.LoadAt(high));
    EXPECT_EQ(highAgain.GetVelocity(), 20);
}

// Records at increments 0 and 2 only: the scan reads 0, fails at 1 and never reaches 2.
TEST_F(MusicFixture, TheScanStopsAtAGapInTheIncrements) {
    const int16_t staff = doc->AddStaff("Harp");
    const int32_t entnum = doc->AddEntry(staff, 1, 0, Note(0, 2));
    FCNoteEntryCell cell(1, staff);
    ASSERT_TRUE(cell.Load());
    FCNoteEntry* chord = cell.GetItemAt(0);
    chord->SetPerformanceDataFlag(true);
    PutPerfRecord(*doc, entnum, 0, chord->GetItemAt(0)->GetNoteID(), 5);
    PutPerfRecord(*doc, entnum, 2, chord->GetItemAt(1)->GetNoteID(), 6);

    FCPerformanceMod mod;
    EXPECT_EQ(mod._ScanForNoteID(chord, chord->GetItemAt(0)->GetNoteID()), 0);
    EXPECT_EQ(mod._ScanForNoteID(chord, chord->GetItemAt(1)->GetNoteID()), -1);
    EXPECT_TRUE(mod.LoadAt(chord->GetItemAt(0)));
    EXPECT_EQ(mod.GetVelocity(), 5);
    EXPECT_FALSE(mod.LoadAt(chord->GetItemAt(1)));
}

// The entry's flag is the only way in: with it clear LoadAt does not even ask the host.
TEST_F(MusicFixture, LoadAtRefusesWhenTheFlagIsClearThoughARecordExists) {
    const int16_t staff = doc->AddStaff("Bassoon");
    const int32_t entnum = doc->AddEntry(staff, 1, 0, Note(0));
    FCNoteEntryCell cell(1, staff);
    ASSERT_TRUE(cell.Load());
    FCNote* note = cell.GetItemAt(0)->GetItemAt(0);
    PutPerfRecord(*doc, entnum, 0, note->GetNoteID(), 9);
    ASSERT_FALSE(cell.GetItemAt(0)->GetPerformanceDataFlag());

    FCPerformanceMod mod;
    EXPECT_FALSE(mod.LoadAt(note));
    EXPECT_EQ(mod.GetLoadedSize(), 10u);
    EXPECT_EQ(mod.GetVelocity(), 0);
    EXPECT_FALSE(mod.LoadAt(nullptr));
    EXPECT_EQ(mod._ScanForNoteID(cell.GetItemAt(0), note->GetNoteID()), 0);
}
