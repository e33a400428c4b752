/*
 * Addresses a record by two numbers with increment 0, storing the ID in the object before calling
 * the host.
 */
#include "tolvexframework/data/fcdetail.h"

bool __FCNoInciDetail::Load(unsigned short first, unsigned short second) {
    _SetDetailID(first, second, 0);
    return LoadDataBlock();
}

bool __FCNoInciDetail::SaveNew(unsigned short first) {
    if (_loadedsize == 0 || _datablock == nullptr) {
        return false;
    }
    _SetDetailID(first, 0xFFFF, 0);
    return _CreateAtStoredID();
}
