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
#include "host/noterows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

/// A place on one staff, "STAFF:M[:BEAT]", as steps that point at a note name it: STAFF a line of
/// the staff list as --source names one (a slot, else a line's exact text, colons and all: the
/// first colon after which the rest is a place ends it), the rest as ResolvePlace reads it.
/// nullopt with *error (starting with `option` and the text) when no staff is named before a
/// colon, the staff text is two lines', or the place names nothing.
struct StaffPlace {
    int line = -1; ///< 0-based, slot - 1
    MeasurePlace place;
};
std::optional<StaffPlace> ResolveStaffPlace(const tvxhost::Document& document,
                                            const std::vector<std::string>& lines, std::string_view text,
                                            const std::string& option, std::string* error);

/// The measure numbers of the score in order, runs of consecutive whole numbers joined ("0-9,
/// 10a, 11-36"); at most 40 items, then how many more.
std::string MeasureNumbersText(const tvxhost::Document& document);

/// A measure as messages name it: its number, with "@N" when the number is not unique.
std::string MeasureName(const tvxhost::Document& document, int measure);

/// A note as a musician finds it, for messages: "staff 2 (Alto), measure 4, beat 1, C#4", with
/// "(grace note 1)" after the beat of a grace note; `lines` the staff list (the staff's line in
/// parentheses when it has one).
std::string NotePlace(const tvxhost::Document& document, const std::vector<std::string>& lines,
                      const tvxhost::NoteRow& note);

} // namespace tvxhostapp
