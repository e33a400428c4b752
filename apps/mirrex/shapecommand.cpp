// `mirrex shape SCORE --velocity OP | --start OP | --end OP ...`: the notes of a region shaped by
// hand, through the shaping library, with sync's selection, file and report options. Checks what
// the command line parser cannot (the operations' grammar, humanizing, the outputs), runs and
// reports.
#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/outputoptions.h"
#include "apps/mirrex/regionoptions.h"
#include "apps/mirrex/scorefiles.h"
#include "apps/mirrex/shapereport.h"
#include "apps/mirrex/shaperun.h"
#include "util/utf.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <random>

namespace mirrex {

namespace {

constexpr char kExamples[] = R"(Examples:
  mirrex shape quartet.musicxml --staves "Violin I" --measures 1-4 --velocity "ramp:60..120"
      preview: a crescendo over the first violin's first four measures; nothing is written
  mirrex shape quartet.musicxml --velocity "*110%" --start -10ms -o louder.musicxml
      every note 10 percent louder (its dynamics) and 10 ms earlier
  mirrex shape rag.mxl --staves 1 --from 12:3 --to 16 --end "mean:50%" --in-place --backup
      release offsets halfway toward their mean; the old file is kept as rag.mxl.bak (or
      rag.mxl.2.bak, ... when earlier backups are there)
  mirrex shape chorale.musicxml --humanize 15,6 --seed 7 -o human.musicxml
      timings off by up to 15 ms and velocities by up to 6 steps, again the same with --seed 7
Operations (quote them for the shell): =V sets, +V and -V add, *P% scales (any percentage),
ramp:A..B runs from A at the first note to B at the last, mean:P% moves P percent toward the
mean (negative: away), reset removes the value. Velocity in dynamics percent, or MIDI velocity
with "midi" (=64midi); start and end in the file's divisions, or milliseconds with "ms" (+20ms).)";

// "MS[,VEL]": the largest deviations of humanizing, in milliseconds and velocity steps.
bool ParseHumanize(const std::string& text, tvxalign::Humanize* humanize, std::string* error) {
    const size_t comma = text.find(',');
    const auto number = [](std::string_view part, double* value) {
        const char* end = part.data() + part.size();
        const auto [at, failure] = std::from_chars(part.data(), end, *value);
        return failure == std::errc() && at == end && std::isfinite(*value) && *value >= 0;
    };
    const std::string_view ms = std::string_view(text).substr(0, comma);
    const bool read =
        number(ms, &humanize->milliseconds) &&
        (comma == std::string::npos || number(std::string_view(text).substr(comma + 1), &humanize->velocity));
    if (!read || humanize->milliseconds > 10000 || humanize->velocity > 127) {
        *error = "--humanize " + text +
                 ": give MS[,VEL], the largest deviation in milliseconds (0 to 10000) and in velocity steps "
                 "(0 to 127), such as 15 or 15,6";
        return false;
    }
    if (humanize->milliseconds == 0 && humanize->velocity == 0) {
        *error = "--humanize " + text + ": both deviations are 0, so it would change nothing";
        return false;
    }
    return true;
}

class ShapeCommand : public Command {
public:
    CLI::App* Add(CLI::App& program) override {
        CLI::App* command = program.add_subcommand(
            "shape", "Shape the recorded velocity, start and end of a region's notes by hand");
        command
            ->add_option("FILE", request_.file,
                         "MusicXML score (.musicxml, .xml or .mxl); - for standard input")
            ->required();
        AddRegionOptions(command, &request_.staves, &request_.region, "Staves", "Measures", true);
        command->add_option("--velocity", ops_[0], "Shape the velocity (dynamics percent, or MIDI with midi)")
            ->option_text("OP");
        command->add_option("--start", ops_[1], "Shape the start offset (divisions, or ms)")
            ->option_text("OP");
        command->add_option("--end", ops_[2], "Shape the end offset (divisions, or ms)")->option_text("OP");
        command
            ->add_option("--humanize", humanize_,
                         "Random deviations, Gaussian within these limits: timing in ms, velocity in steps")
            ->option_text("MS[,VEL]");
        seed_ =
            command->add_option("--seed", seedValue_, "The seed of --humanize (default: a new one, printed)")
                ->option_text("N");
        outputs_.AddFiles(command, "shaped score", false);
        outputs_.AddReport(command);
        AddPositionOptions(command, &request_.region);
        command->footer(std::string(kExamples) + "\n\n" + kShapeExitHelp);
        return command;
    }

    int Run() override {
        std::string error;
        std::vector<std::string> outputs;
        int status = Check(&error) ? outputs_.ChooseOutputs({request_.file}, &outputs, &error) : kExitUsage;
        if (status != kExitOk) {
            std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error) << '\n';
            return status;
        }
        request_.output = outputs.front();
        request_.backup = outputs_.backup;
        request_.force = outputs_.force;
        const ShapeOutcome outcome = RunShape(request_);
        return outputs_.Report(
            outcome.status, outcome.error, outcome.result.reason, [&] { return ShapeJsonReport(outcome); },
            [&](std::ostream& out, bool summary) {
                PrintShapeReport(outcome, outputs_.units, summary, out);
            });
    }

private:
    // What the parser cannot check: the operations and humanizing, and the outputs.
    bool Check(std::string* error) {
        constexpr tvxalign::ShapeField kFields[] = {tvxalign::ShapeField::Velocity,
                                                    tvxalign::ShapeField::Start, tvxalign::ShapeField::End};
        for (size_t i = 0; i < 3; ++i) {
            if (ops_[i].empty()) {
                continue;
            }
            std::optional<tvxalign::ShapeOp> op = tvxalign::ParseShapeOp(ops_[i], kFields[i], error);
            if (!op) {
                *error = "--" + std::string(tvxalign::FieldName(kFields[i])) + " " + ops_[i] + ": " + *error;
                return false;
            }
            request_.plan.Op(kFields[i]) = *op;
        }
        if (!humanize_.empty()) {
            tvxalign::Humanize humanize;
            if (!ParseHumanize(humanize_, &humanize, error)) {
                return false;
            }
            // A seed of its own each time, as humanizing by hand does; the report prints it, so
            // that --seed makes the same again.
            humanize.seed = seed_->count() > 0 ? seedValue_ : std::random_device{}() % 1000000;
            request_.plan.humanize = humanize;
        } else if (seed_->count() > 0) {
            *error = "--seed seeds --humanize; give --humanize too";
            return false;
        }
        if (request_.plan.Empty()) {
            *error = "give what to shape: --velocity, --start or --end with an operation, or --humanize "
                     "(mirrex shape --help)";
            return false;
        }
        return outputs_.Check({request_.file}, "shape", error);
    }

    ShapeRequest request_;
    std::string ops_[3]; // velocity, start, end
    std::string humanize_;
    CLI::Option* seed_ = nullptr;
    uint64_t seedValue_ = 0;
    OutputOptions outputs_;
};

} // namespace

std::unique_ptr<Command> MakeShapeCommand() {
    return std::make_unique<ShapeCommand>();
}

} // namespace mirrex
