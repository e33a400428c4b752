#include "host/editchanges.h"

#include "host/internal/documentstate.h"
#include "host/internal/recordlayout.h"

#include <cstring>
#include <map>

namespace tvxhost {

namespace {

int32_t EntryOfKey(uint64_t key) {
    const FXRecordID id = RecordLayout::ForTag(FX_TAG_PERFORMANCE).IdOf(key);
    int32_t entnum = 0;
    std::memcpy(&entnum, id.bytes, sizeof entnum);
    return entnum;
}

} // namespace

std::vector<NoteChange> EditChanges(const Document& document, size_t steps) {
    const DocumentState& state = document.State();
    // The performance records the steps wrote, each with what it held before them.
    std::map<uint64_t, const RecordBlock*> before;
    std::vector<int32_t> entries;
    state.ForEachJournaledRecord(FX_TAG_PERFORMANCE, steps, [&](uint64_t key, const RecordBlock* block) {
        before.emplace(key, block);
        entries.push_back(EntryOfKey(key));
    });
    std::vector<NoteChange> changes;
    if (before.empty()) {
        return changes;
    }
    const RecordLayout& layout = RecordLayout::ForTag(FX_TAG_PERFORMANCE);
    int32_t recordsOf = 0;
    std::map<uint64_t, FXPerformanceRecord> earlier; // the entry's records as they were, by key
    for (const NoteRow& row : NoteRowsOfEntries(document, std::move(entries))) {
        if (row.entry != recordsOf) {
            // The entry's records now, with the journaled ones as they were before the steps.
            recordsOf = row.entry;
            earlier.clear();
            const auto [first, last] = layout.EntryKeyRun(row.entry);
            state.Records().ForEachIn(FX_TAG_PERFORMANCE, first, last,
                                      [&earlier](uint64_t key, const RecordBlock& block) {
                                          earlier[key] = FixedRecordOf<FXPerformanceRecord>(block);
                                          return true;
                                      });
            for (auto it = before.lower_bound(first); it != before.end() && it->first <= last; ++it) {
                if (it->second == nullptr) {
                    earlier.erase(it->first);
                } else {
                    earlier[it->first] = FixedRecordOf<FXPerformanceRecord>(*it->second);
                }
            }
        }
        // As the host reads a note's record: the entry's first one holding its note ID.
        NoteRow old = row;
        old.record = false;
        old.velocity = old.start = old.end = 0;
        for (const auto& [key, record] : earlier) {
            if (record.noteID == row.noteId) {
                old.record = true;
                old.velocity = record.velocity;
                old.start = record.startTime;
                old.end = record.endTime;
                break;
            }
        }
        if (old.velocity != row.velocity || old.start != row.start || old.end != row.end) {
            changes.push_back(NoteChange{old, row});
        }
    }
    return changes;
}

} // namespace tvxhost
