// `mirrex sync`: one run of the tool on a score, walked as a user walks it, and what it did.
#pragma once

#include "apps/mirrex/commandlineanswers.h"
#include "apps/mirrex/regionrequest.h"
#include "apps/mirrex/toolsession.h"
#include "host/noterows.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mirrex {

/// An option as the command line gives it: not given, off, or on at a percentage.
struct OptionRequest {
    bool given = false;
    bool on = false;
    int percent = 100;
};

struct SyncRequest {
    std::string file;
    std::string source; ///< a slot number or the exact text of a staff list line
    RegionRequest region;
    OptionRequest velocity, startTime, endTime;
    bool answerYes = false;
    std::string output;     ///< empty: nothing is written
    std::string screenshot; ///< empty: no picture
    bool humanPlayback = false;
    HostSetup host;
};

struct SyncOutcome {
    int status = 0;
    std::vector<std::string> staffLines; ///< the dialog's list as it was shown
    std::vector<int16_t> staffNumbers;   ///< the staff of each slot, slot 1 first
    int sourceLine = -1;                 ///< 0-based line picked
    EREGION region{};
    std::string edit; ///< the committed edit's name; empty when nothing was committed
    std::vector<AnsweredAlert> alerts;
    std::vector<tvxhost::NoteChange> changes;
    std::string written; ///< the file written, empty when none
};

/// Runs the tool. Errors go to standard error, naming the file or option; the outcome's status is
/// the exit status. The input file is written only when `output` names it.
SyncOutcome RunSync(const SyncRequest& request);

/// The staff list as `mirrex staves` prints it: slot, staff number and line text, tab-separated.
void PrintStaffList(const std::vector<std::string>& lines, const std::vector<int16_t>& staves,
                    std::ostream& out);

/// The outcome as text (edit, output, a before-and-after table) or as one line of JSON.
void PrintTextReport(const SyncOutcome& outcome, std::ostream& out);
void PrintJsonReport(const SyncOutcome& outcome, std::ostream& out);

/// Whether the folder a file would be written into exists. False with *error naming the option.
bool OutputFolderExists(const std::string& path, const char* option, std::string* error);

} // namespace mirrex
