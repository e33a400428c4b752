#include "align/performanceunits.h"

#include "host/notation.h"
#include "playback/performance.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tvxalign {

namespace {

constexpr double kTolerance = 1e-9;

/// The key velocity a note without a velocity of its own plays, as playback rounds it.
double BaseKeyVelocity(const tvxhost::NoteRow& note) {
    return tvxplayback::BaseKeyVelocity(note.dynamics);
}

} // namespace

int64_t RoundHalfAway(double value) {
    return value >= 0 ? int64_t(std::floor(value + 0.5 + kTolerance))
                      : -int64_t(std::floor(-value + 0.5 + kTolerance));
}

PerformanceUnits::PerformanceUnits(const tvxhost::Document& document) : fileUnits_(document) {
    const tvxhost::Notation& notation = document.GetNotation();
    int64_t at = 0;
    for (int m = 1; m <= document.MeasureCount(); ++m) {
        measureStarts_.push_back(at);
        at += notation.Length(m);
    }
    for (const tvxhost::TempoMark& mark : notation.Tempi()) {
        if (mark.quartersPerMinute > 0) {
            tempi_.push_back(Tempo{mark.measure, mark.pos, mark.quartersPerMinute});
        }
    }
}

int64_t PerformanceUnits::TickOf(int measure, int32_t pos) const {
    if (measure < 1 || size_t(measure) > measureStarts_.size()) {
        return pos;
    }
    return measureStarts_[size_t(measure - 1)] + pos;
}

double PerformanceUnits::TempoAt(const tvxhost::NoteRow& note) const {
    // The last mark at or before the note's place; before the first, the first (as playback
    // plays a lead-in).
    const auto after =
        std::upper_bound(tempi_.begin(), tempi_.end(), note, [](const tvxhost::NoteRow& n, const Tempo& t) {
            return n.measure < t.measure || (n.measure == t.measure && n.pos < t.pos);
        });
    if (after == tempi_.begin()) {
        return tempi_.empty() ? 120.0 : tempi_.front().quartersPerMinute;
    }
    return (after - 1)->quartersPerMinute;
}

double PerformanceUnits::DivisionsAt(const tvxhost::NoteRow& note) const {
    const std::string text = fileUnits_.Divisions(note.entry, note.noteId);
    double divisions = 1024;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), divisions);
    return error == std::errc() && end == text.data() + text.size() && divisions > 0 ? divisions : 1024.0;
}

double PerformanceUnits::TicksOfMilliseconds(const tvxhost::NoteRow& note, double milliseconds) const {
    return milliseconds * TempoAt(note) * 1024.0 / 60000.0;
}

double PerformanceUnits::ValueIn(const tvxhost::NoteRow& note, ShapeField field, ShapeUnit unit) const {
    if (unit == ShapeUnit::Host) {
        return field == ShapeField::Velocity ? note.velocity
               : field == ShapeField::Start  ? note.start
                                             : note.end;
    }
    if (field == ShapeField::Velocity) {
        // The key velocity as playback sounds it (before it is held to 1..127); the file's
        // dynamics as the file writes them.
        return unit == ShapeUnit::Midi ? BaseKeyVelocity(note) + note.velocity
                                       : note.dynamics + note.velocity * 10.0 / 9.0;
    }
    const double ticks = field == ShapeField::Start ? note.start : note.end;
    if (unit == ShapeUnit::Milliseconds) {
        return ticks * 60000.0 / (TempoAt(note) * 1024.0);
    }
    return ticks * DivisionsAt(note) / 1024.0;
}

double PerformanceUnits::HostValue(const tvxhost::NoteRow& note, ShapeField field, ShapeUnit unit,
                                   double value) const {
    if (unit == ShapeUnit::Host) {
        return value;
    }
    if (field == ShapeField::Velocity) {
        return unit == ShapeUnit::Midi ? value - BaseKeyVelocity(note) : (value - note.dynamics) * 9.0 / 10.0;
    }
    if (unit == ShapeUnit::Milliseconds) {
        return TicksOfMilliseconds(note, value);
    }
    return value * 1024.0 / DivisionsAt(note);
}

int16_t PerformanceUnits::Carried(const tvxhost::NoteRow& note, ShapeField field, double hostValue,
                                  bool* held) {
    int64_t low = std::numeric_limits<int16_t>::min();
    int64_t high = std::numeric_limits<int16_t>::max();
    if (field == ShapeField::Velocity) {
        // Key velocity 1..127: what MIDI plays and the file's dynamics can say (0..141.11 %).
        const int64_t base = int64_t(BaseKeyVelocity(note));
        low = std::max<int64_t>(low, 1 - base);
        high = std::min<int64_t>(high, 127 - base);
    }
    const double bounded = std::clamp(hostValue, -1e12, 1e12);
    const int64_t rounded = RoundHalfAway(bounded);
    const int64_t carried = std::clamp(rounded, low, high);
    if (held != nullptr) {
        *held = carried != rounded;
    }
    return int16_t(carried);
}

} // namespace tvxalign
