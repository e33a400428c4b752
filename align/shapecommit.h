// The one writer of shaped values: the notes whose values change, written into their performance
// records as one edit of the host's journal named after what was done and how many notes it
// changed ("Ramp velocity, 12 notes"); a note whose values all come back to 0 with its record
// to be removed loses the record. The shaping operations and the paste plan their values and
// hand them here.
//
// Main thread only, like the document.
#pragma once

#include "align/shaping.h"

#include <string>
#include <vector>

namespace tvxalign {

/// A note's values after shaping.
struct PlannedNote {
    tvxhost::NoteRow before;
    int16_t velocity = 0;
    int16_t start = 0;
    int16_t end = 0;
    /// Remove the record when all three values are 0 (a reset); else a record is kept or made.
    bool removeWhenZero = false;
};

/// A verb and its fields: "Paste velocity", "Set velocity and start", "Humanize start, end and velocity".
std::string FieldsPhrase(const std::string& verb, const std::vector<std::string>& fields);

/// A result that wrote nothing, for the reason given.
ShapeResult NothingWritten(std::string reason);

/// "Ramp velocity, 12 notes", "Set start, 1 note".
std::string EditName(const std::string& phrase, size_t notes);

/// Writes the planned notes that differ from their rows as one edit named by phrase; the
/// result's changes in the order planned. With none to write, nothing is opened and the reason
/// is `unchanged`. The document must have no edit open.
ShapeResult CommitShape(tvxhost::Document& document, const std::string& phrase,
                        const std::vector<PlannedNote>& planned, std::vector<HeldValue> held,
                        const std::string& unchanged = "every note already has these values");

} // namespace tvxalign
