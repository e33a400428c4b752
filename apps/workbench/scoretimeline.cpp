/*
 * Lays measures end to end on one tick axis and converts between ticks, measure positions and host
 * regions. The constructor turns lengths into running sums in starts_, which holds one entry more
 * than there are measures, and the queries read that table. TickOf undoes PositionAt, while
 * RegionSpan and SpanRegion translate between the host's inclusive region ends and half-open tick
 * ranges.
 */
#include "apps/workbench/scoretimeline.h"

#include "host/notation.h"

#include <algorithm>

namespace workbench {

ScoreTimeline::ScoreTimeline(const std::vector<int32_t>& lengths) {
    starts_.reserve(lengths.size() + 1);
    for (const int32_t length : lengths) {
        // Lengths 4096 and 0 give the starts 0, 4096, 4097: the floor of 1 keeps them rising, as
        // MeasureAt's binary search needs.
        starts_.push_back(starts_.back() + std::max<int32_t>(length, 1));
    }
}

ScoreTimeline ScoreTimeline::Of(const tvxhost::Document& document) {
    std::vector<int32_t> lengths(size_t(std::max(document.MeasureCount(), 0)), 0);
    for (int measure = 1; measure <= int(lengths.size()); ++measure) {
        lengths[size_t(measure - 1)] = document.GetNotation().Length(measure);
    }
    return ScoreTimeline(lengths);
}

int32_t ScoreTimeline::MeasureStart(int measure) const {
    // The bound is the table's size, so count + 1 still answers; SpanRegion needs that for the
    // last measure.
    if (measure < 1 || measure > int(starts_.size())) {
        return 0;
    }
    return starts_[size_t(measure - 1)];
}

int32_t ScoreTimeline::MeasureLength(int measure) const {
    if (measure < 1 || measure > MeasureCount()) {
        return 0;
    }
    return starts_[size_t(measure)] - starts_[size_t(measure - 1)];
}

int ScoreTimeline::MeasureAt(int32_t tick) const {
    if (MeasureCount() == 0) {
        return 0;
    }
    // The score's end is left out of the search. With starts 0, 4096, 8192, tick 4096 gives index
    // 2, so measure 2; a negative tick gives 0, clamped to 1.
    const auto after = std::upper_bound(starts_.begin(), starts_.end() - 1, tick);
    return std::clamp(int(after - starts_.begin()), 1, MeasureCount());
}

ScorePosition ScoreTimeline::PositionAt(int32_t tick) const {
    const int measure = MeasureAt(tick);
    return ScorePosition{measure, measure == 0 ? 0 : tick - MeasureStart(measure)};
}

int32_t ScoreTimeline::TickOf(const ScorePosition& position) const {
    return MeasureStart(position.measure) + position.pos;
}

bool ScoreTimeline::RegionSpan(const EREGION& region, int32_t* start, int32_t* end) const {
    if (region.startMeas < 1 || region.endMeas < region.startMeas || region.endMeas > MeasureCount()) {
        return false;
    }
    *start = MeasureStart(region.startMeas) + std::clamp(region.startPos, 0, MeasureLength(region.startMeas));
    // In a measure of 4096, an endPos of 4095 or more gives 4095; the + 1 below makes the end
    // exclusive.
    const int32_t last = region.endPos >= MeasureLength(region.endMeas) - 1
                             ? MeasureLength(region.endMeas) - 1
                             : std::max(region.endPos, 0);
    *end = std::max(*start + 1, MeasureStart(region.endMeas) + last + 1);
    return true;
}

EREGION ScoreTimeline::SpanRegion(int16_t firstSlot, int16_t lastSlot, int32_t start, int32_t end) const {
    EREGION region{};
    if (MeasureCount() == 0 || end <= start) {
        return region;
    }
    const ScorePosition from = PositionAt(start);
    region.startSlot = firstSlot;
    region.endSlot = lastSlot;
    region.startMeas = int16_t(from.measure);
    region.startPos = from.pos;
    // The last position the region includes is the one before its end.
    const ScorePosition last = PositionAt(end - 1);
    region.endMeas = int16_t(last.measure);
    // With measures of 4096, end 4096 gives measure 1 and FX_MEASURE_END, while end 4000 gives
    // position 3999.
    region.endPos = end >= MeasureStart(last.measure + 1) ? FX_MEASURE_END : last.pos;
    return region;
}

} // namespace workbench
