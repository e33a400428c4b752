// The records of one document: per tag, blocks ordered by record ID (the ID's ordering key of its
// layout). Lookups are O(log n); small blocks are stored inline. Storage only: journaling for
// undo is the document's business.
#pragma once

#include "host/recordblock.h"
#include "host/recordlayout.h"
#include "kit/fxrecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace tvxhost {

class RecordStore {
public:
    using Table = std::map<uint64_t, RecordBlock>;

    const RecordBlock* Find(fxtag tag, uint64_t key) const;
    /// Stores or, with nullopt, removes the record.
    void Set(fxtag tag, uint64_t key, std::optional<RecordBlock> block);
    /// The first stored key above key, or nullopt.
    std::optional<uint64_t> Next(fxtag tag, uint64_t key) const;
    /// Replaces every assignable 0xFFFF field of key by the next free number, field by field:
    /// one more than the highest stored number among records sharing the fields before it, or the
    /// field's first number when there is none. nullopt when the numbers are used up.
    std::optional<uint64_t> AssignNumbers(fxtag tag, uint64_t key) const;

    const Table* TableOf(fxtag tag) const;
    size_t Count(fxtag tag) const;
    /// Every record in tag order, then key order.
    void ForEach(const std::function<void(fxtag, uint64_t, const RecordBlock&)>& visit) const;

private:
    std::map<fxtag, Table> tables_;
    // The table found last: most calls come in runs on one tag.
    mutable fxtag lastTag_ = 0;
    mutable Table* lastTable_ = nullptr;
    Table* Lookup(fxtag tag) const;
};

} // namespace tvxhost
