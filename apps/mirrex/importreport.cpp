#include "apps/mirrex/importreport.h"

#include "align/takeplaces.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/syncreport.h"
#include "hostapp/measureplace.h"
#include "util/utf.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace mirrex {

using nlohmann::ordered_json;
using tvxhost::NoteRow;

namespace {

struct StaffCount {
    int matched = 0;
    int notPlayed = 0;
    int wrongPitch = 0;
};

// Per slot of the staves taken (every staff when none were chosen), in score order.
std::map<int16_t, StaffCount> CountByStaff(const ImportOutcome& outcome) {
    std::map<int16_t, StaffCount> counts;
    if (outcome.staffSlots.empty()) {
        for (size_t slot = 1; slot <= outcome.staffLines.size(); ++slot) {
            counts[int16_t(slot)];
        }
    }
    for (const int16_t slot : outcome.staffSlots) {
        counts[slot];
    }
    const tvxalign::ScoreTimeline& score = outcome.import.score;
    for (const size_t n : outcome.findings.matched) {
        ++counts[outcome.rows[score.row[n]].slot].matched;
    }
    for (const tvxalign::LeftOutNote& left : outcome.findings.leftOut) {
        StaffCount& count = counts[outcome.rows[score.row[left.note]].slot];
        ++(left.instead >= 0 ? count.wrongPitch : count.notPlayed);
    }
    return counts;
}

std::string StaffName(const ImportOutcome& outcome, int16_t slot) {
    const size_t line = size_t(slot - 1);
    const int16_t staff =
        line < outcome.document->StaffOrder().size() ? outcome.document->StaffOrder()[line] : slot;
    std::string text = "staff " + std::to_string(staff);
    if (line < outcome.staffLines.size() && !outcome.staffLines[line].empty()) {
        text += " (" + outcome.staffLines[line] + ")";
    }
    return text;
}

std::string Plural(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Clock(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// "measure 12, beat 3" where the time map puts a performed note; "" outside the measures played.
std::optional<tvxalign::PassPlace> PlaceOfPerformed(const ImportOutcome& outcome,
                                                    const tvxalign::TakePlaces& places, int32_t performed) {
    const double q = outcome.import.alignment.map.Quarters(outcome.midi.notes[size_t(performed)].onset);
    return places.PlaceAt(q);
}

ordered_json Performed(const ImportOutcome& outcome, int32_t performed) {
    if (performed < 0) {
        return nullptr;
    }
    const tvxplayback::PerformedNote& note = outcome.midi.notes[size_t(performed)];
    return {{"onset", note.onset}, {"offset", note.offset}, {"pitch", note.key}, {"velocity", note.velocity}};
}

ordered_json ScoreNote(const ImportOutcome& outcome, size_t timelineNote, int32_t performed) {
    const NoteRow& row = outcome.rows[outcome.import.score.row[timelineNote]];
    const std::string pitch = row.pitch.Name();
    return {{"id", TextOrNull(std::string(row.id))},
            {"pass", outcome.import.score.pass[timelineNote]},
            {"staff", row.staff},
            {"measure", std::string(row.number)},
            {"beat", DecimalNumber(outcome.document->GetNotation().BeatText(row.measure, row.pos))},
            {"pitch", TextOrNull(pitch)},
            {"performed", Performed(outcome, performed)}};
}

} // namespace

void PrintImportReport(const ImportOutcome& outcome, Units units, bool summaryOnly, std::ostream& out) {
    if (outcome.status != kExitOk && outcome.status != kExitNothingWritten) {
        return;
    }
    const tvxhost::Document& document = *outcome.document;
    const tvxalign::TakeFindings& found = outcome.findings;
    if (!outcome.edit.empty()) {
        out << outcome.edit << '\n';
        PrintWrittenAndCount(outcome.written, outcome.changes.size(), out);
        if (outcome.tempoMarks > 0 || outcome.pedalMarks > 0) {
            out << (outcome.tempoMarks > 0 ? Plural(outcome.tempoMarks, "tempo mark", "tempo marks") : "")
                << (outcome.tempoMarks > 0 && outcome.pedalMarks > 0 ? " and " : "")
                << (outcome.pedalMarks > 0 ? Plural(outcome.pedalMarks, "pedal mark", "pedal marks") : "")
                << " added\n";
        }
        if (!summaryOnly && !outcome.changes.empty()) {
            PrintChanges(*outcome.document, *outcome.units, outcome.changes, units, out);
        }
    }
    out << "take: " << tvxutil::EscapeBadUtf8(outcome.take) << ": "
        << Plural(outcome.midi.notes.size(), "note", "notes") << ", " << Clock(outcome.midi.seconds);
    if (found.firstMeasure > 0) {
        out << "; it covers measures " << tvxhostapp::MeasureName(document, found.firstMeasure) << "-"
            << tvxhostapp::MeasureName(document, found.lastMeasure);
        const std::vector<int>& passes = outcome.import.passes;
        out << (passes.size() == 1 ? ", pass " : ", passes ");
        for (size_t i = 0; i < passes.size(); ++i) {
            out << (i > 0 ? ", " : "") << passes[i];
        }
        if (!outcome.edit.empty()) {
            out << "; pass " << outcome.pass << " written";
        }
    }
    out << '\n' << "summary:\n";
    for (const auto& [slot, count] : CountByStaff(outcome)) {
        out << "  " << StaffName(outcome, slot) << ": " << count.matched << " matched, " << count.notPlayed
            << " not played, " << count.wrongPitch << " with a pitch played wrong\n";
    }
    out << "  " << Plural(found.extra.size(), "performed note plays", "performed notes play")
        << " no score note";
    if (!found.extra.empty()) {
        const tvxalign::TakePlaces places(document.GetNotation(), outcome.import.score,
                                          outcome.import.alignment);
        out << ":";
        // A pitch played wrong is also a performed note that plays none: said so, not counted twice
        // by the reader of both lines.
        std::set<int32_t> struckInstead;
        for (const tvxalign::LeftOutNote& left : outcome.findings.leftOut) {
            struckInstead.insert(left.instead);
        }
        constexpr size_t kShown = 8;
        for (size_t i = 0; i < found.extra.size() && i < kShown; ++i) {
            const int32_t p = found.extra[i];
            const std::optional<tvxalign::PassPlace> at = PlaceOfPerformed(outcome, places, p);
            out << (i > 0 ? ";" : "") << " key " << int(outcome.midi.notes[size_t(p)].key);
            if (at) {
                out << " in measure " << tvxhostapp::MeasureName(document, at->measure) << ", beat "
                    << document.GetNotation().BeatText(at->measure, at->pos);
            }
            if (struckInstead.count(p) != 0) {
                out << " (a pitch played wrong)";
            }
        }
        if (found.extra.size() > kShown) {
            out << "; and " << found.extra.size() - kShown << " more";
        }
    }
    out << '\n';
}

std::string ImportJsonReport(const ImportOutcome& outcome) {
    ordered_json report;
    report["file"] = tvxutil::EscapeBadUtf8(outcome.file);
    report["take"] = tvxutil::EscapeBadUtf8(outcome.take);
    report["edit"] = TextOrNull(outcome.edit);
    report["written"] = !outcome.written.empty();
    report["output"] = TextOrNull(tvxutil::EscapeBadUtf8(outcome.written));
    report["status"] = outcome.status;
    report["error"] = TextOrNull(tvxutil::EscapeBadUtf8(outcome.error));
    report["reason"] = TextOrNull(outcome.reason);
    if (outcome.document == nullptr || (outcome.status != kExitOk && outcome.status != kExitNothingWritten)) {
        return report.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    }
    const tvxhost::Document& document = *outcome.document;
    const tvxalign::TakeFindings& found = outcome.findings;
    report["pass"] = outcome.pass;
    report["passes"] = outcome.import.passes;
    report["measures"] =
        found.firstMeasure > 0
            ? ordered_json{{"first", std::string(document.GetNotation().MeasureNumber(found.firstMeasure))},
                           {"last", std::string(document.GetNotation().MeasureNumber(found.lastMeasure))}}
            : ordered_json(nullptr);
    report["tempoMarks"] = outcome.tempoMarks;
    report["pedalMarks"] = outcome.pedalMarks;
    ordered_json summary = ordered_json::array();
    for (const auto& [slot, count] : CountByStaff(outcome)) {
        const size_t line = size_t(slot - 1);
        summary.push_back(
            {{"slot", slot},
             {"staff", document.StaffOrder()[line]},
             {"name", line < outcome.staffLines.size() ? outcome.staffLines[line] : std::string()},
             {"matched", count.matched},
             {"notPlayed", count.notPlayed},
             {"wrongPitch", count.wrongPitch}});
    }
    report["summary"] = summary;
    ordered_json matches = ordered_json::array();
    for (const size_t n : found.matched) {
        matches.push_back(ScoreNote(outcome, n, outcome.import.alignment.performed[n]));
    }
    report["matches"] = std::move(matches);
    ordered_json missing = ordered_json::array();
    for (const tvxalign::LeftOutNote& left : found.leftOut) {
        // A pitch played wrong: the note struck in its place.
        missing.push_back(ScoreNote(outcome, left.note, left.instead));
    }
    report["missing"] = std::move(missing);
    ordered_json extra = ordered_json::array();
    const tvxalign::TakePlaces places(document.GetNotation(), outcome.import.score, outcome.import.alignment);
    for (const int32_t p : found.extra) {
        const std::optional<tvxalign::PassPlace> at = PlaceOfPerformed(outcome, places, p);
        extra.push_back(
            {{"id", nullptr},
             {"pass", at ? ordered_json(at->pass) : ordered_json(nullptr)},
             {"staff", nullptr},
             {"measure", at ? ordered_json(std::string(document.GetNotation().MeasureNumber(at->measure)))
                            : ordered_json(nullptr)},
             {"beat", at ? DecimalNumber(document.GetNotation().BeatText(at->measure, at->pos))
                         : ordered_json(nullptr)},
             {"pitch", nullptr},
             {"performed", Performed(outcome, p)}});
    }
    report["extra"] = std::move(extra);
    return JsonWithChanges(report, &document, outcome.units.get(), outcome.changes);
}

} // namespace mirrex
