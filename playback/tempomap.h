// Score time to clock time: ticks (the host's units, 1024 to the quarter note) counted from the
// start of what is played, and the tempo in force from each tick on. Before the first mark (a
// lead-in before the start) the first tempo holds.
//
// A value type; immutable once built, so that an audio thread may read it while others do.
#pragma once

#include <cstdint>
#include <vector>

namespace tvxplayback {

/// Host units to the quarter note: playback ticks are host units.
constexpr int64_t kTicksPerQuarter = 1024;

class TempoMap {
public:
    struct Segment {
        int64_t tick = 0;
        double quartersPerMinute = 120;
        double seconds = 0; ///< clock time at `tick`
    };

    /// 120 quarters a minute throughout.
    TempoMap();
    /// From tick 0 at `initial` quarters a minute; Add the later changes in tick order.
    explicit TempoMap(double initial);
    /// A change of tempo at a tick after the last one (an equal tick replaces its tempo). Ticks
    /// not above 0 change the initial tempo; a tempo that is not above 0 is ignored.
    void Add(int64_t tick, double quartersPerMinute);

    /// Seconds from tick 0 (negative before it).
    double Seconds(int64_t tick) const;
    /// The tick sounding at a clock time (rounded down); the inverse of Seconds.
    int64_t TickAt(double seconds) const;
    /// The tempo in force at a tick.
    double QuartersPerMinuteAt(int64_t tick) const;

    /// The changes in tick order, the first at tick 0.
    const std::vector<Segment>& Segments() const { return segments_; }

private:
    const Segment& SegmentAt(int64_t tick) const;
    std::vector<Segment> segments_; // never empty; segments_[0].tick == 0
};

} // namespace tvxplayback
