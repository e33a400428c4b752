// A performance's note events at the frames of the audio made from it, handed to a synthesizer as
// the audio is made: the renderer and the player both go through here. Frame 0 is the start of the
// lead-in (Performance::LeadIn: the first bar line); the tempo map turns ticks into frames.
//
// Built on one thread, then used by one thread at a time (the player's audio thread while it
// plays). The feed holds a copy of the events; it does not keep the performance.
#pragma once

#include "playback/performance.h"

#include <atomic>
#include <cstdint>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;

namespace tvxplayback {
struct FluidSynthLibrary;
}

namespace tvxplayback {

class EventFeed {
public:
    EventFeed() = default;
    EventFeed(const Performance& performance, double sampleRate);

    /// The frame a tick of the performance sounds at.
    int64_t FrameOfTick(int64_t tick) const;
    /// The tick sounding at a frame.
    int64_t TickOfFrame(int64_t frame) const;
    /// Frames from the first sound to the end of the performance and `tailSeconds` more, for the
    /// last notes to ring out.
    int64_t TotalFrames(double tailSeconds) const;

    /// Continues from the first event at or after `frame`.
    void Seek(int64_t frame);
    /// The frame of the next event; INT64_MAX when none is left.
    int64_t NextFrame() const;
    /// Sends every event before `frame` to the synthesizer, each track on its own channel.
    /// audible (when not null) says by track whether its note-ons are sent; note-offs always are.
    void SendUntil(const FluidSynthLibrary& fluid, fluid_synth_t* synth, int64_t frame,
                   const std::atomic<bool>* audible = nullptr);

private:
    struct TimedEvent {
        int64_t frame;
        uint32_t track;
        uint8_t key;
        uint8_t velocity;
    };
    std::vector<TimedEvent> events_;
    size_t next_ = 0;
    TempoMap tempo_;
    double sampleRate_ = 44100;
    double startSeconds_ = 0; // the clock time of frame 0
    int64_t end_ = 0;         // the performance's last tick
};

} // namespace tvxplayback
