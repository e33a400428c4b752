// The places of a take both ways: a place of the score (a measure's ordinal and a position in it,
// on a pass through its repeats) and the take's score time, the quarters of the segments the take
// plays laid end to end as the note aligner lays them (NoteAlignment::takeQuarter), which the
// alignment's time map turns into seconds.
//
// A value type built from an import; any thread once built.
#pragma once

#include "align/notealigner.h"
#include "align/scoretimeline.h"
#include "host/notation.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tvxalign {

/// A place of the score on one pass.
struct PassPlace {
    int measure = 1;
    int32_t pos = 0; ///< host units from the measure's start
    int pass = 1;
    bool operator==(const PassPlace&) const = default;
};

class TakePlaces {
public:
    /// One measure the take plays, in take order.
    struct Played {
        int measure = 1;
        int pass = 1;
        double takeStart = 0; ///< its start in take quarters
        double quarters = 0;  ///< its length
    };

    TakePlaces() = default;
    TakePlaces(const tvxhost::Notation& notation, const ScoreTimeline& score, const NoteAlignment& alignment);

    /// The take quarter of a place; nullopt where the take does not play that pass of the measure.
    std::optional<double> TakeQuarter(const PassPlace& place) const;
    /// The place at a take quarter, to the nearest host unit: within the played measure that holds
    /// it (its end is the start of the measure played after it), the first for a quarter before
    /// them, the last's end for one after; nullopt when the take plays none.
    std::optional<PassPlace> PlaceAt(double takeQuarter) const;
    /// The measures played, in take order.
    const std::vector<Played>& Measures() const { return played_; }

private:
    std::vector<Played> played_;
    std::vector<std::vector<uint32_t>> byMeasure_; // [measure]: indexes into played_
};

} // namespace tvxalign
