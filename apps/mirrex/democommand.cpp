// `mirrex demo [--out DIR]`: the bundled example quartet synced from its first violin into the
// other three staves with all three options at 100 percent, shown step by step.
#include "apps/mirrex/application.h"
#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/helpformatter.h"
#include "apps/mirrex/syncreport.h"
#include "apps/mirrex/syncrun.h"
#include "hostdriver/hostfolders.h"
#include "util/utf.h"

#include <QTemporaryDir>

#include <filesystem>
#include <iostream>

namespace mirrex {

namespace {

namespace fs = std::filesystem;

// Names both the bundled input and the file written into the output folder.
constexpr char kExampleScore[] = "string-quartet.musicxml";

class DemoCommand : public Command {
public:
    CLI::App* Add(CLI::App& program) override {
        CLI::App* command =
            program.add_subcommand("demo", "Sync the bundled example quartet and show what changed");
        command->add_option("--out", outDir_, "Folder the synced score is written into (default mirrex-demo)")
            ->option_text("DIR");
        command->add_option("--plugin", plugin_, "The plug-in bundle (default: qxmirrex.so beside mirrex)")
            ->option_text("PATH")
            ->group(kHostOptionsGroup);
        command->footer(kDemoExitHelp);
        return command;
    }

    int Run() override {
        std::error_code failure;
        fs::create_directories(outDir_, failure);
        if (!fs::is_directory(outDir_, failure)) {
            std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(outDir_)
                      << ": cannot make the output folder of --out\n";
            return kExitFile;
        }
        StartApplication();
        // The demo's options are fixed: a folder of its own keeps the user's option file out of it.
        QTemporaryDir prefs;
        if (!prefs.isValid()) {
            std::cerr << "mirrex: cannot make a temporary folder for the demo's options\n";
            return kExitFile;
        }

        SyncRequest request;
        request.file = tvxdriver::ExampleScore(kExampleScore, MIRREX_EXAMPLES_DIR);
        request.source = std::string("1"); // assigned from a literal, g++ 12 misreports -Wrestrict
        request.staves = std::string("2-4");
        request.region.measures = std::string("1-4");
        request.velocity = {true, true, 100};
        request.startTime = {true, true, 100};
        request.endTime = {true, true, 100};
        request.output = (fs::path(outDir_) / kExampleScore).string();
        request.host.prefsDir = prefs.path().toStdString();
        request.host.plugin = plugin_;

        std::cout << "Score: " << tvxutil::EscapeBadUtf8(request.file) << '\n';
        const SyncOutcome outcome = RunSync(request);
        if (!outcome.staffLines.empty()) {
            std::cout << "Staff list of the dialog (slot, staff, line):\n"
                      << tvxhostapp::StaffListText(outcome.staffLines, outcome.staffNumbers);
        }
        if (outcome.sourceLine >= 0 && outcome.document != nullptr) {
            std::cout << "Source: slot " << outcome.sourceLine + 1 << ", "
                      << outcome.staffLines[outcome.sourceLine] << '\n';
            std::cout << "Region: " << tvxhostapp::DescribeRegion(*outcome.document, outcome.region) << '\n';
            std::cout << "Options: velocity 100%, start time 100%, end time 100%\n";
        }
        if (!outcome.error.empty()) {
            std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(outcome.error) << '\n';
        }
        PrintTextReport(outcome, Units::File, false, std::cout);
        return outcome.status;
    }

private:
    std::string outDir_ = "mirrex-demo";
    std::string plugin_;
};

} // namespace

std::unique_ptr<Command> MakeDemoCommand() {
    return std::make_unique<DemoCommand>();
}

} // namespace mirrex
