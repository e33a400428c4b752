#include "apps/mirrex/syncreport.h"

#include "apps/mirrex/exitstatus.h"
#include "hostapp/measureplace.h"
#include "util/rational.h"
#include "util/utf.h"

#include <charconv>

namespace mirrex {

using nlohmann::ordered_json;
using tvxhost::FileValues;
using tvxhost::NoteChange;
using tvxhost::NoteRow;

namespace {

std::string Transition(const std::string& before, const std::string& after) {
    return before == after ? after : before + " -> " + after;
}

std::string Transition(int before, int after) {
    return Transition(std::to_string(before), std::to_string(after));
}

ordered_json TextOrNull(const std::string& text) {
    return text.empty() ? ordered_json(nullptr) : ordered_json(text);
}

// One text built and written at once: a sync of a large score reports thousands of notes.
class Table {
public:
    explicit Table(size_t rows) { text_.reserve((rows + 1) * 80); }
    void Cell(std::string_view cell, size_t width) {
        text_ += cell;
        if (cell.size() < width) {
            text_.append(width - cell.size(), ' ');
        }
    }
    void Last(std::string_view cell) {
        text_ += cell;
        text_ += '\n';
    }
    /// "before -> after", or the value alone when it did not change; the last cell when width is 0.
    void Transition(std::string_view before, std::string_view after, size_t width) {
        const size_t start = text_.size();
        if (before != after) {
            text_ += before;
            text_ += " -> ";
        }
        text_ += after;
        const size_t used = text_.size() - start;
        if (width == 0) {
            text_ += '\n';
        } else if (used < width) {
            text_.append(width - used, ' ');
        }
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

void HostTable(const SyncOutcome& outcome, std::ostream& out) {
    Table table(outcome.changes.size());
    table.Cell("staff", 6);
    table.Cell("measure", 8);
    table.Cell("layer", 6);
    table.Cell("pos", 7);
    table.Cell("grace", 6);
    table.Cell("note", 5);
    table.Cell("velocity", 16);
    table.Cell("start", 16);
    table.Last("end");
    for (const NoteChange& change : outcome.changes) {
        const NoteRow& a = change.after;
        const NoteRow& b = change.before;
        table.Cell(std::to_string(a.staff), 6);
        table.Cell(std::to_string(a.measure), 8);
        table.Cell(std::to_string(a.layer), 6);
        table.Cell(std::to_string(a.pos), 7);
        table.Cell(a.graceIndex < 0 ? std::string("-") : std::to_string(a.graceIndex), 6);
        table.Cell(std::to_string(a.note), 5);
        table.Cell(Transition(b.velocity, a.velocity), 16);
        table.Cell(Transition(b.start, a.start), 16);
        table.Last(Transition(b.end, a.end));
    }
    out << "(velocity relative to the dynamics in force; pos, start and end in 1024ths of a quarter note; "
           "measures counted from 1)\n"
        << table.Text();
}

void FileTable(const SyncOutcome& outcome, std::ostream& out) {
    const tvxhost::Notation& notation = outcome.document->GetNotation();
    Table table(outcome.changes.size());
    table.Cell("staff", 6);
    table.Cell("measure", 8);
    table.Cell("beat", 7);
    table.Cell("grace", 6);
    table.Cell("pitch", 7);
    table.Cell("dynamics", 18);
    table.Cell("attack", 16);
    table.Last("release");
    // Each row reads its note's text from the file as read, a few kilobytes past the row before:
    // asked for some rows ahead, it is there when the row is spelled.
    constexpr size_t kAhead = 16;
    const std::vector<NoteChange>& changes = outcome.changes;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (i + kAhead < changes.size()) {
            outcome.units->Prefetch(changes[i + kAhead].before.entry, changes[i + kAhead].before.noteId);
        }
        const NoteChange& change = changes[i];
        const NoteRow& a = change.after;
        const NoteRow& b = change.before;
        const FileValues before = outcome.units->Spell(b.entry, b.noteId, b.velocity, b.start, b.end);
        const FileValues after = outcome.units->Spell(a.entry, a.noteId, a.velocity, a.start, a.end);
        const std::string pitch = a.pitch.Name();
        table.Cell(std::to_string(a.staff), 6);
        table.Cell(a.number, 8);
        table.Cell(notation.BeatText(a.measure, a.pos), 7);
        table.Cell(a.graceIndex < 0 ? std::string("-") : std::to_string(a.graceIndex + 1), 6);
        table.Cell(pitch.empty() ? std::string_view("-") : std::string_view(pitch), 7);
        table.Transition(before.dynamics, after.dynamics, 18);
        table.Transition(before.attack, after.attack, 16);
        table.Transition(before.release, after.release, 0);
    }
    out << "(dynamics in percent; attack and release in divisions of a quarter note, as the file writes "
           "them)\n"
        << table.Text();
}

// A decimal as JSON writes numbers: the writer's spellings already are ("-0.5", "112.22"); a
// spelling kept from the file may not be ("+1", ".5"), and goes through the JSON library.
void AppendNumber(const std::string& text, std::string* out) {
    size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
    const size_t digits = text.find_first_not_of("0123456789", at);
    const size_t whole = (digits == std::string::npos ? text.size() : digits) - at;
    bool plain = whole > 0 && (whole == 1 || text[at] != '0');
    if (plain && digits != std::string::npos) {
        plain = text[digits] == '.' && digits + 1 < text.size() &&
                text.find_first_not_of("0123456789", digits + 1) == std::string::npos;
    }
    *out += plain ? text : DecimalNumber(text).dump();
}

void AppendString(std::string_view text, std::string* out) {
    *out += ordered_json(std::string(text)).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void AppendValues(const NoteRow& note, const tvxhost::FileUnits& units, std::string* out) {
    const FileValues spelled = units.Spell(note.entry, note.noteId, note.velocity, note.start, note.end);
    *out += "{\"velocity\":" + std::to_string(note.velocity) + ",\"start\":" + std::to_string(note.start) +
            ",\"end\":" + std::to_string(note.end) + ",\"dynamics\":";
    AppendNumber(spelled.dynamics, out);
    *out += ",\"attack\":";
    AppendNumber(spelled.attack, out);
    *out += ",\"release\":";
    AppendNumber(spelled.release, out);
    *out += '}';
}

void AppendChange(const NoteChange& change, const SyncOutcome& outcome, std::string* out) {
    const NoteRow& a = change.after;
    *out += "{\"staff\":" + std::to_string(a.staff) + ",\"slot\":" + std::to_string(a.slot) + ",\"number\":";
    AppendString(a.number, out);
    *out += ",\"beat\":" + outcome.document->GetNotation().BeatText(a.measure, a.pos) + ",\"pitch\":";
    const std::string pitch = a.pitch.Name();
    if (pitch.empty()) {
        *out += "null";
    } else {
        AppendString(pitch, out);
    }
    *out += ",\"measure\":" + std::to_string(a.measure) + ",\"layer\":" + std::to_string(a.layer) +
            ",\"pos\":" + std::to_string(a.pos) + ",\"graceIndex\":" + std::to_string(a.graceIndex) +
            ",\"note\":" + std::to_string(a.note) + ",\"before\":";
    AppendValues(change.before, *outcome.units, out);
    *out += ",\"after\":";
    AppendValues(a, *outcome.units, out);
    *out += '}';
}

} // namespace

bool ParseUnits(const std::string& text, Units* units) {
    if (text == "file" || text == "host") {
        *units = text == "file" ? Units::File : Units::Host;
        return true;
    }
    return false;
}

ordered_json DecimalNumber(const std::string& text) {
    // Any decimal a file may hold ("+3", ".25", " 88.90 "); exact, then as JSON's number.
    const std::optional<tvxutil::Rational> value = tvxutil::Rational::ParseDecimal(text);
    if (!value) {
        return text;
    }
    if (value->Den() == 1) {
        return value->Num();
    }
    double number = 0;
    const std::string shortest = value->ToDecimalString(15);
    std::from_chars(shortest.data(), shortest.data() + shortest.size(), number);
    return number;
}

std::string SummaryLine(int16_t staff, const std::string& name, int notes, int matched, int changed) {
    return "staff " + std::to_string(staff) + (name.empty() ? "" : " (" + name + ")") + ": " +
           std::to_string(notes) + (notes == 1 ? " note, " : " notes, ") + std::to_string(matched) +
           " matched to a source note, " + std::to_string(changed) + " changed, " +
           std::to_string(notes - matched) + " without a source note at their position";
}

void PrintTextReport(const SyncOutcome& outcome, Units units, bool summaryOnly, std::ostream& out) {
    if (!outcome.ToolRan()) {
        return; // the reason goes to standard error
    }
    if (outcome.blocks.size() > 1) {
        out << outcome.blocks.size() << " blocks of staves, each synced as an edit of its own:\n";
        for (const BlockOutcome& block : outcome.blocks) {
            out << "  " << tvxhostapp::BlockText(block.staves) << ": "
                << (block.edit.empty() ? "nothing written: " + block.reason : block.edit) << '\n';
        }
    } else if (!outcome.blocks.front().edit.empty()) {
        out << outcome.blocks.front().edit << '\n';
    }
    const bool committed = !outcome.FirstEdit().empty();
    if (committed) {
        out << (outcome.written.empty()
                    ? std::string("score not saved (no -o)")
                    : "written: " + (outcome.written == "-" ? std::string("standard output")
                                                            : tvxutil::EscapeBadUtf8(outcome.written)))
            << '\n';
        out << outcome.changes.size() << (outcome.changes.size() == 1 ? " note changed" : " notes changed")
            << '\n';
    }
    if (!summaryOnly && !outcome.changes.empty()) {
        if (units == Units::Host) {
            HostTable(outcome, out);
        } else {
            FileTable(outcome, out);
        }
    }
    if (!outcome.summary.empty()) {
        out << "summary:\n";
        for (const tvxhostapp::StaffSummary& staff : outcome.summary) {
            out << "  " << SummaryLine(staff.staff, staff.name, staff.notes, staff.matched, staff.changed)
                << '\n';
            if (staff.flattened > 0) {
                out << "  " << tvxhostapp::FlattenedLine(staff) << '\n';
            }
        }
    }
}

std::string JsonReport(const SyncOutcome& outcome) {
    ordered_json report;
    // Paths are bytes: one that is not UTF-8 is given as the messages show it (\xNN for each bad
    // byte), so that the report names the very file.
    report["file"] = tvxutil::EscapeBadUtf8(outcome.file);
    report["edit"] = TextOrNull(outcome.FirstEdit());
    report["written"] = !outcome.written.empty();
    report["output"] = TextOrNull(tvxutil::EscapeBadUtf8(outcome.written));
    report["status"] = outcome.status;
    report["error"] = TextOrNull(tvxutil::EscapeBadUtf8(outcome.error));
    report["reason"] =
        outcome.status == kExitNothingWritten ? TextOrNull(outcome.Reason()) : ordered_json(nullptr);
    ordered_json edits = ordered_json::array();
    for (const BlockOutcome& block : outcome.blocks) {
        edits.push_back({{"staves", tvxhostapp::BlockText(block.staves)},
                         {"firstSlot", block.staves.first},
                         {"lastSlot", block.staves.last},
                         {"edit", TextOrNull(block.edit)},
                         {"refused", block.refused},
                         {"reason", TextOrNull(block.reason)}});
    }
    report["edits"] = edits;
    ordered_json alerts = ordered_json::array();
    for (const AnsweredAlert& alert : outcome.alerts) {
        alerts.push_back({{"title", alert.title},
                          {"message", alert.message},
                          {"question", alert.question},
                          {"answer", alert.answer}});
    }
    report["alerts"] = alerts;
    ordered_json summary = ordered_json::array();
    for (const tvxhostapp::StaffSummary& staff : outcome.summary) {
        summary.push_back({{"slot", staff.slot},
                           {"staff", staff.staff},
                           {"name", staff.name},
                           {"notes", staff.notes},
                           {"matched", staff.matched},
                           {"changed", staff.changed},
                           {"unmatched", staff.Unmatched()},
                           {"flattened", staff.flattened}});
    }
    report["summary"] = summary;
    // Names come from files: a byte that is not UTF-8 is shown as U+FFFD rather than refused.
    std::string text = report.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    text.pop_back(); // the closing brace: the changes follow
    text.reserve(text.size() + outcome.changes.size() * 260);
    text += ",\"changes\":[";
    for (size_t i = 0; i < outcome.changes.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        AppendChange(outcome.changes[i], outcome, &text);
    }
    text += "]}";
    return text;
}

} // namespace mirrex
