#include "host/recordstore.h"

#include <algorithm>

namespace tvxhost {

RecordStore::Tagged* RecordStore::Lookup(fxtag tag) const {
    if (lastTable_ != nullptr && lastTag_ == tag) {
        return lastTable_;
    }
    auto it = tables_.find(tag);
    if (it == tables_.end()) {
        return nullptr;
    }
    lastTag_ = tag;
    lastTable_ = const_cast<Tagged*>(&it->second);
    return lastTable_;
}

const RecordBlock* RecordStore::Find(fxtag tag, uint64_t key) const {
    const Tagged* table = Lookup(tag);
    return table == nullptr ? nullptr : table->index.Find(key);
}

RecordBlock* RecordStore::FindMutable(fxtag tag, uint64_t key) {
    Tagged* table = Lookup(tag);
    return table == nullptr ? nullptr : table->index.Find(key);
}

RecordBlock* RecordStore::Set(fxtag tag, uint64_t key, std::optional<RecordBlock> block) {
    const bool hinted = hasHint_ && hintTag_ == tag && hintKey_ == key;
    hasHint_ = false;
    Tagged* table = Lookup(tag);
    if (!block) {
        if (table != nullptr && table->ordered.erase(key) != 0) {
            table->index.Erase(key);
        }
        return nullptr;
    }
    if (table == nullptr) {
        // Map nodes are stable, so the cached pointer stays valid.
        table = &tables_.try_emplace(tag, RecordLayout::ForTag(tag)).first->second;
        lastTag_ = tag;
        lastTable_ = table;
    }
    if (RecordBlock* stored = table->index.Find(key)) {
        *stored = std::move(*block);
        return stored;
    }
    RecordBlock* stored = hinted ? &table->ordered.emplace_hint(hint_, key, std::move(*block))->second
                                 : &table->ordered.emplace(key, std::move(*block)).first->second;
    table->index.Put(key, stored);
    return stored;
}

std::optional<uint64_t> RecordStore::Next(fxtag tag, uint64_t key) const {
    const Tagged* table = Lookup(tag);
    if (table == nullptr) {
        return std::nullopt;
    }
    auto it = table->ordered.upper_bound(key);
    if (it == table->ordered.end()) {
        return std::nullopt;
    }
    return it->first;
}

std::optional<uint64_t> RecordStore::AssignNumbers(fxtag tag, uint64_t key) const {
    const Table* table = TableOf(tag);
    hasHint_ = false;
    bool hinted = false;
    Table::const_iterator hint;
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
                auto it = table->upper_bound(high);
                // The new key sorts after every record of the settled fields and before the rest.
                hint = it;
                hinted = true;
                if (it != table->begin()) {
                    --it;
                    if ((it->first & prefixMask) == low) {
                        number = std::max<uint64_t>(number, ((it->first & fieldMask) >> field.shift) + 1);
                    }
                }
            }
            if (number >= 0xFFFF) {
                return std::nullopt;
            }
            key = (key & ~fieldMask) | (number << field.shift);
        }
        prefixMask |= fieldMask;
    }
    if (hinted) {
        hasHint_ = true;
        hintTag_ = tag;
        hintKey_ = key;
        hint_ = hint;
    }
    return key;
}

const RecordStore::Table* RecordStore::TableOf(fxtag tag) const {
    const Tagged* table = Lookup(tag);
    return table == nullptr ? nullptr : &table->ordered;
}

size_t RecordStore::Count(fxtag tag) const {
    const Tagged* table = Lookup(tag);
    return table == nullptr ? 0 : table->ordered.size();
}

void RecordStore::ForEach(const std::function<void(fxtag, uint64_t, const RecordBlock&)>& visit) const {
    for (const auto& [tag, table] : tables_) {
        for (const auto& [key, block] : table.ordered) {
            visit(tag, key, block);
        }
    }
}

} // namespace tvxhost
