/*
 * Loads the chosen layers of one measure and staff as host frames and builds linked entries over
 * them. The entries point into the frames, so the frames stay held until ClearFrame, and Save
 * hands those same frames back to the host with the changes made through the entries.
 */
#include "tolvexframework/music/fcnoteentrycell.h"

#include "kit/fxfunctions.h"

FCNoteEntryCell::FCNoteEntryCell(int measure, int staff)
    : _frames{}, _measure(measure), _staff(staff), _layerLoadMode(0), _frameLoadOption(true) {}

FCNoteEntryCell::~FCNoteEntryCell() {
    ClearFrame();
}

int FCNoteEntryCell::_LayerCount() {
    int layers = FX_GetMaxLayers(FX_VERSION_12);
    // Keeps the layer index inside _frames when the host reports more than 20 layers.
    return layers < kMaxFrames ? layers : kMaxFrames;
}

bool FCNoteEntryCell::_IsLayerChosen(int layerIndex) const {
    switch (_layerLoadMode) {
    case -3:
        return false;
    case -2:
        return FX_GetShowLayer(int16_t(layerIndex), FX_VERSION_12) == 0;
    case -1:
        return true;
    case 0:
        return FX_GetShowLayer(int16_t(layerIndex), FX_VERSION_12) != 0;
    case 1:
    case 2:
    case 3:
    case 4:
        return layerIndex == _layerLoadMode - 1;
    default:
        // Mode 0x300 chooses indexes 0 and 1, while mode 5 chooses none, as it has none of the
        // mask bits.
        return layerIndex >= 0 && layerIndex < 4 && (_layerLoadMode & (0x100 << layerIndex)) != 0;
    }
}

bool FCNoteEntryCell::Load() {
    ClearFrame();
    // The host's layer count is asked again after each layer, as a host may report it per call.
    int16_t slot = 0;
    bool slotKnown = false;
    for (int layer = 0; layer < _LayerCount(); ++layer) {
        if (!_IsLayerChosen(layer)) {
            continue;
        }
        // The slot is looked up once per load and only when a layer is chosen; mode -3 loads
        // successfully without it.
        if (!slotKnown) {
            slot = FX_InstToSlot(int16_t(_staff), 0, FX_VERSION_12);
            slotKnown = true;
        }
        EXTGF2005a* frame =
            FX_LoadTGF(0, slot, int16_t(_measure), int16_t(layer), _frameLoadOption ? 1 : 0, FX_VERSION_12);
        if (!frame) {
            // One missing frame drops the layers already loaded, so a failed load leaves no part
            // of the cell behind.
            ClearFrame();
            return false;
        }
        _frames[layer] = frame;
    }
    _BuildEntries();
    return true;
}

void FCNoteEntryCell::_BuildEntries() {
    ClearAll();
    for (EXTGF2005a* frame : _frames) {
        if (!frame || !frame->entries) {
            continue;
        }
        // Starts anew for each frame, so the links do not run from one layer into the next.
        FCNoteEntry* previous = nullptr;
        for (int i = 0; i < frame->entryCount; ++i) {
            auto* entry = new FCNoteEntry(&frame->entries[i], frame, previous);
            if (previous) {
                previous->_SetNext(entry);
            }
            Add(entry);
            previous = entry;
        }
    }
}

bool FCNoteEntryCell::Save() {
    bool result = true;
    const int layers = _LayerCount();
    for (int layer = 0; layer < layers; ++layer) {
        EXTGF2005a* frame = _frames[layer];
        if (!frame || frame->noSave != 0) {
            continue;
        }
        if (FX_SaveTGF(frame, FX_VERSION_12) == 0) {
            result = false;
        }
    }
    return result;
}

void FCNoteEntryCell::ClearFrame() {
    // Entries go before the frames because they and their notes point into them.
    ClearAll();
    for (EXTGF2005a*& frame : _frames) {
        if (frame) {
            FX_FreeTGF(frame, FX_VERSION_12);
            frame = nullptr;
        }
    }
}
