/*
 * Loads, saves and creates records by writing the item and increment into the ID first and then
 * calling the host through the base class. Reload repeats Load with the stored ID, and SaveNew
 * needs a loaded block because that data fills the new record.
 */
#include "tolvexframework/data/fcother.h"

bool __FCNoInciOther::Reload() {
    if (_loadedsize == 0) {
        return false;
    }
    return Load(GetItemNo());
}

bool __FCNoInciOther::LoadFirst() {
    return Load(1);
}

bool __FCNoInciOther::Load(unsigned short item) {
    _SetOtherID(item, 0);
    return LoadDataBlock();
}

bool __FCNoInciOther::SaveAs(unsigned short item) {
    _SetOtherID(item, 0);
    return Save();
}

bool __FCNoInciOther::DeepSaveAs(unsigned short item) {
    return SaveAs(item);
}

bool __FCNoInciOther::SaveNew() {
    if (_loadedsize == 0 || _datablock == nullptr) {
        return false;
    }
    _SetOtherID(0xFFFF, -1);
    return _CreateAtStoredID();
}

bool __FCInciOther::Reload() {
    if (_loadedsize == 0) {
        return false;
    }
    return Load(GetItemNo(), GetItemInci());
}

bool __FCInciOther::Load(unsigned short item, short inci) {
    _SetOtherID(item, inci);
    return LoadDataBlock();
}

bool __FCInciOther::SaveNew(unsigned short item) {
    if (_loadedsize == 0 || _datablock == nullptr) {
        return false;
    }
    // Only the increment is left to the host here; the item stays the caller's.
    _SetOtherID(item, -1);
    return _CreateAtStoredID();
}
