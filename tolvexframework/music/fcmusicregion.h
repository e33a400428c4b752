// A rectangle of the score: a run of slots by a run of music, usually the user's selection.
#pragma once

#include "kit/fxtypes.h"
#include "tolvexframework/core/fcbase.h"

#include <cstdint>

class FCNoteEntry;

/// A plain value owned by its creator. It holds the host's region record whole, so it can be
/// handed to the host unchanged, plus the document it was taken from. It is a copy: a later change
/// of the host's selection does not change it. Start and end measure 0 mean an empty region.
class FCMusicRegion : public __FCBase {
public:
    /// With a host region: its fields, and document = the current document. With null: empty.
    explicit FCMusicRegion(const EREGION* region = nullptr);

    const char* ClassName() override { return "FCMusicRegion"; }

    using __FCBase::IsIdentical;
    /// True when both cover the same staves (compared by the staves at their start and end slots,
    /// in the same start instrument list) and the same measures and positions. The documents are
    /// not compared. False for null.
    virtual bool IsIdentical(FCMusicRegion* other);

    /// Takes the host's current selection (an all-zero region when nothing is selected) and the
    /// current document. The host's result: false when no document is open.
    bool SetCurrentSelection();
    /// Whether the staff's slot in the start instrument list lies between the start and end slots.
    /// A staff the list does not contain is not included.
    bool IsStaffIncluded(int16_t staff) const;
    /// Whether the entry's measure, staff and measure position lie inside the region, both ends
    /// inclusive. False for null.
    bool IsEntryPosWithin(const FCNoteEntry* entry) const;

    int16_t GetStartInstrumentList() const { return _region.startInstList; }
    int16_t GetStartSlot() const { return _region.startSlot; }
    int16_t GetStartMeasure() const { return _region.startMeas; }
    int32_t GetStartMeasurePos() const { return _region.startPos; }
    int16_t GetEndInstrumentList() const { return _region.endInstList; }
    int16_t GetEndSlot() const { return _region.endSlot; }
    int16_t GetEndMeasure() const { return _region.endMeas; }
    /// Inclusive; FX_MEASURE_END (0x7FFFFFFF) means through the end of the measure.
    int32_t GetEndMeasurePos() const { return _region.endPos; }
    uint16_t GetDocumentID() const { return _document; }

    void SetStartInstrumentList(int16_t list) { _region.startInstList = list; }
    void SetStartSlot(int16_t slot) { _region.startSlot = slot; }
    void SetStartMeasure(int16_t measure) { _region.startMeas = measure; }
    void SetStartMeasurePos(int32_t pos) { _region.startPos = pos; }
    void SetEndInstrumentList(int16_t list) { _region.endInstList = list; }
    void SetEndSlot(int16_t slot) { _region.endSlot = slot; }
    void SetEndMeasure(int16_t measure) { _region.endMeas = measure; }
    void SetEndMeasurePos(int32_t pos) { _region.endPos = pos; }

    /// The host's region record, for host calls that take one (FX_RedrawMusic).
    const EREGION* _GetEREGION() const { return &_region; }

private:
    EREGION _region;
    uint16_t _document;
    [[maybe_unused]] uint32_t _clipHandle; ///< the region's copy and paste; 0 after construction
};
