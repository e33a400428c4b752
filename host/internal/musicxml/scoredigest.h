// A fast 64-bit digest of a text given in pieces, to tell whether a file holds the score text a
// save wrote: a mixer over 8-byte words in four independent lanes, so that the multiplications of a
// 32-byte block overlap instead of waiting on each other. Not for untrusted comparison; a
// read-back needs no more.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tvxhost::musicxml {

class ScoreDigest {
public:
    void Add(std::string_view text) {
        size_ += text.size();
        if (held_ > 0) {
            const size_t take = std::min(text.size(), kBlock - held_);
            std::memcpy(block_ + held_, text.data(), take);
            held_ += take;
            text.remove_prefix(take);
            if (held_ < kBlock)
                return;
            MixBlock(block_);
            held_ = 0;
        }
        for (; text.size() >= kBlock; text.remove_prefix(kBlock))
            MixBlock(text.data());
        std::memcpy(block_, text.data(), text.size());
        held_ = text.size();
    }
    uint64_t Finish() const {
        uint64_t h = size_;
        for (const uint64_t lane : lanes_)
            h = Mixed(h, lane);
        char tail[kBlock] = {};
        std::memcpy(tail, block_, held_);
        for (size_t k = 0; k < kBlock; k += 8)
            h = Mixed(h, Word(tail + k));
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 29);
    }
    uint64_t Size() const { return size_; }

private:
    static constexpr size_t kBlock = 32;
    static uint64_t Word(const char* bytes) {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        return word;
    }
    static uint64_t Mixed(uint64_t h, uint64_t word) {
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    }
    void MixBlock(const char* bytes) {
        for (size_t k = 0; k < 4; ++k)
            lanes_[k] = Mixed(lanes_[k], Word(bytes + 8 * k));
    }
    uint64_t lanes_[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                          0x27D4EB2F165667C5ull};
    uint64_t size_ = 0;
    char block_[kBlock] = {};
    size_t held_ = 0;
};

} // namespace tvxhost::musicxml
