/*
 * Stamps a performance's note events with audio frames and plays them out through one cursor,
 * next_. The constructor converts ticks once, so SendUntil only compares frames. The list keeps
 * the order NoteEvents returns, and both SendUntil and the binary search in Seek rely on it
 * ascending by frame.
 */
#include "playback/eventfeed.h"

#include "playback/noteevents.h"
#include "playback/synthesizer.h"

#include "playback/fluidsynthlibrary.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tvxplayback {

// The start time is that of the tick LeadIn() before tick 0, so that tick lands on frame 0. With a
// start of -0.5 s at 44100 Hz, a tick at 0 s falls on frame 22050.
EventFeed::EventFeed(const Performance& performance, double sampleRate)
    : tempo_(performance.tempo), sampleRate_(sampleRate),
      startSeconds_(performance.tempo.Seconds(-performance.LeadIn())), end_(performance.End()) {
    const std::vector<NoteEvent> events = NoteEvents(performance, KeySharing::kPerTrack);
    events_.reserve(events.size());
    for (const NoteEvent& e : events) {
        events_.push_back(TimedEvent{FrameOfTick(e.tick), e.track, e.key, e.velocity});
    }
}

int64_t EventFeed::FrameOfTick(int64_t tick) const {
    return std::llround((tempo_.Seconds(tick) - startSeconds_) * sampleRate_);
}

int64_t EventFeed::TickOfFrame(int64_t frame) const {
    return tempo_.TickAt(double(frame) / sampleRate_ + startSeconds_);
}

int64_t EventFeed::TotalFrames(double tailSeconds) const {
    return FrameOfTick(end_) + std::llround(std::max(tailSeconds, 0.0) * sampleRate_);
}

// Moves the cursor only and sends nothing: notes already sounding are not stopped, and notes begun
// before the frame are not started.
void EventFeed::Seek(int64_t frame) {
    next_ = size_t(std::lower_bound(events_.begin(), events_.end(), frame,
                                    [](const TimedEvent& e, int64_t f) { return e.frame < f; }) -
                   events_.begin());
}

int64_t EventFeed::NextFrame() const {
    return next_ < events_.size() ? events_[next_].frame : std::numeric_limits<int64_t>::max();
}

void EventFeed::SendUntil(const FluidSynthLibrary& fluid, fluid_synth_t* synth, int64_t frame,
                          const std::atomic<bool>* audible) {
    // The bound is exclusive, so an event exactly at the limit waits for the next call and
    // successive limits neither skip nor repeat one.
    for (; next_ < events_.size() && events_[next_].frame < frame; ++next_) {
        const TimedEvent& e = events_[next_];
        const int channel = Synthesizer::ChannelOf(e.track);
        // Velocity 0 marks a note-off. It is sent before audible is looked at, so a note begun
        // before its track was silenced still ends.
        if (e.velocity == 0) {
            fluid.fluid_synth_noteoff(synth, channel, e.key);
        } else if (audible == nullptr || audible[e.track].load(std::memory_order_relaxed)) {
            fluid.fluid_synth_noteon(synth, channel, e.key, e.velocity);
        }
    }
}

} // namespace tvxplayback
