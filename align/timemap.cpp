#include "align/timemap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tvxalign {

namespace {

constexpr double kDefaultSecondsPerQuarter = 0.5;
// The slowest and fastest tempo a fitted stretch may have: a fermata, a prestissimo.
constexpr double kMinSecondsPerQuarter = 0.02;
constexpr double kMaxSecondsPerQuarter = 20;
// Points at least this far from the first fit (seconds), and far beyond the spread of the others,
// are dropped from the second.
constexpr double kOutlierFloor = 0.12;

struct Place {
    double quarter;
    double seconds;
    bool kept = true;
};

// A straight line through the kept places within reach of places[k] (widened to hold at least two
// on each side where there are), by weighted least squares: its value at places[k].
double LocalLine(const std::vector<Place>& places, size_t k, double reach) {
    const double q = places[k].quarter;
    double h = reach;
    for (int side : {-1, 1}) {
        int found = 0;
        for (long i = long(k) + side; i >= 0 && i < long(places.size()); i += side) {
            if (!places[size_t(i)].kept) {
                continue;
            }
            if (++found == 2) {
                h = std::max(h, std::fabs(places[size_t(i)].quarter - q));
                break;
            }
        }
    }
    h *= 1.0001;
    double sw = 0, sq = 0, st = 0;
    std::vector<std::pair<size_t, double>> weights;
    for (long side : {-1L, 1L}) {
        for (long i = side < 0 ? long(k) : long(k) + 1; i >= 0 && i < long(places.size()); i += side) {
            const double d = std::fabs(places[size_t(i)].quarter - q);
            if (d > h) {
                break;
            }
            if (!places[size_t(i)].kept) {
                continue;
            }
            const double u = d / h;
            const double w = std::pow(1 - u * u * u, 3);
            weights.push_back({size_t(i), w});
            sw += w;
            sq += w * places[size_t(i)].quarter;
            st += w * places[size_t(i)].seconds;
        }
    }
    if (sw <= 0) {
        return places[k].seconds;
    }
    const double mq = sq / sw, mt = st / sw;
    double sqq = 0, sqt = 0;
    for (const auto& [i, w] : weights) {
        const double dq = places[i].quarter - mq;
        sqq += w * dq * dq;
        sqt += w * dq * (places[i].seconds - mt);
    }
    const double slope = sqq > 1e-12 ? sqt / sqq : kDefaultSecondsPerQuarter;
    return mt + slope * (q - mq);
}

} // namespace

TimeMap::TimeMap() : knots_{{0, 0}, {1, kDefaultSecondsPerQuarter}} {}

