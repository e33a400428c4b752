// What a sync did to each target staff, from the notes as they were before it: the staff's notes
// in the region, those that stand where a note of the source staff stands (same measure and
// position, and for grace notes the same place in their run), those the run changed; and, when a
// block of staves got nothing written, why.
//
// The tool pairs notes by the same rule (qxmirrex's engine); this counts what it will have seen
// and does not change anything. Pure functions over rows.
#pragma once

#include "host/noterows.h"
#include "kit/fxtypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirrex {

struct StaffSummary {
    int16_t slot = 0;
    int16_t staff = 0;
    std::string name; ///< the staff list's line
    int notes = 0;    ///< in the region
    int matched = 0;  ///< with a source note at their position
    int changed = 0;
    int Unmatched() const { return notes - matched; }
};

/// One block of target staves as the tool will see it.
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

/// The facts of the block `region` (slots and measures) for a sync from `sourceSlot`.
/// `lines` and `staffNumbers` are the staff list and the staff of each slot, slot 1 first.
BlockFacts SummarizeBlock(const std::vector<tvxhost::NoteRow>& rows, int16_t sourceSlot,
                          const EREGION& region, const std::vector<std::string>& lines,
                          const std::vector<int16_t>& staffNumbers);

/// Adds each change to its staff's count.
void CountChanges(const std::vector<tvxhost::NoteChange>& changes, std::vector<StaffSummary>* staves);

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

} // namespace mirrex
