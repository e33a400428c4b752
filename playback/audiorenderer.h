// Rendering a performance into a sound file (WAV or FLAC, 16-bit stereo) through FluidSynth's file
// renderer, as fast as the machine makes it. The file starts at the first sound and lasts until
// the performance's end and a tail for the last notes to ring out, in whole blocks of
// kRenderBlock frames.
//
// The file is written beside the target and renamed over it only when complete: a render that
// fails leaves no file, and any old one, as it was. A WAV file holds its sizes in 32 bits, so one
// whose sound would pass 4 GiB (6 h 45 min at 44.1 kHz) is written as RF64, WAV's 64-bit form,
// under the same name. Main thread; one render at a time per thread.
#pragma once

#include "playback/performance.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tvxplayback {

enum class AudioFormat { kWav, kFlac };

/// Frames FluidSynth's file renderer makes at a time; note events fall on block starts.
constexpr int kRenderBlock = 64;

struct AudioOptions {
    std::string soundFont; ///< empty: DefaultSoundFont()
    double sampleRate = 44100;
    double tailSeconds = 1.0;
    /// Told the share done (0..1) now and then, and 1 at the end; may be empty.
    std::function<void(double)> progress;
    /// Asked as often as progress: true stops the render, which then fails with "cancelled" and
    /// writes nothing. May be empty.
    std::function<bool()> cancelled;
    /// The most music a render takes, in seconds: a longer one is refused before it starts, as it
    /// would take hours and many gigabytes (filerender.h).
    double maxSeconds = kDefaultMaxSeconds;
    /// 24 hours of music: some 15 GB of WAV.
    static constexpr double kDefaultMaxSeconds = 24.0 * 3600.0;
    /// The most sound data a WAV file takes before it is written as RF64; the tests lower it.
    uint64_t wavDataLimit = kWavDataLimit;
    /// What a WAV file's 32-bit sizes can hold, with room for its header and other chunks.
    static constexpr uint64_t kWavDataLimit = 0xFFFFFFFFull - (1u << 20);
};

/// Renders the performance into `path`. False with *error naming the file or the SoundFont and what
/// is wrong; nothing is then written.
bool RenderAudio(const Performance& performance, const std::string& path, AudioFormat format,
                 const AudioOptions& options, std::string* error);

} // namespace tvxplayback
