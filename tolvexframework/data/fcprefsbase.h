// __FCPrefsBase: document preference records, addressed by an item number (increment as stored,
// normally 0). Preference records exist in every document; there is no creating of new ones.
#pragma once

#include "tolvexframework/data/fcbasedata.h"

class __FCPrefsBase : public __FCBaseData {
public:
    const char* ClassName() override { return "__FCPrefsBase"; }

    /// Refused when nothing is loaded; else Load(GetItemNo()).
    bool Reload() override;
    /// Load(1).
    bool LoadFirst() override;

    /// Sets the item number (the increment stays), then LoadDataBlock().
    virtual bool Load(short item);

    unsigned short GetItemNo() const { return _GetIDAs<FXOtherID>().item; }
};
