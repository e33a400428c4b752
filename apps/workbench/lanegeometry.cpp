#include "apps/workbench/lanegeometry.h"

#include <algorithm>
#include <cmath>

namespace workbench {

namespace {

// Every part of a lane grows with the key height, within bounds that keep a lane readable when
// zoomed in and small when zoomed out to the whole score.
int NoteHeight(int keys, double keyPixels) {
    return std::max(4, int(std::lround(keys * keyPixels)));
}
// Tall enough to read a 0-127 scale and drag a stem to within a few steps.
int VelocityHeight(double keyPixels) {
    return std::clamp(int(std::lround(keyPixels * 6.0)), 2, 48);
}
int Gap(double keyPixels) {
    return std::clamp(int(std::lround(keyPixels * 1.4)), 1, 8);
}

} // namespace

std::vector<LaneGeometry::Keys> LaneGeometry::KeysOf(const ScoreModel& model) const {
    std::vector<Keys> keys;
    keys.reserve(model.Lanes().size());
    Keys all{127, 0};
    for (const Lane& lane : model.Lanes()) {
        keys.push_back(Keys{lane.lowKey, lane.highKey});
        all.low = std::min(all.low, lane.lowKey);
        all.high = std::max(all.high, lane.highKey);
    }
    if (sharedKeys_) {
        std::fill(keys.begin(), keys.end(), all);
    }
    return keys;
}

void LaneGeometry::Layout(const ScoreModel& model, double pixelsPerTick, double keyPixels) {
    pixelsPerTick_ = pixelsPerTick;
    keyPixels_ = std::clamp(keyPixels, kMinKeyPixels, kMaxKeyPixels);
    boxes_.clear();
    keys_ = KeysOf(model);
    int y = 0;
    for (const Keys& keys : keys_) {
        LaneBox box;
        box.top = y;
        box.noteHeight = NoteHeight(keys.high - keys.low + 1, keyPixels_);
        box.velocityTop = box.top + box.noteHeight + 1;
        box.velocityHeight = VelocityHeight(keyPixels_);
        box.bottom = box.velocityTop + box.velocityHeight;
        y = box.bottom + Gap(keyPixels_);
        boxes_.push_back(box);
    }
    totalHeight_ = y;
    end_ = model.Timeline().End();
    totalWidth_ = int(std::ceil(X(end_))) + kLeftPad;
}

int LaneGeometry::HeightAt(const ScoreModel& model, double keyPixels) const {
    int y = 0;
    for (const Keys& keys : KeysOf(model)) {
        y += NoteHeight(keys.high - keys.low + 1, keyPixels) + 1 + VelocityHeight(keyPixels) + Gap(keyPixels);
    }
    return y;
}

int32_t LaneGeometry::TickAt(double x) const {
    const double tick = (x - kLeftPad) / pixelsPerTick_;
    return int32_t(std::clamp(std::lround(tick), 0L, long(end_)));
}

double LaneGeometry::KeyTop(int lane, int key) const {
    const LaneBox& box = boxes_[size_t(lane)];
    const Keys& keys = keys_[size_t(lane)];
    // Taken from the box and not from the zoom, because rounding and the least height of 4 can
    // make rows differ from keyPixels_.
    const double row = double(box.noteHeight) / double(keys.high - keys.low + 1);
    return box.top + (keys.high - key) * row;
}

int LaneGeometry::KeyAt(int lane, double y) const {
    const LaneBox& box = boxes_[size_t(lane)];
    const Keys& keys = keys_[size_t(lane)];
    const double row = double(box.noteHeight) / double(keys.high - keys.low + 1);
    // With keys 48 to 72 in 150 pixels a row is 6, so 13 pixels below the top gives 72 - 2 = 70.
    const int key = keys.high - int(std::floor((y - box.top) / row));
    return std::clamp(key, keys.low, keys.high);
}

int LaneGeometry::StemHeight(int laneHeight, int velocity) {
    return std::max(1, int(std::lround(double(std::clamp(velocity, 0, 127)) / 127.0 * (laneHeight - 1))));
}

int LaneGeometry::StemTop(int lane, int velocity) const {
    const LaneBox& box = boxes_[size_t(lane)];
    return box.velocityTop + box.velocityHeight - StemHeight(box.velocityHeight, velocity);
}

int LaneGeometry::VelocityAt(int lane, double y) const {
    const LaneBox& box = boxes_[size_t(lane)];
    const double height = box.velocityTop + box.velocityHeight - std::floor(y);
    const long velocity = std::lround(height * 127.0 / std::max(1, box.velocityHeight - 1));
    return int(std::clamp(velocity, 0L, 127L));
}

int LaneGeometry::LaneAt(double y) const {
    if (boxes_.empty()) {
        return -1;
    }
    // The first lane whose next lane starts below y.
    const auto after = std::upper_bound(boxes_.begin(), boxes_.end(), y,
                                        [](double value, const LaneBox& box) { return value < box.top; });
    return std::max(0, int(after - boxes_.begin()) - 1);
}

void LaneGeometry::LanesIn(int top, int bottom, int* first, int* last) const {
    *first = 0;
    *last = -1;
    if (boxes_.empty() || bottom <= top) {
        return;
    }
    *first = LaneAt(top);
    *last = LaneAt(bottom - 1);
    // LaneAt answers the nearest lane even for rows outside, so a range wholly above or below is
    // emptied here.
    if (bottom <= boxes_.front().top || top >= totalHeight_) {
        *last = *first - 1;
    }
}

} // namespace workbench
