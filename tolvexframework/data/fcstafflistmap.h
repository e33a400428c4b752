// FCStaffListMap: which row of a staff list shows which staff. The map owns its nodes.
#pragma once

#include "tolvexframework/core/fccollection.h"

class FCStaffListMapNode : public __FCBase {
public:
    explicit FCStaffListMapNode(int listIndex = 0, int staff = 0) : _listIndex(listIndex), _staff(staff) {}
    const char* ClassName() override { return "FCStaffListMapNode"; }

    int GetListIndex() const { return _listIndex; }
    void SetListIndex(int listIndex) { _listIndex = listIndex; }
    int GetStaff() const { return _staff; }
    void SetStaff(int staff) { _staff = staff; }

private:
    int _listIndex;
    int _staff;
};

class FCStaffListMap : public __FCCollection {
public:
    const char* ClassName() override { return "FCStaffListMap"; }

    /// Appends a node for the row and staff.
    void AddNode(int listIndex, int staff);
    /// The row of the first node for the staff; -1 when none.
    int FindIndex(int staff);
    /// The staff of the first node for the row; -1 when none.
    int FindStaff(int listIndex);
};
