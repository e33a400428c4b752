// __FCCollection: an owning, growable array of __FCBase pointers. The collection owns its elements:
// ClearAll, ClearItemAt and the destructor delete them; only DetachItemAt hands one back. An element
// therefore belongs to exactly one collection and must be a heap object. Slots may be null (Add does
// not refuse null); the walks and the sort skip null slots. Bad indexes give null or false and change
// nothing. Not copyable (the copy would delete the same elements twice).
#pragma once

#include "tolvexframework/core/fcbase.h"
#include "tolvexframework/core/fciteratorhandler.h"

class __FCCollection : public __FCIteratorBase {
public:
    __FCCollection() = default;
    __FCCollection(const __FCCollection&) = delete;
    __FCCollection& operator=(const __FCCollection&) = delete;

    const char* ClassName() override { return "__FCCollection"; }
    /// Deletes every element, then frees the slot array.
    ~__FCCollection() override;

    /// Walks slot 0 upward, skipping null slots, calling Iterate; stops at once when it answers
    /// false. The count is read again after every element, so elements appended during the walk are
    /// visited too. Returns the number of elements for which Iterate answered true.
    int ForEach(FCIteratorHandler* handler) override;
    /// The first non-null element whose Match answers true; null when none.
    __FCBase* FindFirst(FCIteratorHandler* handler) override;
    /// As ForEach, calling IterateIndex with the element and its slot index.
    virtual int ForEachIndex(FCIteratorHandler* handler);

    /// Number of slots in use (null slots included).
    int GetCount() const { return _count; }
    /// Number of slots allocated; grows in steps of ten (10, 20, 30, ...).
    int _GetCapacity() const { return _capacity; }
    /// What a slot below the capacity holds, in use or not: the slots from the count up are null
    /// after a growth. Null outside the slots.
    __FCBase* _GetSlot(int slot) const { return slot >= 0 && slot < _capacity ? _items[slot] : nullptr; }

    /// Appends item; the collection owns it from now on. Null is stored as a null slot.
    void Add(__FCBase* item) {
        _MakeRoomForOneMore();
        _items[_count++] = item;
    }
    /// Stores item at index, moving later elements up; an index at or beyond the count appends, a
    /// negative index inserts at the front. The collection owns item from now on.
    void InsertItemAt(__FCBase* item, int index);
    /// The element at index; null when out of range.
    __FCBase* GetItemAt(int index) const {
        if (!_items || index < 0 || index >= _count) {
            return nullptr;
        }
        return _items[index];
    }
    /// Removes the element without deleting it and hands it to the caller; null (no change) when
    /// out of range.
    __FCBase* DetachItemAt(int index);
    /// Deletes the element at index and closes the gap; false (no change) when out of range.
    bool ClearItemAt(int index);
    /// Deletes every element; count becomes 0, the slot array and capacity stay.
    void ClearAll();
    /// Index of the first slot holding this very pointer; -1 when absent.
    int GetIndexOf(__FCBase* item) const;
    /// Whether some slot holds this very pointer.
    bool ElementExists(__FCBase* item) const;
    /// The first non-null element whose user data equals data; null when none.
    __FCBase* FindUserData(void* data) const;
    /// Exchanges two elements; false (no change) when a equals b or either is out of range.
    bool Swap(int a, int b);
    /// As ForEach from slot start on; 0 when start is at or beyond the count; a negative start
    /// behaves like 0.
    int ToEndFrom(int start, FCIteratorHandler* handler);
    /// Exchange sort in place by the handler's Compare (ascending, not stable); null slots take part
    /// in no comparison and stay where they are. Returns whether any elements moved; false without
    /// comparing when fewer than two slots are used.
    bool Sort(FCIteratorHandler* handler);

private:
    void _MakeRoomForOneMore() {
        if (_capacity <= _count) {
            _Grow();
        }
    }
    /// Moves the slots to an array of the next capacity step above the count.
    void _Grow();

    int _count = 0;
    int _capacity = 0;
    __FCBase** _items = nullptr;
};
