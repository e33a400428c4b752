// A performance into the file a name asks for: audio (.wav, .flac) through the audio renderer, a
// Standard MIDI File (.mid, .midi) through the MIDI file writer. Audio is bounded: a performance
// longer than AudioOptions::maxSeconds (24 hours unless asked) is refused before anything is
// rendered, as its file would grow with every second; a MIDI file grows with the notes only.
// Main thread.
#pragma once

#include "playback/audiorenderer.h"
#include "playback/performance.h"

#include <optional>
#include <string>

namespace tvxplayback {

enum class OutputKind { kWav, kFlac, kMidi };

/// The kind a file's extension names (any case); nullopt for any other.
std::optional<OutputKind> OutputKindOf(const std::string& path);

/// Whether a render of the performance into path keeps within maxSeconds: always for a MIDI file.
/// false with *error ("OUT.wav: the render would be 10000:00:00 of music, more than the bound of
/// 24:00:00").
bool WithinRenderBound(const Performance& performance, const std::string& path, double maxSeconds,
                       std::string* error);

/// Writes the performance into `path` as its extension says, within the render bound of
/// options.maxSeconds. False with *error
/// naming the file (or the SoundFont) and what is wrong, nothing written: also for an extension
/// that names none of the three.
bool RenderFile(const Performance& performance, const std::string& path, const AudioOptions& options,
                std::string* error);

} // namespace tvxplayback
