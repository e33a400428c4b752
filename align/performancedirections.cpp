#include "align/performancedirections.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace tvxalign {

using tvxhost::AddedDirection;
using Kind = tvxhost::AddedDirection::Kind;

namespace {

constexpr double kTempoTolerance = 0.01; // of a beat's length
constexpr double kPedalBlip = 0.02;      // seconds
constexpr double kUnitsPerQuarter = 1024;

// A beat of a measure the pass plays: its place, its take quarters and how long the player took.
struct Beat {
    int measure = 1;
    int32_t pos = 0;
    int32_t end = 0; ///< where the next beat starts (the measure's length for the last)
    bool lastOfMeasure = false;
    double takeStart = 0;
    double quarters = 0;
    double seconds = 0;
};

// The beats of one measure played: its start, then every beat of its time signature after it (a
// pickup's counted from its end).
void BeatsOf(const tvxhost::Notation& notation, const TakePlaces::Played& played, const TimeMap& map,
             std::vector<Beat>* beats) {
    const int32_t length = notation.Length(played.measure);
    const int32_t unit = std::max<int32_t>(1, notation.Time(played.measure).BeatUnits());
    const int32_t lead = notation.PickupLead(played.measure);
    std::vector<int32_t> starts = {0};
    for (int32_t b = (lead % unit == 0 ? unit : unit - lead % unit); b < length; b += unit) {
        starts.push_back(b);
    }
    for (size_t k = 0; k < starts.size(); ++k) {
        Beat beat;
        beat.measure = played.measure;
        beat.pos = starts[k];
        beat.end = k + 1 < starts.size() ? starts[k + 1] : length;
        beat.lastOfMeasure = k + 1 == starts.size();
        beat.takeStart = played.takeStart + beat.pos / kUnitsPerQuarter;
        beat.quarters = (beat.end - beat.pos) / kUnitsPerQuarter;
        beat.seconds = map.Seconds(beat.takeStart + beat.quarters) - map.Seconds(beat.takeStart);
        beats->push_back(beat);
    }
}

// The tempo directions of one run of beats in score order: `onsets` says where the file can
// carry a tempo.
void RunTempo(const std::vector<Beat>& run, const std::set<std::pair<int, int32_t>>& onsets, int measures,
              std::vector<AddedDirection>* out) {
    // Spans from each beat where a note starts to the next such beat.
    struct Span {
        int measure;
        int32_t pos;
        double quarters = 0;
        double seconds = 0;
    };
    std::vector<Span> spans;
    for (const Beat& beat : run) {
        if (onsets.count({beat.measure, beat.pos}) != 0) {
            spans.push_back({beat.measure, beat.pos});
        }
        if (!spans.empty()) {
            spans.back().quarters += beat.quarters;
            spans.back().seconds += beat.seconds;
        }
    }
    double clock = 0, played = 0, rate = 0;
    for (const Span& span : spans) {
        played += span.seconds;
        if (span.quarters <= 0 || span.seconds <= 0) {
            continue;
        }
        const bool off = rate <= 0 || std::abs(clock + 60 * span.quarters / rate - played) >
                                          kTempoTolerance * span.seconds;
        if (off) {
            // The tempo that reaches the next beat when the player did, the drift of a tempo held
            // taken back with it (a drift of more than the span itself is the span's own tempo).
            const double left = played - clock;
            double wanted = 60 * span.quarters / (left > 0.2 * span.seconds ? left : span.seconds);
            wanted =
                std::clamp(std::round(wanted * 100) / 100, tvxhost::kSlowestTempo, tvxhost::kFastestTempo);
            if (wanted != rate) {
                out->push_back({Kind::Tempo, span.measure, span.pos, 0, wanted});
                rate = wanted;
            }
        }
        clock += 60 * span.quarters / rate;
    }
    // The file's tempo again after the run, where the score goes on.
    if (rate > 0) {
        const Beat& last = run.back();
        const int measure = last.lastOfMeasure ? last.measure + 1 : last.measure;
        if (measure <= measures) {
            out->push_back({Kind::TempoEnd, measure, last.lastOfMeasure ? 0 : last.end, 0, 0});
        }
    }
}

} // namespace

