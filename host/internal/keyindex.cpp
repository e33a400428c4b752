#include "host/internal/keyindex.h"

namespace tvxhost {

size_t KeyIndex::Home(uint64_t key) const {
    uint64_t run = 0;
    if (runShift_ >= 0) {
        run = (key >> runShift_) & 0xFFFF;
        key &= ~(0xFFFFull << runShift_);
    }
    if (denseShift_ >= 0) {
        const uint64_t number = (key >> denseShift_) & 0xFFFFFFFFull;
        const uint64_t rest = key & ~(0xFFFFFFFFull << denseShift_);
        return size_t(number * kDenseSpread + run) ^ size_t(rest);
    }
    // Multiplicative hashing, taking the product's top bits: one multiply, and keys that differ
    // only in their high fields (entry numbers, item numbers) still spread over the whole table.
    return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_) + size_t(run);
}

RecordBlock* KeyIndex::Find(uint64_t key) const {
    if (slots_.empty()) {
        return nullptr;
    }
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(key) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.block == nullptr) {
            return nullptr;
        }
        if (slot.block != Tombstone() && slot.key == key) {
            return slot.block;
        }
    }
}

void KeyIndex::Put(uint64_t key, RecordBlock* block) {
    if ((used_ + 1) * 2 > slots_.size()) {
        Grow();
    }
    const size_t mask = slots_.size() - 1;
    Slot* reuse = nullptr;
    for (size_t i = Home(key) & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.block == nullptr) {
            if (reuse == nullptr) {
                reuse = &slot;
                ++used_;
            }
            break;
        }
        if (slot.block == Tombstone()) {
            if (reuse == nullptr) {
                reuse = &slot;
            }
            continue;
        }
        if (slot.key == key) {
            slot.block = block;
            return;
        }
    }
    reuse->key = key;
    reuse->block = block;
    ++live_;
}

void KeyIndex::Erase(uint64_t key) {
    if (slots_.empty()) {
        return;
    }
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(key) & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.block == nullptr) {
            return;
        }
        if (slot.block != Tombstone() && slot.key == key) {
            slot.block = Tombstone();
            --live_;
            return;
        }
    }
}

void KeyIndex::Clear() {
    slots_.clear();
    live_ = used_ = 0;
    shift_ = 64;
}

void KeyIndex::Grow() {
    // At most half full after the rehash, so a full table doubles; tombstones are dropped on the
    // way, so a table full of them is rebuilt at its size or smaller.
    size_t capacity = 16;
    int bits = 4;
    while (capacity < (live_ + 1) * 2) {
        capacity *= 2;
        ++bits;
    }
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{0, nullptr});
    shift_ = 64 - bits;
    live_ = used_ = 0;
    for (const Slot& slot : old) {
        if (slot.block != nullptr && slot.block != Tombstone()) {
            Put(slot.key, slot.block);
        }
    }
}

} // namespace tvxhost
