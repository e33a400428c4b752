#include "align/takefindings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>

namespace tvxalign {

namespace {

constexpr int kWrongKeyReach = 2;       // semitones
constexpr double kWrongTimeShare = 0.3; // of the local quarter
constexpr double kWrongTimeLeast = 0.06;
constexpr double kWrongTimeMost = 0.2;

} // namespace

size_t TakeFindings::WrongPitches() const {
    return size_t(
        std::count_if(leftOut.begin(), leftOut.end(), [](const LeftOutNote& n) { return n.instead >= 0; }));
}

TakeFindings FindTakeFindings(const PerformanceImport& import, const std::vector<tvxhost::NoteRow>& rows,
                              const tvxplayback::MidiTake& take) {
    TakeFindings found;
    const NoteAlignment& alignment = import.alignment;
    const std::vector<double>& quarter = alignment.takeQuarter;
    double first = std::numeric_limits<double>::infinity();
    double last = -first;
    for (size_t n = 0; n < alignment.performed.size(); ++n) {
        if (alignment.performed[n] < 0) {
            continue;
        }
        found.matched.push_back(n);
        first = std::min(first, quarter[n]);
        last = std::max(last, quarter[n]);
        const int measure = rows[import.score.row[n]].measure;
        found.firstMeasure = found.firstMeasure == 0 ? measure : std::min(found.firstMeasure, measure);
        found.lastMeasure = std::max(found.lastMeasure, measure);
    }
    const auto inTakeOrder = [&](size_t a, size_t b) {
        return std::tie(quarter[a], import.score.row[a]) < std::tie(quarter[b], import.score.row[b]);
    };
    std::sort(found.matched.begin(), found.matched.end(), inTakeOrder);
    std::vector<size_t> left;
    for (size_t n = 0; n < alignment.performed.size(); ++n) {
        if (alignment.performed[n] < 0 && quarter[n] >= 0 && quarter[n] >= first - 1e-9 &&
            quarter[n] <= last + 1e-9) {
            left.push_back(n);
        }
    }
    std::sort(left.begin(), left.end(), inTakeOrder);
    found.extra = alignment.extra;

    // Pairs of a left-out note and an extra note near it in time and key, nearest first.
    struct Pair {
        double apart;
        size_t left;
        size_t extra;
    };
    std::vector<Pair> pairs;
    for (size_t l = 0; l < left.size(); ++l) {
        const size_t n = left[l];
        const double expected = alignment.map.Seconds(quarter[n]);
        const double reach = std::clamp(kWrongTimeShare * alignment.map.SecondsPerQuarter(quarter[n]),
                                        kWrongTimeLeast, kWrongTimeMost);
        const int key = import.score.timeline.notes[n].key;
        auto from = std::lower_bound(found.extra.begin(), found.extra.end(), expected - reach,
                                     [&](int32_t p, double t) { return take.notes[size_t(p)].onset < t; });
        for (auto e = from; e != found.extra.end() && take.notes[size_t(*e)].onset <= expected + reach; ++e) {
            const int apartKeys = std::abs(int(take.notes[size_t(*e)].key) - key);
            if (apartKeys > 0 && apartKeys <= kWrongKeyReach) {
                pairs.push_back(
                    {std::abs(take.notes[size_t(*e)].onset - expected), l, size_t(e - found.extra.begin())});
            }
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return std::tie(a.apart, a.left, a.extra) < std::tie(b.apart, b.left, b.extra);
    });
    std::vector<int32_t> instead(left.size(), -1);
    std::vector<bool> used(found.extra.size(), false);
    for (const Pair& p : pairs) {
        if (instead[p.left] < 0 && !used[p.extra]) {
            instead[p.left] = found.extra[p.extra];
            used[p.extra] = true;
        }
    }
    for (size_t l = 0; l < left.size(); ++l) {
        found.leftOut.push_back({left[l], instead[l]});
    }
    return found;
}

} // namespace tvxalign
