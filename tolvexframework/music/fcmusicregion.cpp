/*
 * Answers whether staves and entries lie inside a stretch of music, and whether two stretches
 * match. The region stores slots, not staff numbers, so each question converts between the two
 * through the host and an instrument list.
 */
#include "tolvexframework/music/fcmusicregion.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/music/fcnoteentry.h"

FCMusicRegion::FCMusicRegion(const EREGION* region) : _region{}, _document(0), _clipHandle(0) {
    if (region) {
        _region = *region;
        _document = FX_GetCurrentVeltraDocument(FX_VERSION_12);
    }
}

bool FCMusicRegion::SetCurrentSelection() {
    uint32_t scratch = 0;
    EREGION selection{};
    EREGION whole{};
    fxbool result = FX_GetCurERegions(&scratch, &selection, &whole, FX_VERSION_12);
    _region = selection;
    _document = FX_GetCurrentVeltraDocument(FX_VERSION_12);
    return result != 0;
}

bool FCMusicRegion::IsStaffIncluded(int16_t staff) const {
    const int16_t slot = FX_InstToSlot(staff, _region.startInstList, FX_VERSION_12);
    // The test for slot 1 or above matters for an empty region: its slots run from 0 to 0 and
    // would otherwise take in a slot of 0.
    return slot >= 1 && _region.startSlot <= slot && slot <= _region.endSlot;
}

bool FCMusicRegion::IsEntryPosWithin(const FCNoteEntry* entry) const {
    if (!entry) {
        return false;
    }
    const int measure = entry->GetMeasure();
    if (measure < _region.startMeas || measure > _region.endMeas) {
        return false;
    }
    if (!IsStaffIncluded(entry->GetStaff())) {
        return false;
    }
    const int32_t pos = entry->GetMeasurePos();
    // Positions count only in the border measures. For a region from measure 2, position 1024, to
    // measure 4, position 2048, an entry at position 3000 is inside in measure 3 and outside in
    // measure 4.
    if (measure == _region.startMeas && pos < _region.startPos) {
        return false;
    }
    if (measure == _region.endMeas && pos > _region.endPos) {
        return false;
    }
    return true;
}

bool FCMusicRegion::IsIdentical(FCMusicRegion* other) {
    if (!other) {
        return false;
    }
    if (_region.startInstList != other->_region.startInstList) {
        return false;
    }
    if (FX_SlotToInst(_region.startSlot, _region.startInstList, FX_VERSION_12) !=
        FX_SlotToInst(other->_region.startSlot, other->_region.startInstList, FX_VERSION_12)) {
        return false;
    }
    // Each end slot is read through its own end list, so different end lists still match when they
    // give the same staff.
    if (FX_SlotToInst(_region.endSlot, _region.endInstList, FX_VERSION_12) !=
        FX_SlotToInst(other->_region.endSlot, other->_region.endInstList, FX_VERSION_12)) {
        return false;
    }
    return _region.startMeas == other->_region.startMeas && _region.endMeas == other->_region.endMeas &&
           _region.startPos == other->_region.startPos && _region.endPos == other->_region.endPos;
}