TimeMap::TimeMap(std::vector<TimePoint> points, double reach) {
    const auto before = [](const TimePoint& a, const TimePoint& b) {
        return a.quarter < b.quarter || (a.quarter == b.quarter && a.seconds < b.seconds);
    };
    if (!std::is_sorted(points.begin(), points.end(), before)) {
        std::sort(points.begin(), points.end(), before);
    }
    std::vector<Place> places;
    for (size_t i = 0; i < points.size();) {
        size_t end = i;
        double sum = 0;
        while (end < points.size() && points[end].quarter - points[i].quarter < 1e-6) {
            sum += points[end++].seconds;
        }
        places.push_back({points[i].quarter, sum / double(end - i)});
        i = end;
    }
    // The longest run of places increasing in both times: places out of order with the rest are
    // wrong matches.
    {
        std::vector<size_t> tails, previous(places.size());
        for (size_t k = 0; k < places.size(); ++k) {
            auto at = std::lower_bound(tails.begin(), tails.end(), places[k].seconds,
                                       [&](size_t t, double v) { return places[t].seconds < v; });
            previous[k] = at == tails.begin() ? places.size() : *(at - 1);
            if (at == tails.end()) {
                tails.push_back(k);
            } else {
                *at = k;
            }
        }
        std::vector<Place> kept(tails.size());
        for (size_t k = tails.empty() ? places.size() : tails.back(), n = tails.size(); n-- > 0;
             k = previous[k]) {
            kept[n] = places[k];
        }
        places = std::move(kept);
    }
    if (places.size() < 2) {
        const TimePoint at =
            places.empty() ? TimePoint{0, 0} : TimePoint{places[0].quarter, places[0].seconds};
        knots_ = {at, {at.quarter + 1, at.seconds + kDefaultSecondsPerQuarter}};
        return;
    }

    std::vector<double> fitted(places.size());
    if (reach <= 0) {
        for (const Place& p : places) {
            knots_.push_back({p.quarter, p.seconds});
        }
        return;
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < places.size(); ++k) {
            fitted[k] = LocalLine(places, k, reach);
        }
        if (round == 1) {
            break;
        }
        std::vector<double> residuals;
        for (size_t k = 0; k < places.size(); ++k) {
            residuals.push_back(std::fabs(places[k].seconds - fitted[k]));
        }
        std::vector<double> sorted = residuals;
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        const double limit = std::max(kOutlierFloor, 6 * 1.4826 * sorted[sorted.size() / 2]);
        size_t dropped = 0;
        for (size_t k = 0; k < places.size(); ++k) {
            places[k].kept = residuals[k] <= limit;
            dropped += places[k].kept ? 0 : 1;
        }
        if (dropped == 0 || places.size() - dropped < 2) {
            for (Place& p : places) {
                p.kept = true;
            }
            break;
        }
    }

    // Increasing: pool adjacent values that run backwards (their weighted mean), then hold every
    // stretch within the fastest and slowest tempo.
    struct Block {
        double sum;
        double count;
        size_t last;
    };
    std::vector<Block> blocks;
    for (size_t k = 0; k < places.size(); ++k) {
        blocks.push_back({fitted[k], 1, k});
        while (blocks.size() > 1 && blocks[blocks.size() - 2].sum / blocks[blocks.size() - 2].count >=
                                        blocks.back().sum / blocks.back().count) {
            Block top = blocks.back();
            blocks.pop_back();
            blocks.back().sum += top.sum;
            blocks.back().count += top.count;
            blocks.back().last = top.last;
        }
    }
    std::vector<double> values(places.size());
    size_t from = 0;
    for (const Block& b : blocks) {
        for (size_t k = from; k <= b.last; ++k) {
            values[k] = b.sum / b.count;
        }
        from = b.last + 1;
    }
    knots_.push_back({places[0].quarter, values[0]});
    for (size_t k = 1; k < places.size(); ++k) {
        const double dq = places[k].quarter - knots_.back().quarter;
        const double seconds = std::clamp(values[k], knots_.back().seconds + dq * kMinSecondsPerQuarter,
                                          knots_.back().seconds + dq * kMaxSecondsPerQuarter);
        knots_.push_back({places[k].quarter, seconds});
    }
}

size_t TimeMap::StretchAt(double value, double TimePoint::*axis) const {
    const auto after = std::upper_bound(knots_.begin(), knots_.end(), value,
                                        [axis](double v, const TimePoint& k) { return v < k.*axis; });
    return std::clamp<size_t>(size_t(after - knots_.begin()), 1, knots_.size() - 1);
}

double TimeMap::SecondsPerQuarter(double quarter) const {
    const size_t k = StretchAt(quarter, &TimePoint::quarter);
    const TimePoint &a = knots_[k - 1], &b = knots_[k];
    return (b.seconds - a.seconds) / (b.quarter - a.quarter);
}

double TimeMap::Seconds(double quarter) const {
    const size_t k = StretchAt(quarter, &TimePoint::quarter);
    const TimePoint &a = knots_[k - 1], &b = knots_[k];
    return a.seconds + (quarter - a.quarter) * (b.seconds - a.seconds) / (b.quarter - a.quarter);
}

double TimeMap::Quarters(double seconds) const {
    const size_t k = StretchAt(seconds, &TimePoint::seconds);
    const TimePoint &a = knots_[k - 1], &b = knots_[k];
    return a.quarter + (seconds - a.seconds) * (b.quarter - a.quarter) / (b.seconds - a.seconds);
}

} // namespace tvxalign
