// Where one note of a read score stands in the file's bytes as read, and what was read from it:
// enough to rewrite its performance attributes, and nothing else, when the document is saved.
#pragma once

#include "util/rational.h"

#include <cstddef>
#include <cstdint>

namespace tvxhost::musicxml {

using tvxutil::Rational;

/// One attribute of a <note> start tag, as byte offsets into the file as read (in its encoding).
struct AttributeSpan {
    bool present = false;
    size_t begin = 0;      ///< the whitespace before the name: removing [begin, end) drops it cleanly
    size_t valueBegin = 0; ///< first character of the value, after the opening quote
    size_t valueEnd = 0;   ///< the closing quote
    size_t end = 0;        ///< just past the closing quote (a unit of the file's encoding wide)
};

/// A note's three recorded playback values, in host units.
struct NoteValues {
    int16_t start = 0;
    int16_t end = 0;
    int16_t velocity = 0;
    bool operator==(const NoteValues&) const = default;
};

/// The playback attributes a note carries.
enum NoteAttribute { kAttack = 0, kRelease = 1, kDynamics = 2 };

struct NoteSource {
    size_t tagOffset = 0;        ///< the '<' of the note's start tag
    size_t insertAt = 0;         ///< where a new attribute goes: after the last attribute, or the name
    AttributeSpan attributes[3]; ///< attack, release, dynamics
    Rational divisions;          ///< in force at the note
    Rational dynamicsBase;       ///< the <sound dynamics> in force, 100 when none
    bool hadRecord = false;      ///< the note carried any of the three attributes
    NoteValues read;             ///< the values read (all 0 without a record)
    int32_t entnum = 0;          ///< the host entry the note became, 0 when it became none (a rest)
    int16_t noteID = 0;
};

} // namespace tvxhost::musicxml
