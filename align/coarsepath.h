// The first step of the alignment (align/notealigner.h): the score in windows of a few notes
// (whole chords, within one segment), the performance in windows of as many notes, each window a
// vector of its onsets' pitch classes, and a dynamic-time-warping path through the grid of their distances
// (1 - cosine). The grid is held to kMaxWindows on each side, so the cost is bounded whatever the
// length; the path starts and ends anywhere, starting in a segment after the first costs as much
// as a jump, and from the last window of a segment it may jump over whole segments into the first
// of a later one.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace tvxalign {

constexpr int kMaxWindows = 1200;

struct CoarseNote {
    double time = 0; ///< score quarters, or seconds; performed notes in order of time
    uint8_t key = 60;
    int32_t segment = 0; ///< score notes only
};

struct CoarseSegment {
    double start = 0;
    double end = 0;
};

struct CoarsePath {
    /// Performed notes to a performance window: the window of note i is i / notesPerWindow.
    int32_t notesPerWindow = 1;
    /// Per score window: its segment, and where it starts and ends in score quarters.
    std::vector<int32_t> windowSegment;
    std::vector<double> windowStart;
    std::vector<double> windowEnd;
    /// Per performance window, the first and last score window the path gives it.
    std::vector<int32_t> first;
    std::vector<int32_t> last;
    /// Per segment: whether the path passes through it.
    std::vector<bool> played;
};

CoarsePath FindCoarsePath(const std::vector<CoarseSegment>& segments, const std::vector<CoarseNote>& score,
                          const std::vector<CoarseNote>& take);

} // namespace tvxalign
