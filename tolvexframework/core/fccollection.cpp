#include "tolvexframework/core/fccollection.h"

#include "tolvexframework/core/fcblockpool.h"

#include <cstring>

namespace {
constexpr int kCapacityStep = 10;

// Most collections (an entry's notes, a small cell) never outgrow their first slot array, and
// cells make and drop them by the thousand: first arrays are recycled.
constinit __FCBlockPool gFirstArrays(sizeof(__FCBase*) * kCapacityStep);

__FCBase** NewSlots(int capacity) {
    return static_cast<__FCBase**>(gFirstArrays.Take(sizeof(__FCBase*) * static_cast<size_t>(capacity)));
}

void DeleteSlots(__FCBase** slots, int capacity) {
    gFirstArrays.Give(slots, sizeof(__FCBase*) * static_cast<size_t>(capacity));
}
} // namespace

__FCCollection::~__FCCollection() {
    ClearAll();
    DeleteSlots(_items, _capacity);
    _items = nullptr;
    _capacity = 0;
}

void __FCCollection::_Grow() {
    const int needed = _count + 1;
    // The next multiple of ten strictly above what is needed.
    const int newCapacity = ((needed + kCapacityStep) / kCapacityStep) * kCapacityStep;
    __FCBase** items = NewSlots(newCapacity);
    if (_count > 0) {
        std::memcpy(items, _items, sizeof(__FCBase*) * static_cast<size_t>(_count));
    }
    // The slots above the count are null, as the collection's contract has them: a recycled or
    // fresh array holds whatever its memory held.
    std::memset(items + _count, 0, sizeof(__FCBase*) * static_cast<size_t>(newCapacity - _count));
    DeleteSlots(_items, _capacity);
    _items = items;
    _capacity = newCapacity;
}

void __FCCollection::InsertItemAt(__FCBase* item, int index) {
    if (index < 0) {
        index = 0;
    }
    if (index >= _count) {
        Add(item);
        return;
    }
    _MakeRoomForOneMore();
    std::memmove(_items + index + 1, _items + index, sizeof(__FCBase*) * static_cast<size_t>(_count - index));
    _items[index] = item;
    ++_count;
}

__FCBase* __FCCollection::DetachItemAt(int index) {
    if (index < 0 || index >= _count) {
        return nullptr;
    }
    __FCBase* item = _items[index];
    std::memmove(_items + index, _items + index + 1,
                 sizeof(__FCBase*) * static_cast<size_t>(_count - index - 1));
    --_count;
    _items[_count] = nullptr;
    return item;
}

bool __FCCollection::ClearItemAt(int index) {
    if (index < 0 || index >= _count) {
        return false;
    }
    delete DetachItemAt(index);
    return true;
}

void __FCCollection::ClearAll() {
    // Each element is detached from its slot before it is deleted, so a destructor that looks at
    // the collection never sees a dangling pointer.
    for (int i = 0; i < _count; ++i) {
        __FCBase* item = _items[i];
        _items[i] = nullptr;
        delete item;
    }
    _count = 0;
}

int __FCCollection::GetIndexOf(__FCBase* item) const {
    for (int i = 0; i < _count; ++i) {
        if (_items[i] == item) {
            return i;
        }
    }
    return -1;
}

bool __FCCollection::ElementExists(__FCBase* item) const {
    return GetIndexOf(item) >= 0;
}

__FCBase* __FCCollection::FindUserData(void* data) const {
    for (int i = 0; i < _count; ++i) {
        if (_items[i] && _items[i]->GetUserData() == data) {
            return _items[i];
        }
    }
    return nullptr;
}

bool __FCCollection::Swap(int a, int b) {
    if (a == b || a < 0 || b < 0 || a >= _count || b >= _count) {
        return false;
    }
    __FCBase* item = _items[a];
    _items[a] = _items[b];
    _items[b] = item;
    return true;
}

int __FCCollection::ToEndFrom(int start, FCIteratorHandler* handler) {
    if (!handler || start >= _count) {
        return 0;
    }
    if (start < 0) {
        start = 0;
    }
    int tally = 0;
    // The count is read afresh on every round: the handler may append or remove elements.
    for (int i = start; i < _count; ++i) {
        __FCBase* item = _items[i];
        if (!item) {
            continue;
        }
        if (!handler->Iterate(item)) {
            break;
        }
        ++tally;
    }
    return tally;
}

int __FCCollection::ForEach(FCIteratorHandler* handler) {
    if (_count < 1) {
        return 0;
    }
    return ToEndFrom(0, handler);
}

int __FCCollection::ForEachIndex(FCIteratorHandler* handler) {
    if (!handler || _count < 1) {
        return 0;
    }
    int tally = 0;
    for (int i = 0; i < _count; ++i) {
        __FCBase* item = _items[i];
        if (!item) {
            continue;
        }
        if (!handler->IterateIndex(item, i)) {
            break;
        }
        ++tally;
    }
    return tally;
}

__FCBase* __FCCollection::FindFirst(FCIteratorHandler* handler) {
    if (!handler) {
        return nullptr;
    }
    for (int i = 0; i < _count; ++i) {
        __FCBase* item = _items[i];
        if (item && handler->Match(item)) {
            return item;
        }
    }
    return nullptr;
}

bool __FCCollection::Sort(FCIteratorHandler* handler) {
    if (!handler || _count < 2) {
        return false;
    }
    bool moved = false;
    // Both bounds are read again after every comparison: Compare may be user code.
    for (int i = 0; i < _count - 1; ++i) {
        for (int j = i + 1; j < _count; ++j) {
            __FCBase* a = _items[i];
            __FCBase* b = _items[j];
            if (a && b && handler->Compare(a, b) > 0) {
                _items[i] = b;
                _items[j] = a;
                moved = true;
            }
        }
    }
    return moved;
}
