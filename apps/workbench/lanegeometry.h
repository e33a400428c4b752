// Where the performance view draws what: the lanes stacked top to bottom (each a note area of one
// row per key, then its velocity lane, then a gap) and the score's time left to right, in content
// coordinates (x from the start of measure 1, y from the top of the first lane) at a zoom of
// pixels per tick and pixels per key. The view, its lane headers and its ruler share one.
//
// Each lane shows the keys its notes use (with a little room), or with a shared scale the keys of
// every lane, so that a row is the same pitch in each.
//
// A value type; Layout must run again when the model, the zoom or the scale changes.
#pragma once

#include "apps/workbench/scoremodel.h"

#include <cstdint>
#include <vector>

namespace workbench {

/// One lane's boxes, in content y.
struct LaneBox {
    int top = 0;         ///< of the note area
    int noteHeight = 0;  ///< rows of keys, highest key on top
    int velocityTop = 0; ///< the velocity lane below it
    int velocityHeight = 0;
    int bottom = 0; ///< below the velocity lane; the gap to the next lane follows
    int Height() const { return bottom - top; }
};

class LaneGeometry {
public:
    static constexpr double kDefaultPixelsPerQuarter = 28.0;
    static constexpr double kDefaultKeyPixels = 6.0;
    static constexpr double kMinKeyPixels = 0.05;
    static constexpr double kMaxKeyPixels = 16.0;
    static constexpr int kLeftPad = 6; ///< room before measure 1

    /// Lays out the model's lanes at this zoom.
    void Layout(const ScoreModel& model, double pixelsPerTick, double keyPixels);
    /// The height all lanes take at keyPixels (without laying them out).
    int HeightAt(const ScoreModel& model, double keyPixels) const;
    /// One pitch scale for all lanes (from the next Layout on).
    void SetSharedKeys(bool shared) { sharedKeys_ = shared; }
    bool SharedKeys() const { return sharedKeys_; }

    double PixelsPerTick() const { return pixelsPerTick_; }
    double KeyPixels() const { return keyPixels_; }
    int LaneCount() const { return int(boxes_.size()); }
    const LaneBox& Box(int lane) const { return boxes_[size_t(lane)]; }
    int TotalHeight() const { return totalHeight_; }
    int TotalWidth() const { return totalWidth_; }

    /// Content x of a tick, and the tick at a content x (clamped to the score).
    double X(int32_t tick) const { return kLeftPad + double(tick) * pixelsPerTick_; }
    int32_t TickAt(double x) const;
    /// Content y of the top of a key's row in a lane.
    double KeyTop(int lane, int key) const;
    /// The key whose row holds content y in a lane (clamped to the lane's keys).
    int KeyAt(int lane, double y) const;
    /// The keys a lane's rows show, lowest and highest.
    int LowKey(int lane) const { return keys_[size_t(lane)].low; }
    int HighKey(int lane) const { return keys_[size_t(lane)].high; }

    /// The velocity lane's scale: a stem of key velocity v (0..127) stands this many pixels
    /// tall in a velocity lane of that height, from 1 at 0 to the lane's height less one at 127.
    static int StemHeight(int laneHeight, int velocity);
    /// Content y of the top row of a stem of key velocity v in a lane.
    int StemTop(int lane, int velocity) const;
    /// The key velocity the scale reads at content y of a lane's velocity lane, 0..127.
    int VelocityAt(int lane, double y) const;
    /// The lane whose boxes (gap below included) hold content y; the nearest for y above or below
    /// all lanes; -1 when there are none.
    int LaneAt(double y) const;
    /// The first and last lane that meet the content rows [top, bottom); first > last when none.
    void LanesIn(int top, int bottom, int* first, int* last) const;

private:
    struct Keys {
        int low = 0;
        int high = 0;
    };
    std::vector<LaneBox> boxes_;
    /// The keys each lane of the model shows: its own, or the range of them all.
    std::vector<Keys> KeysOf(const ScoreModel& model) const;
    std::vector<Keys> keys_;
    bool sharedKeys_ = false;
    double pixelsPerTick_ = kDefaultPixelsPerQuarter / 1024.0;
    double keyPixels_ = kDefaultKeyPixels;
    int32_t end_ = 0;
    int totalHeight_ = 0;
    int totalWidth_ = 0;
};

} // namespace workbench
