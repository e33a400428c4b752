// Where the workbench's playback sounds: the machine's audio device, through the player's own
// driver, whose thread makes the sound while the window only asks the player where it is. A
// program with no device to hear (a test) puts an output of its own in its place, one that makes
// the sound when told to, as the driver's thread would (Player::Start and Player::Process).
//
// Called on the main thread; an output does not own the player it is handed.
#pragma once

#include "playback/player.h"

#include <cstdint>
#include <string>

namespace workbench {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Starts the player's loaded performance sounding from a tick. False with *error saying
    /// why ("no audio device: ..."); nothing sounds then.
    virtual bool Start(tvxplayback::Player& player, int64_t fromTick, std::string* error) = 0;
    /// Stops the sound; nothing happens when none runs.
    virtual void Stop(tvxplayback::Player& player) = 0;
    /// Whether the sound started last still runs: neither stopped nor past its end.
    virtual bool Running(const tvxplayback::Player& player) const = 0;
    /// What the sound goes through ("pulseaudio"), for the user; "" to say nothing.
    virtual std::string Name(const tvxplayback::Player& player) const = 0;
};

/// The machine's audio device, through the player's driver.
class DeviceOutput : public AudioOutput {
public:
    bool Start(tvxplayback::Player& player, int64_t fromTick, std::string* error) override {
        return player.Play(fromTick, error);
    }
    void Stop(tvxplayback::Player& player) override { player.Stop(); }
    bool Running(const tvxplayback::Player& player) const override { return player.IsPlaying(); }
    std::string Name(const tvxplayback::Player& player) const override { return player.Driver(); }
};

} // namespace workbench
