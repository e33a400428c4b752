// A played take imported into a score: its notes aligned to the score's (align/notealigner.h,
// align/scoretimeline.h), the tempo reference fitted through the matched onsets, and each matched
// note's performance values as the host keeps them, then written as one edit.
//
// The values of a matched note of the chosen pass, in the host's units:
// - start: the performed onset mapped back to score time through the tempo reference, less the
//   note's notated place, in 1024ths of a quarter. A grace note's notated place is where playback
//   sounds it, just before its main note, so its offset is taken from its main note.
// - end: the key's release (never the pedal's) mapped back likewise, less the notated end (a tie
//   chain's: its last note's end), written on the chain's last note.
// - velocity: the host's velocity such that playback's key velocity (the dynamics in force x 0.9,
//   rounded, plus the velocity) is the performed one, written on the chain's first note.
// Values are held to the host's 16 bits. Notes that were not played, and the values an option
// leaves off, keep what they had.
//
// Main thread (rows view the document); the document is written only by ApplyPerformance.
#pragma once

#include "align/notealigner.h"
#include "align/scoretimeline.h"
#include "host/document.h"
#include "host/noterows.h"
#include "playback/midifilereader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvxalign {

struct ImportOptions {
    ScoreChoice choice;
    /// The score's repeat marks by measure; unset: the document's own (MeasureFlows).
    std::optional<std::vector<MeasureFlow>> flow;
    int pass = 1; ///< the pass whose matches are written
    bool velocity = true;
    bool start = true;
    bool end = true;
    double reach = 2;   ///< quarters either side that the tempo reference is fitted through
    bool tempo = false; ///< add the player's tempo as directions (align/performancedirections.h)
    bool pedal = false; ///< add the sustain pedal as directions
};

/// The new performance values of one note (a row), and which of them the import sets.
struct NoteValues {
    size_t row = 0;
    tvxhost::PerfValues values; ///< as the note will hold them (unset values as they were)
    bool velocity = false;
    bool start = false;
    bool end = false;
};

struct PerformanceImport {
    ScoreTimeline score;
    NoteAlignment alignment; ///< per timeline note of `score`
    /// The passes the take plays, ascending, by the segments it played.
    std::vector<int> passes;
    /// The notes that get values, in row order.
    std::vector<NoteValues> values;
    /// The tempo and pedal directions the options ask for, in score order (none unless asked).
    std::vector<tvxhost::AddedDirection> directions;
};

/// Aligns the take to the rows' notes and works out the values; writes nothing.
PerformanceImport ImportPerformance(const tvxhost::Document& document,
                                    const std::vector<tvxhost::NoteRow>& rows,
                                    const tvxplayback::MidiTake& take, const ImportOptions& options = {});

/// The edit's name in the host's journal.
inline constexpr const char* kImportEditName = "Import performance";

/// Writes the values into the document's performance records, and the directions among the
/// document's added ones (WithDirections), as one edit named kImportEditName. Answers how many
/// notes changed, and in *directionsChanged (when given) whether the directions did; when
/// neither did, no edit is left. rows must be those the import was worked out from, and the
/// document unchanged since. -1 with *error when the host refuses a write (the edit is
/// cancelled, the document as it was).
int ApplyPerformance(tvxhost::Document& document, const std::vector<tvxhost::NoteRow>& rows,
                     const PerformanceImport& import, std::string* error, bool* directionsChanged = nullptr);

} // namespace tvxalign
