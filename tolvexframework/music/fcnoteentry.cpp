/*
 * Presents one entry record of a host frame as a collection of notes without copying the record.
 * Construction takes measure and staff from the frame and then makes the notes, which point into
 * the same record; flag changes write to it directly.
 */
#include "tolvexframework/music/fcnoteentry.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/core/fcblockpool.h"

namespace {
constinit __FCBlockPool gEntryPool(sizeof(FCNoteEntry));
} // namespace

void* FCNoteEntry::operator new(size_t size) {
    return gEntryPool.Take(size);
}

void FCNoteEntry::operator delete(void* block, size_t size) {
    gEntryPool.Give(block, size);
}

FCNoteEntry::FCNoteEntry(EXENTRY* entryRecord, EXTGF2005a* frame, FCNoteEntry* previous)
    : _entry(entryRecord), _frame(frame), _measure(0), _staff(0), _previous(previous), _next(nullptr),
      _articulationCache(nullptr) {
    if (_frame) {
        _measure = _frame->measure;
        // Entries of one frame share its slot: ask the host once per frame, not once per entry.
        if (_previous && _previous->_frame == _frame) {
            _staff = _previous->_staff;
        } else {
            _staff = FX_SlotToInst(_frame->slot, _frame->instList, FX_VERSION_12);
        }
    }
    // An entry without a frame still gets its notes, with measure and staff left at 0.
    _BuildNotes();
}

FCNoteEntry::~FCNoteEntry() {
    delete _articulationCache;
    _articulationCache = nullptr;
    ClearAll();
}

void FCNoteEntry::_BuildNotes() {
    ClearAll();
    if (!_entry) {
        return;
    }
    // A record claiming more notes than it has room for would send the notes past its end.
    int count = _entry->numNotes;
    if (count > FX_MAX_ENTRY_NOTES) {
        count = FX_MAX_ENTRY_NOTES;
    }
    for (int i = 0; i < count; ++i) {
        Add(new FCNote(i, &_entry->notes[i], this));
    }
}

void FCNoteEntry::_SetFlag(uint32_t mask, bool state) {
    if (!_entry) {
        return;
    }
    if (state) {
        _entry->ef |= mask;
    } else {
        // Clearing 0x4 from flags 0x5 leaves 0x1; bits outside the mask keep their state.
        _entry->ef &= ~mask;
    }
}

int FCNoteEntry::CalcGraceNoteIndex() const {
    if (!GetGraceNote()) {
        return -1;
    }
    int index = 0;
    for (const FCNoteEntry* before = _previous; before; before = before->_previous) {
        // The walk also stops at a change of measure. A grace note with two others directly before
        // it in the same measure gets index 2.
        if (!before->GetGraceNote() || before->GetMeasure() != GetMeasure()) {
            break;
        }
        ++index;
    }
    return index;
}
