#include "hostapp/measureplace.h"

#include "hostapp/staffselection.h"
#include "util/rational.h"

#include <cstdlib>
#include <vector>

namespace tvxhostapp {

using tvxutil::Rational;

namespace {

std::optional<int64_t> WholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::strtoll(std::string(text).c_str(), nullptr, 10);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string CountText(int count) {
    return std::to_string(count) + (count == 1 ? " measure" : " measures");
}

// "its measures are numbered 0-9 (@N is the N-th measure, @1 to @10)"
std::string WhatTheScoreHas(const tvxhost::Document& document) {
    return "its measures are numbered " + MeasureNumbersText(document) + " (@N is the N-th measure, @1 to @" +
           std::to_string(document.MeasureCount()) + ")";
}

// A beat: "2", "2.5", "7/3" or "2+1/3".
std::optional<Rational> ParseBeat(std::string_view text) {
    const size_t plus = text.find('+');
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return plus == std::string_view::npos ? Rational::ParseDecimal(text) : std::nullopt;
    }
    const std::string_view fraction = plus == std::string_view::npos ? text : text.substr(plus + 1);
    const size_t over = fraction.find('/');
    const std::optional<int64_t> num = WholeNumber(fraction.substr(0, over));
    const std::optional<int64_t> den = WholeNumber(fraction.substr(over + 1));
    const std::optional<int64_t> whole =
        plus == std::string_view::npos ? std::optional<int64_t>(0) : WholeNumber(text.substr(0, plus));
    if (!num || !den || !whole || *den == 0) {
        return std::nullopt;
    }
    const std::optional<Rational> part = Rational::Make(*num, *den);
    return part ? part->Plus(Rational(*whole)) : std::nullopt;
}

} // namespace

std::optional<int> ResolveMeasure(const tvxhost::Document& document, std::string_view name,
                                  const std::string& option, std::string* error) {
    const int count = document.MeasureCount();
    if (!name.empty() && name.front() == '@') {
        const std::optional<int64_t> ordinal = WholeNumber(name.substr(1));
        if (!ordinal || *ordinal < 1 || *ordinal > count) {
            *error = option + " " + std::string(name) + ": the score has " + CountText(count) + ", @1 to @" +
                     std::to_string(count);
            return std::nullopt;
        }
        return int(*ordinal);
    }
    const std::vector<int> found = document.GetNotation().MeasuresNumbered(name);
    if (found.size() == 1) {
        return found.front();
    }
    if (found.empty()) {
        *error = option + " " + std::string(name) + ": the score has no measure numbered " + Quoted(name) +
                 "; " + WhatTheScoreHas(document);
        return std::nullopt;
    }
    std::string places;
    for (size_t i = 0; i < found.size(); ++i) {
        places += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + ("@" + std::to_string(found[i]));
    }
    *error = option + " " + std::string(name) + ": the score numbers " + std::to_string(found.size()) +
             " measures " + Quoted(name) + " (" + places + "): name one as @N; " + WhatTheScoreHas(document);
    return std::nullopt;
}

std::optional<std::pair<int, int>> ResolveMeasureRange(const tvxhost::Document& document,
                                                       std::string_view text, const std::string& option,
                                                       std::string* error) {
    std::string ignored;
    // The whole text first: a score may number a measure "12-13".
    if (const std::optional<int> whole = ResolveMeasure(document, text, option, &ignored)) {
        return std::pair{*whole, *whole};
    }
    std::optional<std::pair<int, int>> range;
    size_t dashes = 0;
    for (size_t dash = text.find('-'); dash != std::string_view::npos; dash = text.find('-', dash + 1)) {
        ++dashes;
        const std::optional<int> first = ResolveMeasure(document, text.substr(0, dash), option, &ignored);
        const std::optional<int> last = ResolveMeasure(document, text.substr(dash + 1), option, &ignored);
        if (first && last) {
            range = std::pair{*first, *last};
            break;
        }
    }
    if (!range) {
        // Name the end that is wrong: with one dash each side is an end, else the text is one.
        const size_t dash = text.find('-');
        if (dashes == 1 && dash > 0 && dash + 1 < text.size()) {
            if (!ResolveMeasure(document, text.substr(0, dash), option, error)) {
                return std::nullopt;
            }
            ResolveMeasure(document, text.substr(dash + 1), option, error);
        } else {
            ResolveMeasure(document, text, option, error);
        }
        return std::nullopt;
    }
    if (range->first > range->second) {
        *error = option + " " + std::string(text) + ": measure " + MeasureName(document, range->first) +
                 " comes after measure " + MeasureName(document, range->second);
        return std::nullopt;
    }
    return range;
}

