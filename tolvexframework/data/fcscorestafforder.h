// __FCScoreStaffOrder: the score's staff order (system 0), read once, with each staff's place in
// it, for work that asks about many staves or groups at a time (the group calculations of FCGroup,
// the tool's staff list): each question is then answered without walking the order again.
//
// The constructor reads the order from the host place by place, as FCSystemStaves::LoadAllForItem(0)
// does (a gap-free run from place 0), in time linear in the number of staves and without a
// collection of records; the object does not follow later changes of the order. The host lists a
// staff once in the order; were one listed twice, its first place would count. Main thread only.
#pragma once

#include "tolvexframework/core/fcbase.h"

#include <unordered_map>
#include <vector>

class __FCScoreStaffOrder : public __FCBase {
public:
    __FCScoreStaffOrder();

    const char* ClassName() override { return "__FCScoreStaffOrder"; }

    int GetCount() const { return static_cast<int>(_staves.size()); }
    /// The staff number at a place from 0; 0 outside the order.
    short GetStaffAt(int place) const;
    /// The staff's place from 0; -1 when the order does not hold it.
    int FindPlace(short staff) const;

private:
    std::vector<short> _staves;
    std::unordered_map<short, int> _places;
};
