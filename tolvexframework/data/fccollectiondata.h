// Collections of host records of one kind. Like every __FCCollection they own their elements:
// LoadAll and LoadAllForItem delete what the collection held before and fill it with new heap
// copies of the records they load.
#pragma once

#include "tolvexframework/core/fccollection.h"
#include "tolvexframework/data/fcbasedata.h"
#include "tolvexframework/data/fcother.h"

class __FCCollectionData : public __FCCollection {
public:
    const char* ClassName() override { return "__FCCollectionData"; }

    /// A new default record of the collection's kind, heap-allocated, owned by the caller.
    virtual __FCBaseData* CreateElement() = 0;
    /// Replaces the elements by every record of the kind in the host's order (LoadFirst, then
    /// LoadNext until it fails). Returns the number loaded.
    virtual int LoadAll();
    /// Save() on every element in order, each with the collection's custom tag. An empty
    /// collection gives true; the first failure ends the walk with false (later elements stay
    /// unsaved).
    virtual bool SaveAll();

    /// The tag handed to every record the collection loads or saves (0: the records' own tag).
    fxtag GetCustomTag() const { return _customtag; }
    void SetCustomTag(fxtag tag) { _customtag = tag; }

    /// The element at index as a record; null when out of range or not a record.
    __FCBaseData* GetDataItemAt(int index);

protected:
    /// A new element carrying a copy of the loader's record ID, custom tag and block, appended.
    void _AppendCopyOf(__FCBaseData* loader);

    fxtag _customtag = 0;
};

/// Records of an increment family that belong to one item: the item's run of increments from 0.
class __FCCollectionInciOther : public __FCCollectionData {
public:
    const char* ClassName() override { return "__FCCollectionInciOther"; }

    /// Deletes the item's records from the highest increment down, so that the lower increments
    /// keep their numbers while the run is deleted. True when all are gone (also when there were
    /// none); a failed load or delete ends it with false.
    virtual bool DeleteDataForItem(unsigned short item);
    /// Replaces the elements by the item's records at increments 0, 1, 2, ...; the first missing
    /// increment ends the run. Returns the number loaded.
    virtual int LoadAllForItem(unsigned short item);
    /// Replaces the item's records by the elements, in collection order, with the increments the
    /// host assigns: DeleteDataForItem, then SaveNew(item) per element. The first failure gives
    /// false; what was deleted or saved before it stays so.
    virtual bool SaveAllForItem(unsigned short item);

    /// The first element with that item number and increment, or null.
    __FCInciOther* FindItemNo(unsigned short item, short inci);

protected:
    /// CreateElement() as an increment record carrying the collection's custom tag; null (and
    /// nothing leaked) when the collection's kind is not one.
    __FCInciOther* _CreateInciElement();
};
