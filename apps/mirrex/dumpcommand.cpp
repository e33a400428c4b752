// `mirrex dump FILE [--json] [--units file|host]`: every note of the score with its performance
// data, where it stands and its pitch. Needs no dialog, so no display and no Qt application.
#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/scorefiles.h"
#include "apps/mirrex/syncreport.h"
#include "host/musicxml/fileunits.h"
#include "host/noterows.h"
#include "hostapp/measureplace.h"
#include "util/utf.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

namespace mirrex {

namespace {

using nlohmann::ordered_json;
using tvxhost::FileValues;
using tvxhost::NoteRow;
using tvxhost::StaffRow;

// {"staves":[{"slot","staff","name" (its own), "line" (as the staff list shows it)}], "notes":[{the file's
// "number","beat","pitch","dynamics", "attack","release","divisions", and the host's
// "staff","measure","layer","entry","pos",
// "duration","actual","grace","graceIndex","note","noteId","record","velocity","start","end"}]}.
// The file's performance values are null for a note without a record.
void PrintJson(const tvxhost::Document& document, const std::vector<StaffRow>& staves,
               const std::vector<NoteRow>& notes, std::ostream& out) {
    const tvxhost::FileUnits units(document);
    const tvxhost::Notation& notation = document.GetNotation();
    ordered_json root;
    ordered_json& staffList = root["staves"] = ordered_json::array();
    const std::vector<std::string> lines = tvxhost::StaffListLines(document);
    for (const StaffRow& staff : staves) {
        const size_t line = size_t(staff.slot - 1);
        staffList.push_back({{"slot", staff.slot},
                             {"staff", staff.staff},
                             {"name", staff.name},
                             {"line", line < lines.size() ? lines[line] : staff.name}});
    }
    ordered_json& noteList = root["notes"] = ordered_json::array();
    for (const NoteRow& n : notes) {
        const FileValues spelled = units.Spell(n.entry, n.noteId, n.velocity, n.start, n.end);
        const std::string pitch = n.pitch.Name();
        const auto value = [&n](const std::string& text) {
            return n.record ? DecimalNumber(text) : ordered_json(nullptr);
        };
        noteList.push_back({{"number", std::string(n.number)},
                            {"beat", DecimalNumber(notation.BeatText(n.measure, n.pos))},
                            {"pitch", pitch.empty() ? ordered_json(nullptr) : ordered_json(pitch)},
                            {"dynamics", value(spelled.dynamics)},
                            {"attack", value(spelled.attack)},
                            {"release", value(spelled.release)},
                            {"divisions", DecimalNumber(units.Divisions(n.entry, n.noteId))},
                            {"staff", n.staff},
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
    out << root.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n';
}

// Each staff named as the staff list names it (`mirrex staves`): the staves of a piano part as
// "Piano (top staff)" and "Piano (bottom staff)", where they have no name of their own.
void PrintStaves(const std::vector<StaffRow>& staves, const std::vector<std::string>& lines,
                 std::string* text) {
    for (const StaffRow& staff : staves) {
        const size_t line = size_t(staff.slot - 1);
        *text += "staff " + std::to_string(staff.staff) + " (slot " + std::to_string(staff.slot) +
                 "): " + (line < lines.size() ? lines[line] : staff.name) + '\n';
    }
}

void PrintHostText(const tvxhost::Document& document, const std::vector<StaffRow>& staves,
                   const std::vector<NoteRow>& notes, std::ostream& out) {
    std::string text;
    PrintStaves(staves, tvxhost::StaffListLines(document), &text);
    text +=
        "staff\tmeasure\tlayer\tentry\tpos\tduration\tactual\tgrace\tnote\tnoteId\tvelocity\tstart\tend\n";
    for (const NoteRow& n : notes) {
        const auto perf = [&n](int value) { return n.record ? std::to_string(value) : std::string("-"); };
        text += std::to_string(n.staff) + '\t' + std::to_string(n.measure) + '\t' + std::to_string(n.layer) +
                '\t' + std::to_string(n.entry) + '\t' + std::to_string(n.pos) + '\t' +
                std::to_string(n.duration) + '\t' + std::to_string(n.actual) + '\t' +
                (n.grace ? std::to_string(n.graceIndex) : std::string("-")) + '\t' + std::to_string(n.note) +
                '\t' + std::to_string(n.noteId) + '\t' + perf(n.velocity) + '\t' + perf(n.start) + '\t' +
                perf(n.end) + '\n';
    }
    out << text;
}

void PrintFileText(const tvxhost::Document& document, const std::vector<StaffRow>& staves,
                   const std::vector<NoteRow>& notes, std::ostream& out) {
    const tvxhost::FileUnits units(document);
    const tvxhost::Notation& notation = document.GetNotation();
    std::string text;
    PrintStaves(staves, tvxhost::StaffListLines(document), &text);
    text += "staff\tmeasure\tbeat\tgrace\tpitch\tdynamics\tattack\trelease\n";
    for (const NoteRow& n : notes) {
        const std::string pitch = n.pitch.Name();
        text += std::to_string(n.staff) + '\t' + std::string(n.number) + '\t' +
                notation.BeatText(n.measure, n.pos) + '\t' +
                (n.grace ? std::to_string(n.graceIndex + 1) : std::string("-")) + '\t' +
                (pitch.empty() ? std::string("-") : pitch) + '\t';
        if (n.record) {
            const FileValues spelled = units.Spell(n.entry, n.noteId, n.velocity, n.start, n.end);
            text += spelled.dynamics + '\t' + spelled.attack + '\t' + spelled.release + '\n';
        } else {
            text += "-\t-\t-\n";
        }
    }
    out << text;
}

class DumpCommand : public Command {
public:
    CLI::App* Add(CLI::App& program) override {
        CLI::App* command = program.add_subcommand(
            "dump", "Print every note with where it stands, its pitch and its performance data");
        command->add_option("FILE", file_, "MusicXML score (.musicxml, .xml or .mxl); - for standard input")
            ->required();
        command->add_flag("--json", json_,
                          "Print JSON, with the file's values and the host's for every note");
        command
            ->add_option("--units", units_,
                         "file: measure numbers, beats, pitches, dynamics in percent, attack and release in "
                         "divisions (the default); host: the host's values")
            ->option_text("file|host")
            ->check(CLI::IsMember({"file", "host"}));
        command->footer(kDumpExitHelp);
        return command;
    }

    int Run() override {
        LoadedScore score;
        std::string error;
        if (int status = LoadScoreFile(file_, &score, &error); status != kExitOk) {
            std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error) << '\n';
            return status;
        }
        Units units = Units::File;
        ParseUnits(units_, &units);
        const std::vector<StaffRow> staves = tvxhost::StaffRows(*score.document);
        const std::vector<NoteRow> notes = tvxhost::NoteRows(*score.document);
        if (json_) {
            PrintJson(*score.document, staves, notes, std::cout);
        } else if (units == Units::Host) {
            PrintHostText(*score.document, staves, notes, std::cout);
        } else {
            PrintFileText(*score.document, staves, notes, std::cout);
        }
        return kExitOk;
    }

private:
    std::string file_;
    bool json_ = false;
    std::string units_ = "file";
};

} // namespace

std::unique_ptr<Command> MakeDumpCommand() {
    return std::make_unique<DumpCommand>();
}

} // namespace mirrex
