// A passage's performance copied, to be pasted onto another passage by position: each note of
// the target takes the values of the copied note that stands at the same place relative to its
// passage's start (as many staves below the first, as many ticks after the start), grace notes
// by their place in their run, notes of one place by their order in the score (layer, entry,
// chord). Velocity is carried as key velocity (what the note plays, whatever the dynamics in
// force at either place), start and end as offsets in the host's units. Target notes that have
// no copied note at their place keep what they have.
//
// A value; it holds copies, not views, so it may outlive the document it was copied from and be
// pasted into another. Main thread only, like the documents.
#pragma once

#include "align/shaping.h"

#include <cstdint>
#include <vector>

namespace tvxalign {

/// Which values a paste carries.
struct PasteFields {
    bool velocity = true;
    bool start = true;
    bool end = true;
};

class PerformanceClip {
public:
    /// The notes of a region of the document, by place from the region's start.
    static PerformanceClip Copy(const tvxhost::Document& document, const EREGION& region);

    size_t Size() const { return notes_.size(); }
    bool Empty() const { return notes_.empty(); }
    /// The staves the passage spans (its region's).
    int Staves() const { return staves_; }

    /// Pastes onto the notes of a region of a document as one edit ("Paste performance, 12 notes").
    ShapeResult Paste(tvxhost::Document& document, const EREGION& region, PasteFields fields = {}) const;

private:
    struct Place {
        int16_t slot = 0; ///< from the passage's first staff
        int64_t tick = 0; ///< from the passage's start
        int16_t graceIndex = -1;
        int16_t ordinal = 0; ///< among the notes of that place
        auto operator<=>(const Place&) const = default;
    };
    struct Copied {
        Place place;
        double keyVelocity = 0;
        int16_t start = 0;
        int16_t end = 0;
    };
    std::vector<Copied> notes_; // by place
    int staves_ = 0;
};

} // namespace tvxalign
