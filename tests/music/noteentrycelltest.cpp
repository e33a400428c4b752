/*
 * Checks what a note entry cell takes from the document and what it gives back. Each test first
 * fills the fixture's fresh document with entries, then loads them through a cell made for one
 * measure and staff. The load mode is set before Load, because it decides which layers' frames the
 * cell holds. Changes made through the cell's entries are looked for in the document after Save,
 * while links and grace indexes are read from the loaded entries.
 */
#include "musicfixture.h"

#include "kit/fxfunctions.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One load mode and the layers expected from it. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct LayerModeRow {
    const char* name;
    int mode;
    std::vector<int> layers; ///< the layer indexes the cell holds, in cell order
};
// GoogleTest finds this through the row's namespace and shows the name instead of the raw bytes of
// the row.
void PrintTo(const LayerModeRow& row, std::ostream* os) {
    *os << row.name;
}

// Modes 1 to 4 count layers from one, the expected indexes from zero. In a mask, layer index n is
// bit 8 + n: 0x500 is 0x100 + 0x400, indexes 0 and 2. The value 5 has only low bits and so chooses
// nothing. Index 1 is hidden in every row, and mode 2 is still expected to load it.
const LayerModeRow kLayerModeRows[] = {
    {"ShownLayers", 0, {0, 2, 3}},
    {"EveryLayer", -1, {0, 1, 2, 3}},
    {"HiddenLayers", -2, {1}},
    {"NoLayer", -3, {}},
    {"Layer1", 1, {0}},
    {"Layer2", 2, {1}},
    {"Layer3", 3, {2}},
    {"Layer4", 4, {3}},
    {"MaskLayers1And3", 0x500, {0, 2}},
    {"FiveIsAMaskWithoutLayerBits", 5, {}},
};

class LayerLoadModeTest : public MusicFixture, public ::testing::WithParamInterface<LayerModeRow> {};

} // namespace