std::vector<AddedDirection> TempoDirections(const tvxhost::Document& document,
                                            const std::vector<tvxhost::NoteRow>& rows,
                                            const PerformanceImport& import, const TakePlaces& places,
                                            int pass) {
    std::vector<AddedDirection> out;
    const tvxhost::Notation& notation = document.GetNotation();
    const TimeMap& map = import.alignment.map;
    double first = std::numeric_limits<double>::infinity(), last = -first;
    for (size_t n = 0; n < import.alignment.performed.size(); ++n) {
        if (import.alignment.performed[n] >= 0 && import.score.pass[n] == pass &&
            import.score.timeline.notes[n].graceRank == 0) {
            first = std::min(first, import.alignment.takeQuarter[n]);
            last = std::max(last, import.alignment.takeQuarter[n]);
        }
    }
    if (!(first <= last)) {
        return out;
    }
    std::set<std::pair<int, int32_t>> onsets;
    for (const tvxhost::NoteRow& row : rows) {
        onsets.insert({row.measure, row.pos});
    }
    // The pass's measures in score order, cut into runs of neighbours.
    std::vector<TakePlaces::Played> measures;
    for (const TakePlaces::Played& p : places.Measures()) {
        if (p.pass == pass) {
            measures.push_back(p);
        }
    }
    std::stable_sort(measures.begin(), measures.end(),
                     [](const auto& a, const auto& b) { return a.measure < b.measure; });
    std::vector<Beat> run;
    const auto flush = [&] {
        RunTempo(run, onsets, document.MeasureCount(), &out);
        run.clear();
    };
    for (size_t i = 0; i < measures.size(); ++i) {
        if (i > 0 && measures[i].measure != measures[i - 1].measure + 1) {
            flush();
        }
        std::vector<Beat> beats;
        BeatsOf(notation, measures[i], map, &beats);
        for (const Beat& beat : beats) {
            // The beats from the one that holds the first matched note to the one that holds the last.
            if (beat.takeStart + beat.quarters > first + 1e-9 && beat.takeStart <= last + 1e-9) {
                run.push_back(beat);
            } else if (!run.empty()) {
                flush();
            }
        }
    }
    flush();
    return out;
}

