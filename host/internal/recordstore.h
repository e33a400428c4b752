// The records of one document, per tag. Entry-detail records of the host's entries (entry numbers
// from 0 in a range that stays dense) live in an EntryRecordTable, found by entry number; every
// other record lives in an ordered map with a hash index beside it for point lookups. The two
// hold disjoint key ranges, so the tag's order is theirs merged. Lookups are O(1) on average,
// ordered steps O(log n). Storage only: journaling for undo is the document's business.
//
// A pointer to a stored block stays valid until the next Set of the same tag.
#pragma once

#include "host/internal/entryrecordtable.h"
#include "host/internal/keyindex.h"
#include "host/internal/recordblock.h"
#include "host/internal/recordlayout.h"
#include "kit/fxrecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tvxhost {

class RecordStore {
public:
    using Visit = std::function<bool(uint64_t key, const RecordBlock& block)>;

    const RecordBlock* Find(fxtag tag, uint64_t key) const {
        return const_cast<RecordStore*>(this)->FindMutable(tag, key);
    }
    /// The lookup of a run of one entry-detail tag: when the tag is the one asked for last and the
    /// key lies in its entry table, sets found (null when absent) and answers true without a call;
    /// otherwise false, and the caller uses Find.
    bool FindInEntryTable(fxtag tag, uint64_t key, const RecordBlock** found) const {
        if (lastTable_ != nullptr && lastTag_ == tag && lastTable_->entries != nullptr &&
            lastTable_->entries->Covers(key)) [[likely]] {
            *found = lastTable_->entries->Find(key);
            return true;
        }
        return false;
    }
    RecordBlock* FindMutable(fxtag tag, uint64_t key) {
        // Most lookups are runs of one entry-detail tag: the table found last, its entry table.
        if (lastTable_ != nullptr && lastTag_ == tag && lastTable_->entries != nullptr &&
            lastTable_->entries->Covers(key)) [[likely]] {
            return lastTable_->entries->Find(key);
        }
        return FindOther(tag, key);
    }
    /// Stores or, with nullopt, removes the record. Returns the stored block (null when removed).
    RecordBlock* Set(fxtag tag, uint64_t key, std::optional<RecordBlock> block);
    /// Set for a key that holds no record. Returns the stored block.
    RecordBlock* Insert(fxtag tag, uint64_t key, RecordBlock&& block);
    /// The first stored key above key, or nullopt.
    std::optional<uint64_t> Next(fxtag tag, uint64_t key) const;
    /// Replaces every assignable 0xFFFF field of key by the next free number, field by field:
    /// one more than the highest stored number among records sharing the fields before it, or the
    /// field's first number when there is none. nullopt when the numbers are used up.
    std::optional<uint64_t> AssignNumbers(fxtag tag, uint64_t key) const;

    /// Visits the records of a tag with keys in [low, high] in key order while visit returns true.
    void ForEachIn(fxtag tag, uint64_t low, uint64_t high, const Visit& visit) const;
    size_t Count(fxtag tag) const;
    /// Every record in tag order, then key order.
    void ForEach(const std::function<void(fxtag, uint64_t, const RecordBlock&)>& visit) const;

private:
    struct Tagged {
        explicit Tagged(const RecordLayout& layout);
        /// The last stored key at or below key.
        std::optional<uint64_t> Last(uint64_t key) const;
        /// Widens the entry table over entry's key when the range stays dense enough, moving the
        /// mapped records it then covers. Whether it covers the entry afterwards.
        bool CoverEntry(uint32_t entry);
        bool ForEachIn(uint64_t low, uint64_t high, const Visit& visit) const;

        std::map<uint64_t, RecordBlock> ordered;   // the keys entries does not cover
        KeyIndex index;                            // over ordered
        std::unique_ptr<EntryRecordTable> entries; // entry-detail tags only
    };
    Tagged* Lookup(fxtag tag) const {
        return lastTable_ != nullptr && lastTag_ == tag ? lastTable_ : LookupOther(tag);
    }
    Tagged* LookupOther(fxtag tag) const;
    RecordBlock* FindOther(fxtag tag, uint64_t key);

    std::map<fxtag, Tagged> tables_;
    // The table found last: most calls come in runs on one tag.
    mutable fxtag lastTag_ = 0;
    mutable Tagged* lastTable_ = nullptr;
};

} // namespace tvxhost
