#include "apps/mirrex/synccommand.h"

#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/phasetimes.h"
#include "host/host.h"
#include "host/musicxml/musicxmlfile.h"
#include "host/noterows.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <sstream>

namespace mirrex {

using tvxhost::NoteChange;
using tvxhost::NoteRow;

namespace {

// The line a --source names: a slot number first, else the exact text of a line.
int FindSourceLine(const std::string& source, const std::vector<std::string>& lines) {
    if (!source.empty() && source.size() < 6 && source.find_first_not_of("0123456789") == std::string::npos) {
        const int slot = std::stoi(source);
        if (slot >= 1 && slot <= int(lines.size())) {
            return slot - 1;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == source) {
            return int(i);
        }
    }
    return -1;
}

bool ApplyOption(DialogDriver& dialog, DialogOption option, const OptionRequest& request,
                 std::string* error) {
    if (!request.given) {
        return true;
    }
    if (!request.on) {
        return dialog.SetOptionChecked(option, false, error);
    }
    return dialog.TypePercentage(option, request.percent, error);
}

std::string Transition(int before, int after) {
    return before == after ? std::to_string(after) : std::to_string(before) + " -> " + std::to_string(after);
}

nlohmann::ordered_json Values(const NoteRow& note) {
    return {{"velocity", note.velocity}, {"start", note.start}, {"end", note.end}};
}

// The file holds what its attributes can spell: a velocity further below the part's dynamics than
// they can go is written as dynamics 0. Say where the file read back holds other values than the
// report, so the user is not left believing the file has them.
void WarnWhereTheFileDiffers(const std::vector<tvxhost::SavedNote>& differences,
                             const std::vector<NoteChange>& changes, const std::string& path) {
    if (differences.empty()) {
        return;
    }
    const tvxhost::SavedNote& first = differences.front();
    const NoteRow* where = nullptr;
    for (const NoteChange& change : changes) {
        if (change.after.entry == first.entnum && change.after.noteId == first.noteID) {
            where = &change.after;
            break;
        }
    }
    const auto values = [](const tvxhost::PerfValues& v) {
        return "velocity " + std::to_string(v.velocity) + ", start " + std::to_string(v.startTime) +
               ", end " + std::to_string(v.endTime);
    };
    std::cerr << "mirrex: warning: " << path << ": " << differences.size()
              << (differences.size() == 1 ? " note reads" : " notes read")
              << " back otherwise than reported, as the file cannot spell the values; first: ";
    if (where != nullptr) {
        std::cerr << "staff " << where->staff << ", measure " << where->measure << ", pos " << where->pos
                  << ", note " << where->note;
    } else {
        std::cerr << "entry " << first.entnum << ", note ID " << first.noteID;
    }
    std::cerr << ": " << values(first.held) << " reads back as " << values(first.written) << '\n';
}

} // namespace

bool OutputFolderExists(const std::string& path, const char* option, std::string* error) {
    std::error_code failure;
    if (std::filesystem::is_directory(path, failure)) {
        *error = path + ": " + option + " names a folder, not a file";
        return false;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!std::filesystem::is_directory(folder, failure)) {
        *error = path + ": the folder " + folder.string() + " of " + option + " does not exist";
        return false;
    }
    return true;
}

SyncOutcome RunSync(const SyncRequest& request) {
    SyncOutcome outcome;
    auto fail = [&outcome](int status, const std::string& message) {
        std::cerr << "mirrex: " << message << '\n';
        outcome.status = status;
        return outcome;
    };
    std::string error;
    if (!request.output.empty() && !OutputFolderExists(request.output, "-o", &error)) {
        return fail(kExitFile, error);
    }
    if (!request.screenshot.empty() && !OutputFolderExists(request.screenshot, "--screenshot", &error)) {
        return fail(kExitFile, error);
    }

    ToolSession session;
    if (int status = session.OpenScore(request.host, request.file, &error); status != kExitOk) {
        return fail(status, error);
    }
    PhaseTimes::Instance().Mark("read");
    tvxhost::Document& document = session.Document();
    const std::optional<EREGION> region = request.region.ToRegion(document, &error);
    if (!region) {
        return fail(kExitUsage, request.file + ": " + error);
    }
    outcome.region = *region;
    outcome.staffNumbers = document.StaffOrder();
    if (request.humanPlayback) {
        document.SetHumanPlaybackStyle(0);
    }
    // The user selects the target region in the score, then picks the tool's menu item.
    document.SetSelection(*region);
    if (int status = session.OpenDialog(&error); status != kExitOk) {
        return fail(status, error);
    }
    DialogDriver& dialog = session.Dialog();
    outcome.staffLines = dialog.StaffLines();
    outcome.sourceLine = FindSourceLine(request.source, outcome.staffLines);
    if (outcome.sourceLine < 0) {
        std::cerr << "mirrex: --source \"" << request.source << "\" names no line of the staff list of "
                  << request.file << "; the lines are:\n";
        PrintStaffList(outcome.staffLines, outcome.staffNumbers, std::cerr);
        outcome.status = kExitUsage;
        return outcome;
    }
    if (!dialog.SelectLine(outcome.sourceLine)) {
        return fail(kExitFile, "the dialog did not select line " + std::to_string(outcome.sourceLine + 1));
    }
    if (!ApplyOption(dialog, DialogOption::Velocity, request.velocity, &error) ||
        !ApplyOption(dialog, DialogOption::StartTime, request.startTime, &error) ||
        !ApplyOption(dialog, DialogOption::EndTime, request.endTime, &error)) {
        return fail(kExitFile, error);
    }
    if (!request.screenshot.empty() && !dialog.SaveScreenshot(request.screenshot, &error)) {
        return fail(kExitFile, error);
    }

    PhaseTimes::Instance().Mark("dialog");
    const std::vector<NoteRow> before = tvxhost::NoteRows(document);
    const size_t undoDepth = document.UndoDepth();
    bool refused = false;
    {
        CommandLineAnswers answerer(request.answerYes);
        if (!dialog.PressAction(&error)) {
            return fail(kExitFile, error);
        }
        outcome.alerts = answerer.Alerts();
        refused = answerer.Refused();
    }
    session.Close();

    const bool committed = document.UndoDepth() > undoDepth;
    if (committed) {
        outcome.edit = document.UndoName();
        outcome.changes = tvxhost::ChangedNotes(before, tvxhost::NoteRows(document));
    }
    if (!committed) {
        outcome.status = refused ? kExitRefused : kExitNothingWritten;
        std::cerr << "mirrex: nothing was written"
                  << (refused ? " (the action was refused)" : " (the edit was cancelled)") << '\n';
        return outcome;
    }
    PhaseTimes::Instance().Mark("tool");
    if (!request.output.empty()) {
        tvxhost::SaveReceipt receipt;
        if (!tvxhost::SaveMusicXml(document, request.output, &error, &receipt)) {
            return fail(kExitFile, error.empty() ? request.output + ": cannot write the score" : error);
        }
        PhaseTimes::Instance().Mark("write");
        std::vector<tvxhost::SavedNote> differences;
        if (!tvxhost::ReadBackMusicXml(receipt, &differences, &error)) {
            return fail(kExitFile, error);
        }
        PhaseTimes::Instance().Mark("read-back");
        outcome.written = request.output;
        WarnWhereTheFileDiffers(differences, outcome.changes, request.output);
    }
    outcome.status = kExitOk;
    return outcome;
}

void PrintStaffList(const std::vector<std::string>& lines, const std::vector<int16_t>& staves,
                    std::ostream& out) {
    for (size_t i = 0; i < lines.size(); ++i) {
        out << (i + 1) << '\t' << (i < staves.size() ? staves[i] : 0) << '\t' << lines[i] << '\n';
    }
}

void PrintTextReport(const SyncOutcome& outcome, std::ostream& out) {
    if (outcome.edit.empty()) {
        return; // the reason went to standard error
    }
    out << outcome.edit << '\n';
    out << (outcome.written.empty() ? std::string("score not saved (no -o)") : "written: " + outcome.written)
        << '\n';
    out << outcome.changes.size() << (outcome.changes.size() == 1 ? " note changed" : " notes changed")
        << '\n';
    if (outcome.changes.empty()) {
        return;
    }
    // One text built and written at once: a sync of a large score reports thousands of notes.
    std::string text;
    text.reserve((outcome.changes.size() + 1) * 80);
    const auto column = [&text](std::string_view cell, size_t width) {
        text += cell;
        if (cell.size() < width) {
            text.append(width - cell.size(), ' ');
        }
    };
    column("staff", 6);
    column("measure", 8);
    column("layer", 6);
    column("pos", 7);
    column("grace", 6);
    column("note", 5);
    column("velocity", 16);
    column("start", 16);
    text += "end\n";
    for (const NoteChange& change : outcome.changes) {
        const NoteRow& a = change.after;
        const NoteRow& b = change.before;
        column(std::to_string(a.staff), 6);
        column(std::to_string(a.measure), 8);
        column(std::to_string(a.layer), 6);
        column(std::to_string(a.pos), 7);
        column(a.graceIndex < 0 ? std::string("-") : std::to_string(a.graceIndex), 6);
        column(std::to_string(a.note), 5);
        column(Transition(b.velocity, a.velocity), 16);
        column(Transition(b.start, a.start), 16);
        text += Transition(b.end, a.end);
        text += '\n';
    }
    out << text;
}

void PrintJsonReport(const SyncOutcome& outcome, std::ostream& out) {
    nlohmann::ordered_json report;
    report["edit"] =
        outcome.edit.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(outcome.edit);
    report["written"] = !outcome.written.empty();
    report["output"] =
        outcome.written.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(outcome.written);
    report["status"] = outcome.status;
    nlohmann::ordered_json alerts = nlohmann::ordered_json::array();
    for (const AnsweredAlert& alert : outcome.alerts) {
        alerts.push_back({{"title", alert.title},
                          {"message", alert.message},
                          {"question", alert.question},
                          {"answer", alert.answer}});
    }
    report["alerts"] = alerts;
    nlohmann::ordered_json changes = nlohmann::ordered_json::array();
    for (const NoteChange& change : outcome.changes) {
        changes.push_back({{"staff", change.after.staff},
                           {"measure", change.after.measure},
                           {"layer", change.after.layer},
                           {"pos", change.after.pos},
                           {"graceIndex", change.after.graceIndex},
                           {"note", change.after.note},
                           {"before", Values(change.before)},
                           {"after", Values(change.after)}});
    }
    report["changes"] = changes;
    out << report.dump() << '\n';
}

} // namespace mirrex
