// A performance into the file a name asks for: audio (.wav, .flac) through the audio renderer, a
// Standard MIDI File (.mid, .midi) through the MIDI file writer. Main thread.
#pragma once

#include "playback/audiorenderer.h"
#include "playback/performance.h"

#include <optional>
#include <string>

namespace tvxplayback {

enum class OutputKind { kWav, kFlac, kMidi };

/// The kind a file's extension names (any case); nullopt for any other.
std::optional<OutputKind> OutputKindOf(const std::string& path);

/// Writes the performance into `path` as its extension says. False with *error
/// naming the file (or the SoundFont) and what is wrong, nothing written: also for an extension
/// that names none of the three.
bool RenderFile(const Performance& performance, const std::string& path, const AudioOptions& options,
                std::string* error);

} // namespace tvxplayback