std::optional<MeasurePlace> ResolvePlace(const tvxhost::Document& document, std::string_view text,
                                         const std::string& option, std::string* error) {
    const size_t colon = text.rfind(':');
    const std::string_view measureText = colon == std::string_view::npos ? text : text.substr(0, colon);
    const std::optional<int> measure = ResolveMeasure(document, measureText, option, error);
    if (!measure) {
        return std::nullopt;
    }
    MeasurePlace place{*measure, std::nullopt};
    if (colon == std::string_view::npos) {
        return place;
    }
    const std::string_view beatText = text.substr(colon + 1);
    const tvxhost::Notation& notation = document.GetNotation();
    const tvxhost::TimeSignature time = notation.Time(*measure);
    const std::optional<Rational> beat = ParseBeat(beatText);
    if (!beat || *beat < Rational(1)) {
        *error = option + " " + std::string(text) + ": " + Quoted(beatText) +
                 " is no beat; beats count from 1 and may be fractions (2.5, 7/3, 2+1/3)";
        return std::nullopt;
    }
    // A pickup's beats are counted from its end: its first note stands on the beat its lead ends.
    const int32_t lead = notation.PickupLead(*measure);
    const std::optional<Rational> leadBeats = Rational::Make(lead, time.BeatUnits());
    const std::optional<Rational> first = leadBeats ? leadBeats->Plus(Rational(1)) : std::nullopt;
    if (!first || *beat < *first || !(*beat < Rational(time.beats + 1))) {
        const std::string signature = std::to_string(time.beats) + "/" + std::to_string(time.beatType);
        *error = option + " " + std::string(text) + ": measure " + MeasureName(document, *measure) +
                 (lead > 0 ? " is a pickup, its beats counted from its end: beat " +
                                 notation.BeatText(*measure, 0) + " up to " + std::to_string(time.beats + 1) +
                                 " (" + signature + ")"
                           : " has " + std::to_string(time.beats) + (time.beats == 1 ? " beat" : " beats") +
                                 " (" + signature + ")");
        return std::nullopt;
    }
    const std::optional<Rational> offset = beat->Minus(*first);
    const std::optional<Rational> units = offset ? offset->Times(Rational(time.BeatUnits())) : std::nullopt;
    if (!units) {
        *error = option + " " + std::string(text) + ": the beat is too fine to place";
        return std::nullopt;
    }
    place.pos = int32_t(units->RoundHalfAwayFromZero());
    return place;
}

std::optional<StaffPlace> ResolveStaffPlace(const tvxhost::Document& document,
                                            const std::vector<std::string>& lines, std::string_view text,
                                            const std::string& option, std::string* error) {
    const std::string whole = option + " " + std::string(text) + ": ";
    // A staff's text may hold colons of its own: the first colon whose left names a line ends it.
    for (size_t colon = text.find(':'); colon != std::string_view::npos; colon = text.find(':', colon + 1)) {
        bool namesNoLine = false;
        const int line = FindSourceLine(std::string(text.substr(0, colon)), lines, error, &namesNoLine);
        if (line < 0 && !namesNoLine) {
            *error = whole + *error;
            return std::nullopt;
        }
        if (line >= 0) {
            std::optional<MeasurePlace> place = ResolvePlace(document, text.substr(colon + 1), option, error);
            if (!place) {
                return std::nullopt;
            }
            return StaffPlace{line, *place};
        }
    }
    *error = whole + "expected STAFF:MEASURE[:BEAT], STAFF a slot or a staff's name";
    return std::nullopt;
}

std::string MeasureNumbersText(const tvxhost::Document& document) {
    const tvxhost::Notation& notation = document.GetNotation();
    const int count = document.MeasureCount();
    std::string text;
    int items = 0;
    for (int m = 1; m <= count; ++m) {
        if (items == 40) {
            text += ", ... (" + std::to_string(count - m + 1) + " more)";
            break;
        }
        const std::string_view number = notation.MeasureNumber(m);
        int last = m;
        if (std::optional<int64_t> value = WholeNumber(number)) {
            for (int64_t next = *value + 1; last < count; ++next, ++last) {
                const std::optional<int64_t> following = WholeNumber(notation.MeasureNumber(last + 1));
                if (!following || *following != next ||
                    std::to_string(next) != notation.MeasureNumber(last + 1)) {
                    break;
                }
            }
        }
        if (items > 0) {
            text += ", ";
        }
        text += number;
        if (last > m) {
            text += '-';
            text += notation.MeasureNumber(last);
        }
        ++items;
        m = last;
    }
    return text;
}

std::string MeasureName(const tvxhost::Document& document, int measure) {
    const std::string_view number = document.GetNotation().MeasureNumber(measure);
    if (document.GetNotation().MeasuresNumbered(number).size() == 1) {
        return std::string(number);
    }
    return std::string(number) + " (@" + std::to_string(measure) + ")";
}

std::string NotePlace(const tvxhost::Document& document, const std::vector<std::string>& lines,
                      const tvxhost::NoteRow& note) {
    const size_t line = size_t(note.slot - 1);
    std::string text = "staff " + std::to_string(note.staff);
    if (line < lines.size() && !lines[line].empty()) {
        text += " (" + lines[line] + ")";
    }
    text += ", measure " + std::string(note.number) + ", beat " +
            document.GetNotation().BeatText(note.measure, note.pos);
    if (note.grace) {
        text += " (grace note " + std::to_string(note.graceIndex + 1) + ")";
    }
    const std::string pitch = note.pitch.Name();
    return pitch.empty() ? text : text + ", " + pitch;
}

} // namespace tvxhostapp
