// Recorded performance data laid over a score, as a performer's take would leave it: about half of
// the notes get a record with a velocity in -31..32 and start and end offsets in -128..127, chosen
// by a hash of the entry and note so that the same document always gets the same data. The tests
// and the benchmarks use it to give corpus scores, which carry little such data, something to sync.
//
// Needs only the host; no test framework, so that the benchmarks' seeding tool can use it too.
#pragma once

#include "host/document.h"

#include <cstddef>

namespace tvxtest {

/// Seeds every staff's notes; returns the number of notes that got a record.
size_t SeedPerformance(tvxhost::Document& document);

/// Seeds the notes of one staff only.
size_t SeedPerformance(tvxhost::Document& document, int16_t staff);

} // namespace tvxtest
