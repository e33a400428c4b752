// One shaping of one score from the command line: the score read, the notes of the chosen staves
// in the region taken, the operations applied through the shaping library as one edit
// (align/shaping.h), the score saved. The outcome says what was done and why not, for the reports
// (shapereport.h). No tool is loaded: shaping is the host program's own.
//
// Main thread only, like the host.
#pragma once

#include "align/shaping.h"
#include "host/musicxml/fileunits.h"
#include "hostapp/regionrequest.h"
#include "hostapp/staffselection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirrex {

struct ShapeRequest {
    std::string file;   ///< "-" for standard input
    std::string staves; ///< as --staves gives it; empty: every staff
    tvxhostapp::RegionRequest region;
    tvxalign::ShapePlan plan; ///< the operations, and humanizing with its seed
    std::string output;       ///< empty: nothing is written; "-": standard output
    bool backup = false;
    bool force = false; ///< write over the input also when it changed on disk since it was read
};

/// A chosen staff: its notes in the region and those the shaping changed.
struct StaffShaped {
    int16_t slot = 0;
    int16_t staff = 0;
    std::string name; ///< the staff list's line
    int notes = 0;
    int changed = 0;
};

struct ShapeOutcome {
    int status = 0;
    std::string error; ///< what went wrong (status 3 and 4), naming the file or option
    std::string file;
    /// The score as the shaping left it; owned by the host, open until the process ends. Null
    /// when it could not be read.
    const tvxhost::Document* document = nullptr;
    std::shared_ptr<const tvxhost::FileUnits> units; ///< the file's units of `document`
    std::vector<std::string> staffLines;             ///< the staff list, slot 1 first
    tvxalign::ShapeResult result;                    ///< the edit, its changes and held values
    std::vector<StaffShaped> summary;                ///< every chosen staff, in score order
    std::optional<uint64_t> seed;                    ///< humanizing's seed, when it humanized
    std::string written; ///< the file written ("-": standard output); empty when none

    /// Whether the shaping ran (the score was read and the selection named something).
    bool Ran() const { return document != nullptr && error.empty(); }
};

/// Shapes the score. The outcome's status is the exit status; errors are in its `error`, warnings
/// (values held to what the host carries, a file that reads back otherwise) go to standard error
/// as they arise. The input is written only when `output` names it.
ShapeOutcome RunShape(const ShapeRequest& request);

} // namespace mirrex
