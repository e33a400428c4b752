#include "host/internal/entryrecordtable.h"

#include <bit>

namespace tvxhost {

void EntryRecordTable::Cover(uint32_t entries) {
    if (entries <= runs_.size()) {
        return;
    }
    runs_.resize(entries);
    occupied_.resize((size_t(entries) + 63) / 64, 0);
    occupiedWords_.resize((occupied_.size() + 63) / 64, 0);
}

uint32_t EntryRecordTable::Allocate(uint32_t capacityClass) {
    std::vector<uint32_t>& free = free_[capacityClass];
    if (!free.empty()) {
        const uint32_t offset = free.back();
        free.pop_back();
        return offset;
    }
    // A larger free slot is split in halves down to the class asked for, the upper halves kept
    // free: runs that grew and were emptied again (an edit undone) serve the small runs of the
    // next edit instead of leaving the table to grow on every round.
    for (uint32_t larger = capacityClass + 1; larger < free_.size(); ++larger) {
        if (free_[larger].empty()) {
            continue;
        }
        const uint32_t offset = free_[larger].back();
        free_[larger].pop_back();
        for (uint32_t half = larger; half > capacityClass; --half) {
            free_[half - 1].push_back(offset + (uint32_t(1) << (half - 1)));
        }
        return offset;
    }
    const auto offset = uint32_t(items_.size());
    items_.resize(items_.size() + (size_t(1) << capacityClass));
    return offset;
}

void EntryRecordTable::Free(uint32_t offset, uint32_t capacityClass) {
    free_[capacityClass].push_back(offset);
}

RecordBlock* EntryRecordTable::Insert(uint64_t key, RecordBlock&& block) {
    const uint32_t entry = EntryOf(key);
    const auto rest = uint32_t(key);
    Run run = runs_[entry];
    if (run.count == 0) {
        run.capacityClass = 0;
        run.offset = Allocate(0);
        MarkOccupied(entry, true);
    } else if (run.count == (1u << run.capacityClass)) {
        // Full: the run moves to a slot twice the size.
        const uint32_t grown = Allocate(run.capacityClass + 1);
        for (uint32_t i = 0; i < run.count; ++i) {
            items_[grown + i] = std::move(items_[run.offset + i]);
        }
        Free(run.offset, run.capacityClass);
        run.offset = grown;
        run.capacityClass = run.capacityClass + 1;
    }
    const uint32_t at = LowerBound(run, rest);
    Item* first = items_.data() + run.offset;
    for (uint32_t i = run.count; i > at; --i) {
        first[i] = std::move(first[i - 1]);
    }
    first[at].rest = rest;
    first[at].block = std::move(block);
    run.count = run.count + 1;
    runs_[entry] = run;
    ++count_;
    return &first[at].block;
}

bool EntryRecordTable::Erase(uint64_t key) {
    const uint32_t entry = EntryOf(key);
    if (entry >= runs_.size()) {
        return false;
    }
    Run& run = runs_[entry];
    const auto rest = uint32_t(key);
    const uint32_t at = LowerBound(run, rest);
    Item* first = items_.data() + run.offset;
    if (at == run.count || first[at].rest != rest) {
        return false;
    }
    for (uint32_t i = at + 1; i < run.count; ++i) {
        first[i - 1] = std::move(first[i]);
    }
    run.count = run.count - 1;
    first[run.count].block = RecordBlock(); // a free item holds no heap block
    --count_;
    if (run.count == 0) {
        Free(run.offset, run.capacityClass);
        run = Run{};
        MarkOccupied(entry, false);
    }
    return true;
}

std::optional<uint64_t> EntryRecordTable::Next(uint64_t key) const {
    if (runs_.empty() || key >= EndKey()) {
        return std::nullopt;
    }
    uint32_t from = 0;
    if (key >= LowKey()) {
        const uint32_t entry = EntryOf(key);
        const Run& run = runs_[entry];
        const auto rest = uint32_t(key);
        // The first item above rest: rest + 1 cannot wrap here, a key of rest 0xFFFFFFFF has no
        // item above it in its entry.
        const uint32_t at = rest == UINT32_MAX ? run.count : LowerBound(run, rest + 1);
        if (at < run.count) {
            return KeyOf(entry, items_[run.offset + at].rest);
        }
        from = entry + 1;
    }
    const std::optional<uint32_t> entry = NextOccupied(from);
    if (!entry) {
        return std::nullopt;
    }
    return KeyOf(*entry, items_[runs_[*entry].offset].rest);
}

std::optional<uint64_t> EntryRecordTable::Last(uint64_t key) const {
    if (runs_.empty() || key < LowKey()) {
        return std::nullopt;
    }
    uint32_t from = Entries() - 1;
    if (key < EndKey()) {
        const uint32_t entry = EntryOf(key);
        const Run& run = runs_[entry];
        const auto rest = uint32_t(key);
        const uint32_t above = rest == UINT32_MAX ? run.count : LowerBound(run, rest + 1);
        if (above > 0) {
            return KeyOf(entry, items_[run.offset + above - 1].rest);
        }
        if (entry == 0) {
            return std::nullopt;
        }
        from = entry - 1;
    }
    const std::optional<uint32_t> entry = LastOccupied(from);
    if (!entry) {
        return std::nullopt;
    }
    const Run& run = runs_[*entry];
    return KeyOf(*entry, items_[run.offset + run.count - 1].rest);
}

void EntryRecordTable::MarkOccupied(uint32_t entry, bool occupied) {
    const size_t word = entry / 64;
    const uint64_t bit = uint64_t(1) << (entry % 64);
    if (occupied) {
        occupied_[word] |= bit;
    } else {
        occupied_[word] &= ~bit;
    }
    const uint64_t wordBit = uint64_t(1) << (word % 64);
    if (occupied_[word] != 0) {
        occupiedWords_[word / 64] |= wordBit;
    } else {
        occupiedWords_[word / 64] &= ~wordBit;
    }
}

std::optional<uint32_t> EntryRecordTable::NextOccupied(uint32_t from) const {
    if (from >= runs_.size()) {
        return std::nullopt;
    }
    size_t word = from / 64;
    const uint64_t bits = occupied_[word] & (~uint64_t(0) << (from % 64));
    if (bits != 0) {
        return uint32_t(word * 64 + size_t(std::countr_zero(bits)));
    }
    // The next word that is not zero, from the summary.
    ++word;
    for (size_t summary = word / 64; summary < occupiedWords_.size(); ++summary) {
        uint64_t words = occupiedWords_[summary];
        if (summary == word / 64) {
            words &= word % 64 == 0 ? ~uint64_t(0) : ~uint64_t(0) << (word % 64);
        }
        if (words != 0) {
            const size_t found = summary * 64 + size_t(std::countr_zero(words));
            return uint32_t(found * 64 + size_t(std::countr_zero(occupied_[found])));
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> EntryRecordTable::LastOccupied(uint32_t from) const {
    if (runs_.empty()) {
        return std::nullopt;
    }
    if (from >= runs_.size()) {
        from = uint32_t(runs_.size() - 1);
    }
    size_t word = from / 64;
    const uint64_t bits = occupied_[word] & (~uint64_t(0) >> (63 - from % 64));
    if (bits != 0) {
        return uint32_t(word * 64 + 63 - size_t(std::countl_zero(bits)));
    }
    if (word == 0) {
        return std::nullopt;
    }
    --word;
    for (size_t summary = word / 64 + 1; summary-- > 0;) {
        uint64_t words = occupiedWords_[summary];
        if (summary == word / 64) {
            words &= ~uint64_t(0) >> (63 - word % 64);
        }
        if (words != 0) {
            const size_t found = summary * 64 + 63 - size_t(std::countl_zero(words));
            return uint32_t(found * 64 + 63 - size_t(std::countl_zero(occupied_[found])));
        }
    }
    return std::nullopt;
}

} // namespace tvxhost
