// The entry-detail record table: the slots of runs that were emptied (an edit cancelled or undone)
// serve the runs of the next edit, whatever their size, and records stay found by entry and
// increment around them.
#include "host/internal/entryrecordtable.h"

#include <gtest/gtest.h>

#include <cstdint>

using tvxhost::EntryRecordTable;
using tvxhost::RecordBlock;

namespace {

constexpr uint32_t kEntries = 500;

uint64_t Key(uint32_t entry, uint32_t inci) {
    return EntryRecordTable::KeyOf(entry, inci << 16);
}

RecordBlock Block(uint32_t entry, uint32_t inci) {
    const uint32_t bytes[2] = {entry, inci};
    return RecordBlock(bytes, sizeof bytes);
}

bool Holds(const EntryRecordTable& table, uint32_t entry, uint32_t inci) {
    const RecordBlock* found = table.Find(Key(entry, inci));
    return found != nullptr && *found == Block(entry, inci);
}

} // namespace

TEST(EntryRecordTable, RunsEmptiedServeSmallerRunsAfterThem) {
    // Runs of eight records emptied (an edit undone), then single records on other entries (the
    // next edit): they take pieces of the freed runs instead of new slots, and the records still
    // stored around them stay as they were.
    EntryRecordTable table;
    table.Cover(kEntries);
    for (uint32_t entry = 0; entry < kEntries; entry += 2) {
        for (uint32_t inci = 0; inci < 8; ++inci) {
            table.Insert(Key(entry, inci), Block(entry, inci));
        }
    }
    for (uint32_t entry = 0; entry < kEntries; entry += 4) {
        for (uint32_t inci = 0; inci < 8; ++inci) {
            table.Erase(Key(entry, inci));
        }
    }
    const size_t slots = table.Slots();
    for (uint32_t entry = 1; entry < kEntries; entry += 2) {
        table.Insert(Key(entry, 0), Block(entry, 0));
    }
    EXPECT_EQ(table.Slots(), slots);
    for (uint32_t entry = 0; entry < kEntries; ++entry) {
        const bool kept = entry % 4 == 2;
        const bool single = entry % 2 == 1;
        EXPECT_EQ(Holds(table, entry, 0), kept || single) << entry;
        EXPECT_EQ(Holds(table, entry, 7), kept) << entry;
    }
}
