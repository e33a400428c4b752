#include "align/coarsepath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tvxalign {

namespace {

// Notes a window holds on average: enough for its pitch classes to say something.
constexpr double kNotesPerWindow = 6;
// The shortest score window, quarters.
constexpr double kShortestScoreWindow = 0.5;
// What a step that is not diagonal adds: a tempo held is the likelier path.
constexpr float kBendCost = 0.5f;
// What jumping over a segment costs (a pass not taken), and so starting after the first window.
constexpr float kJumpCost = 3.0f;

using Feature = std::array<float, 12>;

std::vector<Feature> Features(size_t count, const std::vector<CoarseNote>& notes,
                              const std::vector<int32_t>& window) {
    std::vector<Feature> features(count, Feature{});
    for (size_t i = 0; i < notes.size(); ++i) {
        features[size_t(window[i])][notes[i].key % 12] += 1;
    }
    for (Feature& f : features) {
        float norm = 0;
        for (float v : f) {
            norm += v * v;
        }
        if (norm > 0) {
            norm = 1 / std::sqrt(norm);
            for (float& v : f) {
                v *= norm;
            }
        }
    }
    return features;
}

float Distance(const Feature& a, const Feature& b, bool aEmpty, bool bEmpty) {
    if (aEmpty || bEmpty) {
        return aEmpty && bEmpty ? 0.0f : 1.0f;
    }
    float dot = 0;
    for (size_t k = 0; k < 12; ++k) {
        dot += a[k] * b[k];
    }
    return 1 - dot;
}

} // namespace

