// Small MusicXML texts for the tests: a partwise score around the measures a test writes, and the
// paths of the data files the tests read.
#pragma once

#include "tests/support/filebytes.h"

#include <string>

namespace tvxtest {

/// A partwise score with one part "P1" named `name` whose measures are `measures` (the <measure>
/// elements, written by the test).
std::string OnePartScore(const std::string& measures, const std::string& name = "Flute");

/// A note element: `inner` goes inside <note>, `attrs` into its start tag.
std::string Note(const std::string& inner, const std::string& attrs = "");

/// tests/data/<relative> under the source tree (TVX_SOURCE_DIR).
std::string DataPath(const std::string& relative);

/// The whole file.

} // namespace tvxtest
