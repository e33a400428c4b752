// A FluidSynth synthesizer set up to play a performance: one MIDI channel of the synthesizer per
// track (so that each staff can be muted alone), each with its track's program (percussion from
// the SoundFont's drum kits, bank 128), volume and pan, and a General MIDI SoundFont loaded.
//
// FluidSynth's own messages are kept from the terminal: the last error it reported on this thread
// is what a failure names. One synthesizer is used by one thread at a time (the player hands it to
// its audio thread while it plays). Owns its FluidSynth settings and synth.
#pragma once

#include "playback/performance.h"

#include <cstddef>
#include <string>
#include <vector>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace tvxplayback {

struct FluidSynthLibrary;

/// The SoundFont used when none is named: Debian's General MIDI SoundFont from timgm6mb-soundfont.
const std::string& DefaultSoundFont();

/// The synthesizer has at most this many channels; tracks beyond share them in turn.
constexpr size_t kMaxSynthChannels = 256;

class Synthesizer {
public:
    Synthesizer() = default;
    ~Synthesizer();
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    /// Makes the synthesizer for `tracks` tracks at the sample rate and loads the SoundFont (the
    /// default when empty). False, with nothing made and *error naming the SoundFont and what is
    /// wrong (missing, unreadable, not a SoundFont), when it cannot be loaded, or naming FluidSynth
    /// when the library cannot be.
    bool Open(const std::string& soundFont, double sampleRate, size_t tracks, std::string* error);
    bool IsOpen() const { return synth_ != nullptr; }

    /// Gives each track's channel its program (a drum kit for percussion), volume and pan, every
    /// sound stopped first.
    void SetUpTracks(const std::vector<PlaybackTrack>& tracks);
    /// Stops every sound at once.
    void Silence();

    /// The synthesizer channel of a track.
    static int ChannelOf(size_t track) { return int(track % kMaxSynthChannels); }

    /// The FluidSynth functions, once Open has loaded them.
    const FluidSynthLibrary& Fluid() const { return *fluid_; }
    fluid_settings_t* Settings() const { return settings_; }
    fluid_synth_t* Synth() const { return synth_; }
    double SampleRate() const { return sampleRate_; }

    /// The last error FluidSynth reported on this thread ("" when none), and forgetting it.
    static std::string TakeFluidError();

private:
    void Close();
    const FluidSynthLibrary* fluid_ = nullptr;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int soundFontId_ = -1;
    double sampleRate_ = 44100;
};

} // namespace tvxplayback