CoarsePath FindCoarsePath(const std::vector<CoarseSegment>& segments, const std::vector<CoarseNote>& score,
                          const std::vector<CoarseNote>& take) {
    CoarsePath path;
    path.played.assign(segments.size(), false);
    if (segments.empty() || score.empty() || take.empty()) {
        return path;
    }
    // Windows of about as many notes on both sides, so that the path's slope is near 1 whatever
    // the tempo; a score window holds whole chords and lies within one segment.
    const size_t perWindow = std::max<size_t>(
        size_t(kNotesPerWindow), (std::max(score.size(), take.size()) + kMaxWindows - 1) / kMaxWindows + 1);
    std::vector<size_t> order(score.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return score[a].segment < score[b].segment ||
               (score[a].segment == score[b].segment && score[a].time < score[b].time);
    });
    std::vector<int32_t> scoreWindow(score.size());
    std::vector<int32_t> segmentFirst(segments.size(), -1), segmentLast(segments.size(), -1);
    size_t inWindow = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const CoarseNote& note = score[order[k]];
        const int32_t segment = std::clamp<int32_t>(note.segment, 0, int32_t(segments.size()) - 1);
        const bool newSegment = path.windowSegment.empty() || path.windowSegment.back() != segment;
        const bool newChord = k == 0 || note.time - score[order[k - 1]].time > 1e-6;
        if (newSegment || (newChord && inWindow >= perWindow)) {
            if (!newSegment) {
                path.windowEnd.back() = note.time;
            }
            path.windowSegment.push_back(segment);
            path.windowStart.push_back(newSegment ? std::min(note.time, segments[size_t(segment)].start)
                                                  : note.time);
            path.windowEnd.push_back(segments[size_t(segment)].end);
            if (segmentFirst[size_t(segment)] < 0) {
                segmentFirst[size_t(segment)] = int32_t(path.windowSegment.size()) - 1;
            }
            segmentLast[size_t(segment)] = int32_t(path.windowSegment.size()) - 1;
            inWindow = 0;
        }
        scoreWindow[order[k]] = int32_t(path.windowSegment.size()) - 1;
        ++inWindow;
    }
    const size_t columns = path.windowSegment.size();

    const size_t rows = (take.size() + perWindow - 1) / perWindow;
    std::vector<int32_t> takeWindow(take.size());
    for (size_t i = 0; i < take.size(); ++i) {
        takeWindow[i] = int32_t(i / perWindow);
    }
    path.notesPerWindow = int32_t(perWindow);
    // The last segment a jump into each segment may come from: one whose last window is not the
    // window before the segment's first.
    std::vector<int32_t> jumpLimit(segments.size(), -1);
    for (size_t b = 0; b < segments.size(); ++b) {
        for (size_t a = 0; a < b && segmentFirst[b] >= 0; ++a) {
            if (segmentLast[a] >= 0 && segmentLast[a] < segmentFirst[b] - 1) {
                jumpLimit[b] = int32_t(a);
            }
        }
    }

    const std::vector<Feature> scoreFeatures = Features(columns, score, scoreWindow);
    const std::vector<Feature> takeFeatures = Features(rows, take, takeWindow);
    std::vector<bool> scoreEmpty(columns, true), takeEmpty(rows, true);
    for (int32_t w : scoreWindow) {
        scoreEmpty[size_t(w)] = false;
    }
    for (int32_t w : takeWindow) {
        takeEmpty[size_t(w)] = false;
    }

    // The grid, a row per performance window; the move into each cell: 0 diagonal, 1 from the
    // row before, 2 from the column before, 3 a jump, 4 a start.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    std::vector<uint8_t> moves(rows * columns);
    std::vector<int32_t> jumpFrom(rows * segments.size(), -1);
    std::vector<float> previous(columns, kInfinity), current(columns, kInfinity);
    for (size_t i = 0; i < rows; ++i) {
        // The best end of a segment in the row before, over the segments up to each one.
        std::vector<float> bestEnd(segments.size(), kInfinity);
        std::vector<int32_t> bestEndSegment(segments.size(), -1);
        if (i > 0) {
            for (size_t s = 0; s < segments.size(); ++s) {
                const float value = segmentLast[s] >= 0 ? previous[size_t(segmentLast[s])] : kInfinity;
                bestEnd[s] = s > 0 ? bestEnd[s - 1] : kInfinity;
                bestEndSegment[s] = s > 0 ? bestEndSegment[s - 1] : -1;
                if (value < bestEnd[s]) {
                    bestEnd[s] = value;
                    bestEndSegment[s] = int32_t(s);
                }
            }
        }
        for (size_t j = 0; j < columns; ++j) {
            const float cost = Distance(takeFeatures[i], scoreFeatures[j], takeEmpty[i], scoreEmpty[j]);
            const size_t segment = size_t(path.windowSegment[j]);
            float best = i == 0 ? (j == 0 ? 0.0f : kJumpCost + 0.01f * float(segment)) : kInfinity;
            uint8_t move = 4;
            if (i > 0 && j > 0 && previous[j - 1] < best) {
                best = previous[j - 1];
                move = 0;
            }
            if (i > 0 && previous[j] + kBendCost < best) {
                best = previous[j] + kBendCost;
                move = 1;
            }
            if (j > 0 && current[j - 1] + kBendCost < best) {
                best = current[j - 1] + kBendCost;
                move = 2;
            }
            if (i > 0 && int32_t(j) == segmentFirst[segment] && jumpLimit[segment] >= 0 &&
                bestEnd[size_t(jumpLimit[segment])] + kJumpCost < best) {
                best = bestEnd[size_t(jumpLimit[segment])] + kJumpCost;
                move = 3;
                jumpFrom[i * segments.size() + segment] = bestEndSegment[size_t(jumpLimit[segment])];
            }
            current[j] = best + cost;
            moves[i * columns + j] = move;
        }
        std::swap(previous, current);
        std::fill(current.begin(), current.end(), kInfinity);
    }

    size_t j = size_t(std::min_element(previous.begin(), previous.end()) - previous.begin());
    size_t i = rows - 1;
    path.first.assign(rows, int32_t(columns));
    path.last.assign(rows, -1);
    while (true) {
        path.first[i] = std::min(path.first[i], int32_t(j));
        path.last[i] = std::max(path.last[i], int32_t(j));
        path.played[size_t(path.windowSegment[j])] = true;
        const uint8_t move = moves[i * columns + j];
        if (move == 4) {
            break;
        }
        if (move == 0) {
            --i;
            --j;
        } else if (move == 1) {
            --i;
        } else if (move == 2) {
            --j;
        } else {
            const int32_t from = jumpFrom[i * segments.size() + size_t(path.windowSegment[j])];
            --i;
            j = size_t(segmentLast[size_t(from)]);
        }
    }
    // Rows before the path's start (none: the path starts in row 0) and any row the path left
    // without a cell keep the neighbours' windows.
    for (size_t r = 1; r < rows; ++r) {
        if (path.last[r] < 0) {
            path.first[r] = path.first[r - 1];
            path.last[r] = path.last[r - 1];
        }
    }
    return path;
}

} // namespace tvxalign
