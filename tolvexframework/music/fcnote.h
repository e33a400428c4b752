// One note of a note entry: a view of one note record inside the entry record of a loaded frame.
#pragma once

#include "kit/fxtypes.h"
#include "tolvexframework/core/fcbase.h"

#include <cstddef>
#include <cstdint>

class FCNoteEntry;

/// A note of an FCNoteEntry. Owned by its entry; it points into the host frame of the entry's cell,
/// so it is valid only while that cell stays loaded. Copies nothing from the frame.
class FCNote : public __FCBase {
public:
    /// index: the note's place in the entry, from 0. noteRecord: the entry record's note record at
    /// that index (may be null, and then every accessor answers 0). entry: the owner, not owned.
    FCNote(int index, EXNOTE* noteRecord, FCNoteEntry* entry)
        : _flags(0), _index(index), _noteRecord(noteRecord), _entry(entry) {}

    const char* ClassName() override { return "FCNote"; }

    /// Every cell load makes and drops its notes; their blocks are recycled (__FCBlockPool).
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    /// The note's ID, unique within its entry; 0 without a note record.
    int16_t GetNoteID() const { return _noteRecord ? _noteRecord->noteID : 0; }
    /// The note's index in the entry, from 0.
    int GetNoteIndex() const { return _index; }
    /// The entry that owns this note.
    FCNoteEntry* GetEntry() const { return _entry; }
    /// The note record inside the frame; null when the note was built without one.
    EXNOTE* _GetNoteRecord() const { return _noteRecord; }

private:
    [[maybe_unused]] uint8_t _flags; ///< reserved for note marks; 0 after construction
    int _index;
    EXNOTE* _noteRecord;
    FCNoteEntry* _entry;
};
