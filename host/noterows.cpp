#include "host/noterows.h"

#include "host/displayname.h"
#include "host/documentstate.h"

#include <algorithm>
#include <unordered_map>

namespace tvxhost {

std::vector<StaffRow> StaffRows(const Document& document) {
    std::vector<StaffRow> rows;
    const std::vector<int16_t>& order = document.State().StaffOrder();
    rows.reserve(order.size());
    for (size_t slot = 0; slot < order.size(); ++slot) {
        rows.push_back(StaffRow{int16_t(slot + 1), order[slot], StaffFullName(document, order[slot])});
    }
    return rows;
}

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
                    const bool grace = (entry.ef & FX_EF_GRACE) != 0;
                    const int16_t graceIndex = grace ? int16_t(graceRun) : int16_t(-1);
                    graceRun = grace ? graceRun + 1 : 0;
                    const int count = std::clamp<int>(entry.numNotes, 0, FX_MAX_ENTRY_NOTES);
                    for (int i = 0; i < count; ++i) {
                        NoteRow row;
                        row.slot = int16_t(slot + 1);
                        row.staff = staff;
                        row.measure = measure;
                        row.number = number;
                        row.layer = int16_t(layer);
                        row.entry = entry.entnum;
                        row.pos = entry.measPos;
                        row.duration = entry.duration;
                        row.actual = entry.actualDur;
                        row.grace = grace;
                        row.graceIndex = graceIndex;
                        row.note = int16_t(i);
                        row.noteId = entry.notes[i].noteID;
                        if (const NoteFacts* facts = notation.Note(row.entry, row.noteId)) {
                            row.pitch = facts->pitch;
                            row.tieStart = facts->tieStart;
                            row.tieStop = facts->tieStop;
                            row.instrument = facts->instrument;
                            row.dynamics = facts->dynamics;
                        }
                        if (const std::optional<PerfValues> perf =
                                document.Performance(row.entry, row.noteId)) {
                            row.record = true;
                            row.velocity = perf->velocity;
                            row.start = perf->startTime;
                            row.end = perf->endTime;
                        }
                        rows.push_back(row);
                    }
                }
            }
        }
    }
    return rows;
}

std::vector<NoteChange> ChangedNotes(const std::vector<NoteRow>& before, const std::vector<NoteRow>& after) {
    std::unordered_map<uint64_t, const NoteRow*> earlier;
    earlier.reserve(before.size());
    const auto key = [](const NoteRow& row) {
        return uint64_t(uint32_t(row.entry)) << 16 | uint16_t(row.note);
    };
    for (const NoteRow& row : before) {
        earlier.emplace(key(row), &row);
    }
    std::vector<NoteChange> changes;
    for (const NoteRow& row : after) {
        const auto found = earlier.find(key(row));
        NoteRow old = row;
        if (found != earlier.end()) {
            old = *found->second;
        } else {
            old.record = false;
            old.velocity = old.start = old.end = 0;
        }
        if (old.velocity != row.velocity || old.start != row.start || old.end != row.end) {
            changes.push_back(NoteChange{old, row});
        }
    }
    return changes;
}

} // namespace tvxhost
