// The records of one document: per tag, blocks ordered by record ID (the ID's ordering key of its
// layout) for stepping and numbering, with a hash index beside them for point lookups. Lookups
// are O(1) on average, ordered steps O(log n); small blocks are stored inline. Storage only:
// journaling for undo is the document's business.
#pragma once

#include "host/keyindex.h"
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
    RecordBlock* FindMutable(fxtag tag, uint64_t key);
    /// Stores or, with nullopt, removes the record. Returns the stored block (null when removed).
    RecordBlock* Set(fxtag tag, uint64_t key, std::optional<RecordBlock> block);
    /// The first stored key above key, or nullopt.
    std::optional<uint64_t> Next(fxtag tag, uint64_t key) const;
    /// Replaces every assignable 0xFFFF field of key by the next free number, field by field:
    /// one more than the highest stored number among records sharing the fields before it, or the
    /// field's first number when there is none. nullopt when the numbers are used up.
    std::optional<uint64_t> AssignNumbers(fxtag tag, uint64_t key) const;

    /// The ordered records of a tag, or null when it has none.
    const Table* TableOf(fxtag tag) const;
    size_t Count(fxtag tag) const;
    /// Every record in tag order, then key order.
    void ForEach(const std::function<void(fxtag, uint64_t, const RecordBlock&)>& visit) const;

private:
    struct Tagged {
        explicit Tagged(const RecordLayout& layout) : index(layout.RunShift(), layout.DenseShift()) {}
        Table ordered;
        KeyIndex index;
    };
    Tagged* Lookup(fxtag tag) const;

    std::map<fxtag, Tagged> tables_;
    // The table found last: most calls come in runs on one tag.
    mutable fxtag lastTag_ = 0;
    mutable Tagged* lastTable_ = nullptr;
    // Where the key AssignNumbers answered last goes in the ordered table, so that the Set storing
    // it does not walk the tree a second time. Dropped by every change of the tables.
    mutable bool hasHint_ = false;
    mutable fxtag hintTag_ = 0;
    mutable uint64_t hintKey_ = 0;
    mutable Table::const_iterator hint_;
};

} // namespace tvxhost
