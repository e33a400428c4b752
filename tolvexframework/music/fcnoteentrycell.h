// The music of one measure on one staff: the host frames of its layers and their note entries.
#pragma once

#include "kit/fxtypes.h"
#include "tolvexframework/music/fcnoteentrycollection.h"

#include <cstdint>

/// One measure of one staff, loaded layer by layer from the host. Its elements are the FCNoteEntry
/// objects of the loaded layers (layer index 0 first, each layer in time order), owned by the cell.
/// The frames belong to the cell while it is loaded and are released by ClearFrame, Load and the
/// destructor, which also delete the entries; entries and notes must not be used after that.
///
/// Layer load mode (SetLayerLoadMode), which layers Load reads:
///   -3 none; -2 the layers the host hides; -1 every layer; 0 the layers the host shows (default);
///   1 to 4 only that layer (index = mode - 1); any other value a mask where 0x100 selects layer
///   index 0, 0x200 index 1, 0x400 index 2 and 0x800 index 3 (no bit selects index 4 or above).
class FCNoteEntryCell : public __FCNoteEntryCollection {
public:
    /// The most frames a cell holds; layers the host reports beyond it are never loaded.
    static constexpr int kMaxFrames = 20;

    /// measure: 1-based; staff: staff number (not slot). Layer load mode 0, frame load option true.
    FCNoteEntryCell(int measure, int staff);
    ~FCNoteEntryCell() override;

    FCNoteEntryCell(const FCNoteEntryCell&) = delete;
    FCNoteEntryCell& operator=(const FCNoteEntryCell&) = delete;

    const char* ClassName() override { return "FCNoteEntryCell"; }

    /// Loads the layers the layer load mode chooses and builds the entries. False when the host
    /// returned no frame for a chosen layer (no such staff or measure); the cell is then unloaded
    /// and empty. A measure without music loads with no entries.
    bool Load();
    /// Writes every loaded frame back whose no-save marker is 0. False when the host refused any of
    /// them; the others are written all the same. True for a cell without frames.
    bool Save();
    /// Deletes the entries, releases every frame with FX_FreeTGF and leaves the cell unloaded.
    void ClearFrame();

    int GetMeasure() const { return _measure; }
    int GetStaff() const { return _staff; }
    int GetLayerLoadMode() const { return _layerLoadMode; }
    void SetLayerLoadMode(int mode) { _layerLoadMode = mode; }
    /// Passed to FX_LoadTGF as 1 or 0; its meaning is the host's.
    bool GetFrameLoadOption() const { return _frameLoadOption; }
    void SetFrameLoadOption(bool option) { _frameLoadOption = option; }

    /// The loaded frame of a layer index; null when that layer is not loaded or out of range.
    EXTGF2005a* GetFrame(int layerIndex) const {
        return layerIndex >= 0 && layerIndex < kMaxFrames ? _frames[layerIndex] : nullptr;
    }

    /// Whether the layer load mode chooses the layer index (asks the host for modes 0 and -2).
    bool _IsLayerChosen(int layerIndex) const;

private:
    /// The host's layer count, limited to the frames a cell can hold.
    static int _LayerCount();
    void _BuildEntries();

    EXTGF2005a* _frames[kMaxFrames];
    int _measure;
    int _staff;
    int _layerLoadMode;
    bool _frameLoadOption;
};
