#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "host/noterows.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

namespace mirrex {

namespace {

using tvxhost::NoteRow;
using tvxhost::StaffRow;

// The dump's JSON: {"staves":[{"slot","staff","name"}], "notes":[{"staff","measure","layer","entry",
// "pos","duration","actual","grace","graceIndex","note","noteId","record","velocity","start","end"}]}.
void PrintJson(const std::vector<StaffRow>& staves, const std::vector<NoteRow>& notes, std::ostream& out) {
    nlohmann::ordered_json root;
    nlohmann::ordered_json& staffList = root["staves"] = nlohmann::ordered_json::array();
    for (const StaffRow& staff : staves) {
        staffList.push_back({{"slot", staff.slot}, {"staff", staff.staff}, {"name", staff.name}});
    }
    nlohmann::ordered_json& noteList = root["notes"] = nlohmann::ordered_json::array();
    for (const NoteRow& n : notes) {
        noteList.push_back({{"staff", n.staff},
                            {"measure", n.measure},
                            {"layer", n.layer},
                            {"entry", n.entry},
                            {"pos", n.pos},
                            {"duration", n.duration},
                            {"actual", n.actual},
                            {"grace", n.grace},
                            {"graceIndex", n.graceIndex},
                            {"note", n.note},
                            {"noteId", n.noteId},
                            {"record", n.record},
                            {"velocity", n.velocity},
                            {"start", n.start},
                            {"end", n.end}});
    }
    // Names come from files: a byte that is not UTF-8 is shown as U+FFFD rather than refused.
    out << root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void PrintText(const std::vector<StaffRow>& staves, const std::vector<NoteRow>& notes, std::ostream& out) {
    for (const StaffRow& staff : staves) {
        out << "staff " << staff.staff << " (slot " << staff.slot << "): " << staff.name << '\n';
    }
    out << "staff\tmeasure\tlayer\tentry\tpos\tduration\tactual\tgrace\tnote\tnoteId\tvelocity\tstart\tend\n";
    for (const NoteRow& n : notes) {
        const auto perf = [&n](int value) { return n.record ? std::to_string(value) : std::string("-"); };
        out << n.staff << '\t' << n.measure << '\t' << n.layer << '\t' << n.entry << '\t' << n.pos << '\t'
            << n.duration << '\t' << n.actual << '\t'
            << (n.grace ? std::to_string(n.graceIndex) : std::string("-")) << '\t' << n.note << '\t'
            << n.noteId << '\t' << perf(n.velocity) << '\t' << perf(n.start) << '\t' << perf(n.end) << '\n';
    }
}

} // namespace

int RunDump(const std::string& file, bool json) {
    tvxhost::Document* document = nullptr;
    std::string error;
    if (int status = LoadScoreFile(file, &document, &error); status != kExitOk) {
        std::cerr << "mirrex: " << error << '\n';
        return status;
    }
    const std::vector<StaffRow> staves = tvxhost::StaffRows(*document);
    const std::vector<NoteRow> notes = tvxhost::NoteRows(*document);
    if (json) {
        PrintJson(staves, notes, std::cout);
    } else {
        PrintText(staves, notes, std::cout);
    }
    return kExitOk;
}

} // namespace mirrex
