/*
 * Keeps tempo changes as segments that each store the clock time at which they start, so
 * converting either way takes one binary search and one linear step.
 */
#include "playback/tempomap.h"

#include <algorithm>
#include <cmath>

namespace tvxplayback {

namespace {
double SecondsPerTick(double quartersPerMinute) {
    // At 120 quarters a minute a tick lasts 60 / (120 * 1024) s, about 0.49 ms, so 1024 ticks make
    // 0.5 s.
    return 60.0 / (quartersPerMinute * double(kTicksPerQuarter));
}
} // namespace

TempoMap::TempoMap() : TempoMap(120) {}

TempoMap::TempoMap(double initial) {
    segments_.push_back(Segment{0, initial > 0 ? initial : 120, 0});
}

void TempoMap::Add(int64_t tick, double quartersPerMinute) {
    // Written as a negation so that NaN is refused as well.
    if (!(quartersPerMinute > 0)) {
        return;
    }
    Segment& last = segments_.back();
    if (tick <= last.tick) {
        if (tick <= 0 || tick == last.tick) {
            last.quartersPerMinute = quartersPerMinute;
        }
        return;
    }
    const double seconds = last.seconds + double(tick - last.tick) * SecondsPerTick(last.quartersPerMinute);
    segments_.push_back(Segment{tick, quartersPerMinute, seconds});
}

const TempoMap::Segment& TempoMap::SegmentAt(int64_t tick) const {
    // Finds the first segment that starts after the tick; the one before it is in force.
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                        [](int64_t t, const Segment& s) { return t < s.tick; });
    return after == segments_.begin() ? segments_.front() : *(after - 1);
}

double TempoMap::Seconds(int64_t tick) const {
    const Segment& s = SegmentAt(tick);
    return s.seconds + double(tick - s.tick) * SecondsPerTick(s.quartersPerMinute);
}

int64_t TempoMap::TickAt(double seconds) const {
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), seconds,
                                        [](double t, const Segment& s) { return t < s.seconds; });
    const Segment& s = after == segments_.begin() ? segments_.front() : *(after - 1);
    // The small addend keeps a tick whose time came out a hair low from flooring to the tick
    // before. Floor, unlike a cast, also rounds negative times down.
    return s.tick + int64_t(std::floor((seconds - s.seconds) / SecondsPerTick(s.quartersPerMinute) + 1e-9));
}

double TempoMap::QuartersPerMinuteAt(int64_t tick) const {
    return SegmentAt(tick).quartersPerMinute;
}

} // namespace tvxplayback
