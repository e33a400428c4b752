#include "tolvexframework/data/fcscorestafforder.h"

#include "tolvexframework/data/fcsystemstaff.h"

__FCScoreStaffOrder::__FCScoreStaffOrder() {
    FCSystemStaff place;
    for (int position = 0; position <= 0x7FFF && place.Load(0, static_cast<short>(position)); ++position) {
        _staves.push_back(place.GetStaff());
        _places.emplace(place.GetStaff(), position); // the first place of a staff listed twice
    }
}

short __FCScoreStaffOrder::GetStaffAt(int place) const {
    return place >= 0 && place < GetCount() ? _staves[static_cast<size_t>(place)] : 0;
}

int __FCScoreStaffOrder::FindPlace(short staff) const {
    const auto found = _places.find(staff);
    return found != _places.end() ? found->second : -1;
}
