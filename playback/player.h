// Playing a performance on the machine's audio device through FluidSynth's audio driver (PulseAudio,
// which PipeWire also serves, else ALSA): load it, play from a tick, stop, ask where it is; mute
// and solo tracks while it plays. Without an audio device Play says so and nothing else changes.
//
// A track sounds when it is not muted and either no track is soloed or it is. Muting a track
// silences what it holds at once; unmuting lets its next notes sound.
//
// Threading: every call is made from one thread (the program's main thread). While it plays, the
// driver's thread makes the audio (Process); mute, solo and the position pass between them through
// atomics, and Stop waits for the driver's thread to end. Owns its synthesizer and driver.
#pragma once

#include "playback/eventfeed.h"
#include "playback/performance.h"
#include "playback/synthesizer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

namespace tvxplayback {

/// Whether a track is heard by the rule above, given each track's mute and solo (a track beyond
/// them is neither muted nor soloed). Programs that show the mix use it too.
bool TrackAudible(const std::vector<bool>& muted, const std::vector<bool>& soloed, size_t track);

struct PlayerOptions {
    std::string soundFont; ///< empty: DefaultSoundFont()
    /// FluidSynth audio drivers tried in turn.
    std::vector<std::string> drivers = {"pulseaudio", "alsa"};
    double sampleRate = 44100;
    double tailSeconds = 1.0; ///< after the end, before IsPlaying turns false
};

class Player {
public:
    explicit Player(PlayerOptions options = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// Stops, then takes the performance: its tracks all sound, none muted or soloed. The SoundFont
    /// is loaded on the first load. False with *error naming the SoundFont when it cannot be;
    /// nothing is then loaded.
    bool Load(Performance performance, std::string* error);
    bool IsLoaded() const { return synthesizer_.IsOpen(); }
    const Performance& Loaded() const { return performance_; }

    /// Plays from a tick of the performance (0: its start; notes that start earlier are not
    /// heard). False, with *error saying why ("no audio device: ..."), when nothing is loaded or no
    /// driver opens a device; the player is then stopped and may be asked again.
    bool Play(int64_t fromTick, std::string* error);
    /// Stops the sound at once; nothing happens when it is not playing.
    void Stop();
    /// Whether the sound is running: played and neither stopped nor past its end and tail.
    bool IsPlaying() const;
    /// The tick sounding now; where it stopped when stopped; before the first play, the tick the
    /// lead-in starts at.
    int64_t Position() const;
    /// The audio driver that plays ("pulseaudio", "alsa"); "" when stopped.
    const std::string& Driver() const { return driver_; }

    void SetMuted(size_t track, bool muted);
    void SetSoloed(size_t track, bool soloed);
    bool IsMuted(size_t track) const;
    bool IsSoloed(size_t track) const;
    /// Whether the track's notes are heard by the rule above.
    bool IsAudible(size_t track) const;

    /// The driver's work: makes the next `frames` frames of the two channels, adding them to
    /// what the buffers hold (the driver hands them zeroed). Public so that a program without a
    /// driver (a test) can make the sound as a driver would, after Start.
    void Process(int frames, float* left, float* right);
    /// Readies the sound from a tick as Play does, without a driver, for Process.
    void Start(int64_t fromTick);

private:
    void UpdateAudible();

    PlayerOptions options_;
    Synthesizer synthesizer_;
    Performance performance_;
    EventFeed feed_;
    std::string driver_;
    fluid_audio_driver_t* audio_ = nullptr;
    size_t trackCount_ = 0;
    std::unique_ptr<std::atomic<bool>[]> audible_;
    std::vector<bool> muted_, soloed_;
    std::atomic<bool> audibleChanged_{false};
    std::atomic<int64_t> frame_{0};
    int64_t endFrame_ = 0;
    std::vector<bool> heard_; // the audio thread's own view of audible_, to silence what was muted
};

} // namespace tvxplayback
