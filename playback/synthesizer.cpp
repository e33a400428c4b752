#include "playback/synthesizer.h"

#include "playback/fluidsynthlibrary.h"
#include "util/regularfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace tvxplayback {

namespace {

constexpr double kGain = 0.5;

// One string per thread: an error logged on the audio thread does not show up in a message built
// on the main thread.
thread_local std::string lastFluidError;

void KeepError(int level, const char* message, void*) {
    if ((level == FLUID_PANIC || level == FLUID_ERR) && message != nullptr) {
        lastFluidError = message;
    }
}

// FluidSynth prints to the terminal unless told otherwise; its messages become our errors.
void QuietFluidSynth(const FluidSynthLibrary& fluid) {
    // FluidSynth's log functions are set for the whole process, not per synth, so one installation
    // serves every Synthesizer.
    static std::once_flag once;
    std::call_once(once, [&fluid] {
        fluid.fluid_set_log_function(FLUID_PANIC, KeepError, nullptr);
        fluid.fluid_set_log_function(FLUID_ERR, KeepError, nullptr);
        fluid.fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid.fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid.fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

} // namespace

const std::string& DefaultSoundFont() {
    static const std::string path = TVX_DEFAULT_SOUNDFONT;
    return path;
}

std::string Synthesizer::TakeFluidError() {
    std::string error = std::move(lastFluidError);
    // A moved-from string has unspecified contents, so it is cleared explicitly.
    lastFluidError.clear();
    return error;
}

Synthesizer::~Synthesizer() {
    Close();
}

// The synth goes before the settings it was made from, which must outlive it. Nulling each pointer
// lets Open, its failure paths and the destructor all call this, even twice.
void Synthesizer::Close() {
    if (synth_ != nullptr) {
        fluid_->delete_fluid_synth(synth_);
        synth_ = nullptr;
    }
    if (settings_ != nullptr) {
        fluid_->delete_fluid_settings(settings_);
        settings_ = nullptr;
    }
    soundFontId_ = -1;
}

bool Synthesizer::Open(const std::string& soundFont, double sampleRate, size_t tracks, std::string* error) {
    Close();
    fluid_ = LoadFluidSynth(error);
    if (fluid_ == nullptr) {
        return false;
    }
    QuietFluidSynth(*fluid_);
    const std::string& path = soundFont.empty() ? DefaultSoundFont() : soundFont;
    // The file's own faults first, in the user's words; FluidSynth's loader only says it failed.
    // A FIFO or a device would block the read below, or FluidSynth's.
    const tvxutil::RegularOpen file = tvxutil::OpenRegular(path, O_RDONLY);
    if (!file.file.IsOpen()) {
        *error = path + ": cannot open the SoundFont: " +
                 (file.kind != nullptr ? "it is " + std::string(file.kind) + ", not a regular file"
                                       : std::string(std::strerror(file.errnum)));
        return false;
    }
    char head[12] = {};
    ssize_t got = 0;
    do {
        got = ::pread(file.file.Fd(), head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        *error = path + ": cannot read the SoundFont: " + std::strerror(errno);
        return false;
    }
    if (size_t(got) < sizeof head || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "sfbk", 4) != 0) {
        *error = path + ": not a SoundFont (.sf2) file";
        return false;
    }

    settings_ = fluid_->new_fluid_settings();
    if (settings_ == nullptr) {
        *error = "cannot set up the synthesizer";
        return false;
    }
    sampleRate_ = sampleRate;
    const size_t channels = std::clamp<size_t>((tracks + 15) / 16 * 16, 16, kMaxSynthChannels);
    fluid_->fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
    fluid_->fluid_settings_setint(settings_, "synth.midi-channels", int(channels));
    fluid_->fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    // FluidSynth's 0.2 leaves a General MIDI SoundFont's notes some 40 dB below full scale.
    fluid_->fluid_settings_setnum(settings_, "synth.gain", kGain);
    // One thread at a time uses the synthesizer: its locks would only cost time.
    fluid_->fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
    synth_ = fluid_->new_fluid_synth(settings_);
    if (synth_ == nullptr) {
        *error = "cannot set up the synthesizer: " + TakeFluidError();
        Close();
        return false;
    }
    TakeFluidError();
    soundFontId_ = fluid_->fluid_synth_sfload(synth_, path.c_str(), 1);
    if (soundFontId_ == FLUID_FAILED) {
        const std::string why = TakeFluidError();
        *error = path + ": the SoundFont cannot be loaded" + (why.empty() ? std::string() : ": " + why);
        Close();
        return false;
    }
    return true;
}

void Synthesizer::SetUpTracks(const std::vector<PlaybackTrack>& tracks) {
    if (synth_ == nullptr) {
        return;
    }
    Silence();
    for (size_t i = 0; i < tracks.size() && i < kMaxSynthChannels; ++i) {
        const PlaybackTrack& track = tracks[i];
        const int channel = ChannelOf(i);
        const int bank = track.percussion ? 128 : 0;
        fluid_->fluid_synth_set_channel_type(synth_, channel,
                                             track.percussion ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
        // A program the SoundFont lacks falls back to the first of its bank (the piano, the
        // standard kit).
        if (fluid_->fluid_synth_program_select(synth_, channel, soundFontId_, bank, track.program) !=
            FLUID_OK) {
            fluid_->fluid_synth_program_select(synth_, channel, soundFontId_, bank, 0);
        }
        fluid_->fluid_synth_cc(synth_, channel, 7, track.instrument.volume);
        fluid_->fluid_synth_cc(synth_, channel, 10, track.instrument.pan);
    }
    TakeFluidError();
}

void Synthesizer::Silence() {
    if (synth_ != nullptr) {
        fluid_->fluid_synth_all_sounds_off(synth_, -1);
    }
}

} // namespace tvxplayback
