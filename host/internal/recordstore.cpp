#include "host/internal/recordstore.h"

#include <algorithm>

namespace tvxhost {

namespace {
// The entry table covers entry numbers from 0 up to the highest in use, as long as that range is
// at most this many entries, or this many per stored record: the host numbers entries densely,
// while a stray high number (a plug-in's own) must not make the table huge.
constexpr uint64_t kDenseSlack = uint64_t(1) << 20;
constexpr uint64_t kEntriesPerRecord = 64;
} // namespace

RecordStore::Tagged::Tagged(const RecordLayout& layout) : index(layout.RunShift(), layout.DenseShift()) {
    if (layout.IsEntryDetail()) {
        entries = std::make_unique<EntryRecordTable>();
    }
}

std::optional<uint64_t> RecordStore::Tagged::Last(uint64_t key) const {
    std::optional<uint64_t> last;
    if (auto it = ordered.upper_bound(key); it != ordered.begin()) {
        last = std::prev(it)->first;
    }
    if (entries != nullptr) {
        if (const std::optional<uint64_t> dense = entries->Last(key); dense && (!last || *dense > *last)) {
            last = dense;
        }
    }
    return last;
}

bool RecordStore::Tagged::CoverEntry(uint32_t entry) {
    const uint64_t records = ordered.size() + entries->Count();
    const uint64_t limit = kDenseSlack + kEntriesPerRecord * records;
    if (uint64_t(entry) >= limit) {
        return false;
    }
    // Doubling keeps the moves of mapped records and the table's own growth amortised; negative
    // entry numbers (from 2^31 up, as unsigned) stay mapped.
    const uint32_t old = entries->Entries();
    const auto covered = uint32_t(std::min<uint64_t>(
        {limit, uint64_t(0x80000000u), std::max<uint64_t>({uint64_t(entry) + 1, uint64_t(old) * 2, 1024})}));
    entries->Cover(covered);
    if (!ordered.empty()) {
        auto it = ordered.lower_bound(EntryRecordTable::KeyOf(old, 0));
        const uint64_t end = entries->EndKey();
        while (it != ordered.end() && it->first < end) {
            index.Erase(it->first);
            entries->Insert(it->first, std::move(it->second));
            it = ordered.erase(it);
        }
    }
    return true;
}

bool RecordStore::Tagged::ForEachIn(uint64_t low, uint64_t high, const Visit& visit) const {
    auto it = ordered.lower_bound(low);
    if (entries == nullptr) {
        for (; it != ordered.end() && it->first <= high; ++it) {
            if (!visit(it->first, it->second)) {
                return false;
            }
        }
        return true;
    }
    // Mapped keys below the entry table's range, the table, then mapped keys above it.
    for (; it != ordered.end() && it->first <= high && it->first < entries->LowKey(); ++it) {
        if (!visit(it->first, it->second)) {
            return false;
        }
    }
    if (!entries->ForEachIn(low, high, visit)) {
        return false;
    }
    for (it = ordered.lower_bound(std::max(low, entries->EndKey())); it != ordered.end() && it->first <= high;
         ++it) {
        if (!visit(it->first, it->second)) {
            return false;
        }
    }
    return true;
}

RecordStore::Tagged* RecordStore::LookupOther(fxtag tag) const {
    auto it = tables_.find(tag);
    if (it == tables_.end()) {
        return nullptr;
    }
    lastTag_ = tag;
    lastTable_ = const_cast<Tagged*>(&it->second);
    return lastTable_;
}

RecordBlock* RecordStore::FindOther(fxtag tag, uint64_t key) {
    Tagged* table = Lookup(tag);
    if (table == nullptr) {
        return nullptr;
    }
    if (table->entries != nullptr && table->entries->Covers(key)) {
        return table->entries->Find(key);
    }
    return table->index.Find(key);
}

RecordBlock* RecordStore::Set(fxtag tag, uint64_t key, std::optional<RecordBlock> block) {
    if (!block) {
        Tagged* table = Lookup(tag);
        if (table == nullptr) {
            return nullptr;
        }
        if (table->entries != nullptr && table->entries->Covers(key)) {
            table->entries->Erase(key);
        } else if (table->ordered.erase(key) != 0) {
            table->index.Erase(key);
        }
        return nullptr;
    }
    if (RecordBlock* stored = FindMutable(tag, key)) {
        *stored = std::move(*block);
        return stored;
    }
    return Insert(tag, key, std::move(*block));
}

RecordBlock* RecordStore::Insert(fxtag tag, uint64_t key, RecordBlock&& block) {
    Tagged* table = Lookup(tag);
    if (table == nullptr) {
        // Map nodes are stable, so the cached pointer stays valid.
        table = &tables_.try_emplace(tag, RecordLayout::ForTag(tag)).first->second;
        lastTag_ = tag;
        lastTable_ = table;
    }
    if (table->entries != nullptr) {
        EntryRecordTable& entries = *table->entries;
        const uint32_t entry = EntryRecordTable::EntryOf(key);
        if (entries.Covers(key) || (entry < 0x80000000u && table->CoverEntry(entry))) {
            return entries.Insert(key, std::move(block));
        }
    }
    RecordBlock* stored = &table->ordered.emplace(key, std::move(block)).first->second;
    table->index.Put(key, stored);
    return stored;
}

std::optional<uint64_t> RecordStore::Next(fxtag tag, uint64_t key) const {
    const Tagged* table = Lookup(tag);
    if (table == nullptr) {
        return std::nullopt;
    }
    std::optional<uint64_t> next;
    if (auto it = table->ordered.upper_bound(key); it != table->ordered.end()) {
        next = it->first;
    }
    if (table->entries != nullptr) {
        if (const std::optional<uint64_t> dense = table->entries->Next(key);
            dense && (!next || *dense < *next)) {
            next = dense;
        }
    }
    return next;
}

std::optional<uint64_t> RecordStore::AssignNumbers(fxtag tag, uint64_t key) const {
    const Tagged* table = Lookup(tag);
    constexpr uint64_t kInci = 0xFFFFull << 16;
    if (table != nullptr && table->entries != nullptr && table->entries->Covers(key) &&
        (key & kInci) == kInci && (key & 0xFFFF) != 0xFFFF) {
        // A new increment of a host entry (the usual request): the entry's records are its run of
        // the entry table, and the new one follows the last of them, as the field walk below finds.
        uint64_t number = 0;
        if (const std::optional<uint32_t> last = table->entries->LastRest(EntryRecordTable::EntryOf(key))) {
            number = (uint64_t(*last) >> 16) + 1;
        }
        if (number >= 0xFFFF) {
            return std::nullopt;
        }
        return (key & ~kInci) | (number << 16);
    }
    uint64_t prefixMask = 0; // bits of the fields already settled
    for (const IdField& field : RecordLayout::ForTag(tag).Fields()) {
        const uint64_t fieldMask = ((1ull << field.bits) - 1) << field.shift;
        const uint64_t value = (key & fieldMask) >> field.shift;
        if (field.assignable && value == 0xFFFF) {
            uint64_t number = field.firstNew;
            if (table != nullptr) {
                // Records sharing the settled fields lie in one run; the last one holds the highest
                // number of this field.
                const uint64_t low = key & prefixMask;
                const uint64_t high = low | ~prefixMask;
                if (const std::optional<uint64_t> last = table->Last(high);
                    last && (*last & prefixMask) == low) {
                    number = std::max<uint64_t>(number, ((*last & fieldMask) >> field.shift) + 1);
                }
            }
            if (number >= 0xFFFF) {
                return std::nullopt;
            }
            key = (key & ~fieldMask) | (number << field.shift);
        }
        prefixMask |= fieldMask;
    }
    return key;
}

void RecordStore::ForEachIn(fxtag tag, uint64_t low, uint64_t high, const Visit& visit) const {
    if (const Tagged* table = Lookup(tag)) {
        table->ForEachIn(low, high, visit);
    }
}

size_t RecordStore::Count(fxtag tag) const {
    const Tagged* table = Lookup(tag);
    if (table == nullptr) {
        return 0;
    }
    return table->ordered.size() + (table->entries != nullptr ? table->entries->Count() : 0);
}

void RecordStore::ForEach(const std::function<void(fxtag, uint64_t, const RecordBlock&)>& visit) const {
    for (const auto& [tag, table] : tables_) {
        // clang 14 (the fuzz preset) cannot capture a structured binding, so the tag is copied in.
        table.ForEachIn(0, UINT64_MAX, [&visit, tag = tag](uint64_t key, const RecordBlock& block) {
            visit(tag, key, block);
            return true;
        });
    }
}

} // namespace tvxhost
