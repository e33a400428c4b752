// A smooth, increasing map from score time (quarter notes along the score as played) to clock time
// (seconds), fitted through points where the two are known (the onsets of matched notes). Points
// at one score time count once, at their mean; of those places, the longest run increasing in both
// times is kept (the others are out of order with the rest: wrong matches). Then at each place, a
// straight line fitted by weighted least squares through the points within a
// reach either side (tricube weights, the reach widened where points are sparse), Points far off the first
// fit are dropped and the map fitted again. Between the fitted places the map is linear, beyond the ends it
// goes on at the tempo of its end.
//
// A value type, immutable once built; any thread.
#pragma once

#include <cstddef>
#include <vector>

namespace tvxalign {

struct TimePoint {
    double quarter = 0;
    double seconds = 0;
};

class TimeMap {
public:
    /// 120 quarters a minute from 0 at 0.
    TimeMap();
    /// Fitted through points (any order). reach: the quarters either side of each place that its
    /// line is fitted through; 0 or less: no line, the map runs through the places themselves. Fewer than two
    /// distinct score times give a map at 120 quarters a minute through the one point there is.
    TimeMap(std::vector<TimePoint> points, double reach);

    double Seconds(double quarter) const;
    /// The inverse: the score time sounding at a clock time.
    double Quarters(double seconds) const;
    /// The tempo in force at a score time, seconds per quarter note.
    double SecondsPerQuarter(double quarter) const;
    /// The fitted places, in score order (increasing in both).
    const std::vector<TimePoint>& Knots() const { return knots_; }

private:
    /// The knot that ends the stretch holding a value of one axis (the first or last stretch
    /// beyond the ends).
    size_t StretchAt(double value, double TimePoint::*axis) const;
    std::vector<TimePoint> knots_; // at least two, strictly increasing in both
};

} // namespace tvxalign
