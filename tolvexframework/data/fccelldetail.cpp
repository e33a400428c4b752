/*
 * Turns the connected cell's staff and measure into the first two numbers of a detail ID, then
 * loads or creates the record there.
 */
#include "tolvexframework/data/fccelldetail.h"

#include "tolvexframework/music/fcnoteentrycell.h"

bool __FCCellDetail::LoadFirst() {
    if (_cell == nullptr) {
        return false;
    }
    _SetDetailID(static_cast<uint16_t>(_cell->GetStaff()), static_cast<uint16_t>(_cell->GetMeasure()), 0);
    return LoadDataBlock();
}

bool __FCCellDetail::SaveNew() {
    if (_cell == nullptr || _loadedsize == 0 || _datablock == nullptr) {
        return false;
    }
    // The increment -1 is 0xFFFF in 16 bits, the mark for a part the host fills.
    _SetDetailID(static_cast<uint16_t>(_cell->GetStaff()), static_cast<uint16_t>(_cell->GetMeasure()), -1);
    return _CreateAtStoredID();
}
