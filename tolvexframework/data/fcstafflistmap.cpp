/*
 * Keeps pairs of list row and staff number and searches them from either side. Both searches run
 * through the nodes in order, so the earliest node wins when a row or staff was added twice.
 */
#include "tolvexframework/data/fcstafflistmap.h"

void FCStaffListMap::AddNode(int listIndex, int staff) {
    Add(new FCStaffListMapNode(listIndex, staff));
}

int FCStaffListMap::FindIndex(int staff) {
    for (int i = 0; i < GetCount(); i++) {
        auto* node = dynamic_cast<FCStaffListMapNode*>(GetItemAt(i));
        if (node != nullptr && node->GetStaff() == staff) {
            return node->GetListIndex();
        }
    }
    return -1;
}

int FCStaffListMap::FindStaff(int listIndex) {
    for (int i = 0; i < GetCount(); i++) {
        auto* node = dynamic_cast<FCStaffListMapNode*>(GetItemAt(i));
        if (node != nullptr && node->GetListIndex() == listIndex) {
            return node->GetStaff();
        }
    }
    return -1;
}
