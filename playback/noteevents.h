// A performance's notes as MIDI plays them: a note-on at each onset and a note-off at each release,
// in tick order, every note-on with its note-off. MIDI has one key per channel: where two sounds of
// one key overlap on one channel, the first ends where the second starts (a sequencer pairs each
// note-off with the note-on before it, and a synthesizer cuts the first sound there anyway); sounds
// of one key that start together are one, as loud as the loudest and as long as the longest.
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
/// A note-on and its note-off are on one track.
std::vector<NoteEvent> NoteEvents(const Performance& performance, KeySharing sharing);

} // namespace tvxplayback
