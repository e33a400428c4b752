// The records of an entry-detail tag whose entry numbers lie in a dense range from 0: per entry a
// short run of records sorted by the rest of the key, reached by indexing with the entry number.
// A point lookup, a new increment and the records of one entry cost one or two cache lines, and
// the entries of one cell sit side by side; a bitmap of the entries that have records keeps
// ordered steps fast across entries that have none. Keys use the entry-detail ordering key
// (biased entry number in the high half), so a table's order is the key order.
//
// Storage only: the owner decides which keys it covers (Cover) and keeps the others elsewhere.
// Pointers to stored blocks stay valid until the next Insert or Erase.
#pragma once

#include "host/internal/recordblock.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tvxhost {

class EntryRecordTable {
public:
    /// The entry of an entry-detail key: its entry number as unsigned, so negative numbers lie
    /// beyond any range the table covers.
    static uint32_t EntryOf(uint64_t key) { return uint32_t(key >> 32) ^ 0x80000000u; }
    static uint64_t KeyOf(uint32_t entry, uint32_t rest) {
        return (uint64_t(entry ^ 0x80000000u) << 32) | rest;
    }

    /// Entries covered: [0, Entries()).
    uint32_t Entries() const { return uint32_t(runs_.size()); }
    bool Covers(uint64_t key) const { return EntryOf(key) < runs_.size(); }
    /// The lowest key of the covered range and the lowest above it.
    uint64_t LowKey() const { return KeyOf(0, 0); }
    uint64_t EndKey() const { return KeyOf(Entries(), 0); }
    /// Widens the covered range to [0, entries); never narrows it.
    void Cover(uint32_t entries);
    size_t Count() const { return count_; }
    /// Record slots held, used or free.
    size_t Slots() const { return items_.size(); }

    /// Null when absent or not covered.
    RecordBlock* Find(uint64_t key) {
        const uint32_t entry = EntryOf(key);
        if (entry >= runs_.size()) {
            return nullptr;
        }
        const Run run = runs_[entry];
        Item* first = items_.data() + run.offset;
        const auto rest = uint32_t(key);
        // An entry's increments usually run from 0 without a gap: increment i is item i.
        if (const uint32_t guess = rest >> 16; guess < run.count && first[guess].rest == rest) {
            return &first[guess].block;
        }
        // Most entries hold a record per note: a short scan beats the search.
        const uint32_t from = run.count > 8 ? LowerBound(run, rest) : 0;
        for (uint32_t i = from; i < run.count; ++i) {
            if (first[i].rest >= rest) {
                return first[i].rest == rest ? &first[i].block : nullptr;
            }
        }
        return nullptr;
    }
    const RecordBlock* Find(uint64_t key) const { return const_cast<EntryRecordTable*>(this)->Find(key); }
    /// The largest rest of a key stored for a covered entry (its last record), or nullopt.
    std::optional<uint32_t> LastRest(uint32_t entry) const {
        const Run run = runs_[entry];
        if (run.count == 0) {
            return std::nullopt;
        }
        return items_[run.offset + run.count - 1].rest;
    }
    /// Stores a record under a covered key that is not stored yet.
    RecordBlock* Insert(uint64_t key, RecordBlock&& block);
    /// Whether a record was removed.
    bool Erase(uint64_t key);

    /// The first stored key above key, or nullopt (key may lie outside the covered range).
    std::optional<uint64_t> Next(uint64_t key) const;
    /// The last stored key at or below key, or nullopt.
    std::optional<uint64_t> Last(uint64_t key) const;

    /// Visits the stored records with keys in [low, high] in key order while visit returns true;
    /// returns false when visit stopped it.
    template <typename Visit> bool ForEachIn(uint64_t low, uint64_t high, Visit&& visit) const {
        if (runs_.empty() || high < LowKey() || low >= EndKey()) {
            return true;
        }
        uint32_t entry = low < LowKey() ? 0 : EntryOf(low);
        const uint32_t lastEntry = high >= EndKey() ? Entries() - 1 : EntryOf(high);
        for (std::optional<uint32_t> e = NextOccupied(entry); e && *e <= lastEntry;
             e = NextOccupied(*e + 1)) {
            const Run& run = runs_[*e];
            for (uint32_t i = 0; i < run.count; ++i) {
                const Item& item = items_[run.offset + i];
                const uint64_t key = KeyOf(*e, item.rest);
                if (key < low) {
                    continue;
                }
                if (key > high) {
                    return true;
                }
                if (!visit(key, item.block)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    struct Item {
        uint32_t rest; ///< the key's low half: increment and the field after it
        RecordBlock block;
    };
    // An entry's records: items_[offset, offset + count), in a slot of 2^capacityClass items.
    struct Run {
        uint32_t offset = 0;
        uint32_t count : 26 = 0;
        uint32_t capacityClass : 6 = 0;
    };
    static_assert(sizeof(Run) == 8);

    /// The index in the run of the first item whose rest is not below rest.
    uint32_t LowerBound(const Run& run, uint32_t rest) const {
        const Item* first = items_.data() + run.offset;
        uint32_t low = 0, high = run.count;
        while (low < high) {
            const uint32_t mid = (low + high) / 2;
            if (first[mid].rest < rest) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        return low;
    }
    uint32_t Allocate(uint32_t capacityClass);
    void Free(uint32_t offset, uint32_t capacityClass);

    void MarkOccupied(uint32_t entry, bool occupied);
    /// The first entry at or after from that has records.
    std::optional<uint32_t> NextOccupied(uint32_t from) const;
    /// The last entry at or before from that has records.
    std::optional<uint32_t> LastOccupied(uint32_t from) const;

    std::vector<Run> runs_;                      // by entry number
    std::vector<Item> items_;                    // the runs' slots, used or free
    std::array<std::vector<uint32_t>, 32> free_; // free slots by capacity class
    std::vector<uint64_t> occupied_;             // a bit per entry: it has records
    std::vector<uint64_t> occupiedWords_;        // a bit per word of occupied_: it is not zero
    size_t count_ = 0;
};

} // namespace tvxhost
