#include "align/shapecommit.h"

namespace tvxalign {

namespace {

bool Differs(const PlannedNote& note) {
    const tvxhost::NoteRow& row = note.before;
    const bool remove = note.removeWhenZero && note.velocity == 0 && note.start == 0 && note.end == 0;
    if (remove) {
        return row.record;
    }
    return note.velocity != row.velocity || note.start != row.start || note.end != row.end;
}

} // namespace

std::string FieldsPhrase(const std::string& verb, const std::vector<std::string>& fields) {
    std::string phrase = verb;
    for (size_t f = 0; f < fields.size(); ++f) {
        phrase += (f == 0 ? " " : f + 1 == fields.size() ? " and " : ", ") + fields[f];
    }
    return phrase;
}

ShapeResult NothingWritten(std::string reason) {
    ShapeResult result;
    result.reason = std::move(reason);
    return result;
}

std::string EditName(const std::string& phrase, size_t notes) {
    return phrase + (notes == 1 ? ", 1 note" : ", " + std::to_string(notes) + " notes");
}

ShapeResult CommitShape(tvxhost::Document& document, const std::string& phrase,
                        const std::vector<PlannedNote>& planned, std::vector<HeldValue> held,
                        const std::string& unchanged) {
    ShapeResult result;
    size_t count = 0;
    for (const PlannedNote& note : planned) {
        count += Differs(note) ? 1 : 0;
    }
    if (count == 0) {
        return NothingWritten(unchanged);
    }
    result.changes.reserve(count);
    const std::string name = EditName(phrase, count);
    if (!document.StartEdit(name)) {
        return NothingWritten("another edit is open");
    }
    for (const PlannedNote& note : planned) {
        if (!Differs(note)) {
            continue;
        }
        tvxhost::NoteChange change{note.before, note.before};
        tvxhost::NoteRow& after = change.after;
        bool written = false;
        if (note.removeWhenZero && note.velocity == 0 && note.start == 0 && note.end == 0) {
            written = document.RemovePerformance(note.before.entry, note.before.noteId);
            after.record = false;
        } else {
            tvxhost::PerfValues values;
            if (const std::optional<tvxhost::PerfValues> old =
                    document.Performance(note.before.entry, note.before.noteId)) {
                values = *old;
            }
            values.velocity = note.velocity;
            values.startTime = note.start;
            values.endTime = note.end;
            written = document.SetPerformance(note.before.entry, note.before.noteId, values);
            after.record = true;
        }
        if (!written) {
            document.CancelEdit();
            return NothingWritten("the document has no note " + std::to_string(note.before.noteId) +
                                  " in entry " + std::to_string(note.before.entry));
        }
        after.velocity = note.velocity;
        after.start = note.start;
        after.end = note.end;
        result.changes.push_back(change);
    }
    document.EndEdit();
    result.name = document.UndoName(); // as the journal holds it (names are cut to 63 units)
    result.held = std::move(held);
    return result;
}

} // namespace tvxalign
