// FCSystemStaff: one place in a system's staff order ('SOIu'): item = the system (0 is the score's
// own staff order), increment = the position from 0; the block names the staff. A system's staves
// may be resized; the percentage lives in a separate record ('dtLP', (system, staff, 0)).
// FCSystemStaves: the run of one system's places; LoadAllForItem(0) gives the score's staff order.
#pragma once

#include "tolvexframework/data/fccollectiondata.h"
#include "tolvexframework/data/fcother.h"

class FCSystemStaff : public __FCInciOther {
public:
    /// A zero block counted as loaded, resize percentage 100.
    FCSystemStaff();

    const char* ClassName() override { return "FCSystemStaff"; }
    void* Allocate() override { return &_block; }
    __FCBaseData* CreateObject() override { return new FCSystemStaff(); }
    fxtag Tag() override { return FX_TAG_SYSTEMSTAFF; }
    uint32_t DataSizeLoad() override { return sizeof _block; }
    /// The block and the resize percentage.
    void CloneMemoryFrom(__FCBaseData* source) override;
    /// The place record, then the resize record: written when the percentage is not 100, deleted
    /// when it is 100.
    bool Save() override;
    /// Loads the place; the resize percentage is 100 unless the system is not 0 and has a resize
    /// record for the staff.
    bool Load(unsigned short system, short position) override;
    /// Creates the place as the system's next increment, then writes the resize record as Save().
    bool SaveNew(unsigned short system) override;

    short GetStaff() const { return _block.staff; }
    void SetStaff(short staff) { _block.staff = staff; }
    int GetResize() const { return _resize; }
    void SetResize(int percent) { _resize = percent; }

private:
    bool _SaveResizeRecord();

    FXSystemStaffRecord _block{};
    int _resize = 100;
};

class FCSystemStaves : public __FCCollectionInciOther {
public:
    const char* ClassName() override { return "FCSystemStaves"; }
    /// A new FCSystemStaff with a zero block and resize percentage 100.
    __FCBaseData* CreateElement() override { return new FCSystemStaff(); }

    /// The element at index; null when out of range.
    FCSystemStaff* GetItemAt(int index);
};
