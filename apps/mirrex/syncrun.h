// One sync of one score, walked as a user walks it: the score read, the region selected, the
// tool's menu item picked, the source line clicked and the options typed in its dialog, the action
// button pressed once for each block of target staves (each its own edit), the questions answered,
// the dialog closed, the score saved. The outcome says what the tool did and why not, for the
// reports (syncreport.h).
//
// Main thread only; needs the Qt application (application.h).
#pragma once

#include "host/musicxml/fileunits.h"
#include "host/noterows.h"
#include "hostapp/regionrequest.h"
#include "hostapp/staffselection.h"
#include "hostapp/syncsummary.h"
#include "hostapp/toolsession.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirrex {

/// A box the tool showed during the run, as it was answered.
struct AnsweredAlert {
    std::string title;
    std::string message;
    bool question = false; ///< the box offered Yes and No
    std::string answer;    ///< the label of the button pressed
};

/// An option as the command line gives it: not given, off, or on at a percentage.
struct OptionRequest {
    bool given = false;
    bool on = false;
    int percent = 100;
};

struct SyncRequest {
    std::string file;   ///< "-" for standard input
    std::string source; ///< a slot number or the exact text of a staff list line
    std::string staves; ///< as --staves gives it; empty: every staff, the source question answered Yes
    tvxhostapp::RegionRequest region;
    OptionRequest velocity, startTime, endTime;
    bool answerYes = false;
    std::string output; ///< empty: nothing is written; "-": standard output
    bool backup = false;
    bool force = false;     ///< write over the input also when it changed on disk since it was read
    std::string screenshot; ///< empty: no picture
    bool humanPlayback = false;
    tvxhostapp::HostSetup host;
    std::string messagePrefix; ///< before each alert line ("score.musicxml: " when several files run)
};

/// One run of the tool over one block of staves.
struct BlockOutcome {
    tvxhostapp::SlotBlock staves;
    std::string edit; ///< the committed edit's name; empty when nothing was committed
    bool refused = false;
    std::string reason; ///< why nothing was written into the block (neither committed nor refused)
    tvxhostapp::BlockFacts facts;
};

struct SyncOutcome {
    int status = 0;
    std::string error; ///< what went wrong (status 3 and 4), naming the file or option
    std::string file;
    /// The score as the run left it; owned by the host, open until the process ends. Null when
    /// the score could not be read.
    const tvxhost::Document* document = nullptr;
    std::shared_ptr<const tvxhost::FileUnits> units; ///< the file's units of `document`
    std::vector<std::string> staffLines;             ///< the dialog's list as it was shown
    std::vector<int16_t> staffNumbers;               ///< the staff of each slot, slot 1 first
    int sourceLine = -1;                             ///< 0-based line picked
    EREGION region{};        ///< measures and positions; slots from the first block to the last
    bool everyStaff = false; ///< no --staves: every staff a target
    tvxhostapp::OptionsInForce options;
    std::vector<BlockOutcome> blocks; ///< in score order; after a refusal the rest did not run
    std::vector<AnsweredAlert> alerts;
    std::vector<tvxhost::NoteChange> changes;
    std::vector<tvxhostapp::StaffSummary> summary; ///< every target staff, in score order
    std::string written; ///< the file written ("-": standard output); empty when none

    /// Whether the tool ran into every block (no refusal, no error).
    bool ToolRan() const;
    /// The first committed edit's name; empty when none.
    std::string FirstEdit() const;
    /// Why nothing was written, when nothing was: the block's reason, or each block's.
    std::string Reason() const;
};

/// Runs the tool. The outcome's status is the exit status; errors are in its `error`, warnings go
/// to standard error as they arise. The input is written only when `output` names it.
SyncOutcome RunSync(const SyncRequest& request);

} // namespace mirrex
