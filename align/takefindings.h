// What a take played of the chosen notes, for reports and views: the score notes it matched (on
// every pass it took), those it left out within the stretch it covers, among them those where a
// key next to theirs was struck in their place (a pitch played wrong), and the performed notes
// that play no score note.
//
// - The stretch covered runs from the first matched note to the last in the take's score time;
//   notes of passes the take does not play, and notes before or after the stretch, are not
//   missing: the take does not reach them.
// - A pitch played wrong: a left-out note and a performed note that plays none, at most two
//   semitones apart, the performed onset within 30 % of the local quarter (60 to 200 ms) of where
//   the time map expects the note; each performed note stands for one left-out note at most,
//   the nearest in time first. It stays an extra note too: it plays no score note.
//
// Pure functions over an import; any thread.
#pragma once

#include "align/performanceimport.h"
#include "playback/midifilereader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvxalign {

struct LeftOutNote {
    size_t note = 0;      ///< the timeline note
    int32_t instead = -1; ///< the performed note struck in its place (a wrong pitch); -1: none
};

struct TakeFindings {
    std::vector<size_t> matched;      ///< timeline notes with a performed note, in take order
    std::vector<LeftOutNote> leftOut; ///< within the stretch covered, in take order
    std::vector<int32_t> extra;       ///< performed notes that play no score note, ascending
    int firstMeasure = 0;             ///< the lowest and highest ordinal of a matched note; 0: none
    int lastMeasure = 0;
    size_t WrongPitches() const;
};

/// rows and take: those the import was worked out from.
TakeFindings FindTakeFindings(const PerformanceImport& import, const std::vector<tvxhost::NoteRow>& rows,
                              const tvxplayback::MidiTake& take);

} // namespace tvxalign