std::vector<AddedDirection> PedalDirections(const tvxhost::Document& document,
                                            const std::vector<tvxhost::NoteRow>& rows,
                                            const PerformanceImport& import, const TakePlaces& places,
                                            const tvxplayback::MidiTake& take, int pass) {
    std::vector<AddedDirection> out;
    if (take.pedal.empty()) {
        return out;
    }
    // The staff it is marked under: the last of the part that most matched notes stand in.
    const tvxhost::Notation& notation = document.GetNotation();
    std::map<int16_t, size_t> matchedBySlot;
    for (size_t n = 0; n < import.alignment.performed.size(); ++n) {
        if (import.alignment.performed[n] >= 0) {
            ++matchedBySlot[rows[import.score.row[n]].slot];
        }
    }
    if (matchedBySlot.empty()) {
        return out;
    }
    const auto most = std::max_element(matchedBySlot.begin(), matchedBySlot.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::vector<int16_t> order = document.StaffOrder();
    const int16_t chosen = order[size_t(most->first - 1)];
    const int16_t part = notation.Sound(chosen).part;
    int16_t staff = chosen;
    for (const int16_t s : order) {
        if (part > 0 && notation.Sound(s).part == part) {
            staff = s; // the part's staves stand together in score order: the last is its bottom
        }
    }

    // The pedal down while any track and channel holds it down, its blips left out.
    struct Change {
        double seconds;
        bool down;
    };
    std::vector<Change> changes;
    std::map<std::pair<uint16_t, uint8_t>, bool> held;
    int downCount = 0;
    for (const tvxplayback::PedalChange& c : take.pedal) {
        bool& was = held[{c.track, c.channel}];
        if (was == c.Down()) {
            continue;
        }
        was = c.Down();
        const bool before = downCount > 0;
        downCount += c.Down() ? 1 : -1;
        if ((downCount > 0) != before) {
            if (!changes.empty() && c.seconds - changes.back().seconds < kPedalBlip) {
                changes.pop_back(); // pressed and lifted (or lifted and pressed) at once
            } else {
                changes.push_back({c.seconds, downCount > 0});
            }
        }
    }

    // The pass's measures in take order, cut into runs that follow each other in the take.
    const TimeMap& map = import.alignment.map;
    std::vector<TakePlaces::Played> measures;
    for (const TakePlaces::Played& p : places.Measures()) {
        if (p.pass == pass) {
            measures.push_back(p);
        }
    }
    const auto downAt = [&](double seconds) {
        bool down = false;
        for (const Change& c : changes) {
            if (c.seconds > seconds) {
                break;
            }
            down = c.down;
        }
        return down;
    };
    size_t i = 0;
    while (i < measures.size()) {
        size_t j = i + 1;
        while (j < measures.size() && measures[j].measure == measures[j - 1].measure + 1 &&
               std::abs(measures[j].takeStart - (measures[j - 1].takeStart + measures[j - 1].quarters)) <
                   1e-9) {
            ++j;
        }
        const double from = map.Seconds(measures[i].takeStart);
        const double to = map.Seconds(measures[j - 1].takeStart + measures[j - 1].quarters);
        bool down = downAt(from);
        if (down) {
            out.push_back({Kind::PedalDown, measures[i].measure, 0, staff, 0});
        }
        for (const Change& c : changes) {
            if (c.seconds <= from || c.seconds >= to || c.down == down) {
                continue;
            }
            const std::optional<PassPlace> place = places.PlaceAt(map.Quarters(c.seconds));
            if (place && place->pass == pass) {
                out.push_back(
                    {c.down ? Kind::PedalDown : Kind::PedalUp, place->measure, place->pos, staff, 0});
                down = c.down;
            }
        }
        if (down) {
            const TakePlaces::Played& last = measures[j - 1];
            out.push_back({Kind::PedalUp, last.measure, notation.Length(last.measure), staff, 0});
        }
        i = j;
    }
    std::stable_sort(out.begin(), out.end(), [](const AddedDirection& a, const AddedDirection& b) {
        return std::tie(a.measure, a.pos) < std::tie(b.measure, b.pos);
    });
    return out;
}

std::vector<AddedDirection> WithDirections(std::vector<AddedDirection> held,
                                           const std::vector<AddedDirection>& added) {
    const auto pedal = [](const AddedDirection& d) {
        return d.kind == Kind::PedalDown || d.kind == Kind::PedalUp;
    };
    for (const bool group : {false, true}) {
        std::optional<std::pair<int, int32_t>> from, to;
        for (const AddedDirection& d : added) {
            if (pedal(d) == group) {
                const std::pair<int, int32_t> at(d.measure, d.pos);
                from = from ? std::min(*from, at) : at;
                to = to ? std::max(*to, at) : at;
            }
        }
        if (!from) {
            continue;
        }
        std::erase_if(held, [&](const AddedDirection& d) {
            const std::pair<int, int32_t> at(d.measure, d.pos);
            return pedal(d) == group && at >= *from && at <= *to;
        });
    }
    held.insert(held.end(), added.begin(), added.end());
    std::stable_sort(held.begin(), held.end(), [](const AddedDirection& a, const AddedDirection& b) {
        return std::tie(a.measure, a.pos) < std::tie(b.measure, b.pos);
    });
    return held;
}

} // namespace tvxalign
