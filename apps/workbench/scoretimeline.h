// The score's time as the performance view lays it out: every measure one after the other, each as
// long as the host's notation says (as far as the file fills it, so that a pickup takes the time
// it sounds, else its time signature's), as playback counts them. Ticks are host units (1024 to
// the quarter) from the start of measure 1.
//
// A value type; built from a document and not tied to it afterwards.
#pragma once

#include "host/document.h"
#include "kit/fxtypes.h"

#include <cstdint>
#include <vector>

namespace workbench {

/// A place in the score: measure ordinal (from 1) and position in it, in host units.
struct ScorePosition {
    int measure = 0;
    int32_t pos = 0;
    bool operator==(const ScorePosition&) const = default;
};

class ScoreTimeline {
public:
    ScoreTimeline() = default;
    /// Measures of those lengths (host units; a length below 1 counts as 1).
    explicit ScoreTimeline(const std::vector<int32_t>& lengths);
    /// The document's measures at their lengths.
    static ScoreTimeline Of(const tvxhost::Document& document);

    int MeasureCount() const { return int(starts_.size()) - 1; }
    /// Where measure m starts; m = MeasureCount() + 1 is the end of the score. 0 outside.
    int32_t MeasureStart(int measure) const;
    int32_t MeasureLength(int measure) const;
    int32_t End() const { return starts_.back(); }

    /// The measure holding the tick (the last one for ticks at or past the end, the first for
    /// ticks before the start); 0 when there are no measures.
    int MeasureAt(int32_t tick) const;
    ScorePosition PositionAt(int32_t tick) const;
    int32_t TickOf(const ScorePosition& position) const;

    /// The ticks [*start, *end) a host region covers, its end position being inclusive. False for
    /// no selection (measure 0) and a region outside the measures.
    bool RegionSpan(const EREGION& region, int32_t* start, int32_t* end) const;
    /// The region of slots firstSlot..lastSlot over the ticks [start, end): an end on a bar line
    /// runs through the end of the measure before it.
    EREGION SpanRegion(int16_t firstSlot, int16_t lastSlot, int32_t start, int32_t end) const;

private:
    std::vector<int32_t> starts_ = {0}; // [m - 1] for m in 1..count + 1
};

} // namespace workbench
