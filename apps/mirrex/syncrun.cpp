#include "apps/mirrex/syncrun.h"

#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/phasetimes.h"
#include "apps/mirrex/scorefiles.h"
#include "host/editchanges.h"
#include "host/host.h"
#include "hostapp/measureplace.h"
#include "hostapp/toolanswers.h"
#include "hostdriver/alertrules.h"
#include "util/atomicfile.h"
#include "util/utf.h"

#include <filesystem>
#include <functional>
#include <iostream>

namespace mirrex {

using tvxhost::FileValues;
using tvxhost::NoteChange;
using tvxhost::NoteRow;

namespace {

bool ApplyOption(tvxhostapp::DialogDriver& dialog, tvxhostapp::DialogOption option,
                 const OptionRequest& request, std::string* error) {
    return !request.given || dialog.SetOption(option, request.on, request.percent, error);
}

// Each box to standard error as it is answered: "alert: TITLE: MESSAGE", and a question's answer.
std::function<void(const tvxdriver::SeenAlert&)> PrintAlerts(const std::string& prefix,
                                                             bool sourceInSelectionYes) {
    return [prefix, sourceInSelectionYes](const tvxdriver::SeenAlert& alert) {
        std::cerr << prefix << "alert: " << alert.title << ": " << alert.text << '\n';
        if (tvxdriver::IsQuestion(alert)) {
            std::cerr << prefix << "answer: " << alert.answer;
            if (sourceInSelectionYes && tvxhostapp::IsSourceInSelectionQuestion(alert)) {
                std::cerr << " (for you: without --staves every staff is a target, the source too)";
            }
            std::cerr << '\n';
        }
    };
}

std::string NotePlace(const SyncOutcome& outcome, const NoteRow& note) {
    return tvxhostapp::NotePlace(*outcome.document, outcome.staffLines, note);
}

// Velocities the file spells otherwise than they will play: dynamics above what MIDI plays,
// and dynamics below 0, which the file holds as 0.
void WarnAboutDynamics(const SyncOutcome& outcome) {
    using Range = tvxhost::FileUnits::Range;
    // Each kind is counted in full but just its first note is kept, so a large score gives at most
    // two warnings here. The pointers lead into outcome.changes, which must not be altered in the
    // meantime.
    size_t above = 0, below = 0;
    const NoteChange* firstAbove = nullptr;
    const NoteChange* firstBelow = nullptr;
    for (const NoteChange& change : outcome.changes) {
        if (change.before.velocity == change.after.velocity) {
            continue; // the attribute stays as it was
        }
        const NoteRow& n = change.after;
        const Range range = outcome.units->DynamicsRange(n.entry, n.noteId, n.velocity);
        // The count goes up for a note in this range alone, and the old value 0 marks the first
        // one.
        if (range == Range::AboveMidi && above++ == 0) {
            firstAbove = &change;
        }
        if (range == Range::BelowZero && below++ == 0) {
            firstBelow = &change;
        }
    }
    // Fits the verb to the case: "1 note gets", "3 notes get", or "3 notes would get" in a
    // preview. It reads outcome.written, so RunSync has to set that before calling this function.
    const auto notes = [&outcome](size_t count) {
        return std::to_string(count) + (count == 1 ? " note" : " notes") +
               (outcome.written.empty() ? " would get"
                : count == 1            ? " gets"
                                        : " get");
    };
    if (above > 0) {
        std::cerr << "mirrex: warning: " << ScoreLabel(outcome.file) << ": " << notes(above)
                  << " dynamics above 141.11 percent, louder than MIDI can play (velocity 127); first: "
                  << NotePlace(outcome, firstAbove->after) << ", dynamics "
                  << outcome.units
                         ->Spell(firstAbove->after.entry, firstAbove->after.noteId,
                                 firstAbove->after.velocity, firstAbove->after.start, firstAbove->after.end)
                         .dynamics
                  << '\n';
    }
    if (below > 0) {
        std::cerr << "mirrex: warning: " << ScoreLabel(outcome.file) << ": " << notes(below)
                  << " dynamics below 0 percent, which the file holds as 0; first: "
                  << NotePlace(outcome, firstBelow->after) << ", velocity " << firstBelow->after.velocity
                  << " over dynamics " << firstBelow->after.dynamics << '\n';
    }
}

} // namespace

// A single refused block makes this false, even when an earlier block made its edit, because
// nothing is saved in that case.
bool SyncOutcome::ToolRan() const {
    if (status == kExitUsage || status == kExitFile || blocks.empty()) {
        return false;
    }
    for (const BlockOutcome& block : blocks) {
        if (block.refused) {
            return false;
        }
    }
    return true;
}

// Takes the blocks in the order they ran. An empty result means that no block made an edit, and
// the reports use it as that test.
std::string SyncOutcome::FirstEdit() const {
    for (const BlockOutcome& block : blocks) {
        if (!block.edit.empty()) {
            return block.edit;
        }
    }
    return std::string();
}

std::string SyncOutcome::Reason() const {
    if (blocks.size() == 1) {
        return blocks.front().reason;
    }
    std::string reasons;
    for (const BlockOutcome& block : blocks) {
        if (!block.reason.empty()) {
            reasons +=
                (reasons.empty() ? "" : "; ") + tvxhostapp::BlockText(block.staves) + ": " + block.reason;
        }
    }
    return reasons;
}

SyncOutcome RunSync(const SyncRequest& request) {
    SyncOutcome outcome;
    outcome.file = request.file;
    const std::string label = ScoreLabel(request.file);
    auto fail = [&outcome](int status, std::string message) {
        outcome.status = status;
        outcome.error = std::move(message);
        return outcome;
    };
    std::string error;
    // Outputs are regular files or new names in folders that exist: anything else is refused
    // before the tool runs, and left as it is.
    if (!CheckOutput(request.output, &error) ||
        (!request.screenshot.empty() && !CheckPicture(request.screenshot, &error))) {
        return fail(kExitFile, error);
    }

    if (!tvxhostapp::SetUpHost(request.host, &error)) {
        return fail(kExitFile, error);
    }
    LoadedScore score;
    if (int status = LoadScoreFile(request.file, &score, &error); status != kExitOk) {
        return fail(status, error);
    }
    PhaseTimes::Instance().Mark("read");
    tvxhost::Document& document = *score.document;
    outcome.document = &document;
    const std::optional<EREGION> measures = request.region.Resolve(document, &error);
    if (!measures) {
        return fail(kExitUsage, label + ": " + error);
    }
    outcome.staffNumbers = document.StaffOrder();
    const int16_t slotCount = int16_t(outcome.staffNumbers.size());
    if (request.humanPlayback) {
        document.SetHumanPlaybackStyle(0);
    }
    // The user selects the target region in the score, then picks the tool's menu item.
    EREGION selection = *measures;
    selection.startSlot = 1;
    selection.endSlot = slotCount;
    document.SetSelection(selection);
    tvxhostapp::ToolSession session(request.host.plugin);
    if (!session.OpenDialog(&error)) {
        return fail(kExitFile, error);
    }
    tvxhostapp::DialogDriver& dialog = session.Dialog();
    outcome.staffLines = dialog.StaffLines();
    outcome.sourceLine =
        tvxhostapp::FindSourceLineOf(request.source, outcome.staffLines, outcome.staffNumbers, label, &error);
    if (outcome.sourceLine < 0) {
        return fail(kExitUsage, error);
    }
    std::vector<tvxhostapp::SlotBlock> blocks{tvxhostapp::SlotBlock{1, slotCount}};
    outcome.everyStaff = request.staves.empty();
    if (!outcome.everyStaff) {
        std::optional<std::vector<tvxhostapp::SlotBlock>> chosen = tvxhostapp::ResolveStavesOf(
            request.staves, outcome.staffLines, outcome.staffNumbers, label, &error);
        if (!chosen) {
            return fail(kExitUsage, error);
        }
        blocks = std::move(*chosen);
    }
    outcome.region = *measures;
    outcome.region.startSlot = blocks.front().first;
    outcome.region.endSlot = blocks.back().last;
    // The user moves the selection to the first block while the dialog is open.
    selection.startSlot = blocks.front().first;
    selection.endSlot = blocks.front().last;
    document.SetSelection(selection);

    if (!dialog.SelectLine(outcome.sourceLine)) {
        return fail(kExitFile, "the dialog did not select line " + std::to_string(outcome.sourceLine + 1));
    }
    using tvxhostapp::DialogOption;
    if (!ApplyOption(dialog, DialogOption::Velocity, request.velocity, &error) ||
        !ApplyOption(dialog, DialogOption::StartTime, request.startTime, &error) ||
        !ApplyOption(dialog, DialogOption::EndTime, request.endTime, &error)) {
        return fail(kExitFile, error);
    }
    outcome.options = tvxhostapp::OptionsInForce{dialog.OptionChecked(DialogOption::Velocity),
                                                 dialog.OptionChecked(DialogOption::StartTime),
                                                 dialog.OptionChecked(DialogOption::EndTime)};
    if (!request.screenshot.empty() && !dialog.SaveScreenshot(request.screenshot, &error)) {
        return fail(kExitFile, error);
    }

    PhaseTimes::Instance().Mark("dialog");
    const int16_t sourceSlot = int16_t(outcome.sourceLine + 1);
    size_t committed = 0;
    bool refused = false;
    // Each block of staves is a selection of its own and a press of the action button: one edit.
    for (const tvxhostapp::SlotBlock& block : blocks) {
        selection.startSlot = block.first;
        selection.endSlot = block.last;
        document.SetSelection(selection);
        BlockOutcome run;
        run.staves = block;
        tvxhostapp::ToolPress press;
        if (!dialog.PressAction(document, tvxhostapp::ToolAnswers(request.answerYes, outcome.everyStaff),
                                PrintAlerts(request.messagePrefix, outcome.everyStaff), &press, &error)) {
            return fail(kExitFile, error);
        }
        for (const tvxdriver::SeenAlert& alert : press.alerts) {
            outcome.alerts.push_back({alert.title, alert.text, tvxdriver::IsQuestion(alert), alert.answer});
        }
        run.edit = press.edit;
        run.refused = press.refused;
        committed += run.edit.empty() ? 0 : 1;
        refused = refused || run.refused;
        outcome.blocks.push_back(std::move(run));
        if (refused) {
            break; // nothing is saved after a refusal: the blocks after it need not run
        }
    }
    session.Close();

    // What the run did, from what its edits wrote (the host's journal) and the notes as they stand:
    // the tool writes neither the source staff nor any position, so they are what it saw.
    outcome.changes = tvxhost::EditChanges(document, committed);
    const std::vector<NoteRow> rows = tvxhost::NoteRows(document);
    for (BlockOutcome& block : outcome.blocks) {
        EREGION region = selection;
        region.startSlot = block.staves.first;
        region.endSlot = block.staves.last;
        block.facts = tvxhostapp::SummarizeBlock(rows, outcome.changes, sourceSlot, region,
                                                 outcome.staffLines, outcome.staffNumbers);
        if (block.edit.empty() && !block.refused) {
            block.reason = tvxhostapp::NothingWrittenReason(block.facts, outcome.options);
        }
        outcome.summary.insert(outcome.summary.end(), block.facts.staves.begin(), block.facts.staves.end());
    }
    outcome.units = std::make_shared<tvxhost::FileUnits>(document);
    PhaseTimes::Instance().Mark("tool");
    if (refused || committed == 0) {
        outcome.status = refused ? kExitRefused : kExitNothingWritten;
        return outcome;
    }
    if (!request.output.empty()) {
        outcome.written = request.output;
    }
    WarnAboutDynamics(outcome);
    if (!request.output.empty()) {
        const ChangedScore changed{&document, outcome.units.get(), &outcome.staffLines, &outcome.changes};
        const SaveRequest save{request.output, request.backup, request.force, request.file,
                               request.messagePrefix};
        const int status = SaveChangedScore(changed, score, save, &error);
        if (status != kExitOk) {
            outcome.written.clear();
            return fail(status, error);
        }
    }
    outcome.status = kExitOk;
    return outcome;
}

} // namespace mirrex
