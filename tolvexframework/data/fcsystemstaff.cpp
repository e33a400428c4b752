/*
 * Handles two host records as one object: a place in a system's staff order and the resize
 * percentage of the staff there. Load(), Save() and SaveNew() deal with the place first and stop
 * if that fails, leaving the resize record untouched. That record is keyed by the staff number in
 * the block, so Load() can look it up only once the block is filled.
 */
#include "tolvexframework/data/fcsystemstaff.h"

#include "kit/fxfunctions.h"

namespace {
constexpr int kNoResize = 100;

FXDetailID ResizeID(uint16_t system, int16_t staff) {
    return FXDetailID{system, static_cast<uint16_t>(staff), 0, 0};
}
} // namespace

FCSystemStaff::FCSystemStaff() {
    _SetMemberBlock(&_block, sizeof _block);
}

void FCSystemStaff::CloneMemoryFrom(__FCBaseData* source) {
    _CloneMemberBlock(source, &_block, sizeof _block);
    // The percentage lies outside the block, so the block copy does not bring it along.
    if (auto* other = dynamic_cast<FCSystemStaff*>(source); other != nullptr && other != this) {
        _resize = other->_resize;
    }
}

bool FCSystemStaff::Load(unsigned short system, short position) {
    if (!__FCInciOther::Load(system, position)) {
        return false;
    }
    // Reset first, since the object may still hold the percentage of a place loaded earlier.
    _resize = kNoResize;
    if (system != 0) {
        FXDetailID id = ResizeID(system, _block.staff);
        FXStaffResizeRecord resize{};
        uint32_t size = sizeof resize;
        if (FX_LoadEData(FX_TAG_STAFFRESIZE, &id, &resize, &size, FX_VERSION_12) != 0) {
            _resize = resize.percent;
        }
    }
    return true;
}

bool FCSystemStaff::_SaveResizeRecord() {
    FXDetailID id = ResizeID(GetItemNo(), _block.staff);
    if (_resize == kNoResize) {
        // No record stands for 100 percent; there may be none to delete.
        FX_DeleteEData(FX_TAG_STAFFRESIZE, &id, FX_VERSION_12);
        return true;
    }
    FXStaffResizeRecord resize{};
    uint32_t size = sizeof resize;
    // Reading the stored record first keeps whatever it holds besides the percentage. The result
    // is not needed: the save below fails over to creating a record.
    FX_LoadEData(FX_TAG_STAFFRESIZE, &id, &resize, &size, FX_VERSION_12);
    resize.percent = static_cast<int16_t>(_resize);
    if (FX_SaveEData(FX_TAG_STAFFRESIZE, &id, &resize, sizeof resize, FX_VERSION_12) != 0) {
        return true;
    }
    return FX_CreateEData(FX_TAG_STAFFRESIZE, &id, &resize, sizeof resize, FX_VERSION_12) != 0;
}

bool FCSystemStaff::Save() {
    if (!__FCInciOther::Save()) {
        return false;
    }
    return _SaveResizeRecord();
}

bool FCSystemStaff::SaveNew(unsigned short system) {
    if (!__FCInciOther::SaveNew(system)) {
        return false;
    }
    return _SaveResizeRecord();
}

FCSystemStaff* FCSystemStaves::GetItemAt(int index) {
    return dynamic_cast<FCSystemStaff*>(__FCCollection::GetItemAt(index));
}
