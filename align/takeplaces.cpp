#include "align/takeplaces.h"

#include <algorithm>
#include <cmath>

namespace tvxalign {

TakePlaces::TakePlaces(const tvxhost::Notation& notation, const ScoreTimeline& score,
                       const NoteAlignment& alignment) {
    const std::vector<TimelineSegment>& segments = score.timeline.segments;
    double laid = 0;
    for (size_t s = 0; s < segments.size() && s < alignment.played.size(); ++s) {
        if (!alignment.played[s]) {
            continue;
        }
        const double shift = laid - segments[s].start;
        for (size_t k = 0; k < score.segmentMeasures[s].size(); ++k) {
            const PlayedMeasure& m = score.segmentMeasures[s][k];
            played_.push_back({m.measure, m.pass, score.segmentMeasureStarts[s][k] + shift,
                               notation.Length(m.measure) / 1024.0});
        }
        laid += segments[s].end - segments[s].start;
    }
    for (size_t i = 0; i < played_.size(); ++i) {
        const size_t m = size_t(std::max(0, played_[i].measure));
        if (byMeasure_.size() <= m) {
            byMeasure_.resize(m + 1);
        }
        byMeasure_[m].push_back(uint32_t(i));
    }
}

std::optional<double> TakePlaces::TakeQuarter(const PassPlace& place) const {
    if (place.measure < 0 || size_t(place.measure) >= byMeasure_.size()) {
        return std::nullopt;
    }
    for (const uint32_t i : byMeasure_[size_t(place.measure)]) {
        if (played_[i].pass == place.pass) {
            return played_[i].takeStart + place.pos / 1024.0;
        }
    }
    return std::nullopt;
}

std::optional<PassPlace> TakePlaces::PlaceAt(double takeQuarter) const {
    if (played_.empty()) {
        return std::nullopt;
    }
    auto after = std::upper_bound(played_.begin(), played_.end(), takeQuarter,
                                  [](double q, const Played& p) { return q < p.takeStart; });
    const auto at = after == played_.begin() ? played_.begin() : after - 1;
    const double within = std::clamp(takeQuarter - at->takeStart, 0.0, at->quarters);
    const int32_t pos = int32_t(std::lround(within * 1024));
    // A measure's end is the start of the one played after it.
    if (pos >= int32_t(std::lround(at->quarters * 1024)) && at + 1 != played_.end() &&
        std::abs((at + 1)->takeStart - (at->takeStart + at->quarters)) < 1e-9) {
        return PassPlace{(at + 1)->measure, 0, (at + 1)->pass};
    }
    return PassPlace{at->measure, pos, at->pass};
}

} // namespace tvxalign
