// Writing a performance as a Standard MIDI File a sequencer takes as it is: format 1, 1024 ticks to
// the quarter note (the host's units, so nothing is rounded), a first track with the time
// signatures of the performance's bars, the tempo map and a marker per rehearsal mark, then a track
// per staff: its name, its program, volume and pan on its MIDI channel, its notes, every note-on
// with its note-off on the same track (playback/noteevents.h). The lead-in (the bars before the
// range) moves everything later by its length, as a MIDI file has no time before 0: the file
// starts on a bar line, and the score's bars are the file's.
//
// Main thread; no state.
#pragma once

#include "playback/performance.h"

#include <string>

namespace tvxplayback {

/// The file's bytes.
std::string MidiFileBytes(const Performance& performance);

/// Writes the bytes through a temporary file renamed over `path`; false with *error naming the
/// file and what is wrong, and nothing written.
bool WriteMidiFile(const Performance& performance, const std::string& path, std::string* error);

} // namespace tvxplayback
