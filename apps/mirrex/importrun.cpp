#include "apps/mirrex/importrun.h"

#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/scorefiles.h"
#include "host/editchanges.h"
#include "hostapp/staffselection.h"
#include "util/utf.h"

#include <algorithm>

namespace mirrex {

namespace {

std::string PassesText(const std::vector<int>& passes) {
    std::string text;
    for (const int p : passes) {
        text += (text.empty() ? "" : ", ") + std::to_string(p);
    }
    return text;
}

} // namespace

ImportOutcome RunImport(const ImportRequest& request) {
    ImportOutcome outcome;
    outcome.file = request.file;
    outcome.take = request.take;
    outcome.pass = request.options.pass;
    const std::string label = ScoreLabel(request.file);
    const auto fail = [&outcome](int status, std::string message) {
        outcome.status = status;
        outcome.error = std::move(message);
        return outcome;
    };
    std::string error;
    if (!CheckOutput(request.output, &error)) {
        return fail(kExitFile, error);
    }
    LoadedScore score;
    if (const int status = LoadScoreFile(request.file, &score, &error); status != kExitOk) {
        return fail(status, error);
    }
    tvxhost::Document& document = *score.document;
    outcome.document = &document;
    outcome.staffLines = tvxhost::StaffListLines(document);
    const std::optional<EREGION> measures = request.region.Resolve(document, &error);
    if (!measures) {
        return fail(kExitUsage, label + ": " + error);
    }
    if (!request.staves.empty()) {
        const std::optional<std::vector<tvxhostapp::SlotBlock>> blocks = tvxhostapp::ResolveStavesOf(
            request.staves, outcome.staffLines, document.StaffOrder(), label, &error);
        if (!blocks) {
            return fail(kExitUsage, error);
        }
        for (const tvxhostapp::SlotBlock& block : *blocks) {
            for (int16_t slot = block.first; slot <= block.last; ++slot) {
                outcome.staffSlots.push_back(slot);
            }
        }
    }
    // The take: a MIDI file that cannot be read is a file error, its fault named by the reader.
    if (!tvxplayback::ReadMidiFile(request.take, &outcome.midi, &error)) {
        return fail(kExitFile, tvxutil::EscapeBadUtf8(error));
    }

    tvxalign::ImportOptions options = request.options;
    options.choice = {outcome.staffSlots, measures->startMeas, measures->endMeas};
    outcome.rows = tvxhost::NoteRows(document);
    outcome.import = tvxalign::ImportPerformance(document, outcome.rows, outcome.midi, options);
    outcome.findings = tvxalign::FindTakeFindings(outcome.import, outcome.rows, outcome.midi);
    for (const tvxhost::AddedDirection& d : outcome.import.directions) {
        const bool pedal = d.kind == tvxhost::AddedDirection::Kind::PedalDown ||
                           d.kind == tvxhost::AddedDirection::Kind::PedalUp;
        ++(pedal ? outcome.pedalMarks : outcome.tempoMarks);
    }

    const std::vector<int>& passes = outcome.import.passes;
    const bool passPlayed = std::find(passes.begin(), passes.end(), options.pass) != passes.end();
    if (outcome.findings.matched.empty()) {
        outcome.reason = "no note of the take plays a note of the chosen staves and measures";
    } else if (!passPlayed) {
        outcome.reason = "the take does not play pass " + std::to_string(options.pass) + " (it plays pass" +
                         (passes.size() == 1 ? " " : "es ") + PassesText(passes) + ")";
    } else if (!options.velocity && !options.start && !options.end && !options.tempo && !options.pedal) {
        outcome.reason = "--no-velocity, --no-start and --no-end leave nothing to write";
    }
    bool directionsChanged = false;
    if (outcome.reason.empty()) {
        outcome.notesChanged =
            tvxalign::ApplyPerformance(document, outcome.rows, outcome.import, &error, &directionsChanged);
        if (outcome.notesChanged < 0) {
            return fail(kExitFile, label + ": " + error);
        }
        if (outcome.notesChanged == 0 && !directionsChanged) {
            outcome.reason = "every matched note of pass " + std::to_string(options.pass) +
                             " holds the take's values already";
        } else {
            outcome.edit = tvxalign::kImportEditName;
        }
    }
    if (!outcome.edit.empty()) {
        outcome.changes = tvxhost::EditChanges(document, 1);
    }
    outcome.units = std::make_shared<tvxhost::FileUnits>(document);
    if (outcome.edit.empty()) {
        outcome.status = kExitNothingWritten;
        return outcome;
    }
    if (!request.output.empty()) {
        outcome.written = request.output;
        const ChangedScore changed{&document, outcome.units.get(), &outcome.staffLines, &outcome.changes};
        const SaveRequest save{request.output, request.backup, request.force, request.file, ""};
        if (const int status = SaveChangedScore(changed, score, save, &error); status != kExitOk) {
            outcome.written.clear();
            return fail(status, error);
        }
    }
    outcome.status = kExitOk;
    return outcome;
}

} // namespace mirrex
