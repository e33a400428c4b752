// The performance values of every note of a document, taken before and after a run, and the notes
// whose values differ.
#pragma once

#include "host/document.h"

#include <cstdint>
#include <vector>

namespace mirrex {

struct NotePerformance {
    int staff = 0;
    int measure = 0;
    int layer = 0;
    int32_t entry = 0;
    int pos = 0;
    int note = 0;        ///< index within the entry
    int graceIndex = -1; ///< -1 for a note that is not a grace note
    int velocity = 0;
    int start = 0;
    int end = 0;
};

struct NoteChange {
    NotePerformance before;
    NotePerformance after;
};

/// Every note in slot, measure, layer, entry and note order (the order of the document dump).
std::vector<NotePerformance> TakeNotePerformance(const tvxhost::Document& document);

/// The notes whose velocity, start or end differ, in the order of `after`.
std::vector<NoteChange> CompareNotePerformance(const std::vector<NotePerformance>& before,
                                               const std::vector<NotePerformance>& after);

} // namespace mirrex
