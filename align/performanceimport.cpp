#include "align/performanceimport.h"

#include "align/performancedirections.h"
#include "align/takeplaces.h"
#include "playback/performance.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace tvxalign {

using tvxhost::NoteRow;
using tvxhost::PerfValues;

namespace {

constexpr double kUnitsPerQuarter = 1024;

int16_t Units(double quarters) {
    return int16_t(std::clamp(std::round(quarters * kUnitsPerQuarter), -32768.0, 32767.0));
}

} // namespace

PerformanceImport ImportPerformance(const tvxhost::Document& document, const std::vector<NoteRow>& rows,
                                    const tvxplayback::MidiTake& take, const ImportOptions& options) {
    PerformanceImport result;
    const std::vector<MeasureFlow> flow =
        options.flow ? *options.flow : MeasureFlows(tvxhost::MeasureRows(document));
    result.score = BuildScoreTimeline(document, rows, flow, options.choice);
    AlignOptions align;
    align.reach = options.reach;
    result.alignment = AlignNotes(result.score.timeline, take.notes, align);

    std::set<int> passes;
    for (size_t s = 0; s < result.alignment.played.size(); ++s) {
        if (result.alignment.played[s]) {
            for (const PlayedMeasure& m : result.score.segmentMeasures[s]) {
                passes.insert(m.pass);
            }
        }
    }
    result.passes.assign(passes.begin(), passes.end());

    std::map<size_t, NoteValues> byRow;
    const auto valuesOf = [&](size_t row) -> NoteValues& {
        auto [at, added] = byRow.try_emplace(row);
        if (added) {
            const NoteRow& r = rows[row];
            at->second.row = row;
            at->second.values = {r.start, r.end, r.velocity, 0};
            if (const auto held = document.Performance(r.entry, r.noteId)) {
                at->second.values.fourth = held->fourth;
            }
        }
        return at->second;
    };
    const TimeMap& map = result.alignment.map;
    const double graceLength = double(tvxplayback::kGraceLength) / kUnitsPerQuarter;
    for (size_t n = 0; n < result.score.row.size(); ++n) {
        const int32_t p = result.alignment.performed[n];
        if (result.score.pass[n] != options.pass || p < 0) {
            continue;
        }
        const tvxplayback::PerformedNote& played = take.notes[size_t(p)];
        const size_t firstRow = result.score.row[n], lastRow = result.score.chainLast[n];
        const NoteRow& first = rows[firstRow];
        const double place = result.alignment.takeQuarter[n];
        const int16_t rank = result.score.timeline.notes[n].graceRank;
        const double nominal = place - rank * graceLength;
        const double nominalEnd =
            rank > 0 ? nominal + graceLength : place + double(result.score.chainLength[n]) / kUnitsPerQuarter;
        if (options.velocity) {
            NoteValues& v = valuesOf(firstRow);
            const int inForce = tvxplayback::BaseKeyVelocity(first.dynamics);
            v.values.velocity = int16_t(std::clamp(int(played.velocity) - inForce, -32768, 32767));
            v.velocity = true;
        }
        if (options.start) {
            NoteValues& v = valuesOf(firstRow);
            v.values.startTime = Units(map.Quarters(played.onset) - nominal);
            v.start = true;
        }
        if (options.end) {
            NoteValues& v = valuesOf(lastRow);
            v.values.endTime = Units(map.Quarters(played.offset) - nominalEnd);
            v.end = true;
        }
    }
    for (auto& [row, values] : byRow) {
        result.values.push_back(values);
    }
    if (options.tempo || options.pedal) {
        const TakePlaces places(document.GetNotation(), result.score, result.alignment);
        if (options.tempo) {
            result.directions = TempoDirections(document, rows, result, places, options.pass);
        }
        if (options.pedal) {
            const std::vector<tvxhost::AddedDirection> pedal =
                PedalDirections(document, rows, result, places, take, options.pass);
            result.directions.insert(result.directions.end(), pedal.begin(), pedal.end());
        }
    }
    return result;
}

int ApplyPerformance(tvxhost::Document& document, const std::vector<NoteRow>& rows,
                     const PerformanceImport& import, std::string* error, bool* directionsChanged) {
    std::vector<const NoteValues*> changed;
    for (const NoteValues& v : import.values) {
        const NoteRow& row = rows[v.row];
        const auto held = document.Performance(row.entry, row.noteId);
        if (!held || !(*held == v.values)) {
            changed.push_back(&v);
        }
    }
    const std::vector<tvxhost::AddedDirection> held = document.AddedDirections();
    // Tempi come in hundredths, as the host keeps them, so that an import made again changes nothing.
    const std::vector<tvxhost::AddedDirection> directions = WithDirections(held, import.directions);
    const bool newDirections = !import.directions.empty() && directions != held;
    if (directionsChanged != nullptr) {
        *directionsChanged = false;
    }
    if (changed.empty() && !newDirections) {
        return 0;
    }
    if (!document.StartEdit(kImportEditName)) {
        *error = "cannot open the edit \"" + std::string(kImportEditName) + "\": another edit is open";
        return -1;
    }
    for (const NoteValues* v : changed) {
        const NoteRow& row = rows[v->row];
        if (!document.SetPerformance(row.entry, row.noteId, v->values)) {
            document.CancelEdit();
            *error = "the host refused the performance values of the note in measure " +
                     std::string(row.number) + " (entry " + std::to_string(row.entry) + ", note " +
                     std::to_string(row.noteId) + ")";
            return -1;
        }
    }
    if (newDirections && !document.SetAddedDirections(directions)) {
        document.CancelEdit();
        *error = "the host refused the tempo and pedal directions";
        return -1;
    }
    document.EndEdit();
    if (directionsChanged != nullptr) {
        *directionsChanged = newDirections;
    }
    return int(changed.size());
}

} // namespace tvxalign
