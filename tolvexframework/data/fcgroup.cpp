/*
 * Works out which staves a group covers and fetches its name. A group stores only its first and
 * last staff, so span and index come from walking the score's staff order with a flag that turns
 * on at the first staff. With the order 1, 3, 2, 4, a group from 3 to 4 covers 3, 2 and 4: its
 * span is 3 and staff 2 has index 1.
 */
#include "tolvexframework/data/fcgroup.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/tolvexframeworkversion.h"
#include "tolvexframework/data/fcsystemstaff.h"
#include "tolvexframework/data/fctextblock.h"

namespace {
// The score's staff order, loaded afresh for each calculation.
struct ScoreOrder {
    FCSystemStaves staves;
    ScoreOrder() { staves.LoadAllForItem(0); }
    int Count() { return staves.GetCount(); }
    short StaffAt(int position) {
        FCSystemStaff* place = staves.GetItemAt(position);
        return place != nullptr ? place->GetStaff() : 0;
    }
};
} // namespace

uint32_t FCGroup::VeltraVersion() {
    return GetTolvexFrameworkVersion() < FX_VERSION_10 ? FX_VERSION_GROUP_OLD : FX_VERSION_12;
}

void FCGroup::CloneMemoryFrom(__FCBaseData* source) {
    _CloneMemberBlock(source, &_block, sizeof _block);
}

bool FCGroup::LoadFirst() {
    // LoadNext goes on from the stored ID, so without this reset it would start from the group
    // last addressed.
    _SetDetailID(0, 0, 0);
    return LoadNext();
}

bool FCGroup::ContainsStaff(short staff) {
    const short first = GetStartStaff();
    const short last = GetEndStaff();
    // The two end staves count as members without a look at the order, even if the order does not
    // hold them.
    if (staff == first || staff == last) {
        return true;
    }
    ScoreOrder order;
    bool inside = false;
    for (int i = 0; i < order.Count(); i++) {
        const short current = order.StaffAt(i);
        if (current == first) {
            inside = true;
        }
        if (inside && current == staff) {
            return true;
        }
        if (current == last) {
            break;
        }
    }
    return false;
}

int FCGroup::CalcStaffSpan() {
    const short first = GetStartStaff();
    const short last = GetEndStaff();
    ScoreOrder order;
    bool inside = false;
    int count = 0;
    for (int i = 0; i < order.Count(); i++) {
        const short current = order.StaffAt(i);
        if (current == first) {
            inside = true;
        }
        // Both ends are counted, so a group of one staff gives 1. A last staff placed before the
        // first is met while the count is still 0.
        if (inside) {
            count++;
        }
        if (current == last) {
            return count;
        }
    }
    return 0;
}

int FCGroup::CalcStaffIndex(short staff) {
    const short first = GetStartStaff();
    const short last = GetEndStaff();
    ScoreOrder order;
    bool inside = false;
    int index = 0;
    for (int i = 0; i < order.Count(); i++) {
        const short current = order.StaffAt(i);
        if (current == first) {
            inside = true;
        }
        if (inside) {
            // Tested before the index moves on, so the first staff gets 0.
            if (current == staff) {
                return index;
            }
            index++;
        }
        if (current == last) {
            inside = false;
        }
    }
    return -1;
}

FCString* FCGroup::CreateTrimmedFullNameString() {
    FCTextBlock textBlock;
    const short textID = GetFullNameID();
    // Without a name or a loadable text block the caller still gets a new string to delete, not
    // null.
    if (textID == 0 || !textBlock.Load(static_cast<unsigned short>(textID))) {
        return new FCString();
    }
    FCString* name = textBlock.CreateRawTextString();
    name->TrimVeltraFontTags();
    return name;
}

FCGroup* FCGroups::GetItemAt(int index) {
    return dynamic_cast<FCGroup*>(__FCCollection::GetItemAt(index));
}
