// Writing a performance as a Standard MIDI File: format 1, 1024 ticks to the quarter note (the
// host's units, so nothing is rounded), a first track with the tempo map and the time signatures,
// then a track per staff: its name, its program, volume and pan on its MIDI channel, its notes.
// A lead-in (notes that start before the range) moves everything later by its length, as a MIDI
// file has no time before 0.
//
// Main thread; no state.
#pragma once

#include "host/document.h"
#include "playback/performance.h"

#include <string>

namespace tvxplayback {

/// The file's bytes. time signatures (when given) are those of the document the performance was
/// built from, at the measures the range covers.
std::string MidiFileBytes(const Performance& performance, const tvxhost::Document* document = nullptr);

/// Writes the bytes through a temporary file renamed over `path`; false with *error naming the
/// file and what is wrong, and nothing written.
bool WriteMidiFile(const Performance& performance, const tvxhost::Document* document, const std::string& path,
                   std::string* error);

} // namespace tvxplayback
