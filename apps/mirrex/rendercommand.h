// `mirrex render`: a score's performance data played into an audio file (WAV, FLAC) or a Standard
// MIDI File, the whole score or the measures and staves asked for.
#pragma once

#include <optional>
#include <string>

namespace mirrex {

struct RenderRequest {
    std::string file;
    std::string output;    ///< .wav, .flac or .mid
    std::string measures;  ///< "A" or "A-B" in the file's measure numbers ("@N": the N-th); empty: all
    std::string staves;    ///< slots, ranges and staff names, comma-separated; empty: every staff
    std::string soundFont; ///< empty: the default SoundFont
    std::string maxLength; ///< the render bound as given ("48h", "90m", "1:30:00"); empty: 24 hours
};

/// The seconds a --max-length value names: a number with the unit h, m or s ("48h", "90m",
/// "2.5h"), or H:MM:SS; nullopt for anything else or a length that is not above 0.
std::optional<double> ParseMaxLength(const std::string& text);

/// Renders the file; the exit status: 0 written, 3 a measure or staff the score does not have, a
/// --max-length that names no length, or audio longer than the render bound (24 hours unless
/// --max-length), 4 a file that cannot be read or written, a SoundFont that cannot be loaded or an
/// output type that is none of the three. Errors go to standard error, naming the file or option; nothing is
/// written then. A progress bar is drawn on standard error when it is a terminal.
int RunRender(const RenderRequest& request);

} // namespace mirrex
