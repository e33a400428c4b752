// SHA-256, for the document digest: equal digests mean equal content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tvxhost {

class Sha256 {
public:
    Sha256();
    void Update(const void* data, size_t size);
    template <typename T> void UpdateValue(const T& value) { Update(&value, sizeof value); }
    /// The digest as 64 lower-case hex digits. Ends the computation.
    std::string HexDigest();

private:
    void Compress(const uint8_t* block);
    uint32_t state_[8];
    uint8_t buffer_[64];
    size_t buffered_ = 0;
    uint64_t length_ = 0;
};

} // namespace tvxhost
