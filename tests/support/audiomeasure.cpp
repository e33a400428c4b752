#include "tests/support/audiomeasure.h"

#include "tests/support/filebytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tvxtest {

namespace {

// Little-endian. The uint8_t casts stop bytes from 0x80 up from being sign-extended into the
// higher bits.
uint32_t U32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

uint16_t U16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

} // namespace

double Sound::Rms(double from, double to) const {
    // Both ends are clamped to the sound, so a span outside it, or a reversed one, comes out empty
    // and gives 0.
    const size_t begin = size_t(std::clamp(from * rate, 0.0, double(samples.size())));
    const size_t end = size_t(std::clamp(to * rate, 0.0, double(samples.size())));
    if (end <= begin) {
        return 0;
    }
    double sum = 0;
    for (size_t i = begin; i < end; ++i) {
        sum += double(samples[i]) * samples[i];
    }
    return std::sqrt(sum / double(end - begin));
}

std::vector<double> Sound::Onsets(double rise, double floor) const {
    // At 44100 Hz this is 220 samples. Samples left over after the last full window are not
    // measured.
    const size_t window = size_t(rate * 0.005);
    if (window == 0) {
        return {};
    }
    std::vector<double> energy;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) {
            sum += double(samples[i]) * samples[i];
        }
        energy.push_back(sum / double(window));
    }
    const double loudest = energy.empty() ? 0 : *std::max_element(energy.begin(), energy.end());
    std::vector<double> onsets;
    constexpr size_t kBefore = 6; // 30 ms
    for (size_t i = 0; i < energy.size(); ++i) {
        double before = 0;
        // Near the start fewer windows are averaged: window 2 uses only 0 and 1. Window 0 has
        // none, so the divisor is held at 1 and the average stays 0.
        for (size_t k = i >= kBefore ? i - kBefore : 0; k < i; ++k) {
            before += energy[k];
        }
        before /= double(std::max<size_t>(std::min(i, kBefore), 1));
        const double seconds = double(i * window) / rate;
        // Energy is the square of loudness: compare squares.
        if (energy[i] > floor * floor * loudest && energy[i] > rise * rise * before &&
            (onsets.empty() || seconds - onsets.back() >= 0.05)) {
            // The onset is where the window's first sample rises out of what was before.
            size_t first = i * window;
            // Twice the earlier level, plus a little so that after pure silence the threshold is
            // 0.0001, not 0.
            const double quiet = std::sqrt(before) * 2 + 1e-4;
            while (first < (i + 1) * window && std::fabs(samples[first]) < quiet) {
                ++first;
            }
            onsets.push_back(double(first) / rate);
        }
    }
    return onsets;
}

bool ReadWav(const std::string& path, Sound* sound, std::string* error) {
    const std::string b = ReadFile(path);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        *error = path + ": not a WAV file";
        return false;
    }
    int channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const size_t size = U32(b, at + 4);
        const size_t body = at + 8;
        if (body + size > b.size()) {
            *error = path + ": chunk " + id + " runs past the end";
            return false;
        }
        if (id == "fmt ") {
            if (size < 16 || U16(b, body) != 1) {
                *error = path + ": not PCM";
                return false;
            }
            channels = U16(b, body + 2);
            sound->rate = U32(b, body + 4);
            bits = U16(b, body + 14);
        } else if (id == "data") {
            if (bits != 16 || channels < 1) {
                *error = path + ": not 16-bit PCM";
                return false;
            }
            const size_t frames = size / (2 * size_t(channels));
            sound->samples.assign(frames, 0.0f);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) {
                    sum += float(int16_t(U16(b, body + (f * size_t(channels) + size_t(c)) * 2))) / 32768.0f;
                }
                sound->samples[f] = sum / float(channels);
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    *error = path + ": no data chunk";
    return false;
}

Sound SoundOf(const std::vector<float>& left, const std::vector<float>& right, double rate) {
    Sound sound;
    sound.rate = rate;
    // The longer channel is cut to the shorter one.
    sound.samples.resize(std::min(left.size(), right.size()));
    for (size_t i = 0; i < sound.samples.size(); ++i) {
        sound.samples[i] = (left[i] + right[i]) / 2;
    }
    return sound;
}

} // namespace tvxtest
