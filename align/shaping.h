// Shaping a passage's performance by hand: an operation each for velocity, start and end
// (align/shapeop.h) and seeded humanizing, applied to a list of notes as one named edit in the
// host's journal ("Ramp velocity, 12 notes"), so that one undo takes it back.
//
// - Each operation works in its own unit (performanceunits.h): the selection's mean and a ramp's
//   line are taken in that unit, a ramp by the notes' places in score time, from the first
//   onset's to the last's (one place: the ramp's first value throughout).
// - Humanizing comes after the operations: each note in turn draws a deviation of its timing
//   (start and end moved together, so its length stays) and of its velocity from a Gaussian
//   whose standard deviation is half the limit, drawn again past the limit; milliseconds at the
//   tempo in force, velocity in whole key-velocity steps. The same seed on the same notes makes
//   the same values again, on any machine (the generator and the Gaussian are our own).
// - Reset takes a value back to 0, what a note without a record has; a note all of whose values
//   are then 0 loses its record.
// - Results are held to what the host carries (a key velocity of 1..127, 16-bit offsets); the
//   notes held are listed. A value that comes out as it was is left alone, so a note keeps its
//   record and its file attributes unless a value of it changes.
//
// Main thread only, like the document. Failures are results, not exceptions.
#pragma once

#include "align/shapeop.h"
#include "host/document.h"
#include "host/noterows.h"
#include "kit/fxtypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvxalign {

/// Seeded random deviations, each Gaussian with a limit.
struct Humanize {
    double milliseconds = 0; ///< the largest deviation of a note's timing; 0: none
    double velocity = 0;     ///< the largest deviation of its key velocity, in steps; 0: none
    uint64_t seed = 1;
    bool operator==(const Humanize&) const = default;
};

struct ShapePlan {
    std::optional<ShapeOp> velocity;
    std::optional<ShapeOp> start;
    std::optional<ShapeOp> end;
    std::optional<Humanize> humanize;
    /// When not empty, what the edit's name says was done ("Nudge start and end") instead of
    /// the operations' phrases.
    std::string label;

    const std::optional<ShapeOp>& Op(ShapeField field) const;
    std::optional<ShapeOp>& Op(ShapeField field);
    bool Empty() const;
};

/// A value held to what the host carries.
struct HeldValue {
    tvxhost::NoteRow note; ///< as it was
    ShapeField field = ShapeField::Velocity;
    int64_t asked = 0; ///< the host value asked for, rounded
    int16_t held = 0;  ///< the one written
};

struct ShapeResult {
    /// The edit's name in the journal ("Ramp velocity, 12 notes"); "" when nothing was written.
    std::string name;
    /// The notes changed, before and after, in the order of the notes given.
    std::vector<tvxhost::NoteChange> changes;
    std::vector<HeldValue> held;
    /// Why nothing was written: "no notes to shape", "no operation given", "every note already
    /// has these values".
    std::string reason;
    bool Written() const { return !name.empty(); }
};

/// Applies the plan to the notes (rows of this document; a region's are tvxhost::NotesInRegion) as
/// one edit. The document must have no
/// edit open.
ShapeResult Shape(tvxhost::Document& document, const std::vector<tvxhost::NoteRow>& notes,
                  const ShapePlan& plan);

} // namespace tvxalign
