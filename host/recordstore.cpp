#include "host/recordstore.h"

namespace tvxhost {

RecordStore::Table* RecordStore::Lookup(fxtag tag) const {
    if (lastTable_ != nullptr && lastTag_ == tag) {
        return lastTable_;
    }
    auto it = tables_.find(tag);
    if (it == tables_.end()) {
        return nullptr;
    }
    lastTag_ = tag;
    lastTable_ = const_cast<Table*>(&it->second);
    return lastTable_;
}

const RecordBlock* RecordStore::Find(fxtag tag, uint64_t key) const {
    const Table* table = Lookup(tag);
    if (table == nullptr) {
        return nullptr;
    }
    auto it = table->find(key);
    return it == table->end() ? nullptr : &it->second;
}

void RecordStore::Set(fxtag tag, uint64_t key, std::optional<RecordBlock> block) {
    Table* table = Lookup(tag);
    if (!block) {
        if (table != nullptr) {
            table->erase(key);
        }
        return;
    }
    if (table == nullptr) {
        table = &tables_[tag]; // map nodes are stable, so the cached pointer stays valid
        lastTag_ = tag;
        lastTable_ = table;
    }
    (*table)[key] = std::move(*block);
}

std::optional<uint64_t> RecordStore::Next(fxtag tag, uint64_t key) const {
    const Table* table = Lookup(tag);
    if (table == nullptr) {
        return std::nullopt;
    }
    auto it = table->upper_bound(key);
    if (it == table->end()) {
        return std::nullopt;
    }
    return it->first;
}

std::optional<uint64_t> RecordStore::AssignNumbers(fxtag tag, uint64_t key) const {
    const Table* table = Lookup(tag);
    uint64_t prefixMask = 0; // bits of the fields already settled
    for (const IdField& field : RecordLayout::ForTag(tag).Fields()) {
        const uint64_t fieldMask = ((field.bits == 64 ? ~0ull : ((1ull << field.bits) - 1))) << field.shift;
        const uint64_t value = (key & fieldMask) >> field.shift;
        if (field.assignable && value == 0xFFFF) {
            uint64_t number = field.firstNew;
            if (table != nullptr) {
                // Records sharing the settled fields lie in one run; the last one holds the highest
                // number of this field.
                const uint64_t low = key & prefixMask;
                const uint64_t high = low | ~prefixMask;
                auto it = table->upper_bound(high);
                if (it != table->begin()) {
                    --it;
                    if (it->first >= low && (it->first & prefixMask) == low) {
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
    return key;
}

const RecordStore::Table* RecordStore::TableOf(fxtag tag) const {
    return Lookup(tag);
}

size_t RecordStore::Count(fxtag tag) const {
    const Table* table = Lookup(tag);
    return table == nullptr ? 0 : table->size();
}

void RecordStore::ForEach(const std::function<void(fxtag, uint64_t, const RecordBlock&)>& visit) const {
    for (const auto& [tag, table] : tables_) {
        for (const auto& [key, block] : table) {
            visit(tag, key, block);
        }
    }
}

} // namespace tvxhost
