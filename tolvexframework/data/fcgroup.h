// FCGroup: a staff group ('SDNG', ID (0, group number, 0)): first and last staff, name text
// blocks and the host's 16-bit setting at offset 32 (1 marks a group that stands for one
// instrument). The group's staves are those from its first to its last staff in the score's staff
// order. FCGroups: every group of the document in the host's order (LoadAll).
//
// The staff calculations read the score's staff order afresh, in time linear in its length; the
// forms that take an order read nothing and answer in constant time, for callers that ask about
// many staves or groups (they give the same answers as a walk of that order from its start).
#pragma once

#include "tolvexframework/data/fccollectiondata.h"
#include "tolvexframework/data/fcdetail.h"

class FCString;
class __FCScoreStaffOrder;

class FCGroup : public __FCNoInciDetail {
public:
    FCGroup() = default;

    const char* ClassName() override { return "FCGroup"; }
    void* Allocate() override { return &_block; }
    __FCBaseData* CreateObject() override { return new FCGroup(); }
    fxtag Tag() override { return FX_TAG_GROUP; }
    /// 0x09000000 below host version 0x10000000, else 0x12000000.
    uint32_t VeltraVersion() override;
    uint32_t DataSizeLoad() override { return sizeof _block; }
    void CloneMemoryFrom(__FCBaseData* source) override;
    /// Starts from the all-zero ID and loads the first group in the host's order.
    bool LoadFirst() override;

    short GetStartStaff() const { return _block.startStaff; }
    void SetStartStaff(short staff) { _block.startStaff = staff; }
    short GetEndStaff() const { return _block.endStaff; }
    void SetEndStaff(short staff) { _block.endStaff = staff; }
    /// The text block of the full name; 0 when the group has none.
    short GetFullNameID() const { return _block.fullNameID; }
    void SetFullNameID(short textID) { _block.fullNameID = textID; }
    short GetAbbreviatedNameID() const { return _block.abbrvNameID; }
    void SetAbbreviatedNameID(short textID) { _block.abbrvNameID = textID; }
    /// The 16-bit value at offset 32; its meaning is the host's (1: one instrument's staves).
    short GetInstrumentGroup() const { return _block.instrumentGroup; }
    void SetInstrumentGroup(short value) { _block.instrumentGroup = value; }
    /// The group number (the ID's second number).
    unsigned short GetItemID() const { return GetItemNo2(); }

    /// Whether the staff is the group's first or last staff, or comes after the first and before
    /// the last in the score's staff order (to the order's end when the last is not in it).
    bool ContainsStaff(short staff);
    bool ContainsStaff(short staff, const __FCScoreStaffOrder& order) const;
    /// The number of staves from the first to the last staff in score order; 0 when the last
    /// staff does not come after the first.
    int CalcStaffSpan();
    int CalcStaffSpan(const __FCScoreStaffOrder& order) const;
    /// The staff's place in the group from 0, counted from the first staff in score order; -1
    /// when it is not in the group.
    int CalcStaffIndex(short staff);
    int CalcStaffIndex(short staff, const __FCScoreStaffOrder& order) const;
    /// The full name without font tags, owned by the caller; empty when the group has none.
    FCString* CreateTrimmedFullNameString();

private:
    FXGroupRecord _block{};
};

class FCGroups : public __FCCollectionData {
public:
    const char* ClassName() override { return "FCGroups"; }
    __FCBaseData* CreateElement() override { return new FCGroup(); }

    /// The element at index; null when out of range.
    FCGroup* GetItemAt(int index);
};
