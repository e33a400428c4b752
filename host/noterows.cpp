#include "host/noterows.h"

#include "host/internal/displayname.h"
#include "host/internal/documentstate.h"
#include "host/internal/textcodec.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>
#include <unordered_map>

namespace tvxhost {

// Slots count from 1 in score order, whereas the staff number is the one stored in that order; the
// two can differ once staves are rearranged.
std::vector<StaffRow> StaffRows(const Document& document) {
    std::vector<StaffRow> rows;
    const std::vector<int16_t>& order = document.State().StaffOrder();
    rows.reserve(order.size());
    for (size_t slot = 0; slot < order.size(); ++slot) {
        rows.push_back(StaffRow{int16_t(slot + 1), order[slot], StaffFullName(document, order[slot])});
    }
    return rows;
}

namespace {

/// A group record with its number, as stored (newest layout).
struct StoredGroup {
    int16_t number = 0;
    FXGroupRecord record{};
};

// Copies each group record out of its block, so the results do not depend on the blocks
// afterwards.
std::vector<StoredGroup> StoredGroups(const Document& document) {
    std::vector<StoredGroup> groups;
    document.State().Records().ForEachIn(FX_TAG_GROUP, 0, std::numeric_limits<uint64_t>::max(),
                                         [&groups](uint64_t key, const RecordBlock& block) {
                                             StoredGroup group;
                                             // The group number is taken from bits 32 to 47 of the
                                             // record key.
                                             group.number = int16_t(uint16_t(key >> 32));
                                             // The smaller of the two sizes is copied: a short
                                             // block leaves the remaining fields at zero, and a
                                             // long one cannot write past the record.
                                             std::memcpy(&group.record, block.Data(),
                                                         std::min<size_t>(block.Size(), sizeof group.record));
                                             groups.push_back(group);
                                             return true;
                                         });
    return groups;
}

// Gives an empty string when the group has no name ID or its text block yields no text. The text
// goes through UTF-16 because RenderDisplayName works on that form.
std::string GroupName(const Document& document, const FXGroupRecord& group) {
    const std::optional<std::string> raw =
        group.fullNameID > 0 ? document.TextBlockText(group.fullNameID) : std::nullopt;
    return raw ? Utf16ToUtf8(RenderDisplayName(Utf8ToUtf16(*raw))) : std::string();
}

// The staff's place in a group as the tool's list counts it, walking the score order from the
// group's first staff to its last: whether it holds the staff, the staves it spans (0 when its last
// staff does not follow its first) and the staff's index in it (-1 when outside).
bool GroupHolds(const std::vector<int16_t>& order, const FXGroupRecord& group, int16_t staff) {
    // The two end staves belong to the group whatever their order, so this answer comes before the
    // walk.
    if (staff == group.startStaff || staff == group.endStaff) {
        return true;
    }
    bool inside = false;
    for (const int16_t current : order) {
        inside = inside || current == group.startStaff;
        if (inside && current == staff) {
            return true;
        }
        if (current == group.endStaff) {
            break;
        }
    }
    return false;
}

// Counts both ends, so a group from the second to the fourth staff spans 3. If the last staff is
// met before the first, the count is still 0 when it is returned.
int GroupSpan(const std::vector<int16_t>& order, const FXGroupRecord& group) {
    bool inside = false;
    int count = 0;
    for (const int16_t current : order) {
        inside = inside || current == group.startStaff;
        count += inside ? 1 : 0;
        if (current == group.endStaff) {
            return count;
        }
    }
    return 0;
}

// Counts from 0 at the group's first staff. For a group over staves 2, 3 and 4 in that order,
// staff 3 has index 1.
int GroupIndex(const std::vector<int16_t>& order, const FXGroupRecord& group, int16_t staff) {
    bool inside = false;
    int index = 0;
    for (const int16_t current : order) {
        inside = inside || current == group.startStaff;
        if (inside) {
            if (current == staff) {
                return index;
            }
            ++index;
        }
        // The test comes after the staff itself was compared, so the last staff still gets an
        // index while those behind it do not.
        if (current == group.endStaff) {
            inside = false;
        }
    }
    return -1;
}

} // namespace

// Groups come in the order the record store visits them, not sorted by slot.
std::vector<GroupRow> GroupRows(const Document& document) {
    std::vector<GroupRow> rows;
    const DocumentState& state = document.State();
    for (const StoredGroup& stored : StoredGroups(document)) {
        GroupRow row;
        row.group = stored.number;
        row.firstStaff = stored.record.startStaff;
        row.lastStaff = stored.record.endStaff;
        row.firstSlot = state.SlotOfStaff(row.firstStaff);
        row.lastSlot = state.SlotOfStaff(row.lastStaff);
        row.name = GroupName(document, stored.record);
        row.instrument = stored.record.instrumentGroup == 1;
        rows.push_back(row);
    }
    return rows;
}

// Each staff gets one line, in score order: its own full name if it has one, else a label from the
// smallest instrument group that holds it, else "Staff #" with its number. The groups are read
// once and reused for all staves.
std::vector<std::string> StaffListLines(const Document& document) {
    const std::vector<int16_t>& order = document.State().StaffOrder();
    const std::vector<StoredGroup> groups = StoredGroups(document);
    std::vector<std::string> lines;
    lines.reserve(order.size());
    for (const int16_t staff : order) {
        std::string line = StaffFullName(document, staff);
        if (!line.empty()) {
            lines.push_back(std::move(line));
            continue;
        }
        line = "Staff #" + std::to_string(staff);
        const FXGroupRecord* naming = nullptr;
        int namingSpan = 0;
        // Iterating by reference matters, because naming keeps a pointer into groups after the
        // loop ends.
        for (const StoredGroup& stored : groups) {
            const FXGroupRecord& group = stored.record;
            if (group.instrumentGroup != 1 || group.fullNameID == 0 || !GroupHolds(order, group, staff)) {
                continue;
            }
            const int span = GroupSpan(order, group);
            // The strict comparison lets the first of several equally small groups keep the label.
            if (naming == nullptr || span < namingSpan) {
                naming = &group;
                namingSpan = span;
            }
        }
        const std::string name = naming != nullptr ? GroupName(document, *naming) : std::string();
        // The group is chosen before its name is rendered, so if that name comes out empty the
        // line stays "Staff #n" and no wider group is tried.
        if (!name.empty()) {
            const int index = GroupIndex(order, *naming, staff);
            // Two staves are told apart as top and bottom; larger groups count from 1, so index 1
            // in a span of 3 gives "(2/3)".
            if (namingSpan == 2) {
                line = name + (index == 0 ? " (top staff)" : " (bottom staff)");
            } else {
                line = name + " (" + std::to_string(index + 1) + "/" + std::to_string(namingSpan) + ")";
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<MeasureRow> MeasureRows(const Document& document) {
    const DocumentState& state = document.State();
    const Notation& notation = state.notation;
    std::vector<MeasureRow> rows;
    rows.reserve(size_t(std::max(state.MeasureCount(), 0)));
    for (int measure = 1; measure <= state.MeasureCount(); ++measure) {
        rows.push_back(MeasureRow{measure, notation.MeasureNumber(measure), notation.Time(measure),
                                  notation.Length(measure), notation.Form(measure)});
    }
    return rows;
}

namespace {

// The rows of one entry of a frame, whose grace notes directly before it number graceRun.
void AppendEntryRows(const Document& document, const Notation& notation, int16_t slot, int16_t staff,
                     int measure, std::string_view number, int layer, const EXENTRY& entry, int graceRun,
                     std::vector<NoteRow>* rows) {
    const bool grace = (entry.ef & FX_EF_GRACE) != 0;
    const int count = std::clamp<int>(entry.numNotes, 0, FX_MAX_ENTRY_NOTES);
    for (int i = 0; i < count; ++i) {
        NoteRow row;
        row.slot = slot;
        row.staff = staff;
        row.measure = measure;
        row.number = number;
        row.layer = int16_t(layer);
        row.entry = entry.entnum;
        row.pos = entry.measPos;
        row.duration = entry.duration;
        row.actual = entry.actualDur;
        row.grace = grace;
        row.graceIndex = grace ? int16_t(graceRun) : int16_t(-1);
        row.note = int16_t(i);
        row.noteId = entry.notes[i].noteID;
        row.id = notation.NoteId(row.entry, row.noteId);
        if (const NoteFacts* facts = notation.Note(row.entry, row.noteId)) {
            row.pitch = facts->pitch;
            row.tieStart = facts->tieStart;
            row.tieStop = facts->tieStop;
            row.hidden = facts->hidden;
            row.instrument = facts->instrument;
            row.dynamics = facts->dynamics;
        }
        if (const std::optional<PerfValues> perf = document.Performance(row.entry, row.noteId)) {
            row.record = true;
            row.velocity = perf->velocity;
            row.start = perf->startTime;
            row.end = perf->endTime;
        }
        rows->push_back(row);
    }
}

} // namespace

std::vector<NoteRow> NoteRows(const Document& document) {
    std::vector<NoteRow> rows;
    const DocumentState& state = document.State();
    const Notation& notation = state.notation;
    const std::vector<int16_t>& order = state.StaffOrder();
    for (size_t slot = 0; slot < order.size(); ++slot) {
        const int16_t staff = order[slot];
        for (int measure = 1; measure <= state.MeasureCount(); ++measure) {
            const std::string_view number = notation.MeasureNumber(measure);
            for (int layer = 0; layer < DocumentState::kLayers; ++layer) {
                const DocumentState::Frame* frame = state.FindFrame(staff, measure, layer);
                if (frame == nullptr) {
                    continue;
                }
                int graceRun = 0; // grace entries directly before the current one
                for (const EXENTRY& entry : *frame) {
                    AppendEntryRows(document, notation, int16_t(slot + 1), staff, measure, number, layer,
                                    entry, graceRun, &rows);
                    graceRun = (entry.ef & FX_EF_GRACE) != 0 ? graceRun + 1 : 0;
                }
            }
        }
    }
    return rows;
}

std::vector<NoteRow> NoteRowsOfEntries(const Document& document, std::vector<int32_t> entries) {
    const DocumentState& state = document.State();
    struct Placed {
        int16_t slot;
        DocumentState::EntryPlace place;
        bool operator<(const Placed& other) const {
            return std::tie(slot, place.measure, place.layer, place.index) <
                   std::tie(other.slot, other.place.measure, other.place.layer, other.place.index);
        }
    };
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    std::vector<Placed> placed;
    placed.reserve(entries.size());
    for (const int32_t entnum : entries) {
        const DocumentState::EntryPlace place = state.PlaceOf(entnum);
        const int16_t slot = place.staff != 0 ? state.SlotOfStaff(place.staff) : int16_t(0);
        if (slot != 0) {
            placed.push_back(Placed{slot, place});
        }
    }
    std::sort(placed.begin(), placed.end());
    std::vector<NoteRow> rows;
    for (const Placed& entry : placed) {
        const DocumentState::Frame& frame =
            *state.FindFrame(entry.place.staff, entry.place.measure, entry.place.layer);
        int graceRun = 0;
        for (uint32_t i = entry.place.index; i > 0 && (frame[i - 1].ef & FX_EF_GRACE) != 0; --i) {
            ++graceRun;
        }
        AppendEntryRows(document, state.notation, entry.slot, entry.place.staff, entry.place.measure,
                        state.notation.MeasureNumber(entry.place.measure), entry.place.layer,
                        frame[entry.place.index], graceRun, &rows);
    }
    return rows;
}

// Matches notes by entry number and index within the entry, then reports those whose velocity,
// start or end differ, in the order of after. A note found only in before is not reported.
std::vector<NoteChange> ChangedNotes(const std::vector<NoteRow>& before, const std::vector<NoteRow>& after) {
    std::unordered_map<uint64_t, const NoteRow*> earlier;
    earlier.reserve(before.size());
    const auto key = [](const NoteRow& row) {
        // The entry number fills the bits above the low 16 and the note index the low 16: entry 5,
        // note 2 gives 5 * 65536 + 2 = 327682.
        return uint64_t(uint32_t(row.entry)) << 16 | uint16_t(row.note);
    };
    for (const NoteRow& row : before) {
        // The map points into before instead of copying rows, and emplace keeps the first row if a
        // key repeats.
        earlier.emplace(key(row), &row);
    }
    std::vector<NoteChange> changes;
    for (const NoteRow& row : after) {
        const auto found = earlier.find(key(row));
        NoteRow old = row;
        if (found != earlier.end()) {
            old = *found->second;
        } else {
            // A note missing from before is compared with zeros, so it is reported only if one of
            // its three values is not zero. Its other fields are taken from the new row.
            old.record = false;
            old.velocity = old.start = old.end = 0;
        }
        // The record flag is not compared, so gaining a record whose values equal the old ones is
        // no change.
        if (old.velocity != row.velocity || old.start != row.start || old.end != row.end) {
            changes.push_back(NoteChange{old, row});
        }
    }
    return changes;
}

bool InMeasureSpan(const NoteRow& note, int32_t firstMeasure, int32_t startPos, int32_t lastMeasure,
                   int32_t endPos) {
    if (note.measure < firstMeasure || note.measure > lastMeasure) {
        return false;
    }
    return !(note.measure == firstMeasure && note.pos < startPos) &&
           !(note.measure == lastMeasure && note.pos > endPos);
}

bool InRegion(const NoteRow& note, const EREGION& region) {
    return note.slot >= region.startSlot && note.slot <= region.endSlot &&
           InMeasureSpan(note, region.startMeas, region.startPos, region.endMeas, region.endPos);
}

std::vector<uint32_t> NoteIndexesInRegion(const std::vector<NoteRow>& rows, const EREGION& region) {
    std::vector<uint32_t> indexes;
    for (uint32_t i = 0; i < rows.size(); ++i) {
        if (InRegion(rows[i], region)) {
            indexes.push_back(i);
        }
    }
    return indexes;
}

std::vector<NoteRow> NotesInRegion(const std::vector<NoteRow>& rows, const EREGION& region) {
    std::vector<NoteRow> notes;
    for (const NoteRow& row : rows) {
        if (InRegion(row, region)) {
            notes.push_back(row);
        }
    }
    return notes;
}

} // namespace tvxhost
