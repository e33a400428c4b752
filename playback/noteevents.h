// A performance's notes as MIDI plays them: a note-on at each onset and a note-off at each release,
// in tick order. Where two sounds of one key overlap on one channel, the key is struck again at the
// second onset and released only at the last release: MIDI has one key per channel, so the first
// note's note-off would otherwise cut the second one short.
#pragma once

#include "playback/performance.h"

#include <cstdint>
#include <vector>

namespace tvxplayback {

struct NoteEvent {
    int64_t tick = 0;   ///< from the start of the range (negative in a lead-in)
    uint32_t track = 0; ///< index into Performance::tracks
    uint8_t key = 0;
    uint8_t velocity = 0; ///< 0: the note-off
    bool operator==(const NoteEvent&) const = default;
};

/// Which notes share a key: those of one track (a synthesizer channel per track), or those of one
/// MIDI channel (a MIDI file, where the staves of a part share their part's channel).
enum class KeySharing { kPerTrack, kPerMidiChannel };

/// The events by tick; at one tick note-offs come before note-ons, so a repeated note sounds again.
std::vector<NoteEvent> NoteEvents(const Performance& performance, KeySharing sharing);

} // namespace tvxplayback
