// Places in a score as musicians name them: measures by the numbers the file gives them ("0" for a
// pickup, "12a") or as "@N", the N-th measure of the score, for numbers that are missing or not
// unique; beats of the time signature in force, counted from 1 (a pickup's from its end),
// fractions allowed ("2.5", "7/3", "2+1/3"). Turns them into the host's ordinals and positions (1024 to the
// quarter) and back.
//
// Pure functions over a document's notation. Errors are usage errors worded for the command
// line: they name the option and list what the score has.
#pragma once

#include "host/document.h"
#include "host/notation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tvxhostapp {

/// The ordinal of the measure `name` names ("12a" or "@3"). nullopt with *error (starting with
/// `option`) for a number the score lacks or gives several measures, or an @N outside it.
std::optional<int> ResolveMeasure(const tvxhost::Document& document, std::string_view name,
                                  const std::string& option, std::string* error);

/// First and last ordinals of "A" or "A-B" (either end a number or @N; a number holding a dash
/// is taken whole when the score has it). nullopt with *error for an end that names no single
/// measure, or a first end after the last.
std::optional<std::pair<int, int>> ResolveMeasureRange(const tvxhost::Document& document,
                                                       std::string_view text, const std::string& option,
                                                       std::string* error);

/// A place "M" or "M:BEAT" as a measure ordinal and a position in it (0 without a beat), for
/// --from and --to. Beats count as Notation::BeatText counts them, a pickup's from its end
/// ("0:4" is the first eighth of a two-eighth pickup in 4/4). nullopt with *error for a measure as
/// ResolveMeasure, a beat that is no number of at least 1, or a beat the measure does not hold.
struct MeasurePlace {
    int measure = 0;
    std::optional<int32_t> pos; ///< nullopt: no beat given
};
std::optional<MeasurePlace> ResolvePlace(const tvxhost::Document& document, std::string_view text,
                                         const std::string& option, std::string* error);

/// The measure numbers of the score in order, runs of consecutive whole numbers joined ("0-9,
/// 10a, 11-36"); at most 40 items, then how many more.
std::string MeasureNumbersText(const tvxhost::Document& document);

/// A measure as messages name it: its number, with "@N" when the number is not unique.
std::string MeasureName(const tvxhost::Document& document, int measure);

} // namespace tvxhostapp
