#include "apps/mirrex/shapereport.h"

#include "util/utf.h"

#include <nlohmann/json.hpp>

namespace mirrex {

using nlohmann::ordered_json;

std::string ShapedLine(const StaffShaped& staff) {
    return "staff " + std::to_string(staff.staff) + (staff.name.empty() ? "" : " (" + staff.name + ")") +
           ": " + std::to_string(staff.notes) + (staff.notes == 1 ? " note" : " notes") + " in the region, " +
           std::to_string(staff.changed) + " changed";
}

void PrintShapeReport(const ShapeOutcome& outcome, Units units, bool summaryOnly, std::ostream& out) {
    if (!outcome.Ran()) {
        return; // the reason goes to standard error
    }
    const tvxalign::ShapeResult& result = outcome.result;
    if (result.Written()) {
        out << result.name << '\n';
        if (outcome.seed) {
            out << "humanized with --seed " << *outcome.seed << '\n';
        }
        PrintWrittenAndCount(outcome.written, result.changes.size(), out);
        if (!summaryOnly && !result.changes.empty()) {
            PrintChanges(*outcome.document, *outcome.units, result.changes, units, out);
        }
    }
    if (!outcome.summary.empty()) {
        out << "summary:\n";
        for (const StaffShaped& staff : outcome.summary) {
            out << "  " << ShapedLine(staff) << '\n';
        }
    }
}

std::string ShapeJsonReport(const ShapeOutcome& outcome) {
    ordered_json report;
    report["file"] = tvxutil::EscapeBadUtf8(outcome.file);
    report["edit"] = TextOrNull(outcome.result.name);
    report["written"] = !outcome.written.empty();
    report["output"] = TextOrNull(tvxutil::EscapeBadUtf8(outcome.written));
    report["status"] = outcome.status;
    report["error"] = TextOrNull(tvxutil::EscapeBadUtf8(outcome.error));
    report["reason"] = TextOrNull(outcome.Ran() && !outcome.result.Written() ? outcome.result.reason : "");
    report["seed"] = outcome.seed ? ordered_json(*outcome.seed) : ordered_json(nullptr);
    ordered_json held = ordered_json::array();
    for (const tvxalign::HeldValue& value : outcome.result.held) {
        const tvxhost::NoteRow& note = value.note;
        held.push_back(
            {{"staff", note.staff},
             {"slot", note.slot},
             {"number", std::string(note.number)},
             {"beat", DecimalNumber(outcome.document->GetNotation().BeatText(note.measure, note.pos))},
             {"measure", note.measure},
             {"pos", note.pos},
             {"note", note.note},
             {"field", tvxalign::FieldName(value.field)},
             {"asked", value.asked},
             {"held", value.held}});
    }
    report["held"] = held;
    ordered_json summary = ordered_json::array();
    for (const StaffShaped& staff : outcome.summary) {
        summary.push_back({{"slot", staff.slot},
                           {"staff", staff.staff},
                           {"name", staff.name},
                           {"notes", staff.notes},
                           {"changed", staff.changed}});
    }
    report["summary"] = summary;
    return JsonWithChanges(report, outcome.document, outcome.units.get(), outcome.result.changes);
}

} // namespace mirrex
