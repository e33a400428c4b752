#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/synccommand.h"

#include <QTemporaryDir>

#include <filesystem>
#include <iostream>

namespace mirrex {

namespace {

namespace fs = std::filesystem;

constexpr char kExampleScore[] = "string-quartet.musicxml";

// The examples folder beside the executable (an installed program), else the one of the sources.
std::string FindExample() {
    std::error_code failure;
    const fs::path self = fs::read_symlink("/proc/self/exe", failure);
    if (!failure) {
        const fs::path beside = self.parent_path() / "examples" / kExampleScore;
        if (fs::exists(beside, failure)) {
            return beside.string();
        }
    }
    return (fs::path(MIRREX_EXAMPLES_DIR) / kExampleScore).string();
}

} // namespace

int RunDemo(const std::string& outDir, const std::string& plugin) {
    std::error_code failure;
    fs::create_directories(outDir, failure);
    if (!fs::is_directory(outDir, failure)) {
        std::cerr << "mirrex: " << outDir << ": cannot make the output folder of --out\n";
        return kExitFile;
    }
    // The demo's options are fixed: a folder of its own keeps the user's option file out of it.
    QTemporaryDir prefs;
    if (!prefs.isValid()) {
        std::cerr << "mirrex: cannot make a temporary folder for the demo's options\n";
        return kExitFile;
    }

    SyncRequest request;
    request.file = FindExample();
    request.source = std::string("1"); // assigned from a literal, g++ 12 misreports -Wrestrict
    request.region.staves = NumberRun{2, 4};
    request.region.measures = NumberRun{1, 4};
    request.velocity = {true, true, 100};
    request.startTime = {true, true, 100};
    request.endTime = {true, true, 100};
    request.output = (fs::path(outDir) / kExampleScore).string();
    request.host.prefsDir = prefs.path().toStdString();
    request.host.plugin = plugin;

    std::cout << "Score: " << request.file << '\n';
    const SyncOutcome outcome = RunSync(request);
    if (!outcome.staffLines.empty()) {
        std::cout << "Staff list of the dialog (slot, staff, line):\n";
        PrintStaffList(outcome.staffLines, outcome.staffNumbers, std::cout);
    }
    if (outcome.sourceLine >= 0) {
        std::cout << "Source: slot " << outcome.sourceLine + 1 << ", "
                  << outcome.staffLines[outcome.sourceLine] << '\n';
        std::cout << "Region: " << DescribeRegion(outcome.region) << '\n';
        std::cout << "Options: velocity 100%, start time 100%, end time 100%\n";
    }
    if (outcome.status == kExitOk || outcome.status == kExitNothingWritten ||
        outcome.status == kExitRefused) {
        PrintTextReport(outcome, std::cout);
    }
    return outcome.status;
}

} // namespace mirrex
