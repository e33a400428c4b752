// The import rules that turn a note's playback attributes into a performance record's values,
// shared by the reader and by the check of what a save wrote: attack and release count divisions,
// dynamics is a percentage relative to the <sound> dynamics in force. Exact in 128 bits.
#pragma once

#include "util/rational.h"

#include <cstdint>
#include <optional>

namespace tvxhost::musicxml {

using tvxutil::Rational;

/// An attack or release of `value` divisions in host units: round half away from zero of
/// value × 1024 ÷ divisions. nullopt when it does not fit a record (or divisions is not above 0).
std::optional<int16_t> TimeUnits(const Rational& value, const Rational& divisions);

/// A dynamics of `value` percent over the base in force as a velocity: round half away from zero
/// of (value − base) × 0.9. nullopt when it does not fit a record.
std::optional<int16_t> VelocityUnits(const Rational& value, const Rational& base);

} // namespace tvxhost::musicxml
