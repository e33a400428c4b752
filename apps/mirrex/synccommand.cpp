#include "apps/mirrex/synccommand.h"

#include "apps/mirrex/exitstatus.h"
#include "host/host.h"
#include "host/musicxml/musicxmlfile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace mirrex {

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

nlohmann::ordered_json Values(const NotePerformance& note) {
    return {{"velocity", note.velocity}, {"start", note.start}, {"end", note.end}};
}

// The file holds what its attributes can spell: a velocity further below the part's dynamics than
// they can go is written as dynamics 0. Read it back and say where it holds other values than the
// report, so the user is not left believing the file has them.
void WarnWhereTheFileDiffers(const tvxhost::Document& document, const std::string& path) {
    const tvxhost::LoadResult reread = tvxhost::LoadMusicXml(path);
    if (reread.document == nullptr) {
        std::cerr << "mirrex: warning: " << reread.error << '\n';
        return;
    }
    const std::vector<NoteChange> differences =
        CompareNotePerformance(TakeNotePerformance(document), TakeNotePerformance(*reread.document));
    tvxhost::Host::Instance().CloseDocument(reread.document->Id());
    if (differences.empty()) {
        return;
    }
    const NoteChange& first = differences.front();
    const auto values = [](const NotePerformance& n) {
        return "velocity " + std::to_string(n.velocity) + ", start " + std::to_string(n.start) + ", end " +
               std::to_string(n.end);
    };
    std::cerr << "mirrex: warning: " << path << ": " << differences.size()
              << (differences.size() == 1 ? " note reads" : " notes read")
              << " back otherwise than reported, as the file cannot spell the values; first: staff "
              << first.before.staff << ", measure " << first.before.measure << ", pos " << first.before.pos
              << ", note " << first.before.note << ": " << values(first.before) << " reads back as "
              << values(first.after) << '\n';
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

    const std::vector<NotePerformance> before = TakeNotePerformance(document);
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
        outcome.changes = CompareNotePerformance(before, TakeNotePerformance(document));
    }
    if (!committed) {
        outcome.status = refused ? kExitRefused : kExitNothingWritten;
        std::cerr << "mirrex: nothing was written"
                  << (refused ? " (the action was refused)" : " (the edit was cancelled)") << '\n';
        return outcome;
    }
    if (!request.output.empty()) {
        if (!tvxhost::SaveMusicXml(document, request.output, &error)) {
            return fail(kExitFile, error.empty() ? request.output + ": cannot write the score" : error);
        }
        outcome.written = request.output;
        WarnWhereTheFileDiffers(document, request.output);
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
    out << std::left << std::setw(6) << "staff" << std::setw(8) << "measure" << std::setw(6) << "layer"
        << std::setw(7) << "pos" << std::setw(6) << "grace" << std::setw(5) << "note" << std::setw(16)
        << "velocity" << std::setw(16) << "start"
        << "end" << '\n';
    for (const NoteChange& change : outcome.changes) {
        const NotePerformance& a = change.after;
        const NotePerformance& b = change.before;
        out << std::left << std::setw(6) << a.staff << std::setw(8) << a.measure << std::setw(6) << a.layer
            << std::setw(7) << a.pos << std::setw(6)
            << (a.graceIndex < 0 ? std::string("-") : std::to_string(a.graceIndex)) << std::setw(5) << a.note
            << std::setw(16) << Transition(b.velocity, a.velocity) << std::setw(16)
            << Transition(b.start, a.start) << Transition(b.end, a.end) << '\n';
    }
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
