// The base of collections whose elements are note entries.
#pragma once

#include "tolvexframework/core/fccollection.h"
#include "tolvexframework/music/fcnoteentry.h"

/// An owning collection of FCNoteEntry objects (Add them only as heap objects).
class __FCNoteEntryCollection : public __FCCollection {
public:
    const char* ClassName() override { return "__FCNoteEntryCollection"; }

    /// The entry at index; null when out of range.
    FCNoteEntry* GetItemAt(int index) const {
        return static_cast<FCNoteEntry*>(__FCCollection::GetItemAt(index));
    }
};
