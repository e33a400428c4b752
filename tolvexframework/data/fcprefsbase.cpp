/*
 * Loads a preference record by first putting the item number into the stored ID, where
 * LoadDataBlock() then finds it.
 */
#include "tolvexframework/data/fcprefsbase.h"

bool __FCPrefsBase::Reload() {
    if (_loadedsize == 0) {
        return false;
    }
    return Load(static_cast<short>(GetItemNo()));
}

bool __FCPrefsBase::LoadFirst() {
    return Load(1);
}

bool __FCPrefsBase::Load(short item) {
    FXOtherID id = _GetIDAs<FXOtherID>();
    id.item = static_cast<uint16_t>(item);
    _SetIDAs(id);
    return LoadDataBlock();
}
