// A flat open-addressing hash from 64-bit record keys to stored blocks: the point lookups of a
// large record table (a million performance records) in one or two cache misses, where the
// ordered table beside it would walk twenty tree levels. The increments of one record ID sit in
// neighbouring slots, so the scans that read them one after another stay in one cache line. The blocks
// themselves stay in the ordered table; the index only points at them.
#pragma once

#include "host/internal/recordblock.h"

#include <cstdint>
#include <vector>

namespace tvxhost {

class KeyIndex {
public:
    /// runShift: bit position of the 16-bit field whose neighbouring values should land in
    /// neighbouring slots (a record's increments are read one after another); -1 for none.
    /// denseShift: bit position of a 32-bit field that numbers the keys densely (the host's entry
    /// numbers); keys are then placed by that number instead of by a hash, kDenseSpread slots
    /// apart, so the records of neighbouring entries (one cell's) share cache lines. -1 for none.
    explicit KeyIndex(int runShift = -1, int denseShift = -1)
        : runShift_(runShift), denseShift_(denseShift) {}

    static constexpr size_t kDenseSpread = 4;

    RecordBlock* Find(uint64_t key) const;
    /// Adds or repoints key.
    void Put(uint64_t key, RecordBlock* block);
    void Erase(uint64_t key);
    void Clear();
    size_t Size() const { return live_; }

private:
    struct Slot {
        uint64_t key;
        RecordBlock* block; ///< null: never used; Tombstone(): erased
    };
    static RecordBlock* Tombstone() { return reinterpret_cast<RecordBlock*>(uintptr_t(1)); }
    /// The home slot of key: the other fields' hash plus the run field, wrapped by the caller.
    size_t Home(uint64_t key) const;
    void Grow();

    std::vector<Slot> slots_; // size a power of two, or empty
    int shift_ = 64;          // 64 - log2(slots_.size())
    size_t live_ = 0;
    size_t used_ = 0; // live and tombstones
    int runShift_;
    int denseShift_;
};

} // namespace tvxhost
