#include "apps/mirrex/syncreport.h"

#include "apps/mirrex/exitstatus.h"
#include "hostapp/changetable.h"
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

// A decimal as JSON writes numbers: the writer's spellings already are ("-0.5", "112.22"); a
// spelling kept from the file may not be ("+1", ".5"), and goes through the JSON library.
void AppendNumber(const std::string& text, std::string* out) {
    // Skips a leading minus. A lone "-" is not skipped; it then has no whole digits and fails the
    // test below.
    size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
    const size_t digits = text.find_first_not_of("0123456789", at);
    const size_t whole = (digits == std::string::npos ? text.size() : digits) - at;
    // JSON needs a digit before the point and allows no leading zero: "0.5" passes, while ".5" and
    // "007" take the way through DecimalNumber.
    bool plain = whole > 0 && (whole == 1 || text[at] != '0');
    if (plain && digits != std::string::npos) {
        // After the whole digits there may be a point with at least one digit and nothing else.
        // "-0.5" passes; "4." and "1.2.3" do not.
        plain = text[digits] == '.' && digits + 1 < text.size() &&
                text.find_first_not_of("0123456789", digits + 1) == std::string::npos;
    }
    *out += plain ? text : DecimalNumber(text).dump();
}

// The library adds the quotes and escapes. Its default handling throws on bytes that are not
// UTF-8, so they are replaced, as in the rest of the report.
void AppendString(std::string_view text, std::string* out) {
    *out += ordered_json(std::string(text)).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Writes one state of a note with both units side by side: the host's integers first, then the
// file's numbers.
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

void AppendChange(const NoteChange& change, const tvxhost::Document& document,
                  const tvxhost::FileUnits& units, std::string* out) {
    const NoteRow& a = change.after;
    *out += "{\"staff\":" + std::to_string(a.staff) + ",\"slot\":" + std::to_string(a.slot) + ",\"number\":";
    AppendString(a.number, out);
    *out += ",\"beat\":" + document.GetNotation().BeatText(a.measure, a.pos) + ",\"pitch\":";
    const std::string pitch = a.pitch.Name();
    if (pitch.empty()) {
        *out += "null";
    } else {
        AppendString(pitch, out);
    }
    *out += ",\"measure\":" + std::to_string(a.measure) + ",\"layer\":" + std::to_string(a.layer) +
            ",\"pos\":" + std::to_string(a.pos) + ",\"graceIndex\":" + std::to_string(a.graceIndex) +
            ",\"note\":" + std::to_string(a.note) + ",\"before\":";
    AppendValues(change.before, units, out);
    *out += ",\"after\":";
    AppendValues(a, units, out);
    *out += '}';
}

} // namespace

// On false, *units keeps the value it had.
bool ParseUnits(const std::string& text, Units* units) {
    if (text == "file" || text == "host") {
        *units = text == "file" ? Units::File : Units::Host;
        return true;
    }
    return false;
}

// Null tells a JSON reader that there is none, without a special meaning for the empty string.
ordered_json TextOrNull(const std::string& text) {
    return text.empty() ? ordered_json(nullptr) : ordered_json(text);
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

void PrintChanges(const tvxhost::Document& document, const tvxhost::FileUnits& fileUnits,
                  const std::vector<NoteChange>& changes, Units units, std::ostream& out) {
    out << tvxhostapp::ChangeTable(document, fileUnits, changes, units).Text();
}

void PrintWrittenAndCount(const std::string& written, size_t changes, std::ostream& out) {
    out << (written.empty() ? std::string("score not saved (no -o)")
                            : "written: " + (written == "-" ? std::string("standard output")
                                                            : tvxutil::EscapeBadUtf8(written)))
        << '\n'
        << changes << (changes == 1 ? " note changed" : " notes changed") << '\n';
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
        PrintWrittenAndCount(outcome.written, outcome.changes.size(), out);
    }
    if (!summaryOnly && !outcome.changes.empty()) {
        PrintChanges(*outcome.document, *outcome.units, outcome.changes, units, out);
    }
    if (!outcome.summary.empty()) {
        out << "summary:\n";
        for (const tvxhostapp::StaffSummary& staff : outcome.summary) {
            out << "  " << tvxhostapp::SummaryLine(staff) << '\n';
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
    return JsonWithChanges(report, outcome.document, outcome.units.get(), outcome.changes);
}

std::string JsonWithChanges(const ordered_json& report, const tvxhost::Document* document,
                            const tvxhost::FileUnits* fileUnits, const std::vector<NoteChange>& changes) {
    std::string text = report.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    text.pop_back(); // the closing brace: the changes follow
    text += ",\"changes\":[";
    if (document != nullptr && fileUnits != nullptr) {
        text.reserve(text.size() + changes.size() * 260);
        for (size_t i = 0; i < changes.size(); ++i) {
            if (i > 0) {
                text += ',';
            }
            AppendChange(changes[i], *document, *fileUnits, &text);
        }
    }
    text += "]}";
    return text;
}

} // namespace mirrex
