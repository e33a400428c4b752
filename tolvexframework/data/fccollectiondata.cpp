/*
 * Fills collections with copies of host records and writes the elements back one at a time.
 * Loading uses a scratch element as a cursor that stays outside the list; after each successful
 * load, _AppendCopyOf clones it into a fresh element. The increment collection works the same way
 * for one item number. The custom tag is put on the cursor and on the records being saved, so it
 * has to be set on the collection beforehand.
 */
#include "tolvexframework/data/fccollectiondata.h"

#include <memory>

__FCBaseData* __FCCollectionData::GetDataItemAt(int index) {
    return dynamic_cast<__FCBaseData*>(GetItemAt(index));
}

void __FCCollectionData::_AppendCopyOf(__FCBaseData* loader) {
    __FCBaseData* copy = CreateElement();
    if (copy == nullptr) {
        return;
    }
    copy->CloneFrom(loader);
    Add(copy);
}

int __FCCollectionData::LoadAll() {
    ClearAll();
    std::unique_ptr<__FCBaseData> loader(CreateElement());
    if (!loader) {
        return 0;
    }
    // Has to precede LoadFirst, since a record class may consult the custom tag to choose its tag.
    // CloneFrom then passes it on to the copies.
    loader->SetCustomTag(_customtag);
    if (loader->LoadFirst()) {
        _AppendCopyOf(loader.get());
        while (loader->LoadNext()) {
            _AppendCopyOf(loader.get());
        }
    }
    return GetCount();
}

bool __FCCollectionData::SaveAll() {
    for (int i = 0; i < GetCount(); i++) {
        __FCBaseData* record = GetDataItemAt(i);
        if (record == nullptr) {
            continue;
        }
        record->SetCustomTag(_customtag);
        if (!record->Save()) {
            return false;
        }
    }
    return true;
}

__FCInciOther* __FCCollectionInciOther::_CreateInciElement() {
    __FCBaseData* element = CreateElement();
    auto* inci = dynamic_cast<__FCInciOther*>(element);
    if (inci == nullptr) {
        delete element;
        return nullptr;
    }
    inci->SetCustomTag(_customtag);
    return inci;
}

int __FCCollectionInciOther::LoadAllForItem(unsigned short item) {
    ClearAll();
    std::unique_ptr<__FCInciOther> loader(_CreateInciElement());
    if (!loader) {
        return 0;
    }
    // Increments are read as a gap-free run from 0: the first missing one ends the list.
    for (int inci = 0; inci <= 0x7FFF && loader->Load(item, static_cast<short>(inci)); inci++) {
        _AppendCopyOf(loader.get());
    }
    return GetCount();
}

bool __FCCollectionInciOther::DeleteDataForItem(unsigned short item) {
    std::unique_ptr<__FCInciOther> scratch(_CreateInciElement());
    if (!scratch) {
        return false;
    }
    int count = 0;
    // The first pass only counts: with records at 0, 1 and 2 it stops at 3, and the deletions
    // below run 2, 1, 0. The int counter can reach 0x8000, which a short could not hold.
    while (count <= 0x7FFF && scratch->Load(item, static_cast<short>(count))) {
        count++;
    }
    for (int inci = count - 1; inci >= 0; inci--) {
        // DeleteData works on the stored ID, so the load is what points scratch at the increment
        // to remove.
        if (!scratch->Load(item, static_cast<short>(inci)) || !scratch->DeleteData()) {
            return false;
        }
    }
    return true;
}

bool __FCCollectionInciOther::SaveAllForItem(unsigned short item) {
    // Deleting first keeps the new records from being added behind the old run. It works on its
    // own scratch record, so the elements keep their bytes for the saves below.
    if (!DeleteDataForItem(item)) {
        return false;
    }
    for (int i = 0; i < GetCount(); i++) {
        auto* record = dynamic_cast<__FCInciOther*>(GetItemAt(i));
        if (record == nullptr) {
            continue;
        }
        record->SetCustomTag(_customtag);
        if (!record->SaveNew(item)) {
            return false;
        }
    }
    return true;
}

__FCInciOther* __FCCollectionInciOther::FindItemNo(unsigned short item, short inci) {
    // Searches the elements in memory only; the host is not asked.
    for (int i = 0; i < GetCount(); i++) {
        auto* record = dynamic_cast<__FCInciOther*>(GetItemAt(i));
        if (record != nullptr && record->GetItemNo() == item && record->GetItemInci() == inci) {
            return record;
        }
    }
    return nullptr;
}
