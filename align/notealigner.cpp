#include "align/notealigner.h"

#include "align/coarsepath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <tuple>

namespace tvxalign {

using tvxplayback::PerformedNote;

namespace {

// The chord step (2): what a matched note gains, what a note of another key in the chord and a
// score note passed over cost.
constexpr double kChordMatch = 1;
constexpr double kChordExtra = 0.5;
constexpr double kChordMissing = 0.5;
// Staying in a chord costs up to kChordTiming as the performed notes move apart in time (fully at
// kChordSpread), moving on to the next costs up to as much as they come together (fully at 0).
constexpr double kChordTiming = 0.4;
constexpr double kChordSpread = 0.1;
constexpr double kChordTogether = 0.05;
// The key step (3): how far a performed onset may lie from the time the map gives its score note,
// as a deviation of kBaseDeviation seconds plus kBeatDeviation of the local quarter note; a match
// costs half its squared deviations, a note left unmatched kUnmatched (so a match pays within
// three deviations).
constexpr double kBaseDeviation = 0.04;
constexpr double kBeatDeviation = 0.12;
constexpr double kGraceDeviation = 1.5;
constexpr double kUnmatched = 2.25;
constexpr double kMatchWindow = 3;
// What leaving unplayed the first of two notes of a key close together costs besides: a key
// written twice in a row and struck once is the first of the two.
constexpr double kRestruck = 0.3;
// How many match windows from the expected time a note left over may still be matched.
constexpr double kGapReach = 2;
// Where a grace note is expected: this much before the next, at most kGraceShare of a quarter.
constexpr double kGraceLead = 0.08;
constexpr double kGraceShare = 0.25;
// The map the key step matches by runs through the matched places themselves: a line through
// the places about would cut the corners of a fermata or a change of tempo.
constexpr double kMatchReach = 0;
// Rounds of the key step, until its matches stay as they were (at most this many); each but the
// first times the keys by maps through the matches of the round before (the first refit through
// those no other note of their key could have taken).
constexpr int kRounds = 8;
// A hidden note's match is kept when the best matching that pairs either of its notes otherwise
// costs at least this much more (a pairing e^2, about seven times, as likely as any other).
constexpr double kDoubt = 2;

// A chord of the take: the score notes at one score time, graces at their main note's.
struct Chord {
    double quarter = 0;
    uint64_t keys[2] = {0, 0};   // every key
    uint64_t struck[2] = {0, 0}; // the keys of notes that are no grace notes
    int notes = 0;
};

bool Has(const uint64_t* mask, uint8_t key) {
    return (mask[key >> 6] >> (key & 63)) & 1;
}

// The local quarter note at a place (seconds, held to a sane range), and how far a performed onset
// may lie from the time the map expects there: what a window of the key step is made of.
double LocalBeat(const TimeMap& map, double quarter) {
    return std::min(std::max(map.SecondsPerQuarter(quarter), 0.05), 4.0);
}
double Deviation(double beat) {
    return kBaseDeviation + kBeatDeviation * beat;
}

// Step 2: each performed note given to a chord in its band, in order; the matched onsets as
// points of score time and seconds.
std::vector<TimePoint> ChordPoints(const std::vector<Chord>& chords, const std::vector<PerformedNote>& take,
                                   const std::vector<int32_t>& lo, const std::vector<int32_t>& hi) {
    std::vector<double> before(chords.size() + 1, 0); // notes of the chords before each
    for (size_t g = 0; g < chords.size(); ++g) {
        before[g + 1] = before[g] + chords[g].notes;
    }
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    std::vector<size_t> rowStart(take.size() + 1, 0);
    for (size_t i = 0; i < take.size(); ++i) {
        rowStart[i + 1] = rowStart[i] + size_t(std::max(0, hi[i] - lo[i] + 1));
    }
    std::vector<double> value(rowStart.back(), kNone);
    std::vector<int32_t> from(rowStart.back(), -1);
    for (size_t i = 0; i < take.size(); ++i) {
        const double gap = i > 0 ? take[i].onset - take[i - 1].onset : 0;
        const double stay = kChordTiming * std::min(1.0, gap / kChordSpread);
        const double onward = kChordTiming * std::max(0.0, 1 - gap / kChordTogether);
        // The best of the row before over the chords before each, counting what is passed over.
        double running = kNone;
        int32_t runningFrom = -1;
        int32_t g0 = i > 0 ? lo[i - 1] : 0;
        for (int32_t g = lo[i]; g <= hi[i]; ++g) {
            const double gain = Has(chords[size_t(g)].keys, take[i].key) ? kChordMatch : -kChordExtra;
            double best = i == 0 ? 0 : kNone;
            int32_t bestFrom = -1;
            if (i > 0) {
                while (g0 < g && g0 <= hi[i - 1]) {
                    const double v = value[rowStart[i - 1] + size_t(g0 - lo[i - 1])];
                    if (v > kNone && v + kChordMissing * before[size_t(g0) + 1] > running) {
                        running = v + kChordMissing * before[size_t(g0) + 1];
                        runningFrom = g0;
                    }
                    ++g0;
                }
                if (runningFrom >= 0) {
                    best = running - kChordMissing * before[size_t(g)] - onward;
                    bestFrom = runningFrom;
                }
                if (g >= lo[i - 1] && g <= hi[i - 1]) {
                    const double v = value[rowStart[i - 1] + size_t(g - lo[i - 1])];
                    // Staying costs a note of the chord played late; an extra note costs as much
                    // wherever it stands.
                    const double cost = gain > 0 ? stay : 0;
                    if (v > kNone && v - cost > best) {
                        best = v - cost;
                        bestFrom = g;
                    }
                }
                if (bestFrom < 0) {
                    continue;
                }
            }
            value[rowStart[i] + size_t(g - lo[i])] = best + gain;
            from[rowStart[i] + size_t(g - lo[i])] = bestFrom;
        }
    }
    std::vector<TimePoint> points;
    const size_t last = take.size() - 1;
    int32_t g = -1;
    double best = kNone;
    for (int32_t c = lo[last]; c <= hi[last]; ++c) {
        const double v = value[rowStart[last] + size_t(c - lo[last])];
        if (v > best) {
            best = v;
            g = c;
        }
    }
    for (size_t i = take.size(); i-- > 0 && g >= 0;) {
        if (Has(chords[size_t(g)].struck, take[i].key)) {
            points.push_back({chords[size_t(g)].quarter, take[i].onset});
        }
        g = from[rowStart[i] + size_t(g - lo[i])];
    }
    return points;
}

struct KeyedNote {
    double expected; // seconds
    double deviation;
    int32_t index;
    bool hidden;
};

// Matches one key's score notes and performed notes (each by time) one to one in order. For a
// match of a hidden score note, its margin: how much more the best matching costs in which either
// of its two notes is matched otherwise (not to a unison duplicate of the score note); infinity
// when none can be.
void MatchRun(const std::vector<KeyedNote>& score, const std::vector<std::pair<double, int32_t>>& take,
              std::vector<int32_t>* performed, std::vector<double>* margins) {
    const size_t n = score.size(), m = take.size();
    if (n == 0 || m == 0) {
        return;
    }
    const size_t width = m + 1;
    // A key written twice in a row and struck once is the first of the two: leaving the first
    // unplayed costs a little more.
    std::vector<double> unplayed(n, kUnmatched);
    for (size_t a = 0; a + 1 < n; ++a) {
        if (score[a + 1].expected - score[a].expected <= 2 * kMatchWindow * score[a].deviation) {
            unplayed[a] += kRestruck;
        }
    }
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const auto matchCost = [&](size_t a, size_t b) {
        const double d = (take[b].first - score[a].expected) / score[a].deviation;
        return std::fabs(d) <= kMatchWindow ? 0.5 * d * d : kNever;
    };
    // The best cost of the first a score notes and b performed notes.
    std::vector<double> forward((n + 1) * width);
    std::vector<uint8_t> move((n + 1) * width, 0);
    for (size_t b = 0; b <= m; ++b) {
        forward[b] = double(b) * kUnmatched;
        move[b] = 2;
    }
    for (size_t a = 1; a <= n; ++a) {
        forward[a * width] = forward[(a - 1) * width] + unplayed[a - 1];
        move[a * width] = 1;
        for (size_t b = 1; b <= m; ++b) {
            double best = forward[(a - 1) * width + b] + unplayed[a - 1];
            uint8_t how = 1;
            if (forward[a * width + b - 1] + kUnmatched < best) {
                best = forward[a * width + b - 1] + kUnmatched;
                how = 2;
            }
            const double c = forward[(a - 1) * width + b - 1] + matchCost(a - 1, b - 1);
            if (c < best) {
                best = c;
                how = 0;
            }
            forward[a * width + b] = best;
            move[a * width + b] = how;
        }
    }
    std::vector<std::pair<size_t, size_t>> matches;
    for (size_t a = n, b = m; a > 0 || b > 0;) {
        const uint8_t how = move[a * width + b];
        if (how == 0) {
            matches.push_back({--a, --b});
            (*performed)[size_t(score[a].index)] = take[b].second;
        } else if (how == 1) {
            --a;
        } else {
            --b;
        }
    }
    if (std::none_of(score.begin(), score.end(), [](const KeyedNote& x) { return x.hidden; })) {
        return;
    }
    // The best cost of the score notes from a and the performed notes from b; with the forward
    // cost, the best matching through any pair.
    std::vector<double> backward((n + 1) * width);
    for (size_t b = m + 1; b-- > 0;) {
        backward[n * width + b] = double(m - b) * kUnmatched;
    }
    for (size_t a = n; a-- > 0;) {
        backward[a * width + m] = backward[(a + 1) * width + m] + unplayed[a];
        for (size_t b = m; b-- > 0;) {
            backward[a * width + b] = std::min({backward[(a + 1) * width + b] + unplayed[a],
                                                backward[a * width + b + 1] + kUnmatched,
                                                backward[(a + 1) * width + b + 1] + matchCost(a, b)});
        }
    }
    const double best = forward[n * width + m];
    const auto through = [&](size_t a, size_t b) {
        return forward[a * width + b] + matchCost(a, b) + backward[(a + 1) * width + b + 1];
    };
    double widest = 0;
    for (const KeyedNote& x : score) {
        widest = std::max(widest, kMatchWindow * x.deviation);
    }
    for (const auto& [a, b] : matches) {
        if (!score[a].hidden) {
            continue;
        }
        // Only notes within a window of each other can be paired: the others cost nothing to try.
        double other = kNever;
        const double w = kMatchWindow * score[a].deviation;
        for (auto k = std::lower_bound(take.begin(), take.end(), score[a].expected - w,
                                       [](const auto&x, double v) { return x.first < v; });
             k != take.end() && k->first <= score[a].expected + w; ++k) {
            if (size_t(k - take.begin()) != b) {
                other = std::min(other, through(a, size_t(k - take.begin())));
            }
        }
        for (auto k = std::lower_bound(score.begin(), score.end(), take[b].first - widest,
                                       [](const KeyedNote&x, double v) { return x.expected < v; });
             k != score.end() && k->expected <= take[b].first + widest; ++k) {
            if (k->expected != score[a].expected) {
                other = std::min(other, through(size_t(k - score.begin()), b));
            }
        }
        (*margins)[size_t(score[a].index)] = other - best;
    }
}

// Step 3: per key, the score notes matched to the performed notes near where the map expects
// them. Notes whose takeQuarter is negative are not played.
std::vector<int32_t> MatchKeys(const Timeline& timeline, const std::vector<double>& takeQuarter,
                               const std::vector<PerformedNote>& take, const std::vector<TimeMap>& maps,
                               std::vector<bool>* alone, std::vector<double>* margins) {
    std::vector<int32_t> performed(timeline.notes.size(), -1);
    alone->assign(timeline.notes.size(), false);
    margins->assign(timeline.notes.size(), std::numeric_limits<double>::infinity());
    std::vector<std::vector<KeyedNote>> scoreByKey(128);
    std::vector<std::vector<std::pair<double, int32_t>>> takeByKey(128);
    for (size_t i = 0; i < timeline.notes.size(); ++i) {
        if (takeQuarter[i] < 0) {
            continue;
        }
        const TimelineNote& note = timeline.notes[i];
        const TimeMap& map = maps[maps.size() == 1 ? 0 : note.key];
        const double beat = LocalBeat(map, takeQuarter[i]);
        double expected = map.Seconds(takeQuarter[i]);
        double deviation = Deviation(beat);
        if (note.graceRank > 0) {
            expected -= note.graceRank * std::min(kGraceLead, kGraceShare * beat);
            deviation *= kGraceDeviation;
        }
        scoreByKey[note.key].push_back({expected, deviation, int32_t(i), note.hidden});
    }
    for (size_t i = 0; i < take.size(); ++i) {
        takeByKey[take[i].key].push_back({take[i].onset, int32_t(i)});
    }
    for (size_t key = 0; key < 128; ++key) {
        std::vector<KeyedNote>& score = scoreByKey[key];
        const std::vector<std::pair<double, int32_t>>& played = takeByKey[key];
        std::stable_sort(score.begin(), score.end(),
                         [](const KeyedNote& x, const KeyedNote& y) { return x.expected < y.expected; });
        // Runs that no match can join are matched apart: where two notes of the key, score or
        // performed, lie further apart than the widest window.
        double widest = 0;
        for (const KeyedNote& n : score) {
            widest = std::max(widest, kMatchWindow * n.deviation);
        }
        size_t a = 0, b = 0;
        while (a < score.size() || b < played.size()) {
            const size_t a0 = a, b0 = b;
            double previous = std::numeric_limits<double>::quiet_NaN();
            while (a < score.size() || b < played.size()) {
                const bool scoreNext =
                    b >= played.size() || (a < score.size() && score[a].expected <= played[b].first);
                const double t = scoreNext ? score[a].expected : played[b].first;
                if (t - previous > widest) {
                    break;
                }
                previous = t;
                scoreNext ? ++a : ++b;
            }
            MatchRun(
                std::vector<KeyedNote>(score.begin() + long(a0), score.begin() + long(a)),
                std::vector<std::pair<double, int32_t>>(played.begin() + long(b0), played.begin() + long(b)),
                &performed, margins);
        }
        // A match is alone when no other note of the key lies within its window, on either side.
        std::vector<double> expectedTimes;
        for (const KeyedNote& n : score) {
            expectedTimes.push_back(n.expected);
        }
        for (const KeyedNote& n : score) {
            const int32_t p = performed[size_t(n.index)];
            if (p < 0) {
                continue;
            }
            const double w = kMatchWindow * n.deviation;
            // How many of a sorted run lie within the window about t.
            const auto near = [&](const auto& begin, const auto& end, double t, auto time) {
                const auto from =
                    std::lower_bound(begin, end, t - w, [&](const auto& x, double v) { return time(x) < v; });
                const auto to =
                    std::upper_bound(from, end, t + w, [&](double v, const auto& x) { return v < time(x); });
                return to - from;
            };
            const double t = take[size_t(p)].onset;
            (*alone)[size_t(n.index)] =
                near(played.begin(), played.end(), n.expected, [](const auto& x) { return x.first; }) == 1 &&
                near(expectedTimes.begin(), expectedTimes.end(), t, [](double x) { return x; }) == 1;
        }
    }
    return performed;
}

// Per performed note: whether a score note has it.
std::vector<bool> Used(const std::vector<int32_t>& performed, size_t takeSize) {
    std::vector<bool> used(takeSize, false);
    for (int32_t p : performed) {
        if (p >= 0) {
            used[size_t(p)] = true;
        }
    }
    return used;
}

// A last chance for notes played far from where the map expects them: between two matched notes
// of a key, one score note and one performed note of that key left over are each other's, when
// the performed one lies within kGapReach windows of the expected time.
void FillGaps(const Timeline& timeline, const std::vector<double>& takeQuarter,
              const std::vector<PerformedNote>& take, const TimeMap& map, std::vector<int32_t>* performed) {
    std::vector<bool> used = Used(*performed, take.size());
    std::vector<std::vector<size_t>> scoreByKey(128);
    for (size_t i = 0; i < timeline.notes.size(); ++i) {
        if (takeQuarter[i] >= 0) {
            scoreByKey[timeline.notes[i].key].push_back(i);
        }
    }
    std::vector<std::vector<size_t>> takeByKey(128);
    for (size_t i = 0; i < take.size(); ++i) {
        takeByKey[take[i].key].push_back(i);
    }
    for (size_t key = 0; key < 128; ++key) {
        std::vector<size_t>& score = scoreByKey[key];
        std::stable_sort(score.begin(), score.end(),
                         [&](size_t a, size_t b) { return takeQuarter[a] < takeQuarter[b]; });
        const std::vector<size_t>& played = takeByKey[key];
        // Walk the gaps between matched score notes of the key.
        size_t from = 0;
        double after = -std::numeric_limits<double>::infinity();
        for (size_t k = 0; k <= score.size(); ++k) {
            if (k < score.size() && (*performed)[score[k]] < 0) {
                continue;
            }
            const double before = k < score.size() ? take[size_t((*performed)[score[k]])].onset
                                                   : std::numeric_limits<double>::infinity();
            // Score notes from..k-1 are unmatched; the performed notes between after and before.
            if (k - from == 1) {
                const size_t note = score[from];
                std::vector<size_t> free;
                for (auto p = std::upper_bound(played.begin(), played.end(), after,
                                               [&](double t, size_t q) { return t < take[q].onset; });
                     p != played.end() && take[*p].onset < before && free.size() < 2; ++p) {
                    if (!used[*p]) {
                        free.push_back(*p);
                    }
                }
                const double expected = map.Seconds(takeQuarter[note]);
                const double reach = kGapReach * kMatchWindow * Deviation(LocalBeat(map, takeQuarter[note]));
                if (free.size() == 1 && std::fabs(take[free[0]].onset - expected) <= reach) {
                    (*performed)[note] = int32_t(free[0]);
                    used[free[0]] = true;
                }
            }
            if (k < score.size()) {
                after = before;
            }
            from = k + 1;
        }
    }
}

// Notes left over between matched places: a score note and a performed note of one key, both
// unmatched, are each other's when each is the only one of its key left over between the matched
// places about the other (the places the map runs through). The order of the take tells them, not
// their time: a note held long before a pause, a hesitant first or last chord.
void FillPlaceGaps(const Timeline& timeline, const std::vector<double>& takeQuarter,
                   const std::vector<PerformedNote>& take, const TimeMap& map,
                   std::vector<int32_t>* performed) {
    const std::vector<TimePoint>& knots = map.Knots();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The knots strictly before and after a value of one axis: the other axis's values there.
    const auto between = [&](double value, double TimePoint::*axis, double TimePoint::*other) {
        const auto after = std::upper_bound(knots.begin(), knots.end(), value,
                                            [&](double v, const TimePoint& k) { return v < k.*axis; });
        const auto before = std::lower_bound(knots.begin(), knots.end(), value,
                                             [&](const TimePoint& k, double v) { return k.*axis < v; });
        return std::pair<double, double>{before == knots.begin() ? -kInf : (*(before - 1)).*other,
                                         after == knots.end() ? kInf : (*after).*other};
    };
    std::vector<bool> used = Used(*performed, take.size());
    std::vector<std::vector<std::pair<double, size_t>>> scoreByKey(128), takeByKey(128);
    for (size_t i = 0; i < timeline.notes.size(); ++i) {
        if (takeQuarter[i] >= 0 && (*performed)[i] < 0) {
            scoreByKey[timeline.notes[i].key].push_back({takeQuarter[i], i});
        }
    }
    for (size_t i = 0; i < take.size(); ++i) {
        if (!used[i]) {
            takeByKey[take[i].key].push_back({take[i].onset, i});
        }
    }
    // The one entry of a sorted list within (lo, hi), or [lo, hi] when closed; else none.
    const auto only = [](const std::vector<std::pair<double, size_t>>& list, double lo, double hi,
                         bool closed) -> long {
        const auto from =
            closed ? std::lower_bound(list.begin(), list.end(), std::pair<double, size_t>{lo, 0})
                   : std::upper_bound(list.begin(), list.end(), std::pair<double, size_t>{lo, SIZE_MAX});
        const auto to = closed ? std::upper_bound(from, list.end(), std::pair<double, size_t>{hi, SIZE_MAX})
                               : std::lower_bound(from, list.end(), std::pair<double, size_t>{hi, 0});
        return to - from == 1 ? long(from - list.begin()) : -1;
    };
    for (size_t key = 0; key < 128; ++key) {
        std::vector<std::pair<double, size_t>>& score = scoreByKey[key];
        const std::vector<std::pair<double, size_t>>& played = takeByKey[key];
        if (score.empty() || played.empty()) {
            continue;
        }
        // Unison duplicates (one key written twice at one place) count once, by their first.
        std::sort(score.begin(), score.end());
        score.erase(std::unique(score.begin(), score.end(),
                                [](const auto& x, const auto& y) { return x.first == y.first; }),
                    score.end());
        std::vector<std::pair<size_t, size_t>> pairs;
        for (const auto& [quarter, note] : score) {
            const auto [lo, hi] = between(quarter, &TimePoint::quarter, &TimePoint::seconds);
            const long p = only(played, lo, hi, false);
            if (p < 0) {
                continue;
            }
            const auto [qlo, qhi] =
                between(played[size_t(p)].first, &TimePoint::seconds, &TimePoint::quarter);
            const long back = only(score, qlo, qhi, true);
            if (back >= 0 && score[size_t(back)].second == note) {
                pairs.push_back({note, played[size_t(p)].second});
            }
        }
        for (const auto& [note, p] : pairs) {
            (*performed)[note] = int32_t(p);
        }
    }
}

std::vector<TimePoint> MatchedPoints(const Timeline& timeline, const std::vector<double>& takeQuarter,
                                     const std::vector<PerformedNote>& take,
                                     const std::vector<int32_t>& performed) {
    std::vector<TimePoint> points;
    for (size_t i = 0; i < performed.size(); ++i) {
        if (performed[i] >= 0 && timeline.notes[i].graceRank == 0) {
            points.push_back({takeQuarter[i], take[size_t(performed[i])].onset});
        }
    }
    return points;
}

} // namespace

NoteAlignment AlignNotes(const Timeline& timeline, const std::vector<PerformedNote>& take,
                         const AlignOptions& options) {
    NoteAlignment result;
    result.performed.assign(timeline.notes.size(), -1);
    result.played.assign(timeline.segments.size(), false);
    result.takeQuarter.assign(timeline.notes.size(), -1);
    if (timeline.notes.empty() || take.empty() || timeline.segments.empty()) {
        result.extra.resize(take.size());
        std::iota(result.extra.begin(), result.extra.end(), 0);
        return result;
    }

    // Step 1: the coarse path and the segments it plays.
    std::vector<CoarseSegment> segments;
    for (const TimelineSegment& s : timeline.segments) {
        segments.push_back({s.start, s.end});
    }
    std::vector<CoarseNote> scoreNotes, takeNotes;
    for (const TimelineNote& n : timeline.notes) {
        scoreNotes.push_back({n.quarter, n.key, n.segment});
    }
    for (const PerformedNote& n : take) {
        takeNotes.push_back({n.onset, n.key, 0});
    }
    const CoarsePath path = FindCoarsePath(segments, scoreNotes, takeNotes);
    result.played = path.played;
    std::vector<double> shift(segments.size(), 0);
    double laid = 0;
    for (size_t s = 0; s < segments.size(); ++s) {
        shift[s] = laid - segments[s].start;
        if (path.played[s]) {
            laid += segments[s].end - segments[s].start;
        }
    }
    std::vector<size_t> order;
    for (size_t i = 0; i < timeline.notes.size(); ++i) {
        const size_t s = size_t(timeline.notes[i].segment);
        if (path.played[s]) {
            result.takeQuarter[i] = timeline.notes[i].quarter + shift[s];
            order.push_back(i);
        }
    }
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return result.takeQuarter[a] < result.takeQuarter[b]; });
    std::vector<Chord> chords;
    for (size_t i : order) {
        const double q = result.takeQuarter[i];
        if (chords.empty() || q - chords.back().quarter > 1e-6) {
            chords.push_back({q});
        }
        Chord& chord = chords.back();
        const uint8_t key = timeline.notes[i].key & 127;
        chord.keys[key >> 6] |= uint64_t(1) << (key & 63);
        if (timeline.notes[i].graceRank == 0) {
            chord.struck[key >> 6] |= uint64_t(1) << (key & 63);
        }
        ++chord.notes;
    }

    // Step 2: the band of chords of each performed note, from the coarse windows about its own.
    std::vector<int32_t> lo(take.size()), hi(take.size());
    const int32_t rows = int32_t(path.first.size());
    const int32_t columns = int32_t(path.windowSegment.size());
    for (size_t i = 0; i < take.size(); ++i) {
        const int32_t w = std::min(int32_t(i) / path.notesPerWindow, rows - 1);
        int32_t first = path.first[size_t(std::max(0, w - 1))];
        int32_t last = path.last[size_t(std::min(rows - 1, w + 1))];
        if (first > 0 && path.played[size_t(path.windowSegment[size_t(first - 1)])]) {
            --first;
        }
        if (last + 1 < columns && path.played[size_t(path.windowSegment[size_t(last + 1)])]) {
            ++last;
        }
        const double from =
            path.windowStart[size_t(first)] + shift[size_t(path.windowSegment[size_t(first)])];
        const double to = path.windowEnd[size_t(last)] + shift[size_t(path.windowSegment[size_t(last)])];
        lo[i] = int32_t(std::lower_bound(chords.begin(), chords.end(), from,
                                         [](const Chord& c, double q) { return c.quarter < q; }) -
                        chords.begin());
        hi[i] = int32_t(std::upper_bound(chords.begin(), chords.end(), to,
                                         [](double q, const Chord& c) { return q < c.quarter; }) -
                        chords.begin()) -
                1;
    }
    for (size_t i = take.size() - 1; i-- > 0;) {
        lo[i] = std::min(lo[i], lo[i + 1]);
    }
    for (size_t i = 1; i < take.size(); ++i) {
        hi[i] = std::max(hi[i], hi[i - 1]);
    }
    for (size_t i = 0; i < take.size(); ++i) {
        lo[i] = std::clamp(lo[i], 0, int32_t(chords.size()) - 1);
        hi[i] = std::clamp(hi[i], lo[i], int32_t(chords.size()) - 1);
    }
    TimeMap map(ChordPoints(chords, take, lo, hi), kMatchReach);

    // Step 3: keys matched by the map, the map fitted again through the matches, keys again.
    std::vector<bool> alone;
    std::vector<double> margins;
    std::vector<TimeMap> maps = {map};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<int32_t> matched = MatchKeys(timeline, result.takeQuarter, take, maps, &alone, &margins);
        const bool settled = round > 1 && matched == result.performed;
        result.performed = std::move(matched);
        if (settled) {
            break;
        }
        if (round + 1 < kRounds) {
            // Each key matched again by a map through the other keys' matches, so that a wrong
            // match does not hold itself in place.
            struct KeyedPoint {
                TimePoint point;
                uint8_t key;
                bool shared; // another key has a match at the same score time
            };
            std::vector<KeyedPoint> points;
            for (size_t i = 0; i < result.performed.size(); ++i) {
                if (result.performed[i] >= 0 && timeline.notes[i].graceRank == 0 && (round > 0 || alone[i])) {
                    points.push_back({{result.takeQuarter[i], take[size_t(result.performed[i])].onset},
                                      timeline.notes[i].key,
                                      false});
                }
            }
            std::sort(points.begin(), points.end(), [](const KeyedPoint& x, const KeyedPoint& y) {
                return std::tie(x.point.quarter, x.point.seconds) <
                       std::tie(y.point.quarter, y.point.seconds);
            });
            for (size_t from = 0; from < points.size();) {
                size_t to = from;
                bool keys = false;
                while (to < points.size() && points[to].point.quarter == points[from].point.quarter) {
                    keys = keys || points[to].key != points[from].key;
                    ++to;
                }
                for (size_t k = from; k < to; ++k) {
                    points[k].shared = keys;
                }
                from = to;
            }
            std::vector<bool> inScore(128, false);
            for (const TimelineNote& n : timeline.notes) {
                inScore[n.key] = true;
            }
            maps.assign(128, TimeMap());
            for (size_t key = 0; key < 128; ++key) {
                if (!inScore[key]) {
                    continue;
                }
                // The key's own matches count where other keys sound with them: in a chord they
                // are one voice of its mean.
                std::vector<TimePoint> others;
                for (const KeyedPoint& p : points) {
                    if (p.key != key || p.shared) {
                        others.push_back(p.point);
                    }
                }
                maps[key] = TimeMap(std::move(others), kMatchReach);
            }
        }
    }
    // A note the score does not show (an ornament written out for playback) is not what the
    // player reads: its match stands only where no other pairing of its notes comes near.
    for (size_t i = 0; i < result.performed.size(); ++i) {
        if (timeline.notes[i].hidden && margins[i] < kDoubt) {
            result.performed[i] = -1;
        }
    }
    FillGaps(timeline, result.takeQuarter, take,
             TimeMap(MatchedPoints(timeline, result.takeQuarter, take, result.performed), kMatchReach),
             &result.performed);
    FillPlaceGaps(timeline, result.takeQuarter, take,
                  TimeMap(MatchedPoints(timeline, result.takeQuarter, take, result.performed), kMatchReach),
                  &result.performed);
    result.map = TimeMap(MatchedPoints(timeline, result.takeQuarter, take, result.performed), options.reach);
    const std::vector<bool> used = Used(result.performed, take.size());
    for (size_t i = 0; i < take.size(); ++i) {
        if (!used[i]) {
            result.extra.push_back(int32_t(i));
        }
    }
    return result;
}

} // namespace tvxalign
