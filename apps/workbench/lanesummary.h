// A lane's notes summed up for drawing when a pixel holds more time than a quarter note: for each
// bucket of time, the keys that sound in it (those of notes the last run changed apart), the layer
// most of its notes are in, and the highest key velocity. Level 0's buckets are a quarter note
// wide; each level above doubles the width. Drawing a whole score zoomed out then costs its pixels,
// not its notes.
//
// A value built from a lane; it must be built again when the lane's notes or their changed marks
// change. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace workbench {

struct Lane;

class LaneSummary {
public:
    static constexpr int32_t kBaseWidth = 1024;

    struct Bucket {
        uint64_t keys[2] = {0, 0};    ///< bit k: key k sounds here (unchanged notes)
        uint64_t changed[2] = {0, 0}; ///< the same for changed notes
        uint8_t layer = 0;            ///< the layer most of the bucket's notes are in
        uint8_t velocity = 0;         ///< the highest key velocity; 0: no note
    };

    /// Sums up the lane's notes over the ticks [0, end).
    void Build(const Lane& lane, int32_t end);
    bool Empty() const { return levels_.empty(); }
    int LevelCount() const { return int(levels_.size()); }
    /// The coarsest level whose buckets are no wider than ticksPerPixel; -1 when even level 0's
    /// are wider (the notes are then drawn one by one).
    int LevelFor(double ticksPerPixel) const;
    int32_t Width(int level) const { return kBaseWidth << level; }
    const std::vector<Bucket>& Level(int level) const { return levels_[size_t(level)]; }

private:
    std::vector<std::vector<Bucket>> levels_;
};

} // namespace workbench
