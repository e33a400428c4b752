/*
 * Reads each note's performance values out of the document's JSON dump and compares two such
 * snapshots, matching notes by entry and index within the entry.
 */
#include "apps/mirrex/notechanges.h"

#include "host/documentdump.h"

#include <nlohmann/json.hpp>

#include <map>
#include <utility>

namespace mirrex {

std::vector<NotePerformance> TakeNotePerformance(const tvxhost::Document& document) {
    std::vector<NotePerformance> notes;
    const nlohmann::json dump = nlohmann::json::parse(tvxhost::DumpDocumentJson(document), nullptr, false);
    // Parsing is told not to throw, so malformed text arrives as a discarded value and yields an
    // empty list.
    if (dump.is_discarded() || !dump.contains("notes")) {
        return notes;
    }
    for (const nlohmann::json& n : dump["notes"]) {
        NotePerformance note;
        note.staff = n.value("staff", 0);
        note.measure = n.value("measure", 0);
        note.layer = n.value("layer", 0);
        note.entry = n.value("entry", 0);
        note.pos = n.value("pos", 0);
        note.note = n.value("note", 0);
        // Keeps an ordinary note apart from a grace note with index 0.
        note.graceIndex = n.value("grace", false) ? n.value("graceIndex", 0) : -1;
        note.velocity = n.value("velocity", 0);
        note.start = n.value("start", 0);
        note.end = n.value("end", 0);
        notes.push_back(note);
    }
    return notes;
}

std::vector<NoteChange> CompareNotePerformance(const std::vector<NotePerformance>& before,
                                               const std::vector<NotePerformance>& after) {
    // Points into before, so no notes are copied. If a key repeats, the later note wins.
    std::map<std::pair<int32_t, int>, const NotePerformance*> earlier;
    for (const NotePerformance& note : before) {
        earlier[{note.entry, note.note}] = &note;
    }
    std::vector<NoteChange> changes;
    for (const NotePerformance& note : after) {
        const auto found = earlier.find({note.entry, note.note});
        NotePerformance old = note;
        // A note absent from before is compared with zeros: velocity 64 is reported as a change
        // from 0, but a new note with all three values at 0 is not reported. Notes found only in
        // before are left out.
        old.velocity = old.start = old.end = 0;
        if (found != earlier.end()) {
            old = *found->second;
        }
        if (old.velocity != note.velocity || old.start != note.start || old.end != note.end) {
            changes.push_back({old, note});
        }
    }
    return changes;
}

} // namespace mirrex
