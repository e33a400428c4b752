// `mirrex sync FILE... --source STAFF`: the tool's main job, on one score in this process or on
// several in parallel worker processes (batchrun.h). Checks what the command line parser cannot,
// chooses each file's output, runs and reports.
#include "apps/mirrex/application.h"
#include "apps/mirrex/batchrun.h"
#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/helpformatter.h"
#include "apps/mirrex/hostoptions.h"
#include "apps/mirrex/outputoptions.h"
#include "apps/mirrex/phasetimes.h"
#include "apps/mirrex/regionoptions.h"
#include "apps/mirrex/scorefiles.h"
#include "apps/mirrex/syncreport.h"
#include "apps/mirrex/syncrun.h"
#include "util/utf.h"

#include <algorithm>
#include <iostream>
#include <thread>

namespace mirrex {

namespace {

constexpr char kExamples[] = R"(Examples:
  mirrex sync quartet.musicxml --source "Violin I"
      preview: every other staff takes the first violin's values; nothing is written
  mirrex sync quartet.musicxml --source 1 --staves 2,4 --measures 0-8 -o synced.musicxml
      staves 2 and 4 (two edits), from the pickup measure "0" through measure "8"
  mirrex sync rag.mxl --source 1 --from 12:3 --to @20 --velocity 50 --no-end --in-place --backup
      from beat 3 of measure 12 through the 20th measure; the old file is kept as rag.mxl.bak
      (the first backup; later ones are rag.mxl.2.bak, rag.mxl.3.bak, ...)
  mirrex sync scores/*.musicxml --source 1 --yes -o synced/ -j 8 --report summary
      many files in parallel into the folder synced/, a summary per staff of each
  mirrex sync - -o - --source 1 < in.musicxml > out.musicxml
      standard input to standard output; the report goes to standard error)";

class SyncCommand : public Command {
public:
    CLI::App* Add(CLI::App& program) override {
        CLI::App* command = program.add_subcommand(
            "sync", "Sync the performance data of a source staff into the other staves");
        command->add_option("FILE", files_, "MusicXML scores (.musicxml, .xml or .mxl); - for standard input")
            ->required();
        command
            ->add_option("--source", single_.source, "Source staff: its slot or its line in the staff list")
            ->option_text("STAFF")
            ->required();
        AddRegionOptions(command, &single_.staves, &single_.region, "Target staves", "Target measures", true);
        AddPercentOption(command, "velocity", "velocity", &single_.velocity, &percents_[0], &off_[0]);
        AddPercentOption(command, "start", "start time", &single_.startTime, &percents_[1], &off_[1]);
        AddPercentOption(command, "end", "end time", &single_.endTime, &percents_[2], &off_[2]);
        command->add_flag("--yes", single_.answerYes, "Answer Yes to the dialog's questions");
        command->add_flag("--no", answerNo_, "Answer No to the dialog's questions (the default)");
        outputs_.AddFiles(command, "synced score", true);
        command->add_option("-j,--jobs", jobs_, "Files synced at a time (default: the number of processors)")
            ->option_text("N");
        outputs_.AddReport(command);
        command
            ->add_option("--screenshot", single_.screenshot,
                         "Save a PNG of the dialog as the action is pressed")
            ->option_text("PNG");
        host_.Add(command);
        command
            ->add_flag("--human-playback", single_.humanPlayback,
                       "Turn the document's human playback on first")
            ->group(kHostOptionsGroup);
        AddPositionOptions(command, &single_.region);
        command->add_flag("--timings", timings_, "Print how long each phase took, on standard error")
            ->group(kHostOptionsGroup);
        command->footer(std::string(kExamples) + "\n\n" + kSyncExitHelp);
        return command;
    }

    int Run() override {
        std::string error;
        if (!Check(&error)) {
            std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error) << '\n';
            return kExitUsage;
        }
        std::vector<std::string> outputs;
        if (int status = outputs_.ChooseOutputs(files_, &outputs, &error); status != kExitOk) {
            std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error) << '\n';
            return status;
        }
        if (files_.size() == 1) {
            single_.file = files_.front();
            single_.output = outputs.front();
            return RunOne();
        }
        BatchRequest batch;
        batch.jobs = jobs_;
        batch.report = outputs_.report == "json"      ? ReportForm::Json
                       : outputs_.report == "summary" ? ReportForm::Summary
                                                      : ReportForm::Text;
        for (size_t i = 0; i < files_.size(); ++i) {
            SyncRequest file = single_;
            file.file = files_[i];
            file.output = outputs[i];
            file.messagePrefix = ScoreLabel(files_[i]) + ": ";
            batch.files.push_back(std::move(file));
        }
        return RunBatch(batch);
    }

private:
    // Registers the pair --NAME P and --no-NAME. The callbacks keep the pointers and run during
    // the parse, so what they point to must outlive it. The two forms set separate flags, on and
    // *off, instead of overwriting each other: "--velocity 50 --no-velocity" leaves both true in
    // either order, which is how Check finds the contradiction.
    static void AddPercentOption(CLI::App* command, const std::string& name, const std::string& what,
                                 OptionRequest* request, int* percent, bool* off) {
        command->add_option("--" + name, *percent, "Turn " + what + " on at P percent (0 to 100)")
            ->option_text("P")
            ->check(CLI::Range(0, 100))
            ->each([request](const std::string&) {
                // The percentage alone cannot show that the option was used, because "--velocity
                // 100" equals the default.
                request->given = true;
                request->on = true;
            });
        command->add_flag_function(
            "--no-" + name,
            [request, off](int64_t) {
                // With given true and on left false, ApplyOption unticks the option in the dialog.
                // An option with neither form keeps given false and is left as the dialog has it.
                request->given = true;
                *off = true;
            },
            "Turn " + what + " off");
    }

    // What the parser cannot check: options that contradict each other, and what several files
    // or standard input and output allow.
    bool Check(std::string* error) {
        if (!host_.Finish(error)) {
            return false;
        }
        single_.host = host_.setup;
        OptionRequest* const requests[] = {&single_.velocity, &single_.startTime, &single_.endTime};
        const char* const names[] = {"velocity", "start", "end"};
        for (size_t i = 0; i < 3; ++i) {
            if (requests[i]->on && off_[i]) {
                *error = std::string("--") + names[i] + " and --no-" + names[i] + " contradict each other";
                return false;
            }
            requests[i]->percent = percents_[i];
        }
        if (single_.answerYes && answerNo_) {
            *error = "--yes and --no contradict each other";
            return false;
        }
        if (files_.size() > 1 && !single_.screenshot.empty()) {
            *error = "--screenshot photographs the dialog of one score; give one file";
            return false;
        }
        if (jobs_ < 1) {
            *error = "-j " + std::to_string(jobs_) + ": give at least 1";
            return false;
        }
        if (!outputs_.Check(files_, "sync", error)) {
            return false;
        }
        single_.backup = outputs_.backup;
        single_.force = outputs_.force;
        return true;
    }

    int RunOne() {
        StartApplication();
        PhaseTimes::Instance().Mark("start-up");
        const SyncOutcome outcome = RunSync(single_);
        outputs_.Report(
            outcome.status, outcome.error, outcome.Reason(), [&] { return JsonReport(outcome); },
            [&](std::ostream& out, bool summary) { PrintTextReport(outcome, outputs_.units, summary, out); });
        if (timings_) {
            PhaseTimes::Instance().Mark("report");
            PhaseTimes::Instance().Print(std::cerr);
        }
        return outcome.status;
    }

    std::vector<std::string> files_;
    SyncRequest single_;
    HostOptions host_;
    int percents_[3] = {100, 100, 100}; // velocity, start time, end time
    bool off_[3] = {false, false, false};
    bool answerNo_ = false;
    OutputOptions outputs_;
    int jobs_ = std::max(1, int(std::thread::hardware_concurrency()));
    bool timings_ = false;
};

} // namespace

// SyncCommand is in the unnamed namespace, so other source files obtain one through this function,
// as a plain Command.
std::unique_ptr<Command> MakeSyncCommand() {
    return std::make_unique<SyncCommand>();
}

} // namespace mirrex
