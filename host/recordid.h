// Builders for the 8-byte record IDs in their three shapes, for host programs and tests.
#pragma once

#include "kit/fxrecords.h"

#include <cstring>

namespace tvxhost {

/// Item number and increment.
inline FXRecordID OtherID(uint16_t item, int16_t inci = 0) {
    FXOtherID shaped{item, inci, {0, 0}};
    FXRecordID id{};
    std::memcpy(id.bytes, &shaped, sizeof id.bytes);
    return id;
}

/// Two numbers and increment.
inline FXRecordID DetailID(uint16_t first, uint16_t second, int16_t inci = 0) {
    FXDetailID shaped{first, second, inci, 0};
    FXRecordID id{};
    std::memcpy(id.bytes, &shaped, sizeof id.bytes);
    return id;
}

/// Entry number and increment.
inline FXRecordID EntryDetailID(int32_t entnum, int16_t inci) {
    FXEntryDetailID shaped{entnum, inci, 0};
    FXRecordID id{};
    std::memcpy(id.bytes, &shaped, sizeof id.bytes);
    return id;
}

} // namespace tvxhost
