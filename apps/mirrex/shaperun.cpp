#include "apps/mirrex/shaperun.h"

#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/scorefiles.h"
#include "host/noterows.h"
#include "hostapp/measureplace.h"
#include "util/utf.h"

#include <cmath>
#include <iostream>

namespace mirrex {

namespace {

// Values the host could not carry: how many, and the first with what was asked and written.
void WarnAboutHeld(const ShapeOutcome& outcome) {
    const std::vector<tvxalign::HeldValue>& held = outcome.result.held;
    if (held.empty()) {
        return;
    }
    const tvxalign::HeldValue& first = held.front();
    std::string values;
    if (first.field == tvxalign::ShapeField::Velocity) {
        // In MIDI velocity, the range the host holds a velocity to.
        const auto key = [&first](double step) {
            return std::to_string(std::lround(first.note.dynamics * 0.9 + step));
        };
        values = "MIDI velocity " + key(double(first.asked)) + " asked, " + key(first.held) + " written";
    } else {
        values = std::string(tvxalign::FieldName(first.field)) + " " + std::to_string(first.asked) +
                 " asked, " + std::to_string(first.held) + " written (1024ths of a quarter)";
    }
    std::cerr << "mirrex: warning: " << ScoreLabel(outcome.file) << ": " << held.size()
              << (held.size() == 1 ? " value" : " values")
              << " held to what the host can carry (MIDI velocity 1 to 127, offsets of 16 bits); first: "
              << tvxhostapp::NotePlace(*outcome.document, outcome.staffLines, first.note) << ": " << values
              << '\n';
}

} // namespace

ShapeOutcome RunShape(const ShapeRequest& request) {
    ShapeOutcome outcome;
    outcome.file = request.file;
    const std::string label = ScoreLabel(request.file);
    auto fail = [&outcome](int status, std::string message) {
        outcome.status = status;
        outcome.error = std::move(message);
        return outcome;
    };
    std::string error;
    if (!CheckOutput(request.output, &error)) {
        return fail(kExitFile, error);
    }
    LoadedScore score;
    if (int status = LoadScoreFile(request.file, &score, &error); status != kExitOk) {
        return fail(status, error);
    }
    tvxhost::Document& document = *score.document;
    outcome.document = &document;
    std::optional<EREGION> region = request.region.Resolve(document, &error);
    if (!region) {
        return fail(kExitUsage, label + ": " + error);
    }
    outcome.staffLines = tvxhost::StaffListLines(document);
    const std::vector<int16_t> staffNumbers = document.StaffOrder();
    std::vector<tvxhostapp::SlotBlock> blocks{tvxhostapp::SlotBlock{1, int16_t(staffNumbers.size())}};
    if (!request.staves.empty()) {
        std::optional<std::vector<tvxhostapp::SlotBlock>> chosen =
            tvxhostapp::ResolveStavesOf(request.staves, outcome.staffLines, staffNumbers, label, &error);
        if (!chosen) {
            return fail(kExitUsage, error);
        }
        blocks = std::move(*chosen);
    }

    // The notes of every chosen staff, in score order: one shaping, one edit, one ramp across them.
    const std::vector<tvxhost::NoteRow> rows = tvxhost::NoteRows(document);
    std::vector<tvxhost::NoteRow> notes;
    for (const tvxhostapp::SlotBlock& block : blocks) {
        region->startSlot = block.first;
        region->endSlot = block.last;
        const std::vector<tvxhost::NoteRow> inBlock = tvxhost::NotesInRegion(rows, *region);
        notes.insert(notes.end(), inBlock.begin(), inBlock.end());
        for (int16_t slot = block.first; slot <= block.last; ++slot) {
            StaffShaped staff;
            staff.slot = slot;
            staff.staff = staffNumbers[size_t(slot - 1)];
            staff.name = outcome.staffLines[size_t(slot - 1)];
            for (const tvxhost::NoteRow& note : inBlock) {
                staff.notes += note.slot == slot ? 1 : 0;
            }
            outcome.summary.push_back(std::move(staff));
        }
    }
    if (request.plan.humanize) {
        outcome.seed = request.plan.humanize->seed;
    }
    outcome.result = tvxalign::Shape(document, notes, request.plan);
    for (const tvxhost::NoteChange& change : outcome.result.changes) {
        for (StaffShaped& staff : outcome.summary) {
            staff.changed += staff.slot == change.after.slot ? 1 : 0;
        }
    }
    outcome.units = std::make_shared<tvxhost::FileUnits>(document);
    if (!outcome.result.Written()) {
        outcome.status = kExitNothingWritten;
        return outcome;
    }
    WarnAboutHeld(outcome);
    if (!request.output.empty()) {
        outcome.written = request.output;
        const ChangedScore changed{&document, outcome.units.get(), &outcome.staffLines,
                                   &outcome.result.changes};
        const SaveRequest save{request.output, request.backup, request.force, request.file, ""};
        if (int status = SaveChangedScore(changed, score, save, &error); status != kExitOk) {
            outcome.written.clear();
            return fail(status, error);
        }
    }
    outcome.status = kExitOk;
    return outcome;
}

} // namespace mirrex
