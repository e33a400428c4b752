/*
 * Condenses a lane's notes into buckets of ticks, so that a zoomed-out view can be drawn without
 * visiting each note. Build fills the finest level from the notes and joins it pairwise into
 * coarser ones; LevelFor then picks the level for a given zoom.
 */
#include "apps/workbench/lanesummary.h"

#include "apps/workbench/scoremodel.h"

#include <algorithm>
#include <array>

namespace workbench {

void LaneSummary::Build(const Lane& lane, int32_t end) {
    levels_.clear();
    // Rounds up, so a partial bucket at the end counts, and there is at least one even for an
    // empty score.
    const int64_t count = (int64_t(std::max(end, 1)) + kBaseWidth - 1) / kBaseWidth;
    std::vector<Bucket> base(static_cast<size_t>(count));
    std::vector<std::array<uint32_t, 4>> layers(static_cast<size_t>(count), {0, 0, 0, 0});
    for (const LaneNote& note : lane.notes) {
        const int64_t first = std::clamp<int64_t>(note.SoundingStart() / kBaseWidth, 0, count - 1);
        // The sounding end is exclusive, hence the - 1. A note without length still marks one
        // bucket, and the clamp moves notes outside the score into the nearest one.
        const int64_t last = std::clamp<int64_t>(
            (std::max(note.SoundingEnd(), note.SoundingStart() + 1) - 1) / kBaseWidth, 0, count - 1);
        const bool changed = (note.flags & kNoteChanged) != 0;
        const int word = note.key >> 6;
        const uint64_t bit = uint64_t(1) << (note.key & 63);
        for (int64_t b = first; b <= last; ++b) {
            Bucket& bucket = base[size_t(b)];
            (changed ? bucket.changed : bucket.keys)[word] |= bit;
            bucket.velocity = std::max(bucket.velocity, note.velocity);
            ++layers[size_t(b)][note.layer & 3];
        }
    }
    for (size_t b = 0; b < base.size(); ++b) {
        const auto& tally = layers[b];
        // The layer with the most notes wins; on a tie, the lowest.
        base[b].layer = uint8_t(std::max_element(tally.begin(), tally.end()) - tally.begin());
    }
    levels_.push_back(std::move(base));
    // Each level above joins pairs of the one below, until one bucket holds the score.
    while (levels_.back().size() > 1) {
        // Refers into levels_, so the push_back that may move it has to come after the last read.
        const std::vector<Bucket>& below = levels_.back();
        std::vector<Bucket> above((below.size() + 1) / 2);
        for (size_t b = 0; b < above.size(); ++b) {
            const Bucket& left = below[2 * b];
            const Bucket* right = 2 * b + 1 < below.size() ? &below[2 * b + 1] : nullptr;
            Bucket& joined = above[b];
            joined = left;
            if (right != nullptr) {
                for (int w = 0; w < 2; ++w) {
                    joined.keys[w] |= right->keys[w];
                    joined.changed[w] |= right->changed[w];
                }
                joined.velocity = std::max(left.velocity, right->velocity);
                // The louder half decides the layer, the left one on a tie.
                joined.layer = left.velocity >= right->velocity ? left.layer : right->layer;
            }
        }
        levels_.push_back(std::move(above));
    }
}

// Returns the coarsest level whose buckets fit in a pixel, or -1 if none does.
int LaneSummary::LevelFor(double ticksPerPixel) const {
    int level = -1;
    while (level + 1 < LevelCount() && double(Width(level + 1)) <= ticksPerPixel) {
        ++level;
    }
    return level;
}

} // namespace workbench