// Two entries on each of the four layers of measure 1, layer index 1 hidden by the host.
TEST_P(LayerLoadModeTest, LoadsTheChosenLayersInLayerOrder) {
    const LayerModeRow& row = GetParam();
    const int16_t staff = doc->AddStaff("Flute");
    doc->SetMeasureCount(1);
    for (int layer = 0; layer < 4; ++layer) {
        // The second entry starts where the first ends, 1024 being Note's default duration;
        // position 0 later tells the two apart.
        doc->AddEntry(staff, 1, layer, Note(0));
        doc->AddEntry(staff, 1, layer, Note(1024));
    }
    doc->SetLayerShown(1, false);

    FCNoteEntryCell cell(1, staff);
    cell.SetLayerLoadMode(row.mode);
    ASSERT_TRUE(cell.Load());

    std::vector<int> layers;
    for (int i = 0; i < cell.GetCount(); ++i) {
        FCNoteEntry* entry = cell.GetItemAt(i);
        const int layer = entry->_GetFrame()->layer;
        // Neighbours of the same layer are noted once, so 0, 0, 2, 2 becomes 0, 2. Mixed layers
        // would show up as repeats and fail the comparison.
        if (layers.empty() || layers.back() != layer) {
            layers.push_back(layer);
        }
        // The two entries of a layer link to each other and to nothing in another layer.
        const bool first = entry->GetMeasurePos() == 0;
        EXPECT_EQ(entry->Previous() == nullptr, first) << "entry " << i;
        EXPECT_EQ(entry->Next() == nullptr, !first) << "entry " << i;
        if (entry->Next()) {
            EXPECT_EQ(entry->Next()->Previous(), entry);
            EXPECT_EQ(entry->Next()->_GetFrame(), entry->_GetFrame());
        }
        EXPECT_EQ(entry->GetStaff(), staff);
        EXPECT_EQ(entry->GetMeasure(), 1);
    }
    EXPECT_EQ(layers, row.layers);
    // The list above would not show a lost entry, the count does: mode 0x500 must give 4.
    EXPECT_EQ(cell.GetCount(), int(2 * row.layers.size()));
    for (int layer = 0; layer < 4; ++layer) {
        const bool chosen = std::find(row.layers.begin(), row.layers.end(), layer) != row.layers.end();
        EXPECT_EQ(cell.GetFrame(layer) != nullptr, chosen) << "layer " << layer;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LayerLoadModeTest, ::testing::ValuesIn(kLayerModeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries of both layers are changed in the loaded frames; only the frame without the no-save
// marker reaches the document, and the skipped frame is no failure.
TEST_F(MusicFixture, SaveSkipsANoSaveFrameAndWritesTheOthers) {
    const int16_t staff = doc->AddStaff("Oboe");
    doc->SetMeasureCount(1);
    const int32_t written = doc->AddEntry(staff, 1, 0, Note(0));
    const int32_t skipped = doc->AddEntry(staff, 1, 1, Note(0));
    // Set before the cell is loaded, so that the loaded frame carries the marker.
    doc->SetNoSaveFrame(staff, 1, 1);

    FCNoteEntryCell cell(1, staff);
    cell.SetLayerLoadMode(-1);
    ASSERT_TRUE(cell.Load());
    ASSERT_EQ(cell.GetCount(), 2);
    ASSERT_NE(cell.GetFrame(1), nullptr);
    EXPECT_NE(cell.GetFrame(1)->noSave, 0);
    // Both entries get the same change, so the flag in the document shows which frame was written.
    for (int i = 0; i < cell.GetCount(); ++i) {
        cell.GetItemAt(i)->SetArticulationFlag(true);
    }

    EXPECT_TRUE(cell.Save());
    EXPECT_NE(doc->FindEntry(written)->ef & FX_EF_ARTICDETAIL, 0u);
    EXPECT_EQ(doc->FindEntry(skipped)->ef & FX_EF_ARTICDETAIL, 0u);
}

// Grace runs broken by normal entries and by a rest; a layer's run never continues one of another
// layer.
TEST_F(MusicFixture, CalcGraceNoteIndexCountsEachRunFromZero) {
    const int16_t staff = doc->AddStaff("Violin");
    doc->SetMeasureCount(1);
    struct Step {
        int layer;
        bool grace;
        bool rest;
        int expected;
    };
    // Layer 0 ends on a grace note with index 0. If layer 1 continued that run, its first grace
    // note would get 1 instead of 0. Entries that are not grace notes, the rest included, expect
    // -1.
    const Step steps[] = {
        {0, true, false, 0},  {0, true, false, 1}, {0, false, false, -1}, {0, true, false, 0},
        {0, true, false, 1},  {0, true, false, 2}, {0, false, false, -1}, {0, true, false, 0},
        {0, false, true, -1}, {0, true, false, 0}, {1, true, false, 0},   {1, true, false, 1},
    };
    std::vector<int32_t> numbers;
    int32_t pos = 0;
    for (const Step& step : steps) {
        tvxhost::NewEntry added = step.grace ? Grace(pos) : Note(pos);
        if (step.rest) {
            added.rest = true;
            added.notes.clear();
        }
        // Kept in step order, so that numbers[i] belongs to steps[i] whatever order the cell has.
        numbers.push_back(doc->AddEntry(staff, 1, step.layer, added));
        // A grace note does not move the position on, so a run shares the position of the entry
        // after it: the first two grace notes and the first normal note are all at 0, the next run
        // at 1024.
        if (!step.grace) {
            pos += 1024;
        }
    }

    FCNoteEntryCell cell(1, staff);
    cell.SetLayerLoadMode(-1);
    ASSERT_TRUE(cell.Load());
    for (size_t i = 0; i < numbers.size(); ++i) {
        FCNoteEntry* entry = FindEntry(cell, numbers[i]);
        ASSERT_NE(entry, nullptr) << "step " << i;
        EXPECT_EQ(entry->CalcGraceNoteIndex(), steps[i].expected) << "step " << i;
    }
}
