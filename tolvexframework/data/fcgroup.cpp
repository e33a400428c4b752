#include "tolvexframework/data/fcgroup.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/tolvexframeworkversion.h"
#include "tolvexframework/data/fcscorestafforder.h"
#include "tolvexframework/data/fctextblock.h"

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
    return ContainsStaff(staff, __FCScoreStaffOrder());
}

// A walk of the order from its start: inside from the first staff on, true on meeting the staff
// while inside, ended at the last staff.
bool FCGroup::ContainsStaff(short staff, const __FCScoreStaffOrder& order) const {
    if (staff == GetStartStaff() || staff == GetEndStaff()) {
        return true;
    }
    const int first = order.FindPlace(GetStartStaff());
    const int last = order.FindPlace(GetEndStaff());
    const int place = order.FindPlace(staff);
    if (first < 0 || place < 0 || (last >= 0 && last < first)) {
        return false; // never inside, or the walk ended before it began
    }
    return place > first && (last < 0 || place < last);
}

int FCGroup::CalcStaffSpan() {
    return CalcStaffSpan(__FCScoreStaffOrder());
}

// A walk counting the staves from the first on, answering at the last.
int FCGroup::CalcStaffSpan(const __FCScoreStaffOrder& order) const {
    const int first = order.FindPlace(GetStartStaff());
    const int last = order.FindPlace(GetEndStaff());
    if (first < 0 || last < first) {
        return 0;
    }
    return last - first + 1;
}

int FCGroup::CalcStaffIndex(short staff) {
    return CalcStaffIndex(staff, __FCScoreStaffOrder());
}

// A walk counting from the first staff, inside until the last staff (to the order's end when the
// last comes before the first or not at all).
int FCGroup::CalcStaffIndex(short staff, const __FCScoreStaffOrder& order) const {
    const int first = order.FindPlace(GetStartStaff());
    const int last = order.FindPlace(GetEndStaff());
    const int place = order.FindPlace(staff);
    if (first < 0 || place < first || (last >= first && place > last)) {
        return -1;
    }
    return place - first;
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
