#include "hostapp/syncsummary.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace tvxhostapp {

using tvxhost::NoteRow;

namespace {

// A source entry where target entries pair with it.
struct SourceEntry {
    int32_t measure = 0;
    int32_t pos = 0;
    int16_t graceIndex = -1;
    int32_t actual = 0;
    bool data = false;         ///< any of its notes has a record
    std::vector<bool> records; ///< whether each of its notes has one
    auto Key() const { return std::tuple(measure, pos, graceIndex); }
};

bool ByKey(const SourceEntry& a, const SourceEntry& b) {
    return a.Key() < b.Key();
}

// Whether each row's entry has performance data: rows of one entry stand together.
std::vector<bool> EntryData(const std::vector<NoteRow>& rows) {
    std::vector<bool> data(rows.size(), false);
    for (size_t begin = 0; begin < rows.size();) {
        size_t end = begin;
        bool any = false;
        while (end < rows.size() && rows[end].entry == rows[begin].entry) {
            any = any || rows[end].record;
            ++end;
        }
        std::fill(data.begin() + long(begin), data.begin() + long(end), any);
        begin = end;
    }
    return data;
}

// Whether the values a target note took came from source notes without a record only: the notes
// the tool pairs it with (by index, the last target note with every source note past it; one
// target note with the average of a chord), in every source entry at its place.
bool TookNoRecord(int targetNote, int targetCount, std::vector<SourceEntry>::const_iterator first,
                  std::vector<SourceEntry>::const_iterator last) {
    bool paired = false;
    for (auto source = first; source != last; ++source) {
        const int sourceCount = int(source->records.size());
        if (sourceCount < 1 || sourceCount > FX_MAX_ENTRY_NOTES || targetCount < 1) {
            continue; // the tool leaves such a pair alone
        }
        bool record = false;
        if (sourceCount >= 2 && targetCount == 1) {
            record = source->data;
        } else {
            for (int i = 0; i < std::max(sourceCount, targetCount); ++i) {
                if (std::min(i, targetCount - 1) == targetNote) {
                    record = record || source->records[size_t(std::min(i, sourceCount - 1))];
                }
            }
        }
        if (record) {
            return false;
        }
        paired = true;
    }
    return paired;
}

} // namespace

int BlockFacts::Notes() const {
    int notes = 0;
    for (const StaffSummary& staff : staves) {
        notes += staff.notes;
    }
    return notes;
}

int BlockFacts::Matched() const {
    int matched = 0;
    for (const StaffSummary& staff : staves) {
        matched += staff.matched;
    }
    return matched;
}

BlockFacts SummarizeBlock(const std::vector<NoteRow>& rows, const std::vector<tvxhost::NoteChange>& changes,
                          int16_t sourceSlot, const EREGION& region, const std::vector<std::string>& lines,
                          const std::vector<int16_t>& staffNumbers) {
    BlockFacts facts;
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
        if (slot != sourceSlot) {
            StaffSummary staff;
            staff.slot = slot;
            staff.staff = size_t(slot - 1) < staffNumbers.size() ? staffNumbers[size_t(slot - 1)] : slot;
            staff.name = size_t(slot - 1) < lines.size() ? lines[size_t(slot - 1)] : std::string();
            facts.staves.push_back(staff);
        }
    }
    const std::vector<bool> data = EntryData(rows);
    // The source's entries of the region's measures, whatever their position: the tool pairs
    // each with the targets inside the region.
    std::vector<SourceEntry> sources;
    for (size_t i = 0; i < rows.size(); ++i) {
        const NoteRow& row = rows[i];
        if (row.slot != sourceSlot || row.measure < region.startMeas || row.measure > region.endMeas) {
            continue;
        }
        if (row.note == 0 || sources.empty()) {
            sources.push_back(SourceEntry{row.measure, row.pos, row.graceIndex, row.actual, data[i], {}});
        }
        sources.back().records.push_back(row.record);
    }
    std::sort(sources.begin(), sources.end(), ByKey);
    const auto at = [&sources](const NoteRow& row) {
        const SourceEntry key{row.measure, row.pos, row.graceIndex, 0, false, {}};
        return std::equal_range(sources.cbegin(), sources.cend(), key, ByKey);
    };
    std::unordered_map<int32_t, int> noteCount; // of the target entries
    size_t staffIndex = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const NoteRow& row = rows[i];
        if (row.slot < region.startSlot || row.slot > region.endSlot || row.slot == sourceSlot) {
            continue;
        }
        ++noteCount[row.entry];
        if (!tvxhost::InMeasureSpan(row, region.startMeas, region.startPos, region.endMeas, region.endPos)) {
            continue;
        }
        while (staffIndex < facts.staves.size() && facts.staves[staffIndex].slot != row.slot) {
            ++staffIndex;
        }
        if (staffIndex == facts.staves.size()) {
            break; // rows come in slot order, so every target slot was passed
        }
        StaffSummary& staff = facts.staves[staffIndex];
        ++staff.notes;
        const auto [first, last] = at(row);
        if (first == last) {
            continue;
        }
        ++staff.matched;
        // The tool pairs two entries only when one of them has performance data.
        for (auto source = first; source != last; ++source) {
            if (source->data || data[i]) {
                facts.dataAtMatches = true;
                facts.equalDurationAtMatch = facts.equalDurationAtMatch || source->actual == row.actual;
            }
        }
    }
    for (const tvxhost::NoteChange& change : changes) {
        const auto staff =
            std::find_if(facts.staves.begin(), facts.staves.end(),
                         [&change](const StaffSummary& s) { return s.slot == change.after.slot; });
        if (staff == facts.staves.end()) {
            continue;
        }
        ++staff->changed;
        if (change.before.record) {
            const auto [first, last] = at(change.after);
            staff->flattened +=
                TookNoRecord(change.after.note, noteCount[change.after.entry], first, last) ? 1 : 0;
        }
    }
    return facts;
}

std::string NothingWrittenReason(const BlockFacts& facts, const OptionsInForce& options) {
    if (facts.Notes() == 0) {
        return "the region holds no notes of the target staves";
    }
    if (!options.velocity && !options.start && !options.end) {
        return "every option is off (velocity, start time, end time)";
    }
    if (facts.Matched() == 0) {
        return "no target note stands at the position of a source note";
    }
    if (!facts.dataAtMatches) {
        return "no performance data in the source's region, nor on the target notes at its positions";
    }
    if (!options.velocity && !options.start && !facts.equalDurationAtMatch) {
        return "end times sync only between notes of the same duration, and no target note at a source "
               "position has the source note's";
    }
    return "every target note already has the values the options give it";
}

std::string SummaryLine(int16_t staff, const std::string& name, int notes, int matched, int changed) {
    return "staff " + std::to_string(staff) + (name.empty() ? "" : " (" + name + ")") + ": " +
           std::to_string(notes) + (notes == 1 ? " note, " : " notes, ") + std::to_string(matched) +
           " matched to a source note, " + std::to_string(changed) + " changed, " +
           std::to_string(notes - matched) + " without a source note at their position";
}

std::string SummaryLine(const StaffSummary& staff) {
    return SummaryLine(staff.staff, staff.name, staff.notes, staff.matched, staff.changed);
}

std::string FlattenedLine(const StaffSummary& staff) {
    return "staff " + std::to_string(staff.staff) + (staff.name.empty() ? "" : " (" + staff.name + ")") +
           ": " + std::to_string(staff.flattened) +
           (staff.flattened == 1 ? " note had its own values" : " notes had their own values") +
           " and took a source note without any";
}

} // namespace tvxhostapp
