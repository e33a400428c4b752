// What a run of the tool did to each target staff of a block: the staff's notes in the region,
// those that stand where a note of the source staff stands (same measure and position, and for
// grace notes the same place in their run), those the run changed, and those among them that had
// values of their own and took a source note without any (the rules move them toward none: the
// staff is flattened there); and, when the block got nothing written, why.
//
// Read from the document as the run left it and the run's changes (host/editchanges.h, the host's
// journal of its edits): the tool never writes the source staff, nor positions, so what it paired
// is what it saw. The tool pairs notes by the same rule (qxmirrex's engine); this counts and
// changes nothing. Pure functions over rows.
#pragma once

#include "host/noterows.h"
#include "kit/fxtypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvxhostapp {

struct StaffSummary {
    int16_t slot = 0;
    int16_t staff = 0;
    std::string name; ///< the staff list's line
    int notes = 0;    ///< in the region
    int matched = 0;  ///< with a source note at their position
    int changed = 0;
    /// Changed notes that had a performance record and took a source note that has none.
    int flattened = 0;
    int Unmatched() const { return notes - matched; }
};

/// One block of target staves as the tool saw it.
struct BlockFacts {
    std::vector<StaffSummary> staves; ///< the block's staves but the source, in score order
    int Notes() const;
    int Matched() const;
    /// A source note at a matched position, or a matched target note, has performance data.
    bool dataAtMatches = false;
    /// A matched pair with performance data has notes of the same actual duration (only such
    /// pairs sync their ends).
    bool equalDurationAtMatch = false;
};

/// The facts of the block `region` (slots and measures) for a run from `sourceSlot`, from the rows
/// as the run left them and its changes (every change of the run; those of other blocks are not
/// counted here). `lines` and `staffNumbers` are the staff list and the staff of each slot, slot 1
/// first.
BlockFacts SummarizeBlock(const std::vector<tvxhost::NoteRow>& rows,
                          const std::vector<tvxhost::NoteChange>& changes, int16_t sourceSlot,
                          const EREGION& region, const std::vector<std::string>& lines,
                          const std::vector<int16_t>& staffNumbers);

/// The options as the dialog had them when the action button was pressed.
struct OptionsInForce {
    bool velocity = false;
    bool start = false;
    bool end = false;
};

/// Why the tool wrote nothing into a block: the first of no notes in the region, every option off,
/// no target note at a source position, no performance data at the matched positions, end times
/// only and no matched pair of equal durations, every target already as the options make it.
std::string NothingWrittenReason(const BlockFacts& facts, const OptionsInForce& options);

/// "staff 2 (Alto): 36 notes, 30 matched to a source note, 12 changed, 6 without a source note at
/// their position"
std::string SummaryLine(int16_t staff, const std::string& name, int notes, int matched, int changed);
std::string SummaryLine(const StaffSummary& staff);

/// "staff 2 (Piano (bottom staff)): 600 notes had their own values and took a source note without
/// any"
std::string FlattenedLine(const StaffSummary& staff);

} // namespace tvxhostapp
