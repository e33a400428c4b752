// The score as a take may play it: the measures in the order the score sounds them, its repeats
// written out, and the notes of the chosen staves and measures at their places in that order, for
// the note aligner (align/notealigner.h).
//
// - Repeats as the score writes them: a backward repeat bar line sends the player back to the last
//   forward one (or the start, or the measure after the last backward repeat before it) until its
//   times are played; an ending's measures are played on the passes it names; after a da capo or
//   dal segno (from the end of the measure that bears it) repeats are not taken again (an ending
//   that leads back is passed), a fine ends
//   the piece and a to-coda mark goes on at the coda. A measure's pass is how often it has been
//   played, counting this time.
// - The written-out order is cut into segments, each a pass the player may take or skip: wherever
//   it jumps, where the pass changes (the end of a repeat's second time) and where an ending starts
//   or ends.
// - Notes: those the host rows give for the chosen staves and measures, each a note of the timeline
//   once per pass, at its measure's place plus its position; its key as playback sounds it
//   (playback/performance.h); a tie chain, as playback joins it (playback/tiechains.h), as its
//   first note, its end from the note of the chain that ends last; a grace note at its main note's
//   position with its rank before it. Notes that sound no key are left out.
//
// Pure functions over the rows; main thread (the rows view the document).
#pragma once

#include "align/notealigner.h"
#include "host/document.h"
#include "host/noterows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvxalign {

/// What a measure says about the order of playing.
struct MeasureFlow {
    bool forwardRepeat = false; ///< a forward repeat bar line at its start
    int backwardRepeat = 0;     ///< a backward repeat bar line at its end: times played in all; 0 none
    std::vector<int> ending;    ///< the passes this measure is played on as an ending; empty: not one
    bool segno = false;         ///< a segno at its start
    bool coda = false;          ///< a coda at its start
    bool daCapo = false;        ///< at its end: back to the start
    bool dalSegno = false;      ///< at its end: back to the segno
    bool fine = false;          ///< after a jump, the piece ends with this measure
    bool toCoda = false;        ///< after a jump, on from its end at the coda
    bool operator==(const MeasureFlow&) const = default;
};

/// The marks of the document's measures as the host keeps them (MeasureRows): repeat bar lines
/// (a forward-repeat jump counts as one), the measures of each ending from the one it starts at
/// to the one it stops at, and the jumps. A dal segno goes back to the first segno, a to-coda on to
/// the next coda; an ending whose number names no pass is played the first time.
std::vector<MeasureFlow> MeasureFlows(const std::vector<tvxhost::MeasureRow>& measures);

/// One measure played: its ordinal and how often it has been played, counting this time.
struct PlayedMeasure {
    int measure = 1;
    int pass = 1;
    bool operator==(const PlayedMeasure&) const = default;
};

/// The measures 1..count in the order the score sounds them. flow holds the measures' marks by
/// ordinal (flow[0] is measure 1); measures beyond it have none. A score whose marks would loop
/// is cut off after it has played every measure four times.
std::vector<PlayedMeasure> UnfoldMeasures(const std::vector<MeasureFlow>& flow, int count);

/// Which notes are taken: staves by slot (none: all), measures by ordinal (last 0: to the end).
/// (Not named `slots`, which Qt's programs define as a word of their own.)
struct ScoreChoice {
    std::vector<int16_t> staffSlots;
    int firstMeasure = 1;
    int lastMeasure = 0;
};

struct ScoreTimeline {
    Timeline timeline;
    /// Per timeline note: its row (index into the rows given), its pass, the row of its tie
    /// chain's last note (itself when it is tied to none), and the chain's notated length in host
    /// units (from its onset to the end of that last note).
    std::vector<size_t> row;
    std::vector<int> pass;
    std::vector<size_t> chainLast;
    std::vector<int64_t> chainLength;
    /// Per segment: the measures it plays, in order.
    std::vector<std::vector<PlayedMeasure>> segmentMeasures;
    /// Per segment: where each of its measures starts in timeline quarters (the same order).
    std::vector<std::vector<double>> segmentMeasureStarts;
};

ScoreTimeline BuildScoreTimeline(const tvxhost::Document& document, const std::vector<tvxhost::NoteRow>& rows,
                                 const std::vector<MeasureFlow>& flow, const ScoreChoice& choice = {});

} // namespace tvxalign
