// Which performed note plays which score note: the score written out as it may be played (every
// pass of its repeats a segment the player may take or skip), the performed notes as a MIDI file
// gives them, and between them a one-to-one matching of equal keys.
//
// In four steps, each near linear in the notes:
// 1. A coarse path: the score in windows of a few notes and the performance in windows of as many
//    notes, compared by their pitch classes, aligned by dynamic time warping in a grid of bounded
//    size. The path may start and end anywhere and may jump over whole segments (a pass not
//    taken); the segments it passes through are the ones played, which laid end to end give the
//    score time of the take.
// 2. Each performed note given to a chord of the score in a band around the coarse path, in order
//    (a note of another key in a chord counts as an extra note, chords passed over as missing), and
//    the chords' matched onsets fitted into a time map (align/timemap.h).
// 3. Per key, the score notes and performed notes of that key matched one to one in order, by how
//    near each performed onset lies to the time the map gives its score note, with a cost for a
//    note left unmatched on either side; then the maps fitted again through those matches and the
//    keys matched again, until the matches stay as they were. Each key is timed by a map through
//    the other keys' matches, so that a wrong match does not hold itself in place. Grace notes are
//    expected just before their main note and are left out of the maps.
// 4. A match of a note the score does not show (an ornament written out for playback, which the
//    player plays their own way) stands only where every other pairing of its two notes costs
//    clearly more; the rest are left unmatched rather than matched wrongly. Then the notes left
//    over: between two matched notes of a key, a score note and a performed note of that key are
//    each other's when they lie within two windows (a note played far from its time); and a
//    score note and a performed note of one key are each other's when each is the only one of its
//    key left over between the matched places about the other (a note held before a pause and
//    struck late, a hesitant first chord).
//
// So the result is monotone per key and within a pass; notes of different keys may be played in a
// slightly other order than written (chords, arpeggios, one hand ahead of the other).
//
// Pure functions; any thread.
#pragma once

#include "align/timemap.h"
#include "playback/midifilereader.h"

#include <cstdint>
#include <vector>

namespace tvxalign {

/// A run of the written-out score: one pass through some measures. Segments follow each other
/// without gaps.
struct TimelineSegment {
    double start = 0; ///< quarters from the start of the written-out score
    double end = 0;
};

/// A score note at its place in the written-out score. A tie chain is one note, its first.
struct TimelineNote {
    double quarter = 0; ///< its onset; a grace note's is its main note's
    uint8_t key = 60;   ///< the sounding MIDI key
    /// 0 for a note that is no grace note; else the grace notes from it to its main note (1 for
    /// the one directly before it).
    int16_t graceRank = 0;
    int32_t segment = 0; ///< index into Timeline::segments
    bool hidden = false; ///< the score does not show it (an ornament written out for playback)
};

struct Timeline {
    std::vector<TimelineSegment> segments;
    std::vector<TimelineNote> notes; ///< any order
};

struct NoteAlignment {
    /// Per timeline note: the index of the performed note that plays it, -1 for none.
    std::vector<int32_t> performed;
    /// The performed notes that play no score note, ascending.
    std::vector<int32_t> extra;
    /// Per segment: whether the take plays it.
    std::vector<bool> played;
    /// Per timeline note: its score time in the take (the played segments laid end to end); -1 in
    /// a segment not played.
    std::vector<double> takeQuarter;
    /// Take score time to seconds, fitted through the matched onsets (grace notes left out)
    /// within `reach` quarters either side.
    TimeMap map;
};

struct AlignOptions {
    /// The quarters either side of a place that the final time map is fitted through.
    double reach = 2;
};

/// Aligns the performed notes (as the reader orders them) to the timeline.
NoteAlignment AlignNotes(const Timeline& timeline, const std::vector<tvxplayback::PerformedNote>& performed,
                         const AlignOptions& options = {});

} // namespace tvxalign
