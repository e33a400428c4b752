/*
 * Plays a performance through the synthesizer on an audio driver's thread. Load prepares the
 * synthesizer, the event feed and the mute state; Play seeks and then tries the configured drivers
 * until one opens. From then on the driver calls Process, which alternates between sending due
 * events and rendering sound. The two sides share the frame counter and the audible flags as
 * atomics; the rest is changed only while no driver runs, which is why Load and Play begin with
 * Stop.
 */
#include "playback/player.h"

#include "playback/fluidsynthlibrary.h"

#include <algorithm>

namespace tvxplayback {

namespace {

int DriverCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
    (void)nfx;
    (void)fx;
    // Process needs a left and a right buffer, so a driver offering fewer is refused.
    if (nout < 2) {
        return FLUID_FAILED;
    }
    static_cast<Player*>(data)->Process(len, out[0], out[1]);
    return FLUID_OK;
}

} // namespace

// Mute wins over solo, and one soloed track silences all that are not soloed. A track past the end
// of a list counts as not set in it.
bool TrackAudible(const std::vector<bool>& muted, const std::vector<bool>& soloed, size_t track) {
    const bool anySolo = std::find(soloed.begin(), soloed.end(), true) != soloed.end();
    const bool mute = track < muted.size() && muted[track];
    const bool solo = track < soloed.size() && soloed[track];
    return !mute && (!anySolo || solo);
}

Player::Player(PlayerOptions options) : options_(std::move(options)) {}

Player::~Player() {
    Stop();
}

bool Player::Load(Performance performance, std::string* error) {
    Stop();
    // The synthesizer has a channel per track: a performance of more tracks needs a new one.
    const size_t tracks = performance.tracks.size();
    // Channels are compared in blocks of 16: going from 5 tracks to 12 keeps the synthesizer, from
    // 16 to 17 needs a new one. The count never shrinks, so a smaller score reuses what is open.
    if (!synthesizer_.IsOpen() || (tracks + 15) / 16 > (trackCount_ + 15) / 16) {
        if (!synthesizer_.Open(options_.soundFont, options_.sampleRate, std::max(tracks, trackCount_),
                               error)) {
            performance_ = Performance();
            return false;
        }
    }
    trackCount_ = std::max(tracks, trackCount_);
    performance_ = std::move(performance);
    synthesizer_.SetUpTracks(performance_.tracks);
    feed_ = EventFeed(performance_, options_.sampleRate);
    endFrame_ = feed_.TotalFrames(options_.tailSeconds);
    audible_ = std::make_unique<std::atomic<bool>[]>(std::max<size_t>(tracks, 1));
    muted_.assign(tracks, false);
    soloed_.assign(tracks, false);
    heard_.assign(tracks, true);
    UpdateAudible();
    frame_ = 0;
    return true;
}

void Player::Start(int64_t fromTick) {
    synthesizer_.Silence();
    const int64_t frame = std::max<int64_t>(feed_.FrameOfTick(fromTick), 0);
    feed_.Seek(frame);
    frame_ = frame;
    // Treating all tracks as heard, with the change flag set, makes the first Process call take
    // over the current mutes.
    std::fill(heard_.begin(), heard_.end(), true);
    audibleChanged_ = true;
}

bool Player::Play(int64_t fromTick, std::string* error) {
    Stop();
    if (!synthesizer_.IsOpen()) {
        *error = "nothing to play: no score is loaded";
        return false;
    }
    Start(fromTick);
    std::string tried;
    for (const std::string& name : options_.drivers) {
        synthesizer_.Fluid().fluid_settings_setstr(synthesizer_.Settings(), "audio.driver", name.c_str());
        // Discards any older message, so the one taken after a failure belongs to this driver.
        Synthesizer::TakeFluidError();
        audio_ = synthesizer_.Fluid().new_fluid_audio_driver2(synthesizer_.Settings(), DriverCallback, this);
        if (audio_ != nullptr) {
            driver_ = name;
            return true;
        }
        const std::string why = Synthesizer::TakeFluidError();
        tried += (tried.empty() ? "" : "; ") + name + (why.empty() ? std::string() : ": " + why);
    }
    *error = "no audio device: " + (tried.empty() ? std::string("no audio driver to try") : tried);
    return false;
}

void Player::Stop() {
    if (audio_ != nullptr) {
        // Must come before the synthesizer is silenced and before callers replace the feed, as the
        // callback uses both.
        synthesizer_.Fluid().delete_fluid_audio_driver(audio_); // waits for the driver's thread
        audio_ = nullptr;
    }
    driver_.clear();
    synthesizer_.Silence();
}

bool Player::IsPlaying() const {
    // The driver keeps running after the last frame, so the position has to be checked as well;
    // only Stop closes it.
    return audio_ != nullptr && frame_.load() < endFrame_;
}

int64_t Player::Position() const {
    return synthesizer_.IsOpen() ? feed_.TickOfFrame(frame_.load()) : 0;
}

void Player::SetMuted(size_t track, bool muted) {
    if (track < muted_.size()) {
        muted_[track] = muted;
        UpdateAudible();
    }
}

void Player::SetSoloed(size_t track, bool soloed) {
    if (track < soloed_.size()) {
        soloed_[track] = soloed;
        UpdateAudible();
    }
}

bool Player::IsMuted(size_t track) const {
    return track < muted_.size() && muted_[track];
}

bool Player::IsSoloed(size_t track) const {
    return track < soloed_.size() && soloed_[track];
}

bool Player::IsAudible(size_t track) const {
    // The flags are a bare array without a length, so the size of muted_ guards the index.
    return track < muted_.size() && audible_[track].load();
}

void Player::UpdateAudible() {
    for (size_t i = 0; i < muted_.size(); ++i) {
        audible_[i].store(TrackAudible(muted_, soloed_, i));
    }
    // Raised after the flags are stored, so a callback that sees it also finds the new values.
    audibleChanged_ = true;
}

void Player::Process(int frames, float* left, float* right) {
    fluid_synth_t* synth = synthesizer_.Synth();
    if (audibleChanged_.exchange(false)) {
        for (size_t i = 0; i < heard_.size(); ++i) {
            const bool now = audible_[i].load();
            // Only a track going from heard to silent is cut off; without this its ringing notes
            // would play on, as muting otherwise acts only on events still to be sent.
            if (heard_[i] && !now) {
                synthesizer_.Fluid().fluid_synth_all_sounds_off(synth, Synthesizer::ChannelOf(i));
            }
            heard_[i] = now;
        }
    }
    // The effects (reverb, chorus) are mixed into the two channels the driver hands over.
    int64_t frame = frame_.load(std::memory_order_relaxed);
    int done = 0;
    while (done < frames) {
        // The limit is exclusive, hence the 1: events due at this very frame go out before it is
        // rendered.
        feed_.SendUntil(synthesizer_.Fluid(), synth, frame + 1, audible_.get());
        const int64_t next = feed_.NextFrame();
        // Rendering stops at the next event so that it starts on its exact frame. At frame 1000
        // with 512 to fill and an event at 1100, the chunks are 100 and then up to 412. The
        // minimum of 1 keeps the loop moving.
        const int chunk = int(std::clamp<int64_t>(next - frame, 1, frames - done));
        float* dry[2] = {left + done, right + done};
        float* effects[4] = {left + done, right + done, left + done, right + done};
        synthesizer_.Fluid().fluid_synth_process(synth, chunk, 4, effects, 2, dry);
        done += chunk;
        frame += chunk;
    }
    frame_.store(frame, std::memory_order_relaxed);
}

} // namespace tvxplayback
