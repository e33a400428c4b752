// The "other" record families: records addressed by an item number and an increment.
// __FCNoInciOther: one record per item (increment always 0), such as staves, parts and text
// blocks. __FCInciOther: a run of records per item (increments 0, 1, 2, ...), such as the places of
// a system's staff order.
#pragma once

#include "tolvexframework/data/fcbasedata.h"

class __FCOther : public __FCBaseData {
public:
    const char* ClassName() override { return "__FCOther"; }

protected:
    uint16_t _GetIDItem() const { return _GetIDAs<FXOtherID>().item; }
    int16_t _GetIDInci() const { return _GetIDAs<FXOtherID>().inci; }
    void _SetOtherID(uint16_t item, int16_t inci) { _SetIDAs(FXOtherID{item, inci, {0, 0}}); }
};

class __FCNoInciOther : public __FCOther {
public:
    const char* ClassName() override { return "__FCNoInciOther"; }

    /// Reload(): refused when nothing is loaded; else Load(GetItemNo()).
    bool Reload() override;
    /// Load(1).
    bool LoadFirst() override;

    /// ID = (item, 0), then LoadDataBlock().
    virtual bool Load(unsigned short item);
    /// ID = (item, 0), then Save(): overwrites that item's existing record.
    virtual bool SaveAs(unsigned short item);
    /// The same as SaveAs in this family.
    virtual bool DeepSaveAs(unsigned short item);
    /// Creates a new record with the host choosing the item number, which the ID then holds.
    /// Refused without a host call when nothing is loaded.
    virtual bool SaveNew();
    virtual unsigned short GetItemNo() const { return _GetIDItem(); }
};

class __FCInciOther : public __FCOther {
public:
    const char* ClassName() override { return "__FCInciOther"; }

    /// Refused when nothing is loaded; else Load with the stored item and increment.
    bool Reload() override;
    /// Always false: a run of increments is loaded by item (Load or a collection).
    bool LoadFirst() override { return false; }

    /// ID = (item, increment), then LoadDataBlock().
    virtual bool Load(unsigned short item, short inci);
    /// Creates a new record of the item; the host assigns the increment, which the ID then holds.
    /// Refused without a host call when nothing is loaded.
    virtual bool SaveNew(unsigned short item);

    unsigned short GetItemNo() const { return _GetIDItem(); }
    short GetItemInci() const { return _GetIDInci(); }
};
