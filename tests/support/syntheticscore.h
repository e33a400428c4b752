// The synthetic score the benchmarks measure large documents with, built through the host API:
// S staves by M measures in 4/4, eight entries per measure and staff (chords of one to three
// notes, a grace note before the fifth entry in every fourth measure, the last two entries in a
// second layer on every fourth staff), performance data on about half of staff 1's notes and an
// eighth of the others'. The same seed always gives the same score.
//
// The content comes first as plain arrays, so that a benchmark can do the same work over them as
// the floor the host's road can cost, and compare the results. Needs only the host; no test
// framework, so that the benchmarks can use it.
#pragma once

#include "host/document.h"
#include "kit/fxrecords.h"

#include <cstdint>
#include <vector>

namespace tvxtest {

inline constexpr int kSyntheticEntriesPerCell = 8;

struct SyntheticNote {
    int16_t velocity = 0, start = 0, end = 0;
    bool record = false; ///< the note has a performance record
};

struct SyntheticEntry {
    int32_t pos = 0;
    int16_t duration = 0;
    int32_t actual = 0;
    int layer = 0;
    bool grace = false;
    int graceIndex = -1;
    bool perf = false;
    int count = 0;      ///< notes
    int32_t entnum = 0; ///< the host's number, once the document is built
    SyntheticNote notes[FX_MAX_ENTRY_NOTES];
};

/// One cell of entries per staff and measure.
struct SyntheticScore {
    int staves = 0, measures = 0;
    std::vector<std::vector<SyntheticEntry>> cells; ///< [(staff - 1) * measures + (measure - 1)]
    std::vector<SyntheticEntry>& Cell(int staff, int measure) {
        return cells[size_t((staff - 1) * measures + measure - 1)];
    }
    const std::vector<SyntheticEntry>& Cell(int staff, int measure) const {
        return cells[size_t((staff - 1) * measures + measure - 1)];
    }
};

/// The score's content as plain arrays.
SyntheticScore MakeSyntheticScore(int staves, int measures);

/// Builds the score in the document (nameless staves 1..S), selects all of it, and records the
/// entry numbers in the plain copy.
void BuildSyntheticDocument(tvxhost::Document& document, SyntheticScore& score);

} // namespace tvxtest
