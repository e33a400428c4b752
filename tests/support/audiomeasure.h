// Measuring rendered sound: a WAV file read back (16-bit PCM, any channel count) as one mixed
// channel, its loudness over a span and the onsets of the notes in it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tvxtest {

struct Sound {
    double rate = 0;
    std::vector<float> samples; ///< the channels mixed, -1..1

    double Seconds() const { return rate > 0 ? double(samples.size()) / rate : 0; }
    /// Root mean square of the samples from `from` to `to` seconds.
    double Rms(double from, double to) const;
    /// When notes start, in seconds: each sharp rise of the loudness in 5 ms windows (a window at
    /// least `rise` times as loud as the 30 ms before it, and louder than `floor` of the loudest
    /// window), at least 50 ms apart.
    std::vector<double> Onsets(double rise = 1.8, double floor = 0.02) const;
};

/// Reads a WAV file of 16-bit PCM; false with *error saying why.
bool ReadWav(const std::string& path, Sound* sound, std::string* error);

/// The same sound made by hand: frames of left and right samples, mixed.
Sound SoundOf(const std::vector<float>& left, const std::vector<float>& right, double rate);

} // namespace tvxtest
