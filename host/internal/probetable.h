// A flat open-addressing table with linear probing, for the host's point lookups on hot roads:
// records by key (KeyIndex) and the frames handed out to plug-ins by address (FrameLeases). A
// lookup costs one or two cache misses, where a tree would walk twenty levels.
//
// A slot tells by itself whether it is empty, erased or holds an item, in a field of the item
// that has values to spare (a null or odd pointer), so the table costs nothing beyond its slots.
// Erased slots are probed past and reused by inserts; a growth drops them. Traits gives:
//
//   static Slot EmptySlot();                    a slot that was never used
//   static bool IsEmpty(const Slot&);
//   static bool IsErased(const Slot&);
//   static void MarkErased(Slot&);
//   static Key KeyOf(const Slot&);
//   size_t Home(Key key, int shift) const;      where a key's probe starts (shift: 64 - log2 size)
//   static constexpr size_t kRoomPerItem;       slots per item at least after a growth
//
// The table grows when an insert would make it more than half used (items and erased slots).
// Single-threaded, like the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tvxhost {

template <typename Slot, typename Traits> class ProbeTable {
public:
    explicit ProbeTable(Traits traits = Traits()) : traits_(traits) {}

    /// The slot holding key; null when none does.
    template <typename Key> Slot* Find(const Key& key) const {
        if (slots_.empty()) {
            return nullptr;
        }
        const size_t mask = slots_.size() - 1;
        for (size_t i = traits_.Home(key, shift_) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (Traits::IsEmpty(slot)) {
                return nullptr;
            }
            if (!Traits::IsErased(slot) && Traits::KeyOf(slot) == key) {
                return const_cast<Slot*>(&slot);
            }
        }
    }

    /// The slot holding key (second: true), else the free slot it is to go in (second: false),
    /// which the caller fills with an item of that key. The first erased slot on the probe is
    /// reused. Pointers to slots last until the next insert.
    template <typename Key> std::pair<Slot*, bool> Insert(const Key& key) {
        if ((used_ + 1) * 2 > slots_.size()) {
            Grow();
        }
        const size_t mask = slots_.size() - 1;
        Slot* reuse = nullptr;
        for (size_t i = traits_.Home(key, shift_) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (Traits::IsEmpty(slot)) {
                if (reuse == nullptr) {
                    reuse = &slot;
                    ++used_;
                }
                break;
            }
            if (Traits::IsErased(slot)) {
                reuse = reuse == nullptr ? &slot : reuse;
                continue;
            }
            if (Traits::KeyOf(slot) == key) {
                return {&slot, true};
            }
        }
        ++live_;
        return {reuse, false};
    }

    /// Erases the item of a slot Find or Insert gave.
    void Erase(Slot* slot) {
        Traits::MarkErased(*slot);
        --live_;
    }

    void Clear() {
        slots_.clear();
        live_ = used_ = 0;
        shift_ = 64;
    }

    size_t Size() const { return live_; }

    /// Calls visit(Slot&) for every item, in slot order.
    template <typename Visit> void ForEach(Visit visit) {
        for (Slot& slot : slots_) {
            if (!Traits::IsEmpty(slot) && !Traits::IsErased(slot)) {
                visit(slot);
            }
        }
    }

private:
    void Grow() {
        size_t capacity = 16;
        int bits = 4;
        while (capacity < (live_ + 1) * Traits::kRoomPerItem) {
            capacity *= 2;
            ++bits;
        }
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Traits::EmptySlot());
        shift_ = 64 - bits;
        used_ = live_;
        const size_t mask = capacity - 1;
        for (const Slot& slot : old) {
            if (Traits::IsEmpty(slot) || Traits::IsErased(slot)) {
                continue;
            }
            size_t i = traits_.Home(Traits::KeyOf(slot), shift_) & mask;
            while (!Traits::IsEmpty(slots_[i])) {
                i = (i + 1) & mask;
            }
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_; // size a power of two, or empty
    int shift_ = 64;
    size_t live_ = 0;
    size_t used_ = 0; // items and erased slots
    Traits traits_;
};

} // namespace tvxhost
