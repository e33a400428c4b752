// A note entry (note, chord or rest) of a loaded cell: a view of one entry record inside a host
// frame, and the owning collection of its notes.
#pragma once

#include "kit/fxtypes.h"
#include "tolvexframework/core/fccollection.h"
#include "tolvexframework/music/fcnote.h"

#include <cstddef>
#include <cstdint>

/// One entry of a frame. Owned by its FCNoteEntryCell; the entry record and the frame belong to the
/// cell, so the entry and its notes are valid only while the cell stays loaded. Its elements are
/// its FCNote objects, one per note record, owned by the entry.
///
/// Changes through the setters go to the entry record inside the frame; they reach the document
/// only when the cell is saved (FCNoteEntryCell::Save).
///
/// Without an entry record (null) every accessor answers 0 or false and the entry has no notes.
class FCNoteEntry : public __FCCollection {
public:
    /// entryRecord: the entry inside frame; frame: the frame holding it; previous: the entry before
    /// it in the same layer of the cell, or null. None of them is owned. Measure and staff are taken
    /// from the frame (the staff through FX_SlotToInst), next is null, the notes are built.
    FCNoteEntry(EXENTRY* entryRecord, EXTGF2005a* frame, FCNoteEntry* previous);
    ~FCNoteEntry() override;

    FCNoteEntry(const FCNoteEntry&) = delete;
    FCNoteEntry& operator=(const FCNoteEntry&) = delete;

    const char* ClassName() override { return "FCNoteEntry"; }

    /// Every cell load makes and drops its entries; their blocks are recycled (__FCBlockPool).
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    /// The index of a grace note in its run of grace notes (0 for the first); -1 for a non-grace
    /// entry. A run is broken by any non-grace entry before it in the same layer.
    int CalcGraceNoteIndex() const;

    /// The host's number for the entry, by which its detail records are found; 0 without a record.
    int32_t GetEntryNumber() const { return _entry ? _entry->entnum : 0; }
    /// Notated duration in the host's duration units.
    int GetDuration() const { return _entry ? _entry->duration : 0; }
    /// Position from the start of the measure, in duration units.
    int32_t GetMeasurePos() const { return _entry ? _entry->measPos : 0; }
    /// The time the entry occupies in the measure.
    int32_t GetActualDuration() const { return _entry ? _entry->actualDur : 0; }
    /// Number of notes: the record's note count, limited to the FX_MAX_ENTRY_NOTES records an
    /// entry has room for; 0 for a rest.
    int GetNoteCount() const { return GetCount(); }

    uint32_t GetEntryFlags() const { return _entry ? _entry->ef : 0; }
    bool IsNote() const { return _GetFlag(FX_EF_NOTE); }
    bool IsRest() const { return _entry != nullptr && !_GetFlag(FX_EF_NOTE); }
    bool GetGraceNote() const { return _GetFlag(FX_EF_GRACE); }
    bool GetNoteDetailFlag() const { return _GetFlag(FX_EF_NOTEDETAIL); }
    bool GetArticulationFlag() const { return _GetFlag(FX_EF_ARTICDETAIL); }
    bool GetPerformanceDataFlag() const { return _GetFlag(FX_EF_PERFDATA); }
    bool GetSpecialAltsFlag() const { return _GetFlag(FX_EF_SPECIALALTS); }
    bool GetCrossStaffFlag() const { return _GetFlag(FX_EF_CROSSSTAFF); }

    void SetNoteDetailFlag(bool state) { _SetFlag(FX_EF_NOTEDETAIL, state); }
    void SetArticulationFlag(bool state) { _SetFlag(FX_EF_ARTICDETAIL, state); }
    void SetPerformanceDataFlag(bool state) { _SetFlag(FX_EF_PERFDATA, state); }
    void SetSpecialAltsFlag(bool state) { _SetFlag(FX_EF_SPECIALALTS, state); }
    void SetCrossStaffFlag(bool state) { _SetFlag(FX_EF_CROSSSTAFF, state); }

    /// The frame's measure.
    int16_t GetMeasure() const { return _measure; }
    /// Staff number (not slot) of the frame's slot in the frame's instrument list.
    int16_t GetStaff() const { return _staff; }
    /// The entries before and after this one in the same layer of the cell; null at the ends.
    FCNoteEntry* Previous() const { return _previous; }
    FCNoteEntry* Next() const { return _next; }

    /// The note at index (note-record order); null when out of range.
    FCNote* GetItemAt(int index) const { return static_cast<FCNote*>(__FCCollection::GetItemAt(index)); }

    /// The entry record inside the frame, and the frame; not owned.
    EXENTRY* _GetEntryRecord() const { return _entry; }
    EXTGF2005a* _GetFrame() const { return _frame; }
    /// Links the entry that follows this one in its layer. Called by the cell while it builds.
    void _SetNext(FCNoteEntry* next) { _next = next; }
    /// Sets (true) or clears (false) the bits of mask in the entry record's flags.
    void _SetFlag(uint32_t mask, bool state);

private:
    bool _GetFlag(uint32_t mask) const { return _entry != nullptr && (_entry->ef & mask) != 0; }
    void _BuildNotes();

    EXENTRY* _entry;
    EXTGF2005a* _frame;
    int16_t _measure;
    int16_t _staff;
    FCNoteEntry* _previous;
    FCNoteEntry* _next;
    __FCCollection* _articulationCache;
};
