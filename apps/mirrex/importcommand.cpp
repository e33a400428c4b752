// `mirrex import SCORE TAKE.mid`: a played take aligned to the score and written into its notes
// (importrun.h), previewed without -o as sync does; checks what the command line parser cannot,
// chooses the output, runs and reports.
#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/importreport.h"
#include "apps/mirrex/importrun.h"
#include "apps/mirrex/outputoptions.h"
#include "apps/mirrex/regionoptions.h"
#include "apps/mirrex/scorefiles.h"
#include "util/utf.h"

#include <iostream>
#include <tuple>

namespace mirrex {

namespace {

constexpr char kExamples[] = R"(Examples:
  mirrex import sonata.musicxml take.mid
      preview: what matched and what did not; nothing is written
  mirrex import sonata.musicxml take.mid --tempo --pedal -o played.musicxml
      the take's velocities and timing, its tempo and its pedal, into a new file
  mirrex import etude.mxl right-hand.mid --staves 1 --measures 9-16 --no-end --in-place --backup
      the right hand of measures 9 to 16 only, ends left as they were; the old file kept as etude.mxl.bak (or etude.mxl.2.bak, ...)
  mirrex import waltz.musicxml take.mid --pass 2 --report json > report.json
      the second time through the repeat; every match, missing and extra note as JSON)";

class ImportCommand : public Command {
public:
    CLI::App* Add(CLI::App& program) override {
        CLI::App* command = program.add_subcommand(
            "import", "Write a played performance (a MIDI file) into the score's notes");
        command
            ->add_option("SCORE", request_.file,
                         "MusicXML score (.musicxml, .xml or .mxl); - for standard input")
            ->required();
        command->add_option("TAKE", request_.take, "The performance: a Standard MIDI File (format 0 or 1)")
            ->required();
        AddRegionOptions(command, &request_.staves, &request_.region, "Staves the take plays",
                         "Measures the take plays", false);
        command
            ->add_option("--pass", request_.options.pass,
                         "Write the take's N-th time through a repeat (default 1)")
            ->option_text("N")
            ->check(CLI::PositiveNumber);
        command->add_flag(
            "--tempo", request_.options.tempo,
            "Add the player's tempo as <sound tempo> marks, so that playback follows the rubato");
        command->add_flag("--pedal", request_.options.pedal, "Add the sustain pedal as <pedal> marks");
        for (const auto& [name, value, what] :
             {std::tuple{"velocity", &request_.options.velocity, "velocities"},
              std::tuple{"start", &request_.options.start, "start times"},
              std::tuple{"end", &request_.options.end, "end times"}}) {
            command->add_flag_function(
                std::string("--no-") + name, [value](int64_t) { *value = false; },
                std::string("Leave the notes' ") + what + " as they are");
        }
        outputs_.AddFiles(command, "imported score", false);
        outputs_.AddReport(command);
        command->footer(std::string(kExamples) + "\n\n" + kImportExitHelp);
        return command;
    }

    int Run() override {
        std::string error;
        std::vector<std::string> outputs;
        const int status = outputs_.Check({request_.file}, "import", &error)
                               ? outputs_.ChooseOutputs({request_.file}, &outputs, &error)
                               : kExitUsage;
        if (status != kExitOk) {
            std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error) << '\n';
            return status;
        }
        request_.output = outputs.front();
        request_.backup = outputs_.backup;
        request_.force = outputs_.force;
        const ImportOutcome outcome = RunImport(request_);
        return outputs_.Report(
            outcome.status, outcome.error, outcome.reason, [&] { return ImportJsonReport(outcome); },
            [&](std::ostream& out, bool summary) {
                PrintImportReport(outcome, outputs_.units, summary, out);
            });
    }

private:
    ImportRequest request_;
    OutputOptions outputs_;
};

} // namespace

std::unique_ptr<Command> MakeImportCommand() {
    return std::make_unique<ImportCommand>();
}

} // namespace mirrex
