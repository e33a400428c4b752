// A flat hash from 64-bit record keys to stored blocks: the point lookups of a large record table
// (a million performance records) in one or two cache misses, where the ordered table beside it
// would walk twenty tree levels. The increments of one record ID sit in neighbouring slots, so the
// scans that read them one after another stay in one cache line. The blocks themselves stay in
// the ordered table; the index only points at them. A ProbeTable (host/internal/probetable.h).
#pragma once

#include "host/internal/probetable.h"
#include "host/internal/recordblock.h"

#include <cstdint>

namespace tvxhost {

class KeyIndex {
public:
    /// runShift: bit position of the 16-bit field whose neighbouring values should land in
    /// neighbouring slots (a record's increments are read one after another); -1 for none.
    /// denseShift: bit position of a 32-bit field that numbers the keys densely (the host's entry
    /// numbers); keys are then placed by that number instead of by a hash, kDenseSpread slots
    /// apart, so the records of neighbouring entries (one cell's) share cache lines. -1 for none.
    explicit KeyIndex(int runShift = -1, int denseShift = -1) : table_(Traits{runShift, denseShift}) {}

    static constexpr size_t kDenseSpread = 4;

    RecordBlock* Find(uint64_t key) const {
        const Slot* slot = table_.Find(key);
        return slot != nullptr ? slot->block : nullptr;
    }
    /// Adds or repoints key.
    void Put(uint64_t key, RecordBlock* block) {
        const auto [slot, held] = table_.Insert(key);
        if (!held) {
            slot->key = key;
        }
        slot->block = block;
    }
    void Erase(uint64_t key) {
        if (Slot* slot = table_.Find(key)) {
            table_.Erase(slot);
        }
    }
    void Clear() { table_.Clear(); }
    size_t Size() const { return table_.Size(); }

private:
    struct Slot {
        uint64_t key;
        RecordBlock* block; ///< null: never used; Erased(): erased
    };
    static RecordBlock* Erased() { return reinterpret_cast<RecordBlock*>(uintptr_t(1)); }
    struct Traits {
        int runShift;
        int denseShift;
        static constexpr size_t kRoomPerItem = 2;
        static Slot EmptySlot() { return Slot{0, nullptr}; }
        static bool IsEmpty(const Slot& slot) { return slot.block == nullptr; }
        static bool IsErased(const Slot& slot) { return slot.block == Erased(); }
        static void MarkErased(Slot& slot) { slot.block = Erased(); }
        static uint64_t KeyOf(const Slot& slot) { return slot.key; }
        /// The other fields' hash plus the run field, wrapped by the table.
        size_t Home(uint64_t key, int shift) const {
            uint64_t run = 0;
            if (runShift >= 0) {
                run = (key >> runShift) & 0xFFFF;
                key &= ~(0xFFFFull << runShift);
            }
            if (denseShift >= 0) {
                const uint64_t number = (key >> denseShift) & 0xFFFFFFFFull;
                const uint64_t rest = key & ~(0xFFFFFFFFull << denseShift);
                return size_t(number * kDenseSpread + run) ^ size_t(rest);
            }
            // Multiplicative hashing, taking the product's top bits: one multiply, and keys that
            // differ only in their high fields (entry numbers, item numbers) still spread over the
            // whole table.
            return size_t((key * 0x9E3779B97F4A7C15ull) >> shift) + size_t(run);
        }
    };
    ProbeTable<Slot, Traits> table_;
};

} // namespace tvxhost
