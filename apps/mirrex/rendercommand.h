// `mirrex render`: a score's performance data played into an audio file (WAV, FLAC) or a Standard
// MIDI File, the whole score or the measures and staves asked for.
#pragma once

#include <string>

namespace mirrex {

struct RenderRequest {
    std::string file;
    std::string output;    ///< .wav, .flac or .mid
    std::string measures;  ///< "A" or "A-B" in the file's measure numbers ("@N": the N-th); empty: all
    std::string staves;    ///< slots, ranges and staff names, comma-separated; empty: every staff
    std::string soundFont; ///< empty: the default SoundFont
};

/// Renders the file; the exit status: 0 written, 3 a measure or staff the score does not have, 4 a
/// file that cannot be read or written, a SoundFont that cannot be loaded or an output type that is
/// none of the three. Errors go to standard error, naming the file or option; nothing is written
/// then. A progress bar is drawn on standard error when it is a terminal.
int RunRender(const RenderRequest& request);

} // namespace mirrex
