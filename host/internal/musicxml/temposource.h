// Where a tempo mark of a read score stands in the file's bytes: enough for a save that adds the
// player's tempo over it (Document::SetAddedDirections) to make the mark play that tempo too,
// changing no other byte. A <sound tempo> gets its value rewritten; a metronome mark that stands
// in for a tempo gets a tempo attribute in its direction's <sound>, or a <sound> of its own.
#pragma once

#include "host/internal/musicxml/notesource.h"

#include <cstddef>
#include <cstdint>

namespace tvxhost::musicxml {

struct TempoSource {
    enum class Form : uint8_t {
        SoundTempo,       ///< a <sound tempo>: `value` spans the attribute's value
        SoundWithout,     ///< a metronome mark with a <sound> without tempo: `at` is in its tag
        DirectionWithout, ///< a metronome mark without <sound>: `at` is where one goes in the direction
    };
    int measure = 1; ///< the mark's place, as the tempo marks have it
    int32_t pos = 0;
    Form form = Form::SoundTempo;
    AttributeSpan value; ///< SoundTempo
    size_t at = 0;       ///< SoundWithout, DirectionWithout: byte offset of the insertion
};

} // namespace tvxhost::musicxml
