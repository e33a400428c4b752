// One import of one take into one score: the score read, the staves and measures chosen, the MIDI
// file read, its notes aligned to the chosen notes (align/performanceimport.h) and the matched
// notes' values written, with the player's tempo and pedal when asked, as one edit
// ("Import performance") of the host's journal; the score saved when an output is given. The
// outcome says what matched and what did not, for the reports (importreport.h).
//
// Main thread only; needs no Qt application.
#pragma once

#include "align/performanceimport.h"
#include "align/takefindings.h"
#include "host/musicxml/fileunits.h"
#include "host/noterows.h"
#include "hostapp/regionrequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirrex {

struct ImportRequest {
    std::string file;   ///< the score; "-" for standard input
    std::string take;   ///< the MIDI file
    std::string staves; ///< as --staves gives it; empty: every staff
    tvxhostapp::RegionRequest region;
    /// The pass, the values written, the tempo and pedal; its staves and measures are those
    /// `staves` and `region` name.
    tvxalign::ImportOptions options;
    std::string output; ///< empty: nothing is written; "-": standard output
    bool backup = false;
    bool force = false; ///< write over the input also when it changed on disk since it was read
};

struct ImportOutcome {
    int status = 0;
    std::string file; ///< the score as given; "-" for standard input
    /// The score as the import left it; owned by the host, open until the process ends. Null when
    /// it could not be read.
    const tvxhost::Document* document = nullptr;
    std::shared_ptr<const tvxhost::FileUnits> units; ///< the file's units of `document`
    std::vector<std::string> staffLines;             ///< the staff list, slot 1 first
    std::vector<tvxhost::NoteChange> changes;        ///< the notes the edit changed
    std::string written; ///< the file written ("-": standard output); empty when none
    std::string error;   ///< what went wrong (status 3 and 4), naming the file or option
    std::string reason;  ///< why nothing was written (status 1)
    std::string take;    ///< the MIDI file as given
    int pass = 1;
    tvxplayback::MidiTake midi;
    std::vector<int16_t> staffSlots;    ///< the staves taken, by slot
    std::vector<tvxhost::NoteRow> rows; ///< the score's notes as the import saw them
    tvxalign::PerformanceImport import;
    tvxalign::TakeFindings findings;
    std::string edit; ///< the committed edit's name; empty when none
    int notesChanged = 0;
    size_t tempoMarks = 0; ///< the tempo directions added (with the tempo given back after them)
    size_t pedalMarks = 0;
};

/// Runs the import. The outcome's status is the exit status (as sync's: 0 imported, 1 nothing
/// written, 3 usage, 4 a file that cannot be read or written, the MIDI file's fault named);
/// errors are in its `error`, warnings go to standard error as they arise. The score is written
/// only when `output` names a file.
ImportOutcome RunImport(const ImportRequest& request);

} // namespace mirrex
